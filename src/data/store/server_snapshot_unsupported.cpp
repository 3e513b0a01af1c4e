#include "data/services/data_error.h"
#include "data/store/server_snapshot.h"

namespace vajh::SnapshotReader {

// The Windows program is built without PostgreSQL's driver and client library: a server store is
// refused when it is opened, before any snapshot is read.
ColumnStore readFromServer(const QString &, FieldList &, const FieldList &)
{
    throw DataError(QStringLiteral("This program is built without PostgreSQL support"));
}

} // namespace vajh::SnapshotReader
