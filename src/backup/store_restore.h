#pragma once

#include <QDateTime>
#include <QString>

namespace vajh {

// Puts a backup in the place of the store.
namespace StoreRestore {

// Checks that a file is a sound store of this program: the engine's integrity check passes and the
// agency's tables are there with their columns. Throws DataError (in Persian) saying what is wrong.
void check(const QString &file);

// Checks `file`, backs up the current store (when there is one) into backups/, then replaces the
// store with a copy of `file`. Refused while the program has the store open. Returns the path of the
// backup of the replaced store (empty when there was none). The shared connection is closed.
QString restore(const QString &file, const QString &storePath, const QDateTime &now);

} // namespace StoreRestore
} // namespace vajh
