#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vajh {

// Copies of the store in "backups/" beside it, made with SQLite's online backup, so a copy is
// consistent even while the program writes.
namespace StoreBackup {

constexpr int kKeptDaily = 30;

QString folderFor(const QString &storePath);
// "kelbor-<yyyy-mm-dd>.db": the first start of a day.
QString dailyName(const QDate &day);
// "kelbor-<yyyy-mm-dd>-<hhmmss>.db": a copy made on request, or before a store is replaced ("-2",
// "-3"... added when that second already has one).
QString momentName(const QDateTime &moment);

// The online backup of the store at `source` into `target`, written beside it under a side name and
// put in place only when complete. Throws DataError naming the file and the engine's reason.
void copyStore(const QString &source, const QString &target);

// At the first start of `now`'s day: the day's copy, then the daily copies beyond the last 30 are
// removed. Returns the copy made, or an empty text when the day already has one.
QString daily(const QString &storePath, const QDateTime &now);

// A copy now, into `target` or else into backups/ under momentName(now). Returns its path.
QString copyNow(const QString &storePath, const QDateTime &now, const QString &target = {});

// Removes a file this program wrote under a side name, with the journal files SQLite keeps beside it.
void removeSideFile(const QString &path);

// Removes the oldest copies of each kind beyond `keep`; files of other names are left alone.
void prune(const QString &folder, int keep = kKeptDaily);

} // namespace StoreBackup
} // namespace vajh
