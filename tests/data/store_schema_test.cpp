/*
 * Tests the store schema and the pieces around it. It checks the columns each table gets, adding
 * year tables, how prepareStore treats each kind of file at the store's path, and how Connection
 * fails on missing or broken stores. It also checks name quoting, the journal settings, and the
 * type and size limits the database enforces. The Settings tests cover owner-only permissions,
 * failed writes and hashed, salted secrets, and the AgencyCode tests check which codes are
 * accepted. Tests that move Connection to another store reset it and set it back to kDefaultStore,
 * so the next test starts from the default store.
 */
#include "data/agency/agency_code.h"
#include "data/services/data_error.h"
#include "data/services/settings.h"
#include "data/store/connection.h"
#include "data/store/store_schema.h"
#include "support/test_files.h"
#include "support/test_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace vajh;
using vajh::test::TestStore;
using vajh::test::readAll;
using vajh::test::writeFile;

// A fresh store's tables and columns, year tables, store failures and the settings file's secrets.
class StoreSchemaTest : public QObject
{
    Q_OBJECT

    static QString signature(const QString &table)
    {
        // Builds a one-line description of the table, for example "onvan_manb:text250", so a whole
        // table's columns can be compared against one string.
        QStringList parts;
        for (const Field &field : StoreSchema::columnsOf(table)) {
            // This array is indexed by the FieldType value, so its order must follow the enum's
            // order.
            static const char *names[] = {"auto", "int", "text", "amount"};
            QString part = field.name + QLatin1Char(':') + QLatin1String(names[int(field.type)]);
            // Only text columns carry a size in the description; int, auto and amount columns do
            // not.
            if (field.type == FieldType::Text)
                part += QString::number(field.size);
            parts.append(part);
        }
        return parts.join(QLatin1Char(' '));
    }

    // Every table a new store holds, checked through the data layer.
    static void verifyCompleteStore(const QString &path, int lastYear)
    {
        // Connection is reset before and after pointing at the new path, so no open handle to
        // another store is reused.
        Connection::reset();
        Connection::setStorePath(path);
        for (const char *table : {"list_manb", "list_tarh", "masolin", "agencies"})
            QVERIFY2(StoreSchema::tableExists(QLatin1String(table)), table);
        for (int year = StoreSchema::kFirstYear; year <= lastYear; ++year)
            QVERIFY(StoreSchema::tableExists(StoreSchema::requestTableName(year)));
        Connection::reset();
        Connection::setStorePath(Connection::kDefaultStore);
    }

private Q_SLOTS:
    void freshStoreHasEveryTableAndColumn()
    {
        TestStore store(1406);
        QCOMPARE(signature("list_manb"), QStringLiteral("ID:auto Cod_manb:int onvan_manb:text250 tik:int"));
        QCOMPARE(signature("list_tarh"), QStringLiteral("ID:auto Cod_manb:int onvan_manb:text250 cod_tarh:text20 "
                                                        "onvan_tarh:text255 jazb:amount tik:int atbar:amount takhsis:amount"));
        QCOMPARE(signature("masolin"),
                 QStringLiteral("ID:auto sh_hesab:text255 name_bank:text255 shobe:text255 sal:int sh_hesab_2:text255 "
                                "name_bank_2:text255 shobe_2:text255 temp1:text255 temp2:text255 temp3:text255 "
                                "temp4:text255 temp5:text255 temp6:text255 temp1_1:amount temp2_2:amount temp3_3:amount "
                                "temp4_4:amount temp5_5:amount temp6_6:amount"));
        const QString lines = QStringLiteral("ID:auto Cod_manb:int onvan_manb:text250 cod_tarh:text20 onvan_tarh:text255 "
                                             "sh_darkhast:int tarikh:text255 sh_hesab:text255 name_bank:text255 "
                                             "shobe:text255 mablagh_darkhasti:amount");
        // Every request table from 1395 through the store's last year, 1406, must have the same
        // columns as the others.
        for (int year = 1395; year <= 1406; ++year)
            QCOMPARE(signature(StoreSchema::requestTableName(year)), lines);
        QVERIFY(!StoreSchema::tableExists("darkhast_vajh_1407"));
        // addYear returns true when it creates the table and false when the table already exists.
        // An unacceptable year such as 99 throws instead of returning false.
        QVERIFY(StoreSchema::addYear(1407));
        QVERIFY(!StoreSchema::addYear(1407));
        QCOMPARE(signature("darkhast_vajh_1407"), lines);
        QVERIFY_THROWS_EXCEPTION(DataError, StoreSchema::addYear(99));
    }

