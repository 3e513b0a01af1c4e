#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace vajh {

// Amounts of rials: the store's decimal(18,0) columns (credit, allocation, absorbed and requested
// amounts), their sums and the reach of their words. Every reading of an amount, every limit and
// every sum of amounts is here.

// What a decimal(18,0) column holds: eighteen digits, either sign.
inline constexpr int kAmountDigits = 18;
inline constexpr qlonglong kMaxAmount = 999'999'999'999'999'999LL;
// The largest amount written in Persian words: fifteen digits; beyond, the words say the number is
// too large.
inline constexpr int kAmountInWordsDigits = 15;
inline constexpr qlonglong kMaxAmountInWords = 999'999'999'999'999LL;
// A spreadsheet keeps fifteen significant digits of a number: an amount of more digits goes into a
// workbook as text, never as a rounded number.
inline constexpr int kSpreadsheetDigits = 15;

inline constexpr bool isAmount(qlonglong number)
{
    return number >= -kMaxAmount && number <= kMaxAmount;
}

// An amount typed or read as text, as a decimal(18,0) column takes it: blanks around, an optional
// sign, digits and an optional zero fraction ("12.0"). None when the text says anything else or
// the amount has more than eighteen digits.
std::optional<qlonglong> parseAmount(const QString &text);

// What a line's amount counts in a total: a stored number as it is, a text as parseAmount reads it,
// 0 when empty or not a whole number. An amount of more than eighteen digits is refused with
// amountTooLargeMessage (DataError): counting it as 0 would give a wrong total.
qlonglong countedAmount(const QVariant &value);

// The one message for an amount or a total too large to be shown and printed.
QString amountTooLargeMessage(const QString &amount);

// Adds amounts exactly: 128 bits hold the sum of more rows of eighteen digits than any store has.
// Documents print a sum whole; a request total must also fit the 64 bits its letter and its words
// are computed in.
class AmountSum
{
public:
    void add(qlonglong amount) { m_total += amount; }
    void add(const QVariant &value) { add(countedAmount(value)); }

    bool isZero() const { return m_total == 0; }
    // The sum's digits with its sign; "0" for zero.
    QString digits() const;
    // The display format "#,": thousands grouped by commas, nothing for zero.
    QString grouped() const;

    // The sum as a request total: none when it leaves 64 bits.
    std::optional<qlonglong> requestTotal() const;
    // The request total, or DataError with amountTooLargeMessage when it leaves 64 bits.
    qlonglong checkedRequestTotal() const;

private:
    __extension__ __int128 m_total = 0; // a GCC/Clang type, hence __extension__ (-Wpedantic)
};

} // namespace vajh
