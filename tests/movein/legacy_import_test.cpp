/*
 * Tests LegacyImport by feeding it in-memory tables from FakeLegacyReader and writing into a
 * TestStore, then reading values back with raw SQL. Each reader table is a list of typed columns
 * plus rows of optional strings, the same shape a file reader yields. copyIntoOpenStore works on
 * the store the Connection already has open. Its flag says whether existing data may be replaced.
 * run takes a store path, the same flag and a fixed time, and is checked for backups, building a
 * missing store, a server store and a store the program holds. Refusal tests check both the
 * Persian message and that no table gained rows.
 */
#include "backup/store_in_use.h"
#include "data/services/data_error.h"
#include "data/store/connection.h"
#include "data/store/store_schema.h"
#include "movein/legacy_import.h"
#include "support/fake_legacy_reader.h"
#include "support/test_store.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

using namespace vajh;
using namespace vajh::test;

namespace {

// A fixed time handed to run instead of the clock, so the backup file name expected in
// runBacksUpAReplacedStore never changes.
const QDateTime kNow(QDate(2026, 12, 13), QTime(9, 30, 5));

// These nine columns are in the order projectRow fills its values.
// refusesAValueTheStoreWouldRefuse finds a column here by name and overwrites the same index in a
// row, so the two lists must stay aligned.
QList<LegacyColumn> projectColumns()
{
    return {integerColumn("ID"), integerColumn("Cod_manb"), textColumn("onvan_manb"), textColumn("cod_tarh"),
            textColumn("onvan_tarh"), numericColumn("jazb"), integerColumn("tik"), numericColumn("atbar"),
            numericColumn("takhsis")};
}

// Every value is text, as a reader hands it over. number lands in cod_tarh (index 3), and the
// three amount columns get whole numbers so the row is acceptable as it stands.
LegacyRow projectRow(int id, const QString &number)
{
    return {QString::number(id), "1", "استانی", number, "احداث پل", "1000", "0", "2000", "1500"};
}

// A base file the copy accepts. Most tests start from it and add list_tarh or a year table, so a
// failure points at the added table and not at a missing one.
FakeLegacyReader twoSources()
{
    FakeLegacyReader reader;
    reader.add("list_manb", {integerColumn("ID"), integerColumn("Cod_manb"), textColumn("onvan_manb"), integerColumn("tik")},
               {{"1", "1", "استانی", "0"}, {"2", "2", "دو درصد نفت", "1"}});
    return reader;
}

// Every value of a row, read straight from the store, with its storage class.
QStringList storedRow(TestStore &store, const QString &table, int id)
{
    // Reads through the shared connection, so the store argument is only there to tie the call to
    // a live TestStore. The table name is spliced into double quotes, while the id is bound.
    QSqlQuery query(Connection::database());
    query.prepare(QStringLiteral("SELECT * FROM \"%1\" WHERE ID = ?").arg(table));
    query.addBindValue(id);
    // A missing row yields the single value "missing", so QCOMPARE prints a readable mismatch
    // instead of comparing against an empty list.
    if (!query.exec() || !query.next())
        return {QStringLiteral("missing")};
    QStringList values;
    for (int i = 0; i < query.record().count(); ++i) {
        const QVariant value = query.value(i);
        // Null becomes the word NULL so it can never equal an empty string. Row 9 of
        // copiesEveryColumnTypeExactly depends on this to tell the two apart.
        values.append(value.isNull() ? QStringLiteral("NULL") : value.toString());
    }
    Q_UNUSED(store);
    return values;
}

// Sums row counts over several tables. A result of 0 shows that a refused copy left every listed
// table empty, including tables whose own rows were valid.
int rowsIn(TestStore &store, const QStringList &tables)
{
    int rows = 0;
    for (const QString &table : tables)
        rows += store.count(table);
    return rows;
}

} // namespace

