/*
 * Reads rial amounts from text and variants and adds them exactly in 128 bits. readWhole drops a
 * zero fraction and passes the rest to the whole-number helpers. parseAmount and countedAmount
 * then apply the eighteen-digit limit: the first returns none, the second throws DataError with
 * amountTooLargeMessage. AmountSum builds its own digits from the 128-bit total and narrows it to
 * 64 bits only for request totals.
 */
#include "data/services/amount.h"

#include "data/services/data_error.h"
#include "data/services/number_format.h"
#include "data/services/whole_number.h"

#include <algorithm>
#include <limits>

namespace vajh {
namespace {

// A text read as a whole number: whether it spells one (blanks around, a sign, digits, a zero
// fraction), and its value when it also fits 64 bits.
struct WholeText
{
    bool spellsWhole = false;
    std::optional<qlonglong> value;
};

WholeText readWhole(const QString &text)
{
    // A zero fraction is dropped before the digits are read: "12.00" and "12." are 12.
    QString whole = text.trimmed();
    const qsizetype point = whole.lastIndexOf(u'.');
    // The point is dropped only when a digit comes before it, so "." and "-.0" are left whole for
    // spellsWholeNumber to judge. "12.00" becomes "12", while "12.50" keeps its point.
    if (point > 0 && whole.at(point - 1) >= u'0' && whole.at(point - 1) <= u'9') {
        const QStringView fraction = QStringView(whole).sliced(point + 1);
        if (std::all_of(fraction.begin(), fraction.end(), [](QChar ch) { return ch == u'0'; }))
            whole.truncate(point);
    }
    if (!spellsWholeNumber(whole))
        return {};
    // spellsWhole can be true while value is empty, when the digits do not fit 64 bits;
    // countedAmount tells this case apart from a text that is not a number at all.
    return {true, wholeNumber(whole)};
}

__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

} // namespace

std::optional<qlonglong> parseAmount(const QString &text)
{
    const WholeText whole = readWhole(text);
    if (!whole.value || !isAmount(*whole.value))
        return std::nullopt;
    return whole.value;
}

qlonglong countedAmount(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return 0;
    // Stored integers skip text parsing; any other type is judged by its toString text.
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
        const qlonglong number = value.toLongLong();
        if (!isAmount(number))
            throw DataError(amountTooLargeMessage(formatThousands(number)));
        return number;
    }
    const QString text = value.toString();
    const WholeText whole = readWhole(text);
    // A non-number counts as 0. Only a whole number past the limit, such as nineteen nines,
    // reaches the throw below.
    if (!whole.spellsWhole)
        return 0;
    if (!whole.value || !isAmount(*whole.value))
        throw DataError(amountTooLargeMessage(text.trimmed()));
    return *whole.value;
}

QString amountTooLargeMessage(const QString &amount)
{
    return QStringLiteral("مبلغ %1 ريال بزرگتر از آن است که نمايش داده و چاپ شود؛ لطفا مبلغ سطرها را بررسي کنيد")
        .arg(amount);
}

QString AmountSum::digits() const
{
    // Negated in unsigned 128 bits so that the most negative total still has a magnitude; digits
    // are then prepended from the lowest.
    UInt128 magnitude = m_total < 0 ? UInt128(0) - UInt128(m_total) : UInt128(m_total);
    QString text;
    do {
        text.prepend(QLatin1Char(char('0' + int(magnitude % 10))));
        magnitude /= 10;
    } while (magnitude > 0);
    return m_total < 0 ? QLatin1Char('-') + text : text;
}

QString AmountSum::grouped() const
{
    if (m_total == 0)
        return {};
    QString text = digits();
    const qsizetype firstDigit = m_total < 0 ? 1 : 0;
    // Commas go every three digits from the right and never before the first digit or after the
    // sign. "-123456" (size 7) gets a comma at 4; the next position, 1, is not above firstDigit 1,
    // so the result is "-123,456".
    for (qsizetype at = text.size() - 3; at > firstDigit; at -= 3)
        text.insert(at, QLatin1Char(','));
    return text;
}

std::optional<qlonglong> AmountSum::requestTotal() const
{
    // The sum can leave 64 bits even though every addend is within eighteen digits: ten rows of
    // kMaxAmount already do.
    if (m_total < Int128(std::numeric_limits<qlonglong>::min()) || m_total > Int128(std::numeric_limits<qlonglong>::max()))
        return std::nullopt;
    return qlonglong(m_total);
}

qlonglong AmountSum::checkedRequestTotal() const
{
    const std::optional<qlonglong> total = requestTotal();
    // The message shows the whole sum, grouped, because it cannot be narrowed.
    if (!total)
        throw DataError(amountTooLargeMessage(grouped()));
    return *total;
}

} // namespace vajh
