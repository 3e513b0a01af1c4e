/*
 * Carries the header fields of a fund request between the editor and its lines. ofCurrentLine
 * reads them from the current line of a Dataset, and stampOnto writes them back into the current
 * line in edit mode. sourceCodeOf turns the source code box's text into an optional number, and
 * sourceCodeText turns it back into text.
 */
#include "requests/request_header.h"

#include "data/store/columns.h"
#include "data/store/dataset.h"

namespace vajh {

QString RequestHeader::sourceCodeText() const
{
    return sourceCode ? QString::number(*sourceCode) : QString();
}

RequestHeader RequestHeader::ofCurrentLine(const Dataset &lines)
{
    using namespace RequestTable;
    RequestHeader header;
    header.number = lines.value(kRequestNumber).toInt();
    // A missing or unreadable source code leaves the header without one, instead of holding 0.
    header.sourceCode = sourceCodeOf(lines.text(kSourceCode));
    header.sourceTitle = lines.text(kSourceTitle);
    header.date = lines.text(kDate);
    header.account = lines.text(kAccount);
    header.bank = lines.text(kBank);
    header.branch = lines.text(kBranch);
    return header;
}

void RequestHeader::stampOnto(Dataset &lines) const
{
    using namespace RequestTable;
    lines.edit(); // a new line when there is none
    lines.setValue(kRequestNumber, number);
    // With no source code, the column gets a null QVariant, so the line stores no code rather than
    // 0.
    lines.setValue(kSourceCode, sourceCode ? QVariant(*sourceCode) : QVariant());
    lines.setValue(kSourceTitle, sourceTitle);
    lines.setValue(kDate, date);
    lines.setValue(kAccount, account);
    lines.setValue(kBank, bank);
    lines.setValue(kBranch, branch);
}

std::optional<int> sourceCodeOf(const QString &text)
{
    bool ok = false;
    // Surrounding blanks are ignored. For example, " 12 " gives 12, while "abc", an empty text or
    // a number outside int's range gives nullopt.
    const int code = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(code) : std::nullopt;
}

} // namespace vajh