    void createIfMissingLeavesAnExistingStoreAlone()
    {
        TestStore store(1396);
        store.insert("list_manb", {{"Cod_manb", 1}});
        Connection::reset();
        // createIfMissing returns false for a store that already exists. It neither clears the
        // stored row nor adds year tables up to 1410.
        QVERIFY(!StoreSchema::createIfMissing(store.path(), 1410));
        QCOMPARE(store.count("list_manb"), 1);
        QVERIFY(!StoreSchema::tableExists("darkhast_vajh_1410"));
    }

    void prepareStore_data()
    {
        QTest::addColumn<QString>("before"); // what lies at the store's path
        QTest::addColumn<int>("outcome");
        // Created means there was no file, Completed means an existing file was given our tables,
        // and Existing means a store was already there.
        QTest::newRow("no file") << "missing" << int(StoreSchema::StoreOutcome::Created);
        QTest::newRow("empty file") << "empty" << int(StoreSchema::StoreOutcome::Completed);
        QTest::newRow("database without tables of ours") << "foreign database" << int(StoreSchema::StoreOutcome::Completed);
        QTest::newRow("store") << "store" << int(StoreSchema::StoreOutcome::Existing);
    }

    void prepareStore()
    {
        QFETCH(QString, before);
        QFETCH(int, outcome);
        QTemporaryDir dir;
        const QString path = dir.filePath("kelbor.db");
        if (before == "empty") {
            test::writeFile(path, {});
        } else if (before == "foreign database") {
            // The foreign database uses its own connection name, so the Connection used by the
            // data layer is not disturbed.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec("CREATE TABLE notes (body TEXT)"));
            db.close();
        } else if (before == "store") {
            StoreSchema::prepareStore(path, 1396);
        }
        // This runs after the block holding the QSqlDatabase handle has closed, because Qt warns
        // when a connection is removed while a handle to it is still alive.
        QSqlDatabase::removeDatabase("foreign");

        QCOMPARE(int(StoreSchema::prepareStore(path, 1398)), outcome);
        // An existing store keeps the years it was made with, 1396 here. Preparing it again with
        // 1398 adds no year tables.
        verifyCompleteStore(path, outcome == int(StoreSchema::StoreOutcome::Existing) ? 1396 : 1398);
        // A second call on any store reports Existing, so calling prepareStore again changes
        // nothing.
        QCOMPARE(int(StoreSchema::prepareStore(path, 1398)), int(StoreSchema::StoreOutcome::Existing));
        // Nothing is left beside the store: no side file, no engine journal.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"kelbor.db"});
    }

