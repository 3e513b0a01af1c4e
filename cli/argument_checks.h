#pragma once

#include <QString>
#include <QTextStream>

namespace vajh::cli {

// True when both paths name one existing file, however they are spelt (links included).
bool sameFile(const QString &a, const QString &b);
// True when `path` is the store, a file kept beside it (the engine's journals, the program's lock and
// mark, the side files of a build, move-in, restore or copy) or its settings file: files no verb may
// write, replace or remove. However the path is spelt (links included), and whether or not the file
// exists yet.
bool isStoreOrSettings(const QString &path);
// As isStoreOrSettings, but not the store file itself.
bool isBesideStore(const QString &path);
// Prints the refusal of a verb to write `path` when it is one of those (see isStoreOrSettings) and
// returns true; false, printing nothing, otherwise.
bool refusedAsStoreFile(const QString &path, QTextStream &err);
// Checks an agency code given on the command line (an empty one is refused as in the start window);
// prints the refusal and returns false.
bool acceptAgencyCode(const QString &code, QTextStream &err);
// True (after printing why, in Persian, with the pg_dump/pg_restore and copy-store advice) when the
// store is on a PostgreSQL server: `verb` works on a store file only; a server store is backed up
// and restored with the server's own tools.
bool refusedOnServer(const QString &verb, QTextStream &err);

} // namespace vajh::cli
