#include "backup/store_backup.h"
#include "backup/store_in_use.h"
#include "backup/store_restore.h"
#include "data/connection.h"
#include "data/data_error.h"
#include "support/test_files.h"
#include "support/test_store.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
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
        QCOMPARE(QFileInfo(previous).fileName(), QStringLiteral("kelbor-2026-12-13-100000.db"));
        QCOMPARE(projectNumbers(store), QStringList{"kept"});
        // The replaced store is itself a backup that restores.
        StoreRestore::restore(previous, store.path(), kNow.addSecs(1));
        QCOMPARE(projectNumbers(store), QStringList({"kept", "later"}));
        store.insert("list_tarh", {{"cod_tarh", "after"}}); // the restored store takes writes
        QCOMPARE(QDir(store.folder()).entryList({"*.restore-*", "*.part-*"}, QDir::Files), QStringList());
        QCOMPARE(QDir(StoreBackup::folderFor(store.path())).entryList({"*-wal", "*-shm"}, QDir::Files), QStringList());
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
            program = std::make_unique<StoreInUse>(store.path());
            QVERIFY(program->take());
        }
        const int rowsBefore = store.count("list_tarh");
        QVERIFY_THROWS_EXCEPTION(DataError, StoreRestore::restore(file, store.path(), kNow.addSecs(5)));
        QCOMPARE(store.count("list_tarh"), rowsBefore);
        QCOMPARE(projectNumbers(store).first(), QStringLiteral("current"));
        QCOMPARE(QDir(store.folder()).entryList({"*.restore-*"}, QDir::Files), QStringList());
    }
};

QTEST_GUILESS_MAIN(StoreRestoreTest)
#include "store_restore_test.moc"
