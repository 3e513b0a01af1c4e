#pragma once

#include "data/store/store_dialect.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vajh {

// Moves an agency's whole store into another store, of either kind: every table of ours (the
// reference tables, the fixed information, the agencies and every year's request table) with every
// row exact and its key kept, in one transaction on the target; the target's auto-number counters
// then continue after the source's. Tables that are not ours are left alone on both sides.
class StoreCopy
{
public:
    // Where the copy goes: a store file (kind Sqlite, `file`) or a server database (`server`).
    struct Target
    {
        StoreConfig server;
        QString file;

        bool isServer() const { return server.isServer(); }
        QString description() const;
    };

    struct Report
    {
        QList<QPair<QString, qint64>> tables; // table, rows copied
        QStringList skippedTables;            // tables of the source that are not the agency's
        qint64 totalRows() const;
    };

    // From the store the shared connection is configured for (its file, or its server) into
    // `target`, which must be a store file that does not exist yet, or a store (file or server
    // database) that holds no row in any table of ours. A new file is built under a side name and
    // put in place only when complete. Refuses the source itself, a source file the program has
    // open, and a target that holds rows. Throws DataError (in Persian) on any refusal or failure,
    // and the target is then as it was. The shared connection is left configured for the source.
    static Report copy(const Target &target);
};

} // namespace vajh
