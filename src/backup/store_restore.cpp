#include "backup/store_restore.h"

#include "backup/store_backup.h"
#include "backup/store_in_use.h"
#include "data/columns.h"
#include "data/connection.h"
#include "data/data_error.h"
#include "data/file_moves.h"
#include "data/store_schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <cstdio>

namespace vajh::StoreRestore {
namespace {

// The tables a store must hold for the program to start on it, with the columns it reads.
const QList<QPair<QString, QStringList>> &requiredTables()
{
    namespace Sources = CreditSourceTable;
    namespace Projects = ProjectTable;
    namespace Fixed = FixedInformationTable;
    namespace Requests = RequestTable;
    static const QList<QPair<QString, QStringList>> tables{
        {Sources::kName, {kRowKey, Sources::kCode, Sources::kTitle, Sources::kMark}},
        {Projects::kName,
         {kRowKey, Projects::kSourceCode, Projects::kSourceTitle, Projects::kNumber, Projects::kTitle,
          Projects::kAbsorbed, Projects::kMark, Projects::kCredit, Projects::kAllocation}},
        {Fixed::kName,
         {kRowKey, Fixed::kAccount, Fixed::kBank, Fixed::kBranch, Fixed::kYear, Fixed::kAccountant,
          Fixed::kTreasuryCreditOfficer}},
        {StoreSchema::requestTableName(StoreSchema::kFirstYear),
         {kRowKey, Requests::kSourceCode, Requests::kRequestNumber, Requests::kDate, Requests::kAmount}},
    };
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
    explicit CheckConnection(const QString &file, bool readOnly = true)
        : m_name(QStringLiteral("vajh-check-") + QUuid::createUuid().toString(QUuid::Id128))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        if (readOnly)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            throw unusable(file, db.lastError().text());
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

QStringList columnsOf(QSqlQuery &query, const QString &table)
{
    QStringList columns;
    // The name is one of ours above, never the file's.
    if (!query.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table)))
        return columns;
    while (query.next())
        columns.append(query.value(1).toString());
    return columns;
}

// Folds the store's write-ahead log into it and closes it, so nothing of the old store is left
// beside the file that takes its place.
void settleStore(const QString &storePath)
{
    Connection::reset();
    {
        CheckConnection probe(storePath, false);
        QSqlQuery query(probe.db());
        query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    const QString wal = storePath + QStringLiteral("-wal");
    if (QFileInfo(wal).size() > 0)
        throw DataError(QStringLiteral("بانک %1 هنوز در دست برنامه دیگری است؛ بازگردانی انجام نشد.")
                            .arg(QDir::toNativeSeparators(storePath)));
}

} // namespace

void check(const QString &file)
{
    if (!QFileInfo(file).isFile())
        throw unusable(file, QStringLiteral("فایل پیدا نشد"));
    CheckConnection connection(file);
    QSqlQuery query(connection.db());
    if (!query.exec(QStringLiteral("PRAGMA integrity_check")))
        throw unusable(file, query.lastError().text());
    QStringList problems;
    while (query.next())
        problems.append(query.value(0).toString());
    if (problems != QStringList{QStringLiteral("ok")})
        throw unusable(file, problems.mid(0, 3).join(QStringLiteral("؛ ")));
    for (const auto &[table, needed] : requiredTables()) {
        const QStringList present = columnsOf(query, table);
        if (present.isEmpty())
            throw unusable(file, QStringLiteral("جدول %1 را ندارد").arg(table));
        for (const QString &column : needed)
            if (!present.contains(column, Qt::CaseInsensitive))
                throw unusable(file, QStringLiteral("جدول %1 ستون %2 را ندارد").arg(table, column));
    }
}

QString restore(const QString &file, const QString &storePath, const QDateTime &now)
{
    const QString store = QFileInfo(storePath).absoluteFilePath();
    if (StoreInUse::isHeld(store))
        throw DataError(QStringLiteral("برنامه این بانک را باز کرده است (%1)؛ پیش از بازگردانی برنامه را ببندید.")
                            .arg(QDir::toNativeSeparators(store)));
    if (QFileInfo(file).canonicalFilePath() == QFileInfo(store).canonicalFilePath())
        throw DataError(QStringLiteral("فایل %1 خود بانک است.").arg(QDir::toNativeSeparators(file)));

    // A copy of the backup beside the store, checked before anything of the store is touched.
    const QString side = store + QStringLiteral(".restore-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    try {
        check(file);
        StoreBackup::copyStore(file, side);
        check(side);
        QString backup;
        if (QFileInfo::exists(store)) {
            backup = StoreBackup::copyNow(store, now);
            settleStore(store);
        }
        QString error;
        if (!FileMoves::replacing(side, store, &error))
            throw DataError(QStringLiteral("فایل %1 جای بانک را نگرفت.").arg(QDir::toNativeSeparators(side)));
        StoreBackup::removeSideFile(side);
        return backup;
    } catch (...) {
        StoreBackup::removeSideFile(side);
        throw;
    }
}

} // namespace vajh::StoreRestore
