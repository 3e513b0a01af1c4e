/*
 * Tests the store's configuration and its PostgreSQL backend. StoreConfig is read from an ini file
 * by Settings. The server-only slots build a throwaway database with TestStore, then check its
 * schema, column limits and Dataset writes. To simulate other clerks, OtherClerk opens its own
 * named connection to the same database and changes rows or holds row locks from there. Every slot
 * that needs the server skips when none is available, so only the settings slot always runs.
 */
#include "data/services/data_error.h"
#include "data/services/settings.h"
#include "data/store/connection.h"
#include "data/store/dataset.h"
#include "data/store/store_dialect.h"
#include "data/store/store_schema.h"
#include "support/test_store.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace vajh;
using vajh::test::TestStore;

// Skips the calling slot when no server is reachable, so a machine without PostgreSQL reports
// skips, not failures.
#define REQUIRE_SERVER()                                                                               \
    if (!vajh::test::serverAvailable())                                                                \
        QSKIP("no PostgreSQL server for the tests (run them through scripts/with-postgres.sh)")

// The store on a PostgreSQL server: its settings, its tables, and several clerks writing at once.
class ServerStoreTest : public QObject
{
    Q_OBJECT

    // A second clerk's own connection to the same server database.
    class OtherClerk
    {
    public:
        // Every OtherClerk uses the same connection name, so only one should exist at a time. The
        // constructor opens that connection with the test store's settings.
        explicit OtherClerk(const StoreConfig &config)
        {
            vajh::test::openServerConnection(kName, config);
        }
        // Passes false to database() so that closing does not first reopen the connection, then
        // removes the connection name so the next OtherClerk can add it again.
        ~OtherClerk()
        {
            QSqlDatabase::database(kName, false).close();
            QSqlDatabase::removeDatabase(kName);
        }
        void exec(const QString &sql)
        {
            // Any failing statement is thrown as DataError, so a refused BEGIN or UPDATE ends the
            // slot at once.
            QSqlQuery query(QSqlDatabase::database(kName, false));
            if (!query.exec(sql))
                throw DataError(query.lastError().text());
        }

    private:
        static inline const QString kName = QStringLiteral("other-clerk");
    };

