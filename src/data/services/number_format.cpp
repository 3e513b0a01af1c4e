/*
 * Turns whole numbers into comma-grouped display text, with zero and null shown as nothing, and
 * turns Persian or Arabic-Indic digits into ASCII ones.
 */
#include "data/services/number_format.h"

namespace vajh {

QString formatThousands(qlonglong value)
{
    if (value == 0)
        return {};
    const bool negative = value < 0;
    QString digits = QString::number(value).remove(QLatin1Char('-'));
    // Commas go in from the right, every three digits. 1234567 gets one before index 4 and then
    // one before index 1, giving "1,234,567". Stopping at zero keeps a leading comma out.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return negative ? QLatin1Char('-') + digits : digits;
}

QString formatThousands(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    return ok ? formatThousands(number) : value.toString();
}

QString latinDigits(QString text)
{
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x06F0 && u <= 0x06F9)
            c = QChar(u'0' + (u - 0x06F0));
        else if (u >= 0x0660 && u <= 0x0669)
            c = QChar(u'0' + (u - 0x0660));
    }
    return text;
}

} // namespace vajh
