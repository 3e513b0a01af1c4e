#pragma once

#include <QString>
#include <QVariant>

namespace vajh {

// The largest amount the documents print: eighteen digits, for which every figure column and
// box is made wide enough.
inline constexpr qlonglong kLargestPrintableAmount = 999'999'999'999'999'999LL;

// An amount as the documents read it: its text taken as a whole number of rials, 0 when empty or
// not a whole number. A whole number of more than eighteen digits is refused (DataError), since
// counting it as 0 would print a wrong total.
qlonglong printableAmount(const QVariant &value);

// Adds amounts without overflow. The total is refused (DataError) when it has more than eighteen
// digits, so a sum is never printed wrapped or cut.
class AmountSum
{
public:
    void add(qlonglong amount) { m_total += amount; }
    bool isPrintable() const;
    qlonglong total() const; // throws DataError when not printable

private:
    __extension__ __int128 m_total = 0; // a GCC/Clang type, hence __extension__ (-Wpedantic)
};

} // namespace vajh