    void aFileThatIsNotAStoreIsRefusedUntouched_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text") << QByteArray("sh_darkhast,tarikh\r\n1,95/01/01\r\n");
        QTest::newRow("random bytes") << QByteArray::fromHex("8f3a00c1d2e4ff1077aa55") .repeated(500);
        QTest::newRow("shorter than a header") << QByteArray("SQLite");
        // A 16-byte SQLite header string padded with zeros to 100 bytes: it starts like a database
        // but holds nothing more.
        QTest::newRow("header alone, cut off") << QByteArray("SQLite format 3\0", 16) + QByteArray(84, '\0');
    }

    void aFileThatIsNotAStoreIsRefusedUntouched()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath("kelbor.db");
        test::writeFile(path, bytes);
        // The digest taken before the attempt must match the one taken afterwards, which proves
        // the refused file was not changed.
        const QByteArray digest = test::fileDigest(path);
        // A DataError thrown by either prepareStore or the later open counts as a refusal. Only a
        // file that is accepted at both steps fails the test.
        try {
            StoreSchema::prepareStore(path, 1396);
            Connection::setStorePath(path);
            Connection::database();
            QFAIL("a file that is not a store was taken for one");
        } catch (const DataError &) {
        }
        Connection::reset();
        Connection::setStorePath(Connection::kDefaultStore);
        QCOMPARE(test::fileDigest(path), digest);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"kelbor.db"});
    }

    void aFolderInPlaceOfTheStoreIsRefused()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("kelbor.db"));
        try {
            StoreSchema::prepareStore(dir.filePath("kelbor.db"), 1396);
            QFAIL("a folder was taken for a store");
        } catch (const DataError &error) {
            // The error message must name the folder's absolute path, even though the rows below
            // give it through dir.filePath.
            QVERIFY(error.message().contains(QFileInfo(dir.filePath("kelbor.db")).absoluteFilePath()));
        }
    }

    void quotedNamesStayOneName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << "list_tarh" << "\"list_tarh\"";
        QTest::newRow("quote inside") << "a\"b" << "\"a\"\"b\"";
        // A crafted name with quotes in it has each quote doubled, so the whole string stays
        // inside one quoted identifier.
        QTest::newRow("crafted column") << "x\" INTEGER, \"y" << "\"x\"\" INTEGER, \"\"y\"";
    }

    void quotedNamesStayOneName()
    {
        QFETCH(QString, name);
        QFETCH(QString, quoted);
        QCOMPARE(StoreSchema::quotedName(name), quoted);
        // In a statement the quoted name is one name, however it was crafted.
        TestStore store;
        Connection::exec(QStringLiteral("CREATE TABLE t (%1 TEXT)").arg(StoreSchema::quotedName(name)));
        QSqlQuery query(Connection::database());
        // Column 1 of SQLite's table_info output is the column name, so exactly one column with
        // the crafted name must appear.
        QVERIFY(query.exec("PRAGMA table_info(t)"));
        QStringList columns;
        while (query.next())
            columns.append(query.value(1).toString());
        QCOMPARE(columns, QStringList{name});
    }

    void postedRowsAreDurable()
    {
        TestStore store;
        QSqlQuery query(Connection::database());
        QVERIFY(query.exec("PRAGMA journal_mode") && query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("wal"));
        QVERIFY(query.exec("PRAGMA synchronous") && query.next());
        QCOMPARE(query.value(0).toInt(), 2); // FULL
    }

    void storeFailures()
    {
        QTemporaryDir dir;
        Connection::reset();
        Connection::setStorePath(dir.filePath("missing.db"));
        try {
            Connection::database();
            QFAIL("a missing store opened");
        } catch (const DataError &error) {
            // Opening a missing store fails with the engine's own text, and the next check shows
            // that no file was created at that path.
            QVERIFY(error.engineText().startsWith("Could not find file"));
        }
        QVERIFY(!QFile::exists(dir.filePath("missing.db"))); // nothing created

        QFile garbage(dir.filePath("garbage.db"));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' do not make a database, so opening it throws and the connection must
        // not be left open.
        garbage.write(QByteArray(4096, 'x'));
        garbage.close();
        Connection::setStorePath(garbage.fileName());
        QVERIFY_THROWS_EXCEPTION(DataError, Connection::database());
        QVERIFY(!Connection::isOpen());
        Connection::reset();
        Connection::setStorePath(Connection::kDefaultStore);
    }

    void databaseRefusesWhatTheDataLayerRefuses()
    {
        TestStore store;
        // cod_tarh is text20, so 21 characters are refused. Cod_manb is an int and refuses
        // letters, and jazb is an amount and refuses 1.5. No refused insert leaves a row behind.
        QVERIFY_THROWS_EXCEPTION(DataError, store.insert("list_tarh", {{"cod_tarh", QString(21, 'x')}}));
        QVERIFY_THROWS_EXCEPTION(DataError, store.insert("list_tarh", {{"Cod_manb", "abc"}}));
        QVERIFY_THROWS_EXCEPTION(DataError, store.insert("list_tarh", {{"jazb", 1.5}}));
        QCOMPARE(store.count("list_tarh"), 0);
    }

    void settingsFileIsOwnerOnly()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows has no owner and group bits: the file takes the access list of its folder");
