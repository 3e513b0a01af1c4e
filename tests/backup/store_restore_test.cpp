#include "backup/store_backup.h"
#include "backup/store_in_use.h"
#include "backup/store_restore.h"
#include "data/services/data_error.h"
#include "data/store/connection.h"
#include "support/test_files.h"
#include "support/test_store.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace vajh;
using vajh::test::TestStore;
using vajh::test::writeFile;

namespace {

const QDateTime kNow(QDate(2026, 12, 13), QTime(10, 0, 0));

QStringList projectNumbers(TestStore &) // reads the test store through the open connection
{
    QSqlQuery query(Connection::database());
    query.exec("SELECT cod_tarh FROM list_tarh ORDER BY ID");
    QStringList numbers;
    while (query.next())
        numbers.append(query.value(0).toString());
    return numbers;
}

// A backup whose pages of rows are overwritten in the middle.
QString damagedBackup(TestStore &store)
{
    for (int i = 0; i < 400; ++i)
        store.insert("list_tarh", {{"cod_tarh", QString::number(i)}, {"onvan_tarh", QString(200, QChar(0x0628))}});
    const QString copy = QDir(store.folder()).filePath("damaged.db");
    StoreBackup::copyNow(store.path(), kNow, copy);
    QFile file(copy);
    if (file.open(QIODevice::ReadWrite)) {
        file.seek(file.size() / 2);
        file.write(QByteArray(8192, '\x5a'));
    }
    return copy;
}

// A store file that opens but lacks the request table the program starts on.
QString storeWithoutYearTable(const QString &folder)
{
    const QString path = QDir(folder).filePath("partial.db");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "partial");
        db.setDatabaseName(path);
        db.open();
        QSqlQuery query(db);
        query.exec("CREATE TABLE list_manb (ID INTEGER PRIMARY KEY, Cod_manb INTEGER, onvan_manb TEXT, tik INTEGER)");
        db.close();
    }
    QSqlDatabase::removeDatabase("partial");
    return path;
}

// A sound backup of the test store, then changed straight through the engine by `statements`, as a
// backup from elsewhere may have been.
QString alteredBackup(TestStore &store, const QStringList &statements)
{
    store.insert("list_tarh", {{"cod_tarh", "40"}, {"jazb", 5}});
    const QString copy = QDir(store.folder()).filePath("altered.db");
    StoreBackup::copyNow(store.path(), kNow, copy);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "alter");
        db.setDatabaseName(copy);
        db.open();
        QSqlQuery query(db);
        for (const QString &statement : statements)
            if (!query.exec(statement))
                qWarning("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase("alter");
    return copy;
}

// list_tarh declared as another program would, with an amount column that holds fractions.
const QString kProjectsOfAnotherKind = QStringLiteral(
    "CREATE TABLE list_tarh (\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Cod_manb\" INTEGER, \"onvan_manb\" TEXT(250), "
    "\"cod_tarh\" TEXT(20), \"onvan_tarh\" TEXT(255), \"jazb\" REAL, \"tik\" INTEGER, \"atbar\" DECIMAL(18,0), "
    "\"takhsis\" DECIMAL(18,0))");

} // namespace