    static qint64 oneProject(TestStore &store, const QVariant &title)
    {
        // Inserts a minimal project row with the given title, which may be null, and returns the
        // new row's ID.
        return store.insert(QStringLiteral("list_tarh"), {{"cod_tarh", "1"}, {"Cod_manb", 1}, {"onvan_tarh", title}});
    }

private Q_SLOTS:
    void settingsChooseTheStore_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        // With no [store] section, the embedded store is chosen, with an empty host and port 0.
        QTest::newRow("nothing said") << "" << true << false << "" << 0 << "" << "";
        QTest::newRow("sqlite") << "[store]\ndriver=sqlite\n" << true << false << "" << 0 << "" << "";
        QTest::newRow("server") << "[store]\ndriver=PostgreSQL\nhost=db.agency\nport=5433\ndatabase=vajh\nuser=clerk1\n"
                                << true << true << "db.agency" << 5433 << "vajh" << "clerk1";
        // The driver name is matched without regard to case. A host that is a folder path is
        // accepted, and port, database and user stay empty or zero.
        QTest::newRow("socket, defaults") << "[store]\ndriver=postgresql\nhost=/run/postgresql\n"
                                          << true << true << "/run/postgresql" << 0 << "" << "";
        QTest::newRow("unknown driver") << "[store]\ndriver=oracle\n" << false << false << "" << 0 << "" << "";
        QTest::newRow("port not a number") << "[store]\ndriver=postgresql\nport=54x\n" << false << false << "" << 0 << "" << "";
        // 70000 lies beyond the range of TCP ports and is refused, like the non-numeric 54x.
        QTest::newRow("port out of range") << "[store]\ndriver=postgresql\nport=70000\n" << false << false << "" << 0 << "" << "";
    }

    void settingsChooseTheStore()
    {
        QFETCH(QString, ini);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        QFile file(dir.filePath("vajh.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini.toUtf8());
        file.close();
        const Settings settings(file.fileName());
        if (!accepted) {
            // A refused ini throws DataError from fromSettings instead of returning a half-filled
            // config.
            QVERIFY_THROWS_EXCEPTION(DataError, StoreConfig::fromSettings(settings));
            return;
        }
        const StoreConfig config = StoreConfig::fromSettings(settings);
        QTEST(config.isServer(), "server");
        QTEST(config.host, "host");
        QTEST(config.port, "port");
        QTEST(config.database, "database");
        QTEST(config.user, "user");
    }

    void serverStoreHoldsTheSameTables()
    {
        REQUIRE_SERVER();
        TestStore store(StoreKind::Postgres, 1397);
        for (const char *table : {"list_manb", "list_tarh", "masolin", "agencies", "darkhast_vajh_1395", "darkhast_vajh_1397"})
            QVERIFY2(StoreSchema::tableExists(QLatin1String(table)), table);
        // A second prepareStore on a database that already has the tables reports Existing.
        // addYear returns false for a year whose table already exists.
        QCOMPARE(StoreSchema::prepareStore(store.path(), 1397), StoreSchema::StoreOutcome::Existing);
        QVERIFY(StoreSchema::addYear(1403));
        QVERIFY(!StoreSchema::addYear(1403));
        QVERIFY(StoreSchema::tableExists("darkhast_vajh_1403"));

        const FieldList fields = StoreSchema::columnsOf("list_tarh");
        // The server's columns come back with the same names, order, types and text sizes as the
        // embedded store's, nine in list_tarh.
        QCOMPARE(fields.size(), 9);
        QCOMPARE(fields.at(0).name, QStringLiteral("ID"));
        QCOMPARE(fields.at(0).type, FieldType::AutoNumber);
        QCOMPARE(fields.at(1).name, QStringLiteral("Cod_manb"));
        QCOMPARE(fields.at(1).type, FieldType::Integer);
        QCOMPARE(fields.at(3).name, QStringLiteral("cod_tarh"));
        QCOMPARE(fields.at(3).type, FieldType::Text);
        QCOMPARE(fields.at(3).size, 20);
        QCOMPARE(fields.at(5).type, FieldType::Amount);
    }

    // The fixed query names its columns without quotes; on the server they are the same columns.
    void distinctRequestsQueryReadsTheSameColumns()
    {
        REQUIRE_SERVER();
        TestStore store(StoreKind::Postgres, 1396);
        // Two identical rows are inserted so that DISTINCT has something to collapse. One record
        // is expected back.
        for (int line = 0; line < 2; ++line)
            store.insert("darkhast_vajh_1395", {{"sh_darkhast", 7}, {"tarikh", "95/01/02"}, {"Cod_manb", 3}, {"onvan_manb", "x"}});
        Dataset requests;
        requests.setQuery(QStringLiteral("SELECT DISTINCT sh_darkhast,tarikh,Cod_manb,onvan_manb FROM         darkhast_vajh_1395 order by sh_darkhast"),
                          QStringLiteral("darkhast_vajh_1395"));
        requests.open();
        QCOMPARE(requests.recordCount(), 1);
        // PostgreSQL folds unquoted names to lower case, yet the field must still be reported
        // under its schema spelling.
        QCOMPARE(requests.fields().at(2).name, QStringLiteral("Cod_manb"));
        QCOMPARE(requests.value("Cod_manb").toInt(), 3);
    }

    // Amounts to the digit and texts letter by letter; what the embedded store's CHECKs refuse to
    // another writer, the server's column types refuse too.
    void serverHoldsExactlyWhatTheColumnCanHold_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("largest amount") << "jazb" << QVariant(999999999999999999LL) << true;
        QTest::newRow("smallest amount") << "atbar" << QVariant(-999999999999999999LL) << true;
        // 255 non-ASCII letters are accepted and 256 are refused, so the limit counts letters, not
        // bytes.
        QTest::newRow("title of 255") << "onvan_tarh" << QVariant(QString(254, QChar(0x06CC)) + QChar(0x064A)) << true;
        QTest::newRow("title of 256") << "onvan_tarh" << QVariant(QString(256, QChar(0x064A))) << false;
        QTest::newRow("number of 21") << "cod_tarh" << QVariant(QString(21, QLatin1Char('9'))) << false;
        QTest::newRow("amount of 19 digits") << "jazb" << QVariant(QStringLiteral("1000000000000000000")) << false;
        QTest::newRow("amount with a fraction") << "jazb" << QVariant(QStringLiteral("12.5")) << false;
        QTest::newRow("amount with a zero fraction") << "takhsis" << QVariant(QStringLiteral("12.0")) << false;
        // 2147483648 is one past the largest 32-bit integer.
        QTest::newRow("integer beyond 32 bits") << "tik" << QVariant(2147483648LL) << false;
    }

    void serverHoldsExactlyWhatTheColumnCanHold()
    {
        REQUIRE_SERVER();
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        TestStore store(StoreKind::Postgres, 1396);
        if (!accepted) {
            // A refused value must leave the table empty, so no row is half-written.
            QVERIFY_THROWS_EXCEPTION(DataError, store.insert("list_tarh", {{column, value}}));
            QCOMPARE(store.count("list_tarh"), 0);
            return;
        }
        Dataset projects;
        projects.setTable("list_tarh");
        projects.open();
        projects.append();
        projects.setValue(column, value);
        // Posting through Dataset must give the new row a positive ID. Closing and reopening
        // re-reads the value from the server, so the comparison checks what was stored, not what
        // was typed.
        projects.post();
        QVERIFY(projects.value("ID").toLongLong() > 0);
        projects.close();
        projects.open();
        QCOMPARE(projects.value(column), value);
    }

    // Two clerks edit one row. Key only: the last write wins. Default: the second write is refused
    // with a clear message and the typed row stays in edit.
    void updateCriteriaDecideBetweenClerks_data()
    {
        QTest::addColumn<bool>("keyOnly");
        QTest::addColumn<QVariant>("readTitle");
        QTest::newRow("key only") << true << QVariant(QStringLiteral("old"));
        QTest::newRow("default") << false << QVariant(QStringLiteral("old"));
        QTest::newRow("default, read as null") << false << QVariant();
    }

    void updateCriteriaDecideBetweenClerks()
    {
        REQUIRE_SERVER();
        QFETCH(bool, keyOnly);
        QFETCH(QVariant, readTitle);
        TestStore store(StoreKind::Postgres, 1396);
        // readTitle is the title the dataset reads first. In the last row of data it is null.
        const qint64 id = oneProject(store, readTitle);
        Dataset projects;
        projects.setTable("list_tarh");
        projects.setUpdateCriteria(keyOnly ? Dataset::UpdateCriteria::KeyOnly : Dataset::UpdateCriteria::KeyAndChangedColumns);
        projects.open();

        // Unchanged by anyone else, the write goes through under either criteria (null included).
        projects.edit();
        // This first write changes only atbar, before any other clerk has touched the row.
        projects.setValue("atbar", 5);
        projects.post();

        OtherClerk other(store.config());
        // The other clerk changes the title behind the dataset's back. The dataset still holds the
        // old title it read.
        other.exec(QStringLiteral("UPDATE list_tarh SET onvan_tarh = 'theirs' WHERE id = %1").arg(id));
        projects.edit();
        projects.setValue("onvan_tarh", "mine");
        // With key-only criteria, the WHERE clause checks only the key, so the other clerk's title
        // is silently overwritten.
        if (keyOnly) {
            projects.post();
            QCOMPARE(store.scalar("SELECT onvan_tarh FROM list_tarh").toString(), QStringLiteral("mine"));
            return;
        }
        try {
            // By default the old value of each changed column is part of the WHERE clause. The
            // title the dataset read no longer matches 'theirs', so no row is found.
            projects.post();
            QFAIL("a row changed by another clerk was overwritten");
        } catch (const DataError &error) {
            QVERIFY2(error.message().contains("Row cannot be located for updating"), qPrintable(error.message()));
        }
        // After the refusal the dataset stays in Edit with the typed value, and the server keeps
        // the other clerk's value.
        QCOMPARE(projects.state(), Dataset::State::Edit);
        QCOMPARE(projects.value("onvan_tarh").toString(), QStringLiteral("mine"));
        QCOMPARE(store.scalar("SELECT onvan_tarh FROM list_tarh").toString(), QStringLiteral("theirs"));
    }

    // A row another clerk holds in an open transaction: the write waits a little, then is refused
    // with the same message as on the embedded store, and goes through once the lock is gone.
    void rowHeldByAnotherClerkRefusesTheWriteAndKeepsIt()
    {
        REQUIRE_SERVER();
        TestStore store(StoreKind::Postgres, 1396);
        const qint64 id = oneProject(store, QStringLiteral("old"));
        Dataset projects;
        projects.setTable("list_tarh");
        projects.setUpdateCriteria(Dataset::UpdateCriteria::KeyOnly);
        projects.open();
        OtherClerk other(store.config());
        // The open transaction keeps the other clerk's row lock until ROLLBACK. Key-only criteria
        // make the lock the only obstacle to the write.
        other.exec(QStringLiteral("BEGIN"));
        other.exec(QStringLiteral("UPDATE list_tarh SET jazb = 1 WHERE id = %1").arg(id));
        projects.edit();
        projects.setValue("onvan_tarh", "mine");
        try {
            projects.post();
            QFAIL("the write did not wait for the other clerk's lock");
        } catch (const DataError &error) {
            QVERIFY2(error.message().contains(QStringLiteral("کاربر دیگری")), qPrintable(error.message()));
        }
        QCOMPARE(projects.state(), Dataset::State::Edit);
        // Once the lock is released, posting the same still-edited row goes through, with no need
        // to type it again.
        other.exec(QStringLiteral("ROLLBACK"));
        projects.post();
        QCOMPARE(store.scalar("SELECT onvan_tarh FROM list_tarh").toString(), QStringLiteral("mine"));
    }

    // The server ends the program's connection (restarted, or its administrator stopped it): the
    // clerk reads in Persian that the connection is lost, with the client library's words in brackets.
    void aLostConnectionIsToldInPersian()
    {
        REQUIRE_SERVER();
        TestStore store(StoreKind::Postgres, 1396);
        oneProject(store, QStringLiteral("kept"));
        Dataset projects;
        projects.setTable("list_tarh");
        projects.open();
        // The server process id is read through the store, and pg_terminate_backend then ends that
        // process. The temporary OtherClerk is destroyed at the end of that statement, which also
        // removes its connection.
        const QString ours = store.scalar("SELECT pg_backend_pid()").toString();
        OtherClerk(store.config()).exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(ours.toInt()));
        projects.close();
        try {
            // Reopening must fail, not read through the ended connection.
            projects.open();
            QFAIL("read through a connection the server had ended");
        } catch (const DataError &error) {
            QVERIFY2(error.message().startsWith(QStringLiteral("ارتباط با سرور اطلاعات برقرار نیست یا قطع شد")),
                     qPrintable(error.message()));
            // The client library's text must be non-empty and must appear in brackets at the end
            // of the message.
            QVERIFY2(error.message().endsWith("[" + error.engineText() + "]") && !error.engineText().isEmpty(),
                     qPrintable(error.message()));
        }
    }
};

QTEST_GUILESS_MAIN(ServerStoreTest)
#include "server_store_test.moc"
