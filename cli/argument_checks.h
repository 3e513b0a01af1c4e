#pragma once

#include <QString>
#include <QTextStream>

namespace vajh::cli {

// True when both paths name one existing file, however they are spelt (links included).
bool sameFile(const QString &a, const QString &b);
// True when `path` is the store or its settings file, which no verb may replace or remove.
bool isStoreOrSettings(const QString &path);
// Checks an agency code given on the command line (an empty one is refused as in the start window);
// prints the refusal and returns false.
bool acceptAgencyCode(const QString &code, QTextStream &err);
// True (after printing why, in Persian, with the pg_dump/pg_restore and copy-store advice) when the
// store is on a PostgreSQL server: `verb` works on a store file only; a server store is backed up
// and restored with the server's own tools.
bool refusedOnServer(const QString &verb, QTextStream &err);

} // namespace vajh::cli
