// The filter engine: any text either compiles against a register's columns or is refused with
// DataError; a compiled filter evaluates over rows of every kind of value without failing.
#include "data/services/data_error.h"
#include "data/store/filter_expression.h"

#include <cstddef>
#include <cstdint>

using namespace vajh;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FieldList fields = {
        {QStringLiteral("ID"), FieldType::AutoNumber, 0},
        {QStringLiteral("Cod_manb"), FieldType::Integer, 0},
        {QStringLiteral("onvan_manb"), FieldType::Text, 250},
        {QStringLiteral("cod_tarh"), FieldType::Text, 20},
        {QStringLiteral("jazb"), FieldType::Amount, 0},
    };
    static const QList<QVector<QVariant>> rows = {
        {1, 5, QStringLiteral("ماده 10"), QStringLiteral("12_a"), qlonglong(999999999999999999LL)},
        {2, QVariant(), QVariant(), QVariant(), QVariant()},
        {3, -2147483647 - 1, QStringLiteral("O'Brien *%?_"), QString(), qlonglong(-1)},
    };
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const FilterExpression filter = FilterExpression::compile(text, fields);
        for (const QVector<QVariant> &row : rows)
            filter.matches(row);
    } catch (const DataError &) {
        // A refused filter is an answer, not a fault.
    }
    return 0;
}
