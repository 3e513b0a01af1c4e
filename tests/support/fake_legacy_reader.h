#pragma once

#include "movein/legacy_table_reader.h"

#include <QList>
#include <QPair>

namespace vajh::test {

// A Jet file made of tables written in the test.
class FakeLegacyReader : public LegacyTableReader
{
public:
    struct Table
    {
        QString name;
        QList<LegacyColumn> columns;
        QList<LegacyRow> rows;
    };

    FakeLegacyReader &add(const QString &name, const QList<LegacyColumn> &columns, const QList<LegacyRow> &rows = {})
    {
        m_tables.append({name, columns, rows});
        return *this;
    }

    QStringList tableNames() override
    {
        QStringList names;
        for (const Table &table : m_tables)
            names.append(table.name);
        return names;
    }
    QList<LegacyColumn> columns(const QString &table) override { return find(table).columns; }
    qint64 rowCount(const QString &table) override { return find(table).rows.size(); }
    void readRows(const QString &table, const std::function<void(const LegacyRow &)> &take) override
    {
        for (const LegacyRow &row : find(table).rows)
            take(row);
    }

private:
    const Table &find(const QString &name) const
    {
        for (const Table &table : m_tables)
            if (table.name == name)
                return table;
        static const Table none;
        return none;
    }
    QList<Table> m_tables;
};

inline LegacyColumn integerColumn(const QString &name) { return {name, LegacyColumnType::Integer}; }
inline LegacyColumn numericColumn(const QString &name) { return {name, LegacyColumnType::Numeric}; }
inline LegacyColumn textColumn(const QString &name) { return {name, LegacyColumnType::Text}; }

} // namespace vajh::test
