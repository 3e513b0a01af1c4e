#pragma once

#include <QString>

#include <optional>

namespace vajh {

class Dataset;

// The header of a fund request: what every one of its lines repeats next to its project and
// amount. The editor shows it in the boxes above its grid; the lines carry copies of it.
struct RequestHeader
{
    int number = 0;                // sh_darkhast
    std::optional<int> sourceCode; // Cod_manb; none before a credit source is chosen
    QString sourceTitle;           // onvan_manb
    QString date;                  // tarikh, Persian date text as typed or completed
    QString account;               // sh_hesab
    QString bank;                  // name_bank
    QString branch;                // shobe

    // The source code as a line's text holds it: its digits, or nothing.
    QString sourceCodeText() const;

    // The header the current line of `lines` carries.
    static RequestHeader ofCurrentLine(const Dataset &lines);
    // Puts the current line of `lines` into edit mode (a new line when it has none) and sets the
    // header on it; the line is written when it is posted or left. Throws DataError.
    void stampOnto(Dataset &lines) const;

    bool operator==(const RequestHeader &) const = default;
};

// A source code box's text as a header holds it: none for an empty or unreadable text.
std::optional<int> sourceCodeOf(const QString &text);

} // namespace vajh
