#pragma once

#include "data/store/field.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vajh {

// The store's tables: created with a fresh store, plus one request table per fiscal year. Nothing
// else in the program creates, alters or drops a table.
namespace StoreSchema {

constexpr int kFirstYear = 1395;

// "darkhast_vajh_<year>"; the year must be a plausible solar hijri year.
QString requestTableName(int year);
bool isValidYear(int year);

enum class StoreOutcome {
    Existing,  // the file already was a store; nothing was changed
    Created,   // there was no file; a complete store now stands in its place
    Completed, // an empty file, or one without any table of ours, now holds every table
};

// Makes sure `path` is a store, all or nothing: a new store is built in a side file and renamed into
// place (never over a file), an empty one is filled in one transaction. Request tables cover
// kFirstYear .. lastYear. A file that is not a store is refused with DataError and left untouched.
StoreOutcome prepareStore(const QString &path, int lastYear);
// As above, with request tables up to the year after the current one.
StoreOutcome prepareStore(const QString &path);
// prepareStore(); true when it created or completed the store.
bool createIfMissing(const QString &path, int lastYear);

// Inside a transaction the caller holds on the open store: creates every table of a store that is
// missing there, and the request tables of `years` (each a valid year) that are missing.
void ensureTables(const QList<int> &years);

// Adds one year's request table to the open store; false when it already exists.
bool addYear(int year);

bool tableExists(const QString &table);
// The names of the store's tables, sorted.
QStringList tableNames();
// The store's tables that this program makes (list_manb, list_tarh, masolin, agencies and the
// request table of every valid year), as the store names them, sorted.
QStringList tablesOfOurs();
// The statement with which the program makes the table of ours `table` (a base table, or the
// request table of a valid year, named in any case), in the store's dialect; empty for any other.
QString creationOf(const QString &table);
// The indexes the program makes, each as its name and statement.
QList<QPair<QString, QString>> indexCreations();
// The fiscal year a request table is named for, or 0 when `table` is no request table.
int yearOfRequestTable(const QString &table);
// The columns of a table as the data layer types them; throws DataError for a missing table.
FieldList columnsOf(const QString &table);
// A table or column name that may be put into a statement (letters, digits, underscore).
bool isPlainName(const QString &name);
// A name as it stands in a statement, in the store's dialect (see StoreDialect::quotedName).
QString quotedName(const QString &name);
// The columns a snapshot's SELECT reads, separated by commas.
QString selectList(const FieldList &fields);

} // namespace StoreSchema
} // namespace vajh
