#pragma once

#include "data/store/column_store.h"
#include "data/store/field.h"

#include <QString>

namespace vajh::SnapshotReader {

// SnapshotReader::read on the database server: the rows of one SELECT through a cursor, in
// batches, read with the client library's own calls on the connection Qt opened.
ColumnStore readFromServer(const QString &sql, FieldList &fields, const FieldList &tableFields);

} // namespace vajh::SnapshotReader
