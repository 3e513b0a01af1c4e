#include "backup/store_restore.h"

#include "backup/store_backup.h"
#include "backup/store_in_use.h"
#include "data/services/canonical_path.h"
#include "data/services/data_error.h"
#include "data/services/file_moves.h"
#include "data/services/test_pause.h"
#include "data/services/whole_file.h"
#include "data/store/columns.h"
#include "data/store/connection.h"
#include "data/store/store_files.h"
#include "data/store/store_schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace vajh::StoreRestore {
namespace {

const QString kOperation = QStringLiteral("بازگردانی پشتیبان");

// The tables a store must hold for the program to start on it.
const QStringList &requiredTables()
{
    static const QStringList tables{CreditSourceTable::kName, ProjectTable::kName, FixedInformationTable::kName,
                                    StoreSchema::requestTableName(StoreSchema::kFirstYear)};
    return tables;
}

// The engine's own tables, which it makes itself (the auto-number counters, the planner's figures).
const QStringList &engineTables()
{
    static const QStringList tables{QStringLiteral("sqlite_sequence"), QStringLiteral("sqlite_stat1"),
                                    QStringLiteral("sqlite_stat4")};
    return tables;
}

DataError unusable(const QString &file, const QString &reason)
{
    return DataError(QStringLiteral("فایل %1 بانک سالمی از این برنامه نیست: %2").arg(QDir::toNativeSeparators(file), reason));
}

// One connection of its own to the file to check, closed and removed when done.
class CheckConnection
{
public:
    explicit CheckConnection(const QString &file, const QString &shownAs)
        : m_name(QStringLiteral("vajh-check-") + QUuid::createUuid().toString(QUuid::Id128))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        if (!db.open())
            throw unusable(shownAs, db.lastError().text());
    }
    ~CheckConnection()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

// A statement as compared: only the room between its words does not count. Every version of the
// program has written its statements the same way, names in double quotes.
QString comparable(const QString &statement)
{
    return statement.simplified();
}

QString expectedIndex(const QString &name)
{
    for (const auto &[index, statement] : StoreSchema::indexCreations())
        if (index.compare(name, Qt::CaseInsensitive) == 0)
            return statement;
    return {};
}

// Every object of the file is one the program makes, declared as the program declares it: a
// trigger, a view or a changed column would otherwise act or be read in the program's place.
void checkObjects(QSqlQuery &query, const QString &shownAs)
{
    if (!query.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name")))
        throw unusable(shownAs, query.lastError().text());
    while (query.next()) {
        const QString type = query.value(0).toString();
        const QString name = query.value(1).toString();
        const QString sql = query.value(2).toString();
        QString expected;
        if (type == QLatin1String("table")) {
            if (engineTables().contains(name, Qt::CaseInsensitive))
                continue;
            expected = StoreSchema::creationOf(name);
        } else if (type == QLatin1String("index")) {
            expected = expectedIndex(name);
        } else {
            throw unusable(shownAs, QStringLiteral("%1 «%2» را دارد که این برنامه نمی‌سازد").arg(type, name));
        }
        if (expected.isEmpty())
            throw unusable(shownAs, QStringLiteral("%1 «%2» را دارد که این برنامه نمی‌سازد").arg(type, name));
        if (comparable(sql) != comparable(expected))
            throw unusable(shownAs, QStringLiteral("%1 «%2» آن گونه که این برنامه می‌سازد تعریف نشده است (نوع یا قاعده ستون‌ها دیگر است)")
                                        .arg(type, name));
    }
}

void checkIntegrity(QSqlQuery &query, const QString &shownAs)
{
    if (!query.exec(QStringLiteral("PRAGMA integrity_check")))
        throw unusable(shownAs, query.lastError().text());
    QStringList problems;
    while (query.next())
        problems.append(query.value(0).toString());
    if (problems != QStringList{QStringLiteral("ok")})
        throw unusable(shownAs, problems.mid(0, 3).join(QStringLiteral("؛ ")));
}

void checkRequiredTables(QSqlQuery &query, const QString &shownAs)
{
    for (const QString &table : requiredTables()) {
        query.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
        query.addBindValue(table);
        if (!query.exec())
            throw unusable(shownAs, query.lastError().text());
        if (!query.next())
            throw unusable(shownAs, QStringLiteral("جدول %1 را ندارد").arg(table));
    }
}

// Folds the store's write-ahead log into it and closes it, so nothing of the old store is left
// beside the file that takes its place.
void settleStore(const QString &storePath)
{
    Connection::reset();
    {
        CheckConnection probe(storePath, storePath);
        QSqlQuery query(probe.db());
        query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    const QString wal = storePath + QStringLiteral("-wal");
    if (QFileInfo(wal).size() > 0)
        throw DataError(QStringLiteral("بانک %1 هنوز در دست برنامه دیگری است؛ بازگردانی انجام نشد.")
                            .arg(QDir::toNativeSeparators(storePath)));
}

// A copy of the backup beside the store, which the checks may write.
void copyBeside(const QString &file, const QString &side)
{
    if (!QFileInfo(file).isFile())
        throw unusable(file, QStringLiteral("فایل پیدا نشد"));
    try {
        StoreBackup::copyStore(file, side);
    } catch (const DataError &error) {
        throw unusable(file, error.message());
    }
}

// True when the engine cannot read the store as a sound one: it refuses the file, or its quick
// check finds damage. Such a store cannot be copied through the engine.
bool isDamaged(const QString &storePath)
{
    try {
        CheckConnection probe(storePath, storePath);
        QSqlQuery query(probe.db());
        query.exec(QStringLiteral("PRAGMA trusted_schema = OFF"));
        if (!query.exec(QStringLiteral("PRAGMA quick_check")) || !query.next())
            return true;
        return query.value(0).toString() != QLatin1String("ok");
    } catch (const DataError &) {
        return true;
    }
}

// The store's write-ahead log as it is on the disk; empty when there is none.
QByteArray readLog(const QString &store)
{
    QFile log(store + QStringLiteral("-wal"));
    if (!log.exists() || log.size() == 0)
        return {};
    if (!log.open(QIODevice::ReadOnly))
        throw DataError(QStringLiteral("فایل %1 خوانده نشد: %2").arg(QDir::toNativeSeparators(log.fileName()), WholeFile::reasonOf(log)));
    return log.readAll();
}

// The bytes of `source` into `target`, whole or not at all.
void copyBytes(const QString &source, const QString &target)
{
    QFile in(source);
    QSaveFile out(target);
    if (!in.open(QIODevice::ReadOnly))
        throw DataError(QStringLiteral("فایل %1 خوانده نشد: %2").arg(QDir::toNativeSeparators(source), WholeFile::reasonOf(in)));
    if (!out.open(QIODevice::WriteOnly))
        throw DataError(QStringLiteral("فایل %1 نوشته نشد: %2").arg(QDir::toNativeSeparators(target), WholeFile::reasonOf(out)));
    qint64 copied = 0;
    for (QByteArray chunk = in.read(1 << 20); !chunk.isEmpty(); chunk = in.read(1 << 20)) {
        if (out.write(chunk) != chunk.size())
            break;
        copied += chunk.size();
    }
    if (in.error() != QFileDevice::NoError)
        throw DataError(QStringLiteral("فایل %1 خوانده نشد: %2").arg(QDir::toNativeSeparators(source), WholeFile::reasonOf(in)));
    QString reason;
    if (copied != in.size() || !WholeFile::commit(out, copied, &reason))
        throw DataError(QStringLiteral("فایل %1 نوشته نشد: %2").arg(QDir::toNativeSeparators(target), reason));
}

// A damaged store is what a restore is most needed for, and it cannot be copied through the engine:
// its bytes (and its log's, read before the engine looked) are kept in backups/ as "kelbor-damaged-…", which no pruning removes, for
// whatever can still be rescued from them. Its log and shared memory then go, since a log left beside
// the file would be replayed onto the store restored in its place. Returns the kept copy.
QString setAsideDamaged(const QString &store, const QByteArray &log, const QDateTime &now)
{
    const QDir folder(StoreBackup::folderFor(store));
    if (!QDir().mkpath(folder.path()))
        throw DataError(QStringLiteral("پوشه %1 ساخته نشد.").arg(QDir::toNativeSeparators(folder.path())));
    const QString stem = QStringLiteral("kelbor-damaged-") + StoreBackup::momentName(now).mid(QStringLiteral("kelbor-").size());
    QString target = folder.filePath(stem);
    for (int n = 2; QFileInfo::exists(target) || QFileInfo::exists(target + QStringLiteral("-wal")); ++n)
        target = folder.filePath(stem.chopped(3) + QStringLiteral("-%1.db").arg(n));
    copyBytes(store, target);
    QString reason;
    if (!log.isEmpty() && !WholeFile::write(target + QStringLiteral("-wal"), log, &reason))
        throw DataError(QStringLiteral("فایل %1 نوشته نشد: %2").arg(QDir::toNativeSeparators(target + QStringLiteral("-wal")), reason));
    for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        QFile file(store + suffix);
        if (file.exists() && !file.remove())
            throw DataError(QStringLiteral("فایل %1 پاک نشد: %2").arg(QDir::toNativeSeparators(file.fileName()), WholeFile::reasonOf(file)));
    }
    FileMoves::syncFolder(folder.path());
    return target;
}

} // namespace

void checkCopy(const QString &copy, const QString &shownAs)
{
    CheckConnection connection(copy, shownAs);
    QSqlQuery query(connection.db());
    // Nothing the file declares runs before its objects are known to be the program's own.
    query.exec(QStringLiteral("PRAGMA trusted_schema = OFF"));
    checkObjects(query, shownAs);
    checkIntegrity(query, shownAs);
    checkRequiredTables(query, shownAs);
}

QString restore(const QString &file, const QString &storePath, const QDateTime &now)
{
    const QString store = StoreFiles::realPath(storePath);
    const StoreInUse mark(store, StoreInUse::Use::Replacing, kOperation);
    if (sameSpelling(canonicalPath(file), store))
        throw DataError(QStringLiteral("فایل %1 خود بانک است.").arg(QDir::toNativeSeparators(file)));

    const QString side = StoreFiles::createSideFile(store, StoreFiles::Side::Restore);
    try {
        copyBeside(file, side);
        checkCopy(side, file);
        QString backup;
        if (QFileInfo::exists(store)) {
            Connection::reset();
            // Read before the engine looks at the store: it may drop a log it cannot use.
            const QByteArray log = readLog(store);
            if (isDamaged(store)) {
                backup = setAsideDamaged(store, log, now);
            } else {
                // The backup being restored is never pruned away with the older copies.
                backup = StoreBackup::copyNow(storePath, now, {}, QFileInfo(file).absoluteFilePath());
                settleStore(store);
            }
        }
        pauseForTests("restore");
        QString error;
        if (!FileMoves::renameReplacing(side, store, &error))
            throw DataError(QStringLiteral("فایل %1 جای بانک را نگرفت: %2").arg(QDir::toNativeSeparators(side), error));
        FileMoves::syncFolder(QFileInfo(store).absolutePath());
        StoreFiles::removeSideFile(side);
        return backup;
    } catch (...) {
        StoreFiles::removeSideFile(side);
        throw;
    }
}

} // namespace vajh::StoreRestore
