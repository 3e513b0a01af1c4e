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
// "kelbor-<yyyy-mm-dd>.db" of the Persian date: the first start of a day.
QString dailyName(const QDate &day);
// "kelbor-<yyyy-mm-dd>-<hhmmss>.db" of the Persian date: a copy made on request, or before a store
// is replaced ("-2", "-3"... added when that second already has one).
QString momentName(const QDateTime &moment);

// The online backup of the store at `source` into `target`, written beside it under a side name and
// put in place only when complete. Throws DataError naming the file and the engine's reason.
void copyStore(const QString &source, const QString &target);

// At the first start of `now`'s day: the day's copy, then the daily copies beyond the last 30 are
// removed. Returns the copy made, or an empty text when the day already has one (under its Persian
// name, or under the Gregorian one older versions gave it).
QString daily(const QString &storePath, const QDateTime &now);

// A copy now, into `target` or else into backups/ under momentName(now), where the copies beyond
// the last 30 are then removed, never the one just made nor `spared`. Returns its path.
QString copyNow(const QString &storePath, const QDateTime &now, const QString &target = {},
                const QString &spared = {});

// Removes the oldest copies of each kind (daily, or made at a moment) beyond `keep`, oldest by the
// time each file was written, whatever date its name bears; names of either calendar count. Files
// of other names, and those in `spared`, are left alone.
void prune(const QString &folder, int keep = kKeptDaily, const QStringList &spared = {});

// Removes the copies into backups/ that a stopped process left half written.
void removeLeftParts(const QString &storePath);

} // namespace StoreBackup
} // namespace vajh
