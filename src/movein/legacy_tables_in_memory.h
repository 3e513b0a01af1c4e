#pragma once

#include "movein/legacy_table_reader.h"

#include <QList>

#include <optional>

namespace vajh {

// The tables of an old program's file held in memory: what the reading process hands over (see
// LegacyTableDump), and what tests build.
class LegacyTablesInMemory : public LegacyTableReader
{
public:
    struct Table
    {
        QString name;
        QList<LegacyColumn> columns;
        QList<LegacyRow> rows;
        std::optional<qint64> declaredRows; // what the file said it holds, when it said
    };

    void add(Table table) { m_tables.append(std::move(table)); }

    QStringList tableNames() override;
    QList<LegacyColumn> columns(const QString &table) override { return find(table).columns; }
    qint64 rowCount(const QString &table) override;
    void readRows(const QString &table, const std::function<void(const LegacyRow &)> &take) override;

private:
    // A table the file does not hold reads as one without columns or rows.
    const Table &find(const QString &name) const;

    QList<Table> m_tables;
};

} // namespace vajh
