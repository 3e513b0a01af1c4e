/*
 * Serves the reader interface from tables held in a list: each call looks its table up by name,
 * and a name not found yields an empty table, so its columns, count and rows come back empty
 * rather than failing.
 */
#include "movein/legacy_tables_in_memory.h"

namespace vajh {

QStringList LegacyTablesInMemory::tableNames()
{
    QStringList names;
    for (const Table &table : m_tables)
        names.append(table.name);
    return names;
}

qint64 LegacyTablesInMemory::rowCount(const QString &table)
{
    const Table &found = find(table);
    // A declared count wins even when it differs from the rows held; without one, the rows held
    // are counted.
    return found.declaredRows.value_or(found.rows.size());
}

void LegacyTablesInMemory::readRows(const QString &table, const std::function<void(const LegacyRow &)> &take)
{
    for (const LegacyRow &row : find(table).rows)
        take(row);
}

const LegacyTablesInMemory::Table &LegacyTablesInMemory::find(const QString &name) const
{
    // Names are compared exactly, and with duplicate names the first table added is found.
    for (const Table &table : m_tables)
        if (table.name == name)
            return table;
    static const Table none;
    return none;
}

} // namespace vajh
