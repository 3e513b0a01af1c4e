#include "data/services/whole_number.h"

namespace vajh {

namespace {

// An optional sign and one or more ASCII digits, and nothing else (a plain scan: amounts of every
// row of a register pass through here).
bool isSignedDigits(QStringView text)
{
    if (text.startsWith(u'+') || text.startsWith(u'-'))
        text = text.sliced(1);
    if (text.isEmpty())
        return false;
    for (const QChar ch : text)
        if (ch < u'0' || ch > u'9')
            return false;
    return true;
}

} // namespace

bool spellsWholeNumber(const QString &text)
{
    return isSignedDigits(QStringView(text).trimmed());
}

std::optional<qlonglong> wholeNumber(const QString &text)
{
    // Checked before converting: QString's own conversion stops at an embedded NUL and would take
    // "12\0" "34" for 12.
    const QStringView digits = QStringView(text).trimmed();
    if (!isSignedDigits(digits))
        return std::nullopt;
    bool ok = false;
    const qlonglong number = digits.toLongLong(&ok);
    return ok ? std::optional<qlonglong>(number) : std::nullopt;
}

} // namespace vajh
