#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vajh {

// How a column of the old program's file is typed. Only the kinds its tables use are told apart.
enum class LegacyColumnType { Integer, Numeric, Text, Other };

struct LegacyColumn
{
    QString name;
    LegacyColumnType type = LegacyColumnType::Other;
};

// One value as the file holds it: null, or its text (digits for whole numbers, never a rounded
// floating-point figure).
using LegacyValue = std::optional<QString>;
using LegacyRow = QList<LegacyValue>;

// Reads the tables of the old program's file, one table at a time, read-only.
class LegacyTableReader
{
public:
    virtual ~LegacyTableReader() = default;

    // The user tables of the file (no system tables).
    virtual QStringList tableNames() = 0;
    virtual QList<LegacyColumn> columns(const QString &table) = 0;
    // How many rows the file says the table holds (for progress only).
    virtual qint64 rowCount(const QString &table) = 0;
    // Hands every row to `take` in file order, its values in the order of columns().
    virtual void readRows(const QString &table, const std::function<void(const LegacyRow &)> &take) = 0;
};

} // namespace vajh