// Copying the old program's tables through the reader interface: exact values, the store's checks,
// refusals that write nothing, and the store states a move-in meets.
class LegacyImportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Row 7 holds edge values: 2147483647 is the largest 32-bit integer, the amounts have 18 nines
    // with either sign, "0012" sits in a text column, and "000000000000000042" sits in an amount
    // column. Row 9 mixes nulls with empty strings.
    void copiesEveryColumnTypeExactly()
    {
        TestStore store(1396);
        FakeLegacyReader reader = twoSources();
        reader.add("list_tarh", projectColumns(),
                   {{"7", "2147483647", "دو درصد نفت", "0012", "بهسازی راه روستای چشمه‌سفید", "999999999999999999",
                     "1", "-999999999999999999", "000000000000000042"},
                    {"9", std::nullopt, "", std::nullopt, "", std::nullopt, std::nullopt, "0", std::nullopt}});
        reader.add("masolin", {integerColumn("ID"), textColumn("sh_hesab"), integerColumn("sal"), textColumn("temp1"),
                               numericColumn("temp1_1")},
                   {{"3", "4001061006379823", "1395", "ذيحساب كل", "-1"}});
        // false means no replacing. The fresh store is empty, so the copy is allowed.
        const LegacyImportReport report = LegacyImport(reader).copyIntoOpenStore(false);

        // Only the amount written with leading zeros changes: it is read as the integer 42. The
        // text "0012" keeps its zeros.
        QCOMPARE(storedRow(store, "list_tarh", 7),
                 QStringList({"7", "2147483647", "دو درصد نفت", "0012", "بهسازی راه روستای چشمه‌سفید",
                              "999999999999999999", "1", "-999999999999999999", "42"}));
        // Nulls stay NULL and empty text stays empty. The two are never merged in either
        // direction.
        QCOMPARE(storedRow(store, "list_tarh", 9), QStringList({"9", "NULL", "", "NULL", "", "NULL", "NULL", "0", "NULL"}));
        // Amounts are stored as integers, never as text or a rounded real.
        QCOMPARE(store.scalar("SELECT typeof(jazb) || typeof(atbar) FROM list_tarh WHERE ID = 7").toString(),
                 QStringLiteral("integerinteger"));
        // 999999999999999999 fits a 64-bit integer but is above 2^53, so a double would not hold
        // it exactly. An exact match here shows no real number was used on the way.
        QCOMPARE(store.scalar("SELECT jazb FROM list_tarh WHERE ID = 7").toLongLong(), 999999999999999999LL);
        // Arabic and Persian letter forms are kept as the file has them.
        QCOMPARE(store.scalar("SELECT temp1 FROM masolin").toString(), QStringLiteral("ذيحساب كل"));
        QCOMPARE(store.scalar("SELECT sal FROM masolin").toInt(), 1395);
        QCOMPARE(store.scalar("SELECT temp1_1 FROM masolin").toLongLong(), -1LL);
        QCOMPARE(store.count("list_manb"), 2);
        // 5 rows is 2 from list_manb, 2 from list_tarh and 1 from masolin. The report keeps one
        // entry per copied table, and list_tarh is the second entry.
        QCOMPARE(report.totalRows(), 5);
        QCOMPARE(report.tables.size(), 3);
        QCOMPARE(report.tables.at(1).name, QStringLiteral("list_tarh"));
        QCOMPARE(report.tables.at(1).rows, 2);
    }

    // Names are matched without regard to case: MASOLIN fills masolin, and SH_HESAB fills
    // sh_hesab. Columns the store lacks (fax, note) and tables it does not know (users,
    // darkhast_vajh_99) are dropped, listed in the report, and named in its summary lines.
    void namesColumnsAndTablesItDoesNotCopy()
    {
        TestStore store(1396);
        FakeLegacyReader reader;
        reader.add("MASOLIN", {integerColumn("ID"), textColumn("SH_HESAB"), textColumn("fax"), integerColumn("sal")},
                   {{"1", "400", "021-555", "1396"}});
        reader.add("Darkhast_Vajh_1396", {integerColumn("ID"), integerColumn("sh_darkhast"), numericColumn("mablagh_darkhasti"),
                                          textColumn("note")},
                   {{"4", "1", "5000", "x"}});
        reader.add("users", {textColumn("name")}, {{"admin"}});
        reader.add("darkhast_vajh_99", {integerColumn("ID")}, {{"1"}});
        const LegacyImportReport report = LegacyImport(reader).copyIntoOpenStore(false);

        QCOMPARE(store.scalar("SELECT sh_hesab FROM masolin").toString(), QStringLiteral("400"));
        QCOMPARE(store.scalar("SELECT mablagh_darkhasti FROM darkhast_vajh_1396 WHERE ID = 4").toLongLong(), 5000LL);
        QCOMPARE(report.tables.at(0).skippedColumns, QStringList{"fax"});
        QCOMPARE(report.tables.at(1).skippedColumns, QStringList{"note"});
        QCOMPARE(report.skippedTables, QStringList({"users", "darkhast_vajh_99"}));
        const QString summary = report.summaryLines().join('\n');
        QVERIFY(summary.contains("fax"));
        QVERIFY(summary.contains("users"));
    }

    // A year table the store lacks is created on the way and marked created in the report. Its
    // rows then land as given.
    void createsAMissingYearTable()
    {
        TestStore store(1396);
        QVERIFY(!StoreSchema::tableExists("darkhast_vajh_1388"));
        FakeLegacyReader reader;
        reader.add("darkhast_vajh_1388", {integerColumn("ID"), integerColumn("sh_darkhast"), textColumn("tarikh")},
                   {{"1", "12", "88/01/15"}, {"2", "12", "88/01/15"}});
        const LegacyImportReport report = LegacyImport(reader).copyIntoOpenStore(false);
        QVERIFY(report.tables.first().created);
        QCOMPARE(store.count("darkhast_vajh_1388"), 2);
        QCOMPARE(store.scalar("SELECT tarikh FROM darkhast_vajh_1388 WHERE ID = 2").toString(), QStringLiteral("88/01/15"));
    }

    // Each case puts one bad value into row 3 of four. Cases include a 19-digit amount, a
    // fraction, an exponent form, an empty amount (empty, not null), 2147483648 (one past the
    // 32-bit maximum), text longer than its column, and a non-numeric key.
    void refusesAValueTheStoreWouldRefuse_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::newRow("19-digit amount") << "jazb" << QString("1000000000000000000");
        QTest::newRow("amount with a fraction") << "atbar" << QString("12.5");
        QTest::newRow("amount as a real") << "takhsis" << QString("1e+18");
        QTest::newRow("empty amount") << "jazb" << QString("");
        QTest::newRow("integer beyond 32 bits") << "Cod_manb" << QString("2147483648");
        QTest::newRow("integer as text") << "tik" << QString("yes");
        QTest::newRow("text longer than its column") << "cod_tarh" << QString(QString(21, '1'));
        QTest::newRow("title longer than its column") << "onvan_tarh" << QString(QString(256, QChar(0x0628)));
        QTest::newRow("row key not a number") << "ID" << QString("x");
        // Found by fuzzing: a NUL inside digits once cut the number there.
        QTest::newRow("integer with a NUL inside") << "Cod_manb" << QString::fromUtf8("21474836\0" "48", 11);
        QTest::newRow("row key with a NUL inside") << "ID" << QString::fromUtf8("3\0" "9", 3);
    }
    // The bad row comes after two good ones, so the message must name its row number and column.
    // rowsIn must then be 0 across all three tables, including list_manb, whose rows were fine.
    void refusesAValueTheStoreWouldRefuse()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        TestStore store(1396);
        FakeLegacyReader reader = twoSources();
        LegacyRow bad = projectRow(3, "3");
        const QList<LegacyColumn> columns = projectColumns();
        for (qsizetype i = 0; i < columns.size(); ++i)
            if (columns.at(i).name == column)
                bad[i] = value;
        reader.add("list_tarh", columns, {projectRow(1, "1"), projectRow(2, "2"), bad, projectRow(4, "4")});
        try {
            LegacyImport(reader).copyIntoOpenStore(false);
            QFAIL("the copy went through");
        } catch (const DataError &error) {
            QVERIFY2(error.message().contains("list_tarh"), qPrintable(error.message()));
            QVERIFY2(error.message().contains("ردیف 3"), qPrintable(error.message()));
            QVERIFY2(error.message().contains("ستون " + column), qPrintable(error.message()));
        }
        QCOMPARE(rowsIn(store, {"list_manb", "list_tarh", "masolin"}), 0);
    }

    // A file holding only an unknown table is refused outright. With two rows keyed 5, the second
    // is blamed (row 2), and neither table keeps rows.
    void refusesAFileWithoutTheAgencysTablesAndADuplicateRowKey()
    {
        TestStore store(1396);
        FakeLegacyReader strange;
        strange.add("Table", {integerColumn("ID")}, {{"1"}});
        QVERIFY_THROWS_EXCEPTION(DataError, LegacyImport(strange).copyIntoOpenStore(false));

        FakeLegacyReader twice = twoSources();
        twice.add("list_tarh", projectColumns(), {projectRow(5, "1"), projectRow(5, "2")});
        try {
            LegacyImport(twice).copyIntoOpenStore(false);
            QFAIL("the copy went through");
        } catch (const DataError &error) {
            QVERIFY2(error.message().contains("ردیف 2"), qPrintable(error.message()));
        }
        QCOMPARE(rowsIn(store, {"list_manb", "list_tarh"}), 0);
    }

    // The store lacks list_manb, so the copy is refused before anything is created. The year table
    // the file would have added must still be absent.
    void refusesAStoreWithoutTheFixedTables()
    {
        TestStore store(1396);
        Connection::exec("DROP TABLE list_manb");
        FakeLegacyReader reader = twoSources();
        reader.add("darkhast_vajh_1388", {integerColumn("ID")}, {{"1"}});
        try {
            LegacyImport(reader).copyIntoOpenStore(false);
            QFAIL("the copy went through");
        } catch (const DataError &error) {
            QVERIFY2(error.message().contains("list_manb"), qPrintable(error.message()));
        }
        QVERIFY(!StoreSchema::tableExists("darkhast_vajh_1388"));
    }

    // Without replacing, a store holding data is refused and its old row survives. With replacing,
    // list_tarh holds only the file's row, and darkhast_vajh_1395, which the file does not have,
    // is emptied as well.
    void refusesAStoreWithDataUnlessReplacing()
    {
        TestStore store(1396);
        store.insert("list_tarh", {{"cod_tarh", "old"}});
        store.insert("darkhast_vajh_1395", {{"sh_darkhast", 1}});
        FakeLegacyReader reader = twoSources();
        reader.add("list_tarh", projectColumns(), {projectRow(1, "new")});
        QVERIFY_THROWS_EXCEPTION(DataError, LegacyImport(reader).copyIntoOpenStore(false));
        QCOMPARE(store.scalar("SELECT cod_tarh FROM list_tarh").toString(), QStringLiteral("old"));

        LegacyImport(reader).copyIntoOpenStore(true);
        QCOMPARE(store.count("list_tarh"), 1);
        QCOMPARE(store.scalar("SELECT cod_tarh FROM list_tarh").toString(), QStringLiteral("new"));
        QCOMPARE(store.count("darkhast_vajh_1395"), 0);
    }

    // run refuses a store with data unless told to replace. When it replaces, it first writes a
    // backup.
    void runBacksUpAReplacedStore()
    {
        TestStore store(1396);
        store.insert("list_tarh", {{"cod_tarh", "old"}});
        FakeLegacyReader reader = twoSources();
        reader.add("list_tarh", projectColumns(), {projectRow(1, "new")});
        QVERIFY_THROWS_EXCEPTION(DataError, LegacyImport(reader).run(store.path(), false, kNow));

        const LegacyImportReport report = LegacyImport(reader).run(store.path(), true, kNow);
        // The backup name comes from kNow, so it can be compared as a fixed string.
        QCOMPARE(QFileInfo(report.backupPath).fileName(), QStringLiteral("kelbor-1405-09-22-093005.db"));
        QCOMPARE(store.scalar("SELECT cod_tarh FROM list_tarh").toString(), QStringLiteral("new"));
        // Pointing the connection at the backup shows that it holds the value from before the
        // replace.
        Connection::reset();
        Connection::setStorePath(report.backupPath);
        QCOMPARE(store.scalar("SELECT cod_tarh FROM list_tarh").toString(), QStringLiteral("old"));
    }

    // A failed run on a path with no store must leave the folder without any file. A good run must
    // leave exactly kelbor.db, with no side files.
    void runBuildsAMissingStoreWholeOrNotAtAll()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("kelbor.db");
        FakeLegacyReader bad = twoSources();
        LegacyRow tooLong = projectRow(1, QString(30, 'x'));
        bad.add("list_tarh", projectColumns(), {tooLong});
        QVERIFY_THROWS_EXCEPTION(DataError, LegacyImport(bad).run(path, false, kNow));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());

        FakeLegacyReader good = twoSources();
        LegacyImport import(good);
        QStringList seen;
        import.setProgress([&](const QString &table, qint64 done, qint64 total) {
            seen.append(QStringLiteral("%1 %2/%3").arg(table).arg(done).arg(total));
        });
        const LegacyImportReport report = import.run(path, false, kNow);
        QCOMPARE(report.totalRows(), 2);
        QCOMPARE(seen, QStringList({"list_manb 0/2", "list_manb 2/2"}));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"kelbor.db"});
        Connection::setStorePath(path);
        QCOMPARE(Connection::database().isOpen(), true);
        QSqlQuery query(Connection::database());
        QVERIFY(query.exec("SELECT count(*) FROM list_manb") && query.next());
        QCOMPARE(query.value(0).toInt(), 2);
        // The default store is set back so later tests do not inherit this temporary path.
        Connection::reset();
        Connection::setStorePath(QString::fromLatin1(Connection::kDefaultStore));
    }

    // Runs against PostgreSQL only when a server is available. Run with replacing, the empty
    // server store is refused and stays empty. Run without replacing, it is filled. The text with
    // quotes checks that values reach the server as data.
    void runFillsAnEmptyServerStoreAndItsCountersGoOn()
    {
        if (!serverAvailable())
            QSKIP("no PostgreSQL server for the tests (run them through scripts/with-postgres.sh)");
        TestStore store(StoreKind::Postgres, 1396);
        FakeLegacyReader reader = twoSources();
        reader.add("list_tarh", projectColumns(),
                   {{"7", "2147483647", "دو درصد نفت", "0012", "ذيحساب كل 'ی'", "999999999999999999", "1",
                     "-999999999999999999", "42"},
                    {"9", std::nullopt, "", std::nullopt, "", std::nullopt, std::nullopt, "0", std::nullopt}});
        reader.add("darkhast_vajh_1410", {integerColumn("ID"), integerColumn("sh_darkhast")}, {{"30", "1"}});
        QVERIFY_THROWS_EXCEPTION(DataError, LegacyImport(reader).run(store.path(), true, kNow));
        QCOMPARE(store.count("list_manb"), 0);

        const LegacyImportReport report = LegacyImport(reader).run(store.path(), false, kNow);
        QCOMPARE(report.totalRows(), 5);
        QCOMPARE(store.scalar("SELECT jazb::text || ' ' || atbar::text || ' ' || onvan_tarh FROM list_tarh WHERE id = 7").toString(),
                 QStringLiteral("999999999999999999 -999999999999999999 ذيحساب كل 'ی'"));
        QCOMPARE(store.scalar("SELECT (cod_manb IS NULL)::text || (onvan_manb = '')::text FROM list_tarh WHERE id = 9").toString(),
                 QStringLiteral("truetrue"));
        // Keys came from the file; the next row the program adds takes the key after them.
        QCOMPARE(store.insert("list_tarh", {{"cod_tarh", "new"}}), 10);
        QCOMPARE(store.insert("darkhast_vajh_1410", {{"sh_darkhast", 2}}), 31);
        // A store with data is not filled again.
        QVERIFY_THROWS_EXCEPTION(DataError, LegacyImport(reader).run(store.path(), false, kNow));
        // 3 rows are the 2 copied plus the 1 inserted, so the refused third run added nothing.
        QCOMPARE(store.count("list_tarh"), 3);
    }

    // While a StoreInUse in Working mode holds the store, run refuses and writes no rows.
    void runRefusesWhileTheProgramHasTheStore()
    {
        TestStore store(1396);
        const StoreInUse program(store.path(), StoreInUse::Use::Working);
        FakeLegacyReader reader = twoSources();
        QVERIFY_THROWS_EXCEPTION(DataError, LegacyImport(reader).run(store.path(), false, kNow));
        QCOMPARE(store.count("list_manb"), 0);
    }
};

QTEST_GUILESS_MAIN(LegacyImportTest)
#include "legacy_import_test.moc"
