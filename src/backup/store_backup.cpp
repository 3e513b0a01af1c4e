#include "backup/store_backup.h"

#include "data/services/data_error.h"
#include "data/services/file_moves.h"
#include "data/services/persian_date.h"
#include "data/services/support_log.h"
#include "data/store/store_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>

namespace vajh::StoreBackup {
namespace {

QString sqliteMessage(sqlite3 *db, int code)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
}

DataError copyFailed(const QString &source, const QString &target, const QString &reason)
{
    return DataError(QStringLiteral("پشتیبان %1 از %2 ساخته نشد: %3")
                         .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(source), reason));
}

// Owns an open sqlite3 handle.
struct Handle
{
    sqlite3 *db = nullptr;
    ~Handle() { sqlite3_close_v2(db); }
};

// Runs the backup from `source` into the fresh file `side`; empty on success, else the reason.
QString backUp(const QString &source, const QString &side)
{
    // SQLite takes file names as UTF-8 on every system (on Windows not in the code page).
    Handle from;
    int code = sqlite3_open_v2(source.toUtf8().constData(), &from.db, SQLITE_OPEN_READONLY, nullptr);
    if (code != SQLITE_OK)
        return sqliteMessage(from.db, code);
    Handle to;
    code = sqlite3_open_v2(side.toUtf8().constData(), &to.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                           nullptr);
    if (code != SQLITE_OK)
        return sqliteMessage(to.db, code);
    sqlite3_busy_timeout(from.db, 3000);
    sqlite3_backup *backup = sqlite3_backup_init(to.db, "main", from.db, "main");
    if (!backup)
        return sqliteMessage(to.db, sqlite3_errcode(to.db));
    do {
        code = sqlite3_backup_step(backup, -1);
        // A writer holding the store for a moment: wait and go on.
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            QThread::msleep(50);
    } while (code == SQLITE_OK || code == SQLITE_BUSY || code == SQLITE_LOCKED);
    const int finished = sqlite3_backup_finish(backup);
    if (code != SQLITE_DONE)
        return QString::fromUtf8(sqlite3_errstr(code));
    if (finished != SQLITE_OK)
        return sqliteMessage(to.db, finished);
    // A copy is one self-contained file: no write-ahead log beside it, even when it is only read.
    char *error = nullptr;
    code = sqlite3_exec(to.db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, &error);
    const QString reason = code == SQLITE_OK ? QString() : QString::fromUtf8(error);
    sqlite3_free(error);
    return reason;
}

// The two rotations of backups/: the day's copies (kelbor-yyyy-MM-dd.db) and the copies made on
// request (kelbor-yyyy-MM-dd-HHmmss.db, then -N when one second made several).
enum class CopyKind { None, Daily, Moment };

// Names are read by a plain scan, not by regular expressions: pruning runs on the day's copy's
// thread, and in the Windows build a QRegularExpression used on a thread other than the main one
// left the process hanging at its end (in the C++ library's unloading, after the regular
// expressions' thread-local stack had been made for that thread).
CopyKind copyKindOf(QStringView name)
{
    const QStringView prefix = u"kelbor-";
    const QStringView suffix = u".db";
    if (!name.startsWith(prefix) || !name.endsWith(suffix) || name.size() < prefix.size() + suffix.size())
        return CopyKind::None;
    const QStringView stamp = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
    const auto digitsAt = [stamp](qsizetype from, qsizetype count) {
        if (count <= 0 || from + count > stamp.size())
            return false;
        return std::all_of(stamp.begin() + from, stamp.begin() + from + count,
                           [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
    };
    const auto dashAt = [stamp](qsizetype at) { return at < stamp.size() && stamp.at(at) == u'-'; };
    if (!digitsAt(0, 4) || !dashAt(4) || !digitsAt(5, 2) || !dashAt(7) || !digitsAt(8, 2))
        return CopyKind::None;
    if (stamp.size() == 10)
        return CopyKind::Daily;
    if (!dashAt(10) || !digitsAt(11, 6))
        return CopyKind::None;
    if (stamp.size() == 17 || (dashAt(17) && digitsAt(18, stamp.size() - 18)))
        return CopyKind::Moment;
    return CopyKind::None;
}

// The copies of one rotation in `folder`, oldest first by the time they were written.
QFileInfoList copiesOfKind(const QDir &folder, CopyKind kind)
{
    QFileInfoList matching;
    for (const QFileInfo &file : folder.entryInfoList(QDir::Files, QDir::Name))
        if (copyKindOf(file.fileName()) == kind)
            matching.append(file);
    std::stable_sort(matching.begin(), matching.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.lastModified() < b.lastModified();
    });
    return matching;
}

// A copy made within the same second as another gets a number, so no copy replaces another.
QString unusedName(const QDir &folder, const QString &name)
{
    QString candidate = folder.filePath(name);
    for (int number = 2; QFileInfo::exists(candidate); ++number)
        candidate = folder.filePath(QString(name).replace(QLatin1String(".db"), QStringLiteral("-%1.db").arg(number)));
    return candidate;
}

} // namespace

