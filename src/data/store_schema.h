#pragma once

#include "data/field.h"

#include <QString>

namespace vajh {

// The store's tables: created with a fresh store, plus one request table per fiscal year. Nothing
// else in the program creates, alters or drops a table.
namespace StoreSchema {

constexpr int kFirstYear = 1395;

// "darkhast_vajh_<year>"; the year must be a plausible solar hijri year.
QString requestTableName(int year);
bool isValidYear(int year);

// Creates the store with every table when the file does not exist; true when it was created.
// Request tables cover kFirstYear .. lastYear.
bool createIfMissing(const QString &path, int lastYear);

// Adds one year's request table to the open store; false when it already exists.
bool addYear(int year);

bool tableExists(const QString &table);
// The columns of a table as the data layer types them; throws DataError for a missing table.
FieldList columnsOf(const QString &table);
// A table or column name that may be put into a statement (letters, digits, underscore).
bool isPlainName(const QString &name);

} // namespace StoreSchema
} // namespace vajh
