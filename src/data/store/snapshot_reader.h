#pragma once

#include "data/store/column_store.h"
#include "data/store/field.h"

#include <QString>

namespace vajh {

// Runs one SELECT on the shared connection and reads its rows into a column store, each value in
// its field's type. A value the field cannot hold (a fraction, a text or a number out of range in
// a numeric column) is never rounded, cut or wrapped: reading it fails with the field's error.
namespace SnapshotReader {
// `fields` gives the columns in the statement's order. When it is empty, the statement's own
// columns are taken, typed from `tableFields` by name (text when the table has no such column).
ColumnStore read(const QString &sql, FieldList &fields, const FieldList &tableFields);
} // namespace SnapshotReader

} // namespace vajh
