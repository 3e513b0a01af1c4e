/*
 * Guards the amounts that reports print: printableAmount() parses a value and throws when a whole
 * number lies beyond the printable bound, and AmountSum refuses to give a total beyond it.
 */
#include "reports/amount_sum.h"

#include "data/data_error.h"

#include <QRegularExpression>

namespace vajh {

qlonglong printableAmount(const QVariant &value)
{
    const QString text = value.toString().trimmed();
    bool ok = false;
    const qlonglong amount = text.toLongLong(&ok);
    // For " 42 " the trimmed text parses to 42 and is returned; text that is no plain whole
    // number, such as 12.5, yields 0 below.
    if (ok && amount >= -kLargestPrintableAmount && amount <= kLargestPrintableAmount)
        return amount;
    static const QRegularExpression whole(QStringLiteral("^[-+]?[0-9]+$"));
    // A whole number that failed to parse or lay outside the bound is refused rather than printed
    // as 0.
    if (whole.match(text).hasMatch())
        throw DataError(QStringLiteral("مبلغ %1 بیش از 18 رقم دارد و چاپ نمی شود").arg(text));
    return 0;
}

bool AmountSum::isPrintable() const
{
    return m_total >= -kLargestPrintableAmount && m_total <= kLargestPrintableAmount;
}

qlonglong AmountSum::total() const
{
    // The check runs on every call, so an out-of-range total is never returned.
    if (!isPrintable())
        throw DataError(QStringLiteral("جمع مبالغ بیش از 18 رقم دارد و چاپ نمی شود"));
    return qlonglong(m_total);
}

} // namespace vajh