#endif
        QTemporaryDir dir;
        const QString path = dir.filePath("vajh.ini");
        const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        Settings fresh(path);
        fresh.setSecret("access/code", "8642");
        // The mask keeps the owner, group and other bits of QFile::permissions and drops the bits
        // that describe the current user, so only owner read and write may be left.
        QCOMPARE(QFile::permissions(path) & 0x7077, ownerOnly);
        // A file made elsewhere, readable by all, is narrowed at the next write.
        QVERIFY(QFile::setPermissions(path, ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        // A new Settings on a file that is readable by everyone narrows it back to owner-only on
        // its next write, even for a plain value.
        Settings older(path);
        older.setValue("internet/addresses", "1.1.1.1:443");
        QCOMPARE(QFile::permissions(path) & 0x7077, ownerOnly);
    }

    void aSettingsWriteThatFailsIsAnErrorAndKeepsTheOldValue()
    {
        QTemporaryDir dir;
        // A folder where the file should be: it cannot be written, whoever runs the test.
        const QString path = dir.filePath("vajh.ini");
        QVERIFY(QDir(dir.path()).mkdir("vajh.ini"));
        Settings settings(path);
        // The failed write throws, and nothing about the new secret stays in memory: hasSecret
        // stays false.
        QVERIFY_THROWS_EXCEPTION(DataError, settings.setSecret("access/code", "8642"));
        QVERIFY(!settings.hasSecret("access/code"));
        // With no stored secret, the default passed as the third argument is still accepted, and
        // the code that failed to save is refused.
        QVERIFY(settings.checkSecret("access/code", "1234", "1234"));
        QVERIFY(!settings.checkSecret("access/code", "8642", "1234"));
    }

    // The keys a site writes by hand in vajh.ini read back through the one settings map: a list of one
    // entry is still a list, a missing key reads as its default, and a write lands under the key's
    // documented name.
    void theSettingsMapReadsWhatASiteWrote()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("vajh.ini");
        writeFile(path, "[internet]\naddresses=127.0.0.1:9\n[programs]\nsender=C:/tavrin/send.exe\n");
        Settings settings(path);
        // A list with one entry is read back as a one-item list, not as a plain string.
        QCOMPARE(settings.value(Setting::InternetAddresses).toStringList(), QStringList{"127.0.0.1:9"});
        QCOMPARE(settings.value(Setting::SenderProgram).toString(), "C:/tavrin/send.exe");
        // Keys missing from the file read as their defaults.
        QCOMPARE(settings.value(Setting::UpdaterProgram).toString(), "Dededu_zodarizi_zera.exe");
        QCOMPARE(settings.value(Setting::StoreDriver).toString(), "sqlite");
        // The file holds no access code, so the key's own default code passes.
        QVERIFY(settings.checkSecret(Setting::AccessCode, "4826"));

        settings.setValue(Setting::StoreHost, "db.example");
        settings.setSecret(Setting::AccessCode, "8642");
        // QSettings ends its lines with CR LF on Windows.
        QVERIFY(readAll(path).replace("\r\n", "\n").contains("[store]\nhost=db.example"));
        Settings reread(path);
        QCOMPARE(reread.value(Setting::StoreHost).toString(), "db.example");
        QVERIFY(reread.checkSecret(Setting::AccessCode, "8642"));
        QVERIFY(!reread.checkSecret(Setting::AccessCode, "4826"));
    }

    void agencyCodes_data()
    {
        // The cases show the rules: no slash or backslash, no "..", no blank or tab or no-break
        // space at either end, and no newline, nul or right-to-left mark. A single dot and an
        // inner blank are accepted.
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("acceptable");
        QTest::newRow("digits") << "1234" << true;
        QTest::newRow("letters and inner blank") << "استان یزد 2" << true;
        QTest::newRow("empty (refused by the start window itself)") << "" << true;
        QTest::newRow("slash") << "12/34" << false;
        QTest::newRow("backslash") << "12\\34" << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("dot dot inside") << "a..b" << false;
        QTest::newRow("single dot") << "1.2" << true;
        QTest::newRow("leading blank") << " 12" << false;
        QTest::newRow("trailing blank") << "12 " << false;
        QTest::newRow("trailing tab") << "12\t" << false;
        QTest::newRow("newline") << "1\n2" << false;
        QTest::newRow("nul") << QString("1") + QChar(0) + "2" << false;
        QTest::newRow("right-to-left mark") << QString("12") + QChar(0x200F) << false;
        QTest::newRow("no-break space at end") << QString("12") + QChar(0x00A0) << false;
    }

    void agencyCodes()
    {
        QFETCH(QString, code);
        QFETCH(bool, acceptable);
        QCOMPARE(AgencyCode::isAcceptable(code), acceptable);
    }

    void secretsAreStoredHashed()
    {
        QTemporaryDir dir;
        Settings settings(dir.filePath("vajh.ini"));
        // Before any secret is set, the default passed as the third argument is accepted and an
        // empty code is refused.
        QVERIFY(settings.checkSecret("access/code", "1234", "1234"));
        QVERIFY(!settings.checkSecret("access/code", "", "1234"));
        settings.setSecret("access/code", "8642");
        QVERIFY(settings.checkSecret("access/code", "8642", "1234"));
        // Once a secret is set, the default no longer opens.
        QVERIFY(!settings.checkSecret("access/code", "1234", "1234"));
        // Read and closed at once: Windows puts no file in place of one still open.
        const QByteArray text = readAll(settings.filePath());
        QVERIFY(text.contains("[access]"));
        QVERIFY(!text.contains("8642"));
        // The same secret set twice gets a different salt.
        const QString first = settings.value("access/code").toString();
        settings.setSecret("access/code", "8642");
        QVERIFY(settings.value("access/code").toString() != first);
    }
};

QTEST_GUILESS_MAIN(StoreSchemaTest)
#include "store_schema_test.moc"
