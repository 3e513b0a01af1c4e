/*
 * An in-memory set of legacy tables that a test fills one table at a time through chained add
 * calls, with helpers for typed columns.
 */
#pragma once

#include "movein/legacy_tables_in_memory.h"

namespace vajh::test {

// A Jet file made of tables written in the test.
class FakeLegacyReader : public LegacyTablesInMemory
{
public:
    FakeLegacyReader &add(const QString &name, const QList<LegacyColumn> &columns, const QList<LegacyRow> &rows = {})
    {
        LegacyTablesInMemory::add({name, columns, rows, std::nullopt});
        // Returning itself lets calls chain, as reader.add(...).add(...).
        return *this;
    }
};

// Each helper pairs a name with one LegacyColumnType.
inline LegacyColumn integerColumn(const QString &name) { return {name, LegacyColumnType::Integer}; }
inline LegacyColumn numericColumn(const QString &name) { return {name, LegacyColumnType::Numeric}; }
inline LegacyColumn textColumn(const QString &name) { return {name, LegacyColumnType::Text}; }

} // namespace vajh::test
