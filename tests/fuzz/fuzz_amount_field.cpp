// What a grid cell or entry box hands the data layer: any text becomes a value the column holds
// exactly (amounts within 18 digits, integers within 32 bits, text within its size) or DataError.
#include "data/services/data_error.h"
#include "data/store/field.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace vajh;

namespace {

void check(const Field &field, const QString &text)
{
    QVariant value;
    try {
        value = coerceFieldValue(field, text);
    } catch (const DataError &) {
        return;
    }
    if (value.isNull())
        return;
    switch (field.type) {
    case FieldType::Amount: {
        const qlonglong amount = value.toLongLong();
        if (value.typeId() != QMetaType::LongLong || amount > kMaxAmount || amount < -kMaxAmount)
            std::abort();
        // No rounding: the digits read back are the digits typed (sign, zeros and a zero fraction aside).
        bool ok = false;
        const qlonglong again = coerceFieldValue(field, QString::number(amount)).toLongLong(&ok);
        if (!ok || again != amount)
            std::abort();
        break;
    }
    case FieldType::Integer:
        if (value.typeId() != QMetaType::Int)
            std::abort();
        break;
    case FieldType::Text:
        if (value.toString().size() > field.size)
            std::abort();
        break;
    case FieldType::AutoNumber:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    check({QStringLiteral("mablagh_darkhasti"), FieldType::Amount, 0}, text);
    check({QStringLiteral("sal"), FieldType::Integer, 0}, text);
    check({QStringLiteral("cod_tarh"), FieldType::Text, 20}, text);
    return 0;
}
