/*
 * Names the store tables that carry the agency's data and checks whether any of them holds a row.
 * dataTables() adds to the fixed tables every catalogue table named by the request prefix followed
 * by digits, and holdsData() probes each in turn with a one-row query.
 */
#include "movein/store_contents.h"

#include "data/services/data_error.h"
#include "data/store/columns.h"
#include "data/store/connection.h"
#include "data/store/store_schema.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace vajh::StoreContents {

QStringList fixedTables()
{
    return {CreditSourceTable::kName, ProjectTable::kName, FixedInformationTable::kName};
}

QStringList dataTables()
{
    QStringList tables = fixedTables();
    // Only the prefix followed by one or more digits matches; the bare prefix or any other suffix
    // is left out.
    static const QRegularExpression yearTable(QStringLiteral("^%1\\d+$").arg(RequestTable::kNamePrefix));
    for (const QString &name : StoreSchema::tableNames())
        if (yearTable.match(name).hasMatch())
            tables.append(name);
    return tables;
}

bool holdsData()
{
    for (const QString &table : dataTables()) {
        // A table the store lacks is skipped rather than queried, so its absence counts as empty.
        if (table == CreditSourceTable::kName || !StoreSchema::tableExists(table))
            continue;
        QSqlQuery query(Connection::database());
        // The name comes from the store's own catalogue and matched a plain pattern above.
        if (!query.exec(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(StoreSchema::quotedName(table))))
            throw DataError(query.lastError().text());
        if (query.next())
            return true;
    }
    return false;
}

} // namespace vajh::StoreContents
