// The move-in's value conversion: any value the old file can hold becomes exactly the value the
// store keeps (no rounding, cutting or wrapping), or is refused with DataError.
#include "data/services/data_error.h"
#include "movein/legacy_import.h"

#include <QRegularExpression>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace vajh;

namespace {

// The whole number a text spells in plain ASCII decimal (sign, leading zeros, blanks around and a
// zero fraction allowed), as a canonical string, or "" when it spells none.
QString canonicalWholeNumber(const QString &value)
{
    const QString text = value.trimmed();
    static const QRegularExpression form(QStringLiteral("^([+-]?)0*([0-9]*)(\\.0*)?$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch() || (match.captured(2).isEmpty() && !text.contains(QLatin1Char('0'))))
        return QString();
    const QString digits = match.captured(2).isEmpty() ? QStringLiteral("0") : match.captured(2);
    return (match.captured(1) == QLatin1String("-") && digits != QLatin1String("0") ? QStringLiteral("-") : QString()) + digits;
}

void check(const Field &field, const LegacyValue &value)
{
    QVariant stored;
    try {
        stored = LegacyImport::storeValue(field, value);
    } catch (const DataError &) {
        return;
    }
    if (!value) {
        if (!stored.isNull())
            std::abort();
        return;
    }
    switch (field.type) {
    case FieldType::Text:
        if (stored.toString() != *value || stored.toString().size() > field.size)
            std::abort();
        return;
    case FieldType::Integer:
        if (stored.typeId() != QMetaType::Int || canonicalWholeNumber(*value) != QString::number(stored.toInt()))
            std::abort();
        return;
    case FieldType::Amount:
        if (stored.typeId() != QMetaType::LongLong || stored.toLongLong() > kMaxAmount || stored.toLongLong() < -kMaxAmount
            || canonicalWholeNumber(*value) != QString::number(stored.toLongLong()))
            std::abort();
        return;
    case FieldType::AutoNumber:
        if (stored.toLongLong() <= 0 || canonicalWholeNumber(*value) != QString::number(stored.toLongLong()))
            std::abort();
        return;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const LegacyValue &value : {LegacyValue(text), LegacyValue()}) {
        check({QStringLiteral("ID"), FieldType::AutoNumber, 0}, value);
        check({QStringLiteral("mablagh_darkhasti"), FieldType::Amount, 0}, value);
        check({QStringLiteral("sal"), FieldType::Integer, 0}, value);
        check({QStringLiteral("cod_tarh"), FieldType::Text, 20}, value);
    }
    return 0;
}
