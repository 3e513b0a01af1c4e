#include "backup/store_at_start.h"
#include "backup/store_backup.h"
#include "backup/store_in_use.h"
#include "data/services/clock.h"
#include "data/services/data_error.h"
#include "data/services/messages.h"
#include "data/store/connection.h"
#include "support/test_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace vajh;
using vajh::test::TestStore;

namespace {

QDateTime day(int offset, QTime time = QTime(8, 0))
{
    return QDateTime(QDate(2026, 12, 1).addDays(offset), time);
}

// Rows of a table in a backup file, read through a connection of its own.
int rowsInFile(const QString &file, const QString &table)
{
    int rows = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("backup-check"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)) && query.next())
                rows = query.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("backup-check"));
    return rows;
}

bool isWhole(const QString &file)
{
    bool whole = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("whole-check"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery query(db);
            whole = query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next()
                && query.value(0).toString() == QLatin1String("ok");
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("whole-check"));
    return whole;
}

// The test program run again as a process that makes the day's copy of the store it is given.
constexpr char kCopyingChild[] = "VAJH_TEST_DAILY_COPY_OF";
constexpr char kCopyingDay[] = "VAJH_TEST_DAILY_COPY_DAY";

QStringList backups(const TestStore &store)
{
    return QDir(StoreBackup::folderFor(store.path())).entryList(QDir::Files, QDir::Name);
}

} // namespace

