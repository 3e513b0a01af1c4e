#pragma once

#include <QDateTime>
#include <QString>

namespace vajh {

// Puts a backup in the place of the store.
namespace StoreRestore {

// Checks `copy`, a copy of a backup that may be written (the engine checks the columns' CHECK
// rules only on a file it may write): it holds the program's tables, each declared exactly as the
// program declares it, and nothing else (no trigger, view or other table or index); the engine's
// integrity check passes, rules included; the agency's tables are there. Throws DataError (in
// Persian) saying what is wrong with `shownAs`, the file the clerk named.
void checkCopy(const QString &copy, const QString &shownAs);

// Holds the store's mark for the whole run, so nothing opens the store meanwhile (refused while
// the program or a verb has it open). Checks a copy of `file` beside the store, backs up the current
// store (when there is one) into backups/, then puts the checked copy in the store's place; a link
// is followed to the store file itself. Returns the path of the backup of the replaced store (empty
// when there was none). The shared connection is closed.
QString restore(const QString &file, const QString &storePath, const QDateTime &now);

} // namespace StoreRestore
} // namespace vajh