QString folderFor(const QString &storePath)
{
    return QFileInfo(storePath).absoluteDir().filePath(QStringLiteral("backups"));
}

QString dailyName(const QDate &day)
{
    return QStringLiteral("kelbor-%1.db").arg(PersianDate::fileNameDate(day));
}

QString momentName(const QDateTime &moment)
{
    return QStringLiteral("kelbor-%1-%2.db").arg(PersianDate::fileNameDate(moment.date()), moment.time().toString(QStringLiteral("HHmmss")));
}

void copyStore(const QString &source, const QString &target)
{
    if (!QFileInfo(source).isFile())
        throw copyFailed(source, target, QStringLiteral("فایل بانک پیدا نشد"));
    const QFileInfo targetInfo(target);
    if (!QDir().mkpath(targetInfo.absolutePath()))
        throw copyFailed(source, target, QStringLiteral("پوشه %1 ساخته نشد").arg(targetInfo.absolutePath()));
    const QString side = StoreFiles::createSideFile(targetInfo.absoluteFilePath(), StoreFiles::Side::Part);
    const QString reason = backUp(source, side);
    if (!reason.isEmpty()) {
        StoreFiles::removeSideFile(side);
        throw copyFailed(source, target, reason);
    }
    // The copy replaces an older file of that name in one step; a failed run leaves it as it was.
    QString error;
    if (!FileMoves::renameReplacing(side, targetInfo.absoluteFilePath(), &error)) {
        StoreFiles::removeSideFile(side);
        throw copyFailed(source, target, QStringLiteral("نام فایل عوض نشد (%1)").arg(error));
    }
    FileMoves::syncFolder(targetInfo.absolutePath());
    SupportLog::fileWritten(targetInfo.absoluteFilePath());
}

QString daily(const QString &storePath, const QDateTime &now)
{
    const QDir folder(folderFor(storePath));
    const QString target = folder.filePath(dailyName(now.date()));
    const QString gregorian = QStringLiteral("kelbor-%1.db").arg(now.date().toString(QStringLiteral("yyyy-MM-dd")));
    if (QFileInfo::exists(target) || folder.exists(gregorian))
        return {};
    copyStore(storePath, target);
    prune(folder.path(), kKeptDaily, {target});
    return target;
}

QString copyNow(const QString &storePath, const QDateTime &now, const QString &target, const QString &spared)
{
    const QString path = target.isEmpty() ? unusedName(QDir(folderFor(storePath)), momentName(now)) : target;
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(storePath).absoluteFilePath())
        throw copyFailed(storePath, path, QStringLiteral("پشتیبان نمی‌تواند خود بانک باشد"));
    copyStore(storePath, path);
    if (target.isEmpty())
        prune(folderFor(storePath), kKeptDaily, {path, spared});
    return path;
}

void prune(const QString &folder, int keep, const QStringList &spared)
{
    QStringList keptFiles;
    for (const QString &path : spared)
        if (!path.isEmpty())
            keptFiles.append(QFileInfo(path).absoluteFilePath());
    const QDir dir(folder);
    for (const CopyKind kind : {CopyKind::Daily, CopyKind::Moment}) {
        QFileInfoList files = copiesOfKind(dir, kind);
        // The spared files count towards the copies kept, but are never the ones removed.
        const auto isSpared = [&](const QFileInfo &file) { return keptFiles.contains(file.absoluteFilePath()); };
        const qsizetype sparedHere = std::count_if(files.cbegin(), files.cend(), isSpared);
        files.removeIf(isSpared);
        const qsizetype room = std::max<qsizetype>(0, keep - sparedHere);
        for (qsizetype i = 0; i + room < files.size(); ++i)
            QFile::remove(files.at(i).absoluteFilePath());
    }
}

void removeLeftParts(const QString &storePath)
{
    const QDir folder(folderFor(storePath));
    for (const QString &name : folder.entryList({QStringLiteral("kelbor-*.part-*")}, QDir::Files | QDir::Hidden))
        QFile::remove(folder.filePath(name));
}

} // namespace vajh::StoreBackup