// The day's copy at the first start, pruning to the last thirty, copies on request, and a failed copy
// that only warns.
class StoreBackupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copiesOnceADay()
    {
        TestStore store;
        store.insert("list_tarh", {{"cod_tarh", "1"}});
        const QString first = StoreBackup::daily(store.path(), day(0));
        QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("kelbor-1405-09-10.db")); // the Persian date
        QCOMPARE(rowsInFile(first, "list_tarh"), 1);

        store.insert("list_tarh", {{"cod_tarh", "2"}});
        QCOMPARE(StoreBackup::daily(store.path(), day(0, QTime(17, 0))), QString());
        QCOMPARE(rowsInFile(first, "list_tarh"), 1); // the morning's copy stays as it was

        const QString next = StoreBackup::daily(store.path(), day(1));
        QCOMPARE(QFileInfo(next).fileName(), QStringLiteral("kelbor-1405-09-11.db"));
        QCOMPARE(rowsInFile(next, "list_tarh"), 2);
        QCOMPARE(backups(store), QStringList({"kelbor-1405-09-10.db", "kelbor-1405-09-11.db"}));

        // A day whose copy an older version named by the Gregorian date has its copy already.
        QFile::copy(next, QDir(StoreBackup::folderFor(store.path())).filePath("kelbor-2026-12-03.db"));
        QCOMPARE(StoreBackup::daily(store.path(), day(2)), QString());
    }

    void keepsTheLastThirtyDailyCopies()
    {
        TestStore store;
        QDir folder(StoreBackup::folderFor(store.path()));
        QVERIFY(folder.mkpath("."));
        // Files of other names, and copies made on request, are not the daily copies.
        for (const char *other : {"notes.txt", "kelbor-old.db", "kelbor-2026-11-01-101010.db"}) {
            QFile file(folder.filePath(other));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        for (int offset = 0; offset < 35; ++offset)
            StoreBackup::daily(store.path(), day(offset));
        QStringList daily = backups(store).filter(QRegularExpression("^kelbor-\\d{4}-\\d{2}-\\d{2}\\.db$"));
        QCOMPARE(daily.size(), StoreBackup::kKeptDaily);
        QCOMPARE(daily.first(), QStringLiteral("kelbor-1405-09-15.db"));
        QCOMPARE(daily.last(), QStringLiteral("kelbor-1405-10-14.db"));
        for (const char *other : {"notes.txt", "kelbor-old.db", "kelbor-2026-11-01-101010.db"})
            QVERIFY(folder.exists(other));
        QVERIFY(backups(store).filter(".part-").isEmpty());
    }

    void copiesOnRequest()
    {
        TestStore store;
        store.insert("masolin", {{"sal", 1405}});
        const QString copy = StoreBackup::copyNow(store.path(), day(3, QTime(14, 5, 9)));
        QCOMPARE(QFileInfo(copy).fileName(), QStringLiteral("kelbor-1405-09-13-140509.db"));
        QCOMPARE(rowsInFile(copy, "masolin"), 1);

        // A second copy in the same second keeps the first.
        store.insert("masolin", {{"sal", 1406}});
        const QString second = StoreBackup::copyNow(store.path(), day(3, QTime(14, 5, 9)));
        QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("kelbor-1405-09-13-140509-2.db"));
        QCOMPARE(rowsInFile(copy, "masolin"), 1);
        QCOMPARE(rowsInFile(second, "masolin"), 2);

        const QString chosen = QDir(store.folder()).filePath("elsewhere/copy.db");
        QCOMPARE(StoreBackup::copyNow(store.path(), day(3), chosen), chosen);
        QCOMPARE(rowsInFile(chosen, "masolin"), 2);
        QVERIFY_THROWS_EXCEPTION(DataError, StoreBackup::copyNow(store.path(), day(3), store.path()));
        QCOMPARE(store.count("masolin"), 2);
    }

    // Copies are pruned by the time they were written, never by the date in their name: copies
    // named for days to come (a clock set wrong once) would otherwise push out every new one. Copies
    // an older version named by the Gregorian date count in the same rotation.
    void prunesByTheTimeCopiesWereWritten()
    {
        TestStore store;
        QDir folder(StoreBackup::folderFor(store.path()));
        QVERIFY(folder.mkpath("."));
        const QDateTime longAgo = QDateTime::currentDateTime().addYears(-1);
        QStringList future;
        for (int i = 0; i < StoreBackup::kKeptDaily; ++i) {
            const QString name = QStringLiteral("kelbor-2099-01-%1.db").arg(i + 1, 2, 10, QLatin1Char('0'));
            future.append(name);
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The older the name's date, the older the file.
            QVERIFY(file.setFileTime(longAgo.addDays(i), QFileDevice::FileModificationTime));
        }
        for (const char *gregorian : {"kelbor-2026-11-28.db", "kelbor-2026-11-29.db"}) {
            QFile file(folder.filePath(gregorian));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.setFileTime(longAgo.addDays(100), QFileDevice::FileModificationTime));
        }

        const QString today = StoreBackup::daily(store.path(), day(0));
        QVERIFY(QFile::exists(today));
        const QStringList daily = backups(store).filter(QRegularExpression("^kelbor-\\d{4}-\\d{2}-\\d{2}\\.db$"));
        QCOMPARE(daily.size(), StoreBackup::kKeptDaily);
        // The three oldest by time went, whatever their names said.
        for (const QString &name : future.mid(0, 3))
            QVERIFY2(!daily.contains(name), qPrintable(name));
        QVERIFY(daily.contains("kelbor-2026-11-28.db") && daily.contains(future.at(3)));

        // The same for copies made on request: the one just made is never the one removed.
        for (int i = 0; i < StoreBackup::kKeptDaily; ++i) {
            QFile file(folder.filePath(QStringLiteral("kelbor-2099-02-%1-120000.db").arg(i + 1, 2, 10, QLatin1Char('0'))));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(i + 1), QFileDevice::FileModificationTime));
        }
        const QString copy = StoreBackup::copyNow(store.path(), day(0, QTime(9, 0)));
        QVERIFY(QFile::exists(copy));
        QCOMPARE(backups(store).filter(QRegularExpression("-\\d{6}\\.db$")).size(), StoreBackup::kKeptDaily);
    }

    // Only the copies of the two rotations are ever pruned: any other file in backups/ (a damaged
    // store kept aside, a file the clerk put there) stays, however old.
    void onlyCopiesArePruned_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isCopy");
        QTest::newRow("a day's copy") << "kelbor-2020-01-01.db" << true;
        QTest::newRow("a copy made on request") << "kelbor-2020-01-01-120000.db" << true;
        QTest::newRow("a second copy in that second") << "kelbor-2020-01-01-120000-12.db" << true;
        QTest::newRow("a damaged store kept aside") << "kelbor-damaged-2020-01-01-120000.db" << false;
        QTest::newRow("a one-digit month") << "kelbor-2020-1-01.db" << false;
        QTest::newRow("five digits of time") << "kelbor-2020-01-01-12000.db" << false;
        QTest::newRow("a dash without a number") << "kelbor-2020-01-01-120000-.db" << false;
        QTest::newRow("another ending") << "kelbor-2020-01-01.db.bak" << false;
        QTest::newRow("Persian digits") << "kelbor-۲۰۲۰-۰۱-۰۱.db" << false;
        QTest::newRow("another name") << "store-2020-01-01.db" << false;
        QTest::newRow("the prefix alone") << "kelbor-.db" << false;
    }

    void onlyCopiesArePruned()
    {
        QFETCH(QString, name);
        QFETCH(bool, isCopy);
        TestStore store;
        QDir folder(StoreBackup::folderFor(store.path()));
        QVERIFY(folder.mkpath("."));
        const QDateTime longAgo = QDateTime::currentDateTime().addYears(-2);
        const auto place = [&](const QString &file, const QDateTime &written) {
            QFile made(folder.filePath(file));
            QVERIFY(made.open(QIODevice::WriteOnly));
            QVERIFY(made.setFileTime(written, QFileDevice::FileModificationTime));
        };
        place(name, longAgo); // the oldest file of all
        for (int i = 0; i < StoreBackup::kKeptDaily; ++i) {
            place(QStringLiteral("kelbor-2021-01-%1.db").arg(i + 1, 2, 10, QLatin1Char('0')), longAgo.addDays(i + 1));
            place(QStringLiteral("kelbor-2021-02-%1-120000.db").arg(i + 1, 2, 10, QLatin1Char('0')),
                  longAgo.addDays(i + 1));
        }
        QVERIFY(QFile::exists(StoreBackup::daily(store.path(), day(0))));
        QVERIFY(QFile::exists(StoreBackup::copyNow(store.path(), day(0, QTime(9, 0)))));
        QCOMPARE(QFile::exists(folder.filePath(name)), !isCopy);
    }

    void aFailedCopyOnlyWarnsAtStart()
    {
        TestStore store;
        Clock clock;
        clock.setFixed(day(0));
        ScriptedMessages messages;
        {
            const StoreAtStart start(store.path(), StoreInUse::Use::Working);
            QVERIFY(StoreInUse::isHeld(store.path()));
            start.backUpToday(clock, messages);
            QVERIFY(messages.shown.isEmpty());
            QCOMPARE(backups(store), QStringList{"kelbor-1405-09-10.db"});
        }
        QVERIFY(!StoreInUse::isHeld(store.path()));

        // A file where the backups folder should be: no copy can be made.
        clock.setFixed(day(1));
        QVERIFY(QDir(StoreBackup::folderFor(store.path())).removeRecursively());
        QFile blocker(StoreBackup::folderFor(store.path()));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const StoreAtStart start(store.path(), StoreInUse::Use::Working);
        start.backUpToday(clock, messages);
        QVERIFY(StoreInUse::isHeld(store.path()));
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.first().kind, Messages::Kind::Warning);
        QVERIFY2(messages.lastText().contains("backups"), qPrintable(messages.lastText()));
    }

    // Started after the first window, the copy runs on its own thread: the day's copy appears once
    // it ends, and a failure still warns, from the event loop.
    void copiesOnAThreadAtStart()
    {
        TestStore store;
        Clock clock;
        clock.setFixed(day(0));
        ScriptedMessages messages;
        {
            StoreAtStart start(store.path(), StoreInUse::Use::Working);
            start.startBackUpToday(clock, messages);
            start.waitForBackUp();
            QCoreApplication::processEvents();
            QVERIFY(messages.shown.isEmpty());
            QCOMPARE(backups(store), QStringList{"kelbor-1405-09-10.db"});
            QVERIFY(isWhole(QDir(StoreBackup::folderFor(store.path())).filePath("kelbor-1405-09-10.db")));
        }

        clock.setFixed(day(1));
        QVERIFY(QDir(StoreBackup::folderFor(store.path())).removeRecursively());
        QFile blocker(StoreBackup::folderFor(store.path()));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        StoreAtStart start(store.path(), StoreInUse::Use::Working);
        start.startBackUpToday(clock, messages);
        start.waitForBackUp();
        QTRY_COMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.first().kind, Messages::Kind::Warning);
    }

    // A process killed at any moment of the day's copy leaves either no copy or a whole one; what
    // it left half written is a side file, removed at the next start.
    void aKilledCopyLeavesOnlyWholeCopies()
    {
        TestStore store;
        store.scalar("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000) "
                     "INSERT INTO list_tarh (Cod_manb, cod_tarh, onvan_tarh) "
                     "SELECT i % 20, printf('%013d', i), 'احداث ساختمان اداری شماره ' || i || ' ' || hex(randomblob(20)) FROM n");

        // One whole run tells how long a copy takes, from the process's start to its end.
        QElapsedTimer timer;
        timer.start();
        QProcess whole;
        whole.setProcessEnvironment(childEnvironment(store.path(), 0));
        whole.start(QCoreApplication::applicationFilePath(), QStringList{});
        QVERIFY(whole.waitForFinished(60000));
        QCOMPARE(whole.exitCode(), 0);
        const qint64 span = std::max<qint64>(timer.elapsed(), 1);
        const QDir folder(StoreBackup::folderFor(store.path()));
        QCOMPARE(folder.entryList({"kelbor-*.db"}, QDir::Files).size(), 1);

        QRandomGenerator random(1403);
        for (int round = 1; round <= 8; ++round) {
            QProcess child;
            child.setProcessEnvironment(childEnvironment(store.path(), round));
            child.start(QCoreApplication::applicationFilePath(), QStringList{});
            QVERIFY(child.waitForStarted());
            QThread::msleep(ulong(random.bounded(span)));
            child.kill();
            QVERIFY(child.waitForFinished(60000));
            for (const QString &name : folder.entryList({"kelbor-*.db"}, QDir::Files))
                QVERIFY2(isWhole(folder.filePath(name)) && rowsInFile(folder.filePath(name), "list_tarh") == 60000,
                         qPrintable(QStringLiteral("round %1: %2").arg(round).arg(name)));
        }
        StoreBackup::removeLeftParts(store.path());
        QCOMPARE(folder.entryList({"kelbor-*.part-*"}, QDir::Files | QDir::Hidden), QStringList{});
    }

private:
    static QProcessEnvironment childEnvironment(const QString &storePath, int dayOffset)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kCopyingChild, storePath);
        environment.insert(kCopyingDay, QString::number(dayOffset));
        return environment;
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (const QString storePath = qEnvironmentVariable(kCopyingChild); !storePath.isEmpty()) {
        StoreBackup::daily(storePath, day(qEnvironmentVariableIntValue(kCopyingDay)));
        return 0;
    }
    StoreBackupTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "store_backup_test.moc"
