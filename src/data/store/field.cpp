/*
 * Checks a value written to a field and converts it to the form the store holds. Null, invalid and
 * (for numeric fields) empty text become null. Auto-number fields refuse any other value, integers
 * must fit in 32 bits, amounts must parse and pass isAmount, and text must not exceed a positive
 * size. Each failure throws a DataError whose message names the field.
 */
#include "data/store/field.h"

#include "data/services/data_error.h"
#include "data/services/whole_number.h"

namespace vajh {
namespace {

QVariant toInteger(const Field &field, const QVariant &value)
{
    // Int passes unchanged; LongLong and UInt are range-checked, so a UInt of 3000000000 fails.
    // Any other type is read as text by wholeNumber.
    if (value.typeId() == QMetaType::Int)
        return value;
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::UInt) {
        const qlonglong number = value.toLongLong();
        if (number < INT_MIN || number > INT_MAX)
            throw DataError(invalidIntegerMessage(value.toString(), field));
        return int(number);
    }
    const std::optional<qlonglong> number = wholeNumber(value.toString());
    if (!number || *number < INT_MIN || *number > INT_MAX)
        throw DataError(invalidIntegerMessage(value.toString(), field));
    return int(*number);
}

QVariant toAmount(const Field &field, const QVariant &value)
{
    std::optional<qlonglong> number;
    // Int and LongLong are taken as the number itself and checked only by isAmount; any other
    // type, a double included, goes through parseAmount as text.
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
        number = value.toLongLong();
    else
        number = parseAmount(value.toString());
    if (!number || !isAmount(*number))
        throw DataError(invalidAmountMessage(value.toString(), field));
    return *number;
}

} // namespace

QString invalidIntegerMessage(const QString &text, const Field &field)
{
    return QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(text, field.name);
}

QString invalidAmountMessage(const QString &text, const Field &field)
{
    return QStringLiteral("'%1' is not a valid amount for field '%2' (a whole number of at most %3 digits)")
        .arg(text, field.name, QString::number(kAmountDigits));
}

QVariant coerceFieldValue(const Field &field, const QVariant &value)
{
    const bool emptyText = value.typeId() == QMetaType::QString && value.toString().isEmpty();
    // The null checks come before the switch, so a null clears even an auto-number field instead
    // of throwing, and "" clears an integer or amount.
    if (value.isNull() || !value.isValid() || (field.isNumeric() && emptyText))
        return QVariant();
    switch (field.type) {
    case FieldType::AutoNumber:
        throw DataError(QStringLiteral("Field '%1' cannot be modified").arg(field.name));
    case FieldType::Integer:
        return toInteger(field, value);
    case FieldType::Amount:
        return toAmount(field, value);
    case FieldType::Text: {
        const QString text = value.toString();
        // A size of 0 means no limit. The length counts UTF-16 units, so a text at exactly the
        // size passes.
        if (field.size > 0 && text.size() > field.size)
            throw DataError(QStringLiteral("The text for field '%1' is too long: %2 characters, at most %3")
                                .arg(field.name).arg(text.size()).arg(field.size));
        return text;
    }
    }
    return value;
}

} // namespace vajh