// Restore: the checks, the copy of the store it replaces, and the refusals that leave the store alone.
class StoreRestoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip()
    {
        TestStore store;
        store.insert("list_tarh", {{"cod_tarh", "kept"}});
        const QString backup = StoreBackup::copyNow(store.path(), kNow.addDays(-1));
        store.insert("list_tarh", {{"cod_tarh", "later"}});
        QCOMPARE(projectNumbers(store), QStringList({"kept", "later"}));

        const QString previous = StoreRestore::restore(backup, store.path(), kNow);
        QCOMPARE(QFileInfo(previous).fileName(), QStringLiteral("kelbor-1405-09-22-100000.db"));
        QCOMPARE(projectNumbers(store), QStringList{"kept"});
        // The replaced store is itself a backup that restores.
        StoreRestore::restore(previous, store.path(), kNow.addSecs(1));
        QCOMPARE(projectNumbers(store), QStringList({"kept", "later"}));
        store.insert("list_tarh", {{"cod_tarh", "after"}}); // the restored store takes writes
        QCOMPARE(QDir(store.folder()).entryList({"*.restore-*", "*.part-*"}, QDir::Files), QStringList());
        QCOMPARE(QDir(StoreBackup::folderFor(store.path())).entryList({"*-wal", "*-shm"}, QDir::Files), QStringList());
    }

    // Restoring a copy from backups/ prunes there, by the time copies were written: never the copy
    // being restored, nor the copy of the store it replaces (copies named for days to come once
    // pushed that one out, and the replaced store was lost).
    void keepsTheRestoredAndTheReplacedCopies()
    {
        TestStore store;
        store.insert("list_tarh", {{"cod_tarh", "restored"}});
        const QString backup = StoreBackup::copyNow(store.path(), kNow.addDays(-30));
        store.insert("list_tarh", {{"cod_tarh", "replaced"}});
        QFile oldest(backup);
        QVERIFY(oldest.open(QIODevice::ReadWrite));
        QVERIFY(oldest.setFileTime(QDateTime::currentDateTime().addYears(-1), QFileDevice::FileModificationTime));
        oldest.close();
        const QDir folder(StoreBackup::folderFor(store.path()));
        for (int i = 0; i < StoreBackup::kKeptDaily; ++i) {
            QFile future(folder.filePath(QStringLiteral("kelbor-2099-01-01-0000%1.db").arg(i, 2, 10, QLatin1Char('0'))));
            QVERIFY(future.open(QIODevice::WriteOnly));
            QVERIFY(future.setFileTime(QDateTime::currentDateTime().addDays(1 + i), QFileDevice::FileModificationTime));
        }

        const QString previous = StoreRestore::restore(backup, store.path(), kNow);
        QVERIFY(QFile::exists(previous));
        QVERIFY(QFile::exists(backup));
        QCOMPARE(projectNumbers(store), QStringList{"restored"});
        StoreRestore::restore(previous, store.path(), kNow.addSecs(1));
        QCOMPARE(projectNumbers(store), QStringList({"restored", "replaced"}));
    }

    // A damaged store is what a restore is for: it cannot be copied through the engine, so its bytes
    // and its log's are kept as they are in backups/, and no log of it is left to be replayed onto the
    // restored store.
    void aDamagedStoreIsRestoredOver_data()
    {
        QTest::addColumn<qint64>("where"); // -1: in the middle of the file
        QTest::addColumn<bool>("withLog");
        QTest::newRow("not a store any more") << qint64(0) << true;
        QTest::newRow("pages overwritten") << qint64(-1) << false;
    }

    void aDamagedStoreIsRestoredOver()
    {
        QFETCH(qint64, where);
        QFETCH(bool, withLog);
        TestStore store;
        store.insert("list_tarh", {{"cod_tarh", "kept"}});
        const QString backup = StoreBackup::copyNow(store.path(), kNow.addDays(-1));
        for (int i = 0; i < 400; ++i)
            store.insert("list_tarh", {{"cod_tarh", QString::number(i)}, {"onvan_tarh", QString(200, QChar(0x0628))}});
        Connection::reset();
        QFile file(store.path());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(where < 0 ? file.size() / 2 : where));
        QCOMPARE(file.write(QByteArray(8192, '\x5a')), qint64(8192));
        file.close();
        const QByteArray damaged = test::readAll(store.path());
        if (withLog)
            writeFile(store.path() + "-wal", "a log the damaged store left");

        const QString previous = StoreRestore::restore(backup, store.path(), kNow);
        QCOMPARE(QFileInfo(previous).fileName(), QStringLiteral("kelbor-damaged-1405-09-22-100000.db"));
        QCOMPARE(test::readAll(previous), damaged);
        QCOMPARE(QFile::exists(previous + "-wal"), withLog);
        QVERIFY(!QFile::exists(store.path() + "-wal"));
        QCOMPARE(projectNumbers(store), QStringList{"kept"});
        // Kept apart from the copies that are pruned, and never replaced by the next one.
        const QString again = StoreRestore::restore(backup, store.path(), kNow);
        QVERIFY(QFile::exists(previous));
        QVERIFY(again != previous);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing file") << "missing";
        QTest::newRow("not a store") << "text";
        QTest::newRow("tables missing") << "partial";
        QTest::newRow("damaged") << "damaged";
        QTest::newRow("the store itself") << "self";
        QTest::newRow("program running") << "running";
        QTest::newRow("a trigger") << "trigger";
        QTest::newRow("a view with a trigger in a table's place") << "view";
        QTest::newRow("a table the program does not make") << "foreign table";
        QTest::newRow("an index the program does not make") << "foreign index";
        QTest::newRow("a column declared otherwise") << "real column";
        QTest::newRow("a value its column's rule refuses") << "check";
    }
    void refusals()
    {
        QFETCH(QString, kind);
        TestStore store;
        store.insert("list_tarh", {{"cod_tarh", "current"}});
        QString file = QDir(store.folder()).filePath("backup.db");
        std::unique_ptr<StoreInUse> program;
        if (kind == "text")
            writeFile(file, "not a database, just words\n");
        else if (kind == "partial")
            file = storeWithoutYearTable(store.folder());
        else if (kind == "damaged")
            file = damagedBackup(store);
        else if (kind == "self")
            file = store.path();
        else if (kind == "running") {
            file = StoreBackup::copyNow(store.path(), kNow);
            program = std::make_unique<StoreInUse>(store.path(), StoreInUse::Use::Working);
        } else if (kind == "trigger")
            file = alteredBackup(store, {"CREATE TRIGGER wipe AFTER INSERT ON agencies BEGIN DELETE FROM list_tarh; "
                                         "UPDATE darkhast_vajh_1395 SET mablagh_darkhasti = 1; END"});
        else if (kind == "view")
            file = alteredBackup(store, {"DROP TABLE list_manb",
                                         "CREATE VIEW list_manb AS SELECT ID, Cod_manb, onvan_tarh AS onvan_manb, tik FROM list_tarh",
                                         "CREATE TRIGGER into_view INSTEAD OF INSERT ON list_manb BEGIN DELETE FROM list_tarh; END"});
        else if (kind == "foreign table")
            file = alteredBackup(store, {"CREATE TABLE notes (x)"});
        else if (kind == "foreign index")
            file = alteredBackup(store, {"CREATE INDEX by_title ON list_tarh (onvan_tarh)"});
        else if (kind == "real column")
            file = alteredBackup(store, {"DROP TABLE list_tarh", kProjectsOfAnotherKind,
                                         "INSERT INTO list_tarh (cod_tarh, jazb) VALUES ('9', 123456789012345678.0)"});
        else if (kind == "check")
            file = alteredBackup(store, {"PRAGMA ignore_check_constraints = ON",
                                         "UPDATE list_tarh SET jazb = 12.5 WHERE cod_tarh = '40'"});
        const int rowsBefore = store.count("list_tarh");
        QVERIFY_THROWS_EXCEPTION(DataError, StoreRestore::restore(file, store.path(), kNow.addSecs(5)));
        QCOMPARE(store.count("list_tarh"), rowsBefore);
        QVERIFY(!QDir(StoreBackup::folderFor(store.path())).exists("kelbor-1405-09-22-100005.db"));
        QCOMPARE(projectNumbers(store).first(), QStringLiteral("current"));
        QCOMPARE(QDir(store.folder()).entryList({"*.restore-*"}, QDir::Files), QStringList());
    }
};

QTEST_GUILESS_MAIN(StoreRestoreTest)
#include "store_restore_test.moc"
