#pragma once

#include "data/services/amount.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace vajh {

// Column types of the store: auto-number key, 32-bit integer, text(n), decimal(18,0) amount.
enum class FieldType { AutoNumber, Integer, Text, Amount };

struct Field
{
    QString name;
    FieldType type = FieldType::Text;
    int size = 0; // characters, for text

    bool isNumeric() const { return type != FieldType::Text; }
};

using FieldList = QList<Field>;

// Checks and converts a value for a field the way the store's columns accept it: integers as int,
// amounts as qlonglong (parseAmount), text up to its size; an empty text is null for numbers.
// Throws DataError with the engine's message when the value does not fit.
QVariant coerceFieldValue(const Field &field, const QVariant &value);

// The data layer's messages for a value an integer or an amount field cannot hold.
QString invalidIntegerMessage(const QString &text, const Field &field);
QString invalidAmountMessage(const QString &text, const Field &field);

} // namespace vajh
