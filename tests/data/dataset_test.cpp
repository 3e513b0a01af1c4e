/*
 * Checks Dataset, an in-memory snapshot of a table or query read from a TestStore, run once per
 * store kind through initTestCase_data and init. A case opens a dataset, moves its cursor with
 * first, next, prior, last and locate, and changes rows through edit, append, setValue, post,
 * cancel and remove, then checks both the snapshot and the store's own rows read with scalar and
 * count. Filters and sorts are set on an open dataset and work on the rows already read; the
 * reference results come from compareText, TextOrder and TextMatch::like applied to the texts one
 * by one. realisticTitles, ids and passing build those inputs and expected row lists, and the last
 * cases watch rowsReset and a DatasetModel over the dataset.
 */
#include "data/services/data_error.h"
#include "data/store/connection.h"
#include "data/store/dataset.h"
#include "data/store/dataset_model.h"
#include "data/store/filter_expression.h"
#include "data/store/store_schema.h"
#include "data/store/text_collation.h"
#include "support/test_store.h"

#include <QRandomGenerator>

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace vajh;
using vajh::test::TestStore;

// The snapshot rules, writes, update criteria, field checks and ordering of Dataset.
class DatasetTest : public QObject
{
    Q_OBJECT

    static QStringList column(Dataset &dataset, const QString &field)
    {
        // Walks the dataset from first to eof, so it returns the shown rows in the current filter
        // and sort order and moves the cursor as a side effect, leaving it on the last row with
        // eof set.
        QStringList values;
        for (dataset.first(); !dataset.eof(); dataset.next())
            values.append(dataset.text(field));
        return values;
    }

    // list_tarh as another program might have made it: the same columns without their checks.
    static void uncheckedProjects(TestStore &store, const QString &extraColumn = {})
    {
        // Replaces the table with one of the same column names but none of the type checks, so raw
        // SQL can store values of any type. extraColumn is pasted in before the closing
        // parenthesis, so it must begin with a comma.
        store.scalar("DROP TABLE list_tarh");
        store.scalar("CREATE TABLE list_tarh (ID INTEGER PRIMARY KEY AUTOINCREMENT, Cod_manb INTEGER, onvan_manb TEXT(250), "
                     "cod_tarh TEXT(20), onvan_tarh TEXT(255), jazb DECIMAL(18,0), tik INTEGER, atbar DECIMAL(18,0), "
                     "takhsis DECIMAL(18,0)" + extraColumn + ")");
    }

    // One row per given number, each with Cod_manb 1; the key is left to the store.
    static void addProjects(TestStore &store, const QStringList &numbers)
    {
        for (const QString &number : numbers)
            store.insert(QStringLiteral("list_tarh"), {{"cod_tarh", number}, {"Cod_manb", 1}});
    }

    // For cases about what only the embedded store lets happen (values of any type in any column,
    // its own locking).
#define SKIP_ON_SERVER()                                                                               \
    if (TestStore::defaultKind() == StoreKind::Postgres)                                               \
        QSKIP("the server's column types and locks are tested in server_store_test")

private Q_SLOTS:
    // Every case runs on the embedded store and, when the tests have one, on a PostgreSQL server.
    void initTestCase_data() { vajh::test::addStoreRows(); }
    // Runs before each case so that the TestStore made inside it uses the store kind of the
    // current initTestCase_data row.
    void init() { vajh::test::useStoreOfRow(); }

    // A dataset opened with a column list reads only those columns plus the key, and a name in the
    // list that the table lacks makes open fail.
    void opensWithDeclaredColumnsOnly()
    {
        TestStore store;
        store.insert("list_manb", {{"Cod_manb", 3}, {"onvan_manb", "a"}});
        Dataset sources;
        sources.setTable("list_manb", {"Cod_manb", "onvan_manb"});
        sources.open();
        QCOMPARE(sources.fields().size(), 3); // the key comes along
        QCOMPARE(sources.recordCount(), 1);
        // Field names are matched without regard to case: the column is listed as "Cod_manb" and
        // read as "cod_manb".
        QCOMPARE(sources.value("cod_manb").toInt(), 3);
        // tik was not among the columns asked for, so reading it throws rather than returning
        // null.
        QVERIFY_THROWS_EXCEPTION(DataError, sources.value("tik"));

        // The failed open reports the engine's message and leaves the dataset closed.
        Dataset missing;
        missing.setTable("list_manb", {"Cod_manb", "nothing"});
        try {
            missing.open();
            QFAIL("opened with a missing column");
        } catch (const DataError &error) {
            QCOMPARE(error.engineText(), QStringLiteral("Field 'nothing' not found"));
        }
        QVERIFY(!missing.isOpen());
    }

    // The store is made for 1396 and the request table asked for is that of 1397, so open must
    // throw and must not create the table as a side effect.
    void missingYearTableStopsAndCreatesNothing()
    {
        TestStore store(1396);
        Dataset lines;
        lines.setTable(StoreSchema::requestTableName(1397));
        QVERIFY_THROWS_EXCEPTION(DataError, lines.open());
        QVERIFY(!lines.isOpen());
        QVERIFY(!StoreSchema::tableExists("darkhast_vajh_1397"));
    }

    // Covers the cursor rules: moving a closed dataset throws, recNo counts from 1, moving past
    // either end sets bof or eof without leaving the last row, and a failed locate keeps the
    // cursor where it was.
    void navigation()
    {
        TestStore store;
        addProjects(store, {"a", "b", "c"});
        Dataset projects;
        projects.setTable("list_tarh");
        // Before open the record count is 0 rather than an error, while next on a closed dataset
        // throws.
        QCOMPARE(projects.recordCount(), 0);
        QVERIFY_THROWS_EXCEPTION(DataError, projects.next());
        projects.open();
        QVERIFY(projects.bof());
        QCOMPARE(projects.recNo(), 1);
        projects.next();
        projects.next();
        QVERIFY(!projects.eof());
        // Two calls to next from the first row land on the third, "c".
        QCOMPARE(projects.text("cod_tarh"), QStringLiteral("c"));
        projects.next();
        QVERIFY(projects.eof());
        QCOMPARE(projects.recNo(), 3); // stays on the last row
        projects.prior();
        QCOMPARE(projects.text("cod_tarh"), QStringLiteral("b"));
        // locate matches the field name without regard to case, here "COD_TARH", and moves to the
        // found row, which is row 1.
        QVERIFY(projects.locate("COD_TARH", "a"));
        QCOMPARE(projects.recNo(), 1);
        QVERIFY(!projects.locate("cod_tarh", "z"));
        QCOMPARE(projects.recNo(), 1);

        // On an empty table bof and eof are both true at once, a value reads as null and remove
        // throws because there is no row to delete.
        Dataset empty;
        empty.setTable("list_manb");
        empty.open();
        QVERIFY(empty.bof() && empty.eof());
        QVERIFY(empty.value("Cod_manb").isNull());
        QVERIFY_THROWS_EXCEPTION(DataError, empty.remove());
    }

    // Leaving an edited row writes it; leaving one with nothing typed writes nothing; an untouched
    // appended row is dropped; cancel and close both throw an unwritten edit away.
    void postsWhenLeavingAndDropsUnchangedEdits()
    {
        TestStore store;
        addProjects(store, {"a", "b"});
        Dataset projects;
        projects.setTable("list_tarh");
        projects.open();

        projects.edit();
        projects.setValue("onvan_tarh", QString::fromUtf8("پل"));
        projects.next(); // leaving the row writes it
        QCOMPARE(projects.state(), Dataset::State::Browse);
        QCOMPARE(store.scalar("SELECT onvan_tarh FROM list_tarh WHERE cod_tarh='a'").toString(), QString::fromUtf8("پل"));

        projects.edit();
        projects.first(); // nothing typed: nothing written, edit dropped
        QCOMPARE(projects.state(), Dataset::State::Browse);

        // append puts the new row into the snapshot at once, which is why the count reads 3 before
        // anything is written.
        projects.append();
        QCOMPARE(projects.recordCount(), 3);
        projects.first(); // an untouched new row is dropped
        QCOMPARE(projects.recordCount(), 2);
        QCOMPARE(store.count("list_tarh"), 2);

        projects.append();
        projects.setValue("cod_tarh", "c");
        // An 18-digit amount given as text must reach the store as the 64-bit integer
        // 123456789012345678, well past 32 bits.
        projects.setValue("jazb", "123456789012345678");
        projects.post();
        // After post the appended row carries the key the store gave it.
        QVERIFY(projects.value("ID").toLongLong() > 0);
        QCOMPARE(store.scalar("SELECT jazb FROM list_tarh WHERE cod_tarh='c'").toLongLong(), 123456789012345678LL);

        projects.edit();
        projects.setValue("cod_tarh", "d");
        // cancel puts back the snapshot's value, so the typed "d" is gone.
        projects.cancel();
        QCOMPARE(projects.text("cod_tarh"), QStringLiteral("c"));

        projects.close(); // closing drops an edit that was not written
        projects.open();
        // The reopened table is read anew and its last row is the one added above. The "zz" typed
        // there is thrown away by close, so no row with it reaches the store.
        projects.last();
        projects.edit();
        projects.setValue("cod_tarh", "zz");
        projects.close();
        QCOMPARE(store.scalar("SELECT count(*) FROM list_tarh WHERE cod_tarh='zz'").toInt(), 0);
    }

    // remove deletes the current row in the store as well as in the snapshot and makes the
    // following row current; removing a row that was appended but never posted only cancels the
    // append.
    void removeDeletesOneRow()
    {
        TestStore store;
        addProjects(store, {"a", "b", "c"});
        Dataset projects;
        projects.setTable("list_tarh");
        projects.open();
        projects.next();
        projects.remove();
        QCOMPARE(projects.recordCount(), 2);
        QCOMPARE(projects.text("cod_tarh"), QStringLiteral("c")); // the next row becomes current
        QCOMPARE(store.count("list_tarh"), 2);
        projects.append();
        projects.remove(); // deleting a new row only cancels it
        QCOMPARE(store.count("list_tarh"), 2);
    }

    // Writes through one dataset do not show up in another already open: refresh re-reads the
    // values of the rows it holds but adds none, and only a reopen brings the appended row in.
    void snapshotIsStaticUntilReopened()
    {
        TestStore store;
        addProjects(store, {"a"});
        Dataset first;
        first.setTable("list_tarh");
        first.open();
        Dataset second;
        second.setTable("list_tarh");
        second.open();
        second.append();
        second.setValue("cod_tarh", "b");
        second.post();
        second.first();
        second.edit();
        second.setValue("onvan_tarh", "changed");
        second.post();

        QCOMPARE(first.recordCount(), 1);
        QCOMPARE(first.text("onvan_tarh"), QString());
        first.refresh(); // re-reads the rows it has, adds none
        QCOMPARE(first.recordCount(), 1);
        QCOMPARE(first.text("onvan_tarh"), QStringLiteral("changed"));
        first.close();
        first.open();
        QCOMPARE(first.recordCount(), 2);
    }

    // refresh first writes the pending appended row "n" and then drops "b", which was deleted
    // straight in the store, so the snapshot ends as "a", "n".
    void refreshWritesPendingRowAndDropsRowsDeletedElsewhere()
    {
        TestStore store;
        addProjects(store, {"a", "b"});
        Dataset projects;
        projects.setTable("list_tarh");
        projects.open();
        store.scalar("DELETE FROM list_tarh WHERE cod_tarh='b'");
        projects.append();
        projects.setValue("cod_tarh", "n");
        projects.refresh();
        QCOMPARE(column(projects, "cod_tarh"), (QStringList{"a", "n"}));
    }

    // Runs the same clash in both update modes: the snapshot reads a null title, another writer
    // stores 'theirs', and this dataset then writes 'mine'.
    void updateCriteria()
    {
        TestStore store;
        addProjects(store, {"a"});
        for (const auto criteria : {Dataset::UpdateCriteria::KeyAndChangedColumns, Dataset::UpdateCriteria::KeyOnly}) {
            // Sets the title back to null before each pass, so both passes open on the same stored
            // value.
            store.scalar("UPDATE list_tarh SET onvan_tarh=NULL");
            Dataset mine;
            mine.setTable("list_tarh");
            mine.setUpdateCriteria(criteria);
            mine.open();
            store.scalar("UPDATE list_tarh SET onvan_tarh='theirs'"); // another copy writes first
            mine.edit();
            mine.setValue("onvan_tarh", "mine");
            // With KeyOnly the write finds its row by the key alone and replaces 'theirs'.
            if (criteria == Dataset::UpdateCriteria::KeyOnly) {
                mine.post();
                QCOMPARE(store.scalar("SELECT onvan_tarh FROM list_tarh").toString(), QStringLiteral("mine"));
            } else {
                // With KeyAndChangedColumns the changed title's old value, null, no longer matches
                // the stored 'theirs', so post throws, the row stays in Edit and the store keeps
                // 'theirs'.
                try {
                    mine.post();
                    QFAIL("a row changed elsewhere was overwritten");
                } catch (const DataError &error) {
                    QVERIFY(error.message().contains("Row cannot be located"));
                }
                QCOMPARE(mine.state(), Dataset::State::Edit); // the row stays in edit
                QCOMPARE(store.scalar("SELECT onvan_tarh FROM list_tarh").toString(), QStringLiteral("theirs"));
                // A column the other copy did not touch still writes.
                mine.cancel();
                mine.edit();
                mine.setValue("cod_tarh", "b");
                mine.post();
                QCOMPARE(store.scalar("SELECT cod_tarh FROM list_tarh").toString(), QStringLiteral("b"));
            }
        }
    }

    // Each row gives a field, the value typed, what the store should then hold, and a piece of the
    // expected error; an empty error means the value is taken.
    void fieldValues_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("error");
        // Integers are 32-bit: "2147483648", that is 2^31, is refused, while " -7 " is taken after
        // its blanks are trimmed.
        QTest::newRow("integer text") << "Cod_manb" << QVariant("42") << QVariant(42) << "";
        QTest::newRow("integer empty is null") << "Cod_manb" << QVariant("") << QVariant() << "";
        QTest::newRow("integer refuses text") << "Cod_manb" << QVariant("12a") << QVariant()
                                              << "'12a' is not a valid integer value for field 'Cod_manb'";
        QTest::newRow("integer refuses fraction") << "tik" << QVariant("1.5") << QVariant()
                                                  << "'1.5' is not a valid integer value for field 'tik'";
        QTest::newRow("integer refuses 2^31") << "Cod_manb" << QVariant("2147483648") << QVariant()
                                              << "'2147483648' is not a valid integer value for field 'Cod_manb'";
        // The explicit length 11 keeps the NUL inside the string, eight digits, the NUL, then two
        // more. The expected text starts at "is not" and leaves out the quoted value.
        QTest::newRow("integer refuses a NUL inside") << "Cod_manb" << QVariant(QString::fromUtf8("21474836\0" "48", 11)) << QVariant()
                                                      << "is not a valid integer value for field 'Cod_manb'";
        QTest::newRow("integer refuses Arabic-Indic digits") << "tik" << QVariant(QString::fromUtf8("١٢")) << QVariant()
                                                             << "is not a valid integer value for field 'tik'";
        QTest::newRow("integer takes blanks and a sign") << "Cod_manb" << QVariant(" -7 ") << QVariant(-7) << "";
        // Amounts are whole numbers of at most 18 digits: 999999999999999999 is taken and 10^18,
        // 19 digits, is refused. "12.00" is taken as 12 while "12.5" and the grouped "1,000" are
        // refused.
        QTest::newRow("amount 18 digits") << "jazb" << QVariant("999999999999999999") << QVariant(999999999999999999LL) << "";
        QTest::newRow("amount negative") << "atbar" << QVariant("-5") << QVariant(-5LL) << "";
        QTest::newRow("amount zero fraction") << "atbar" << QVariant("12.00") << QVariant(12LL) << "";
        QTest::newRow("amount 19 digits") << "jazb" << QVariant("1000000000000000000") << QVariant() << "not a valid amount";
        QTest::newRow("amount fraction") << "jazb" << QVariant("12.5") << QVariant() << "not a valid amount";
        QTest::newRow("amount grouped") << "jazb" << QVariant("1,000") << QVariant() << "not a valid amount";
        // cod_tarh holds 20 characters: twenty U+0628, 40 bytes in UTF-8, are taken, so the size
        // counts characters, not bytes, and 21 characters are refused.
        QTest::newRow("text at its size") << "cod_tarh" << QVariant(QString(20, QChar(0x0628))) << QVariant(QString(20, QChar(0x0628))) << "";
        QTest::newRow("text over its size") << "cod_tarh" << QVariant(QString(21, 'x')) << QVariant() << "too long";
        QTest::newRow("key is read-only") << "ID" << QVariant(5) << QVariant() << "cannot be modified";
    }

    // Every case works on a freshly appended row with cod_tarh already set, then either expects
    // setValue to throw or posts the row and reads the stored value back.
    void fieldValues()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, input);
        QFETCH(QVariant, stored);
        QFETCH(QString, error);
        TestStore store;
        Dataset projects;
        projects.setTable("list_tarh");
        projects.open();
        projects.append();
        projects.setValue("cod_tarh", "x");
        if (!error.isEmpty()) {
            try {
                projects.setValue(field, input);
                QFAIL("the value was accepted");
            } catch (const DataError &e) {
                QVERIFY2(e.message().contains(error), qPrintable(e.message()));
            }
            // A refused value is never posted, so the case ends here.
            return;
        }
        projects.setValue(field, input);
        projects.post();
        // The field name goes through quotedName because it is mixed case, and the value is
        // compared as text, so any numeric type read back matches.
        const QVariant read = store.scalar(QStringLiteral("SELECT %1 FROM list_tarh").arg(StoreSchema::quotedName(field)));
        QCOMPARE(read.isNull(), stored.isNull());
        if (!stored.isNull())
            QCOMPARE(read.toString(), stored.toString());
    }

    // A stored value its column cannot hold is never rounded, cut or wrapped: the table does not
    // open, so nothing is shown, exported or added up from it.
    void wrongTypesInTheStore_data()
    {
        // stored is pasted into an INSERT as it stands, so text values carry their own quotes.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored"); // an SQL literal
        QTest::addColumn<QString>("message");
        QTest::newRow("fraction in an amount") << "jazb" << "1.5" << "'1.5' is not a valid amount for field 'jazb'";
        QTest::newRow("text in an amount") << "atbar" << "'abc'" << "'abc' is not a valid amount for field 'atbar'";
        QTest::newRow("1e20 in an amount") << "takhsis" << "1e20" << "is not a valid amount for field 'takhsis'";
        QTest::newRow("19 digits in an amount") << "jazb" << "1000000000000000000"
                                                << "'1000000000000000000' is not a valid amount for field 'jazb'";
        QTest::newRow("fraction in an integer") << "Cod_manb" << "2.5" << "'2.5' is not a valid integer value for field 'Cod_manb'";
        // 4294967297 is 2^32 + 1, beyond 32 bits, and -2147483649 is one below the smallest 32-bit
        // integer.
        QTest::newRow("33 bits in an integer") << "Cod_manb" << "4294967297"
                                               << "'4294967297' is not a valid integer value for field 'Cod_manb'";
        QTest::newRow("below 32 bits") << "tik" << "-2147483649" << "'-2147483649' is not a valid integer value for field 'tik'";
        QTest::newRow("text in an integer") << "tik" << "'x'" << "'x' is not a valid integer value for field 'tik'";
    }

    // A valid row and one bad row are stored in the unchecked table; the single bad value must
    // make open fail as a whole and leave the dataset closed.
    void wrongTypesInTheStore()
    {
        SKIP_ON_SERVER();
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        TestStore store;
        uncheckedProjects(store);
        // The row with a valid amount goes in first, so the bad value is met after rows that read
        // without error.
        store.scalar("INSERT INTO list_tarh (cod_tarh, jazb) VALUES ('ok', 5)");
        store.scalar(QStringLiteral("INSERT INTO list_tarh (cod_tarh, \"%1\") VALUES ('bad', %2)").arg(column, stored));
        Dataset projects;
        projects.setTable("list_tarh");
        try {
            projects.open();
            QFAIL("a value the column cannot hold was read");
        } catch (const DataError &error) {
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
        QVERIFY(!projects.isOpen());
    }

    // A read that fails halfway (a value its column cannot hold, while the server already reads
    // the next batch of rows) ends whatever it began on the connection: the next write is taken
    // and kept.
    void aFailedReadLeavesTheStoreWritable()
    {
        // The recursive query inserts 10001 rows whose cod_tarh is 'x'.
        TestStore store;
        store.scalar("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10001) "
                     "INSERT INTO list_tarh (cod_tarh) SELECT 'x' FROM n");
        Dataset amounts;
        // The text column is read under the name jazb, an amount column, so reading its 'x' values
        // makes open throw.
        amounts.setQuery("SELECT cod_tarh AS jazb FROM list_tarh", "list_tarh");
        QVERIFY_THROWS_EXCEPTION(DataError, amounts.open());
        Dataset projects;
        projects.setTable("list_tarh");
        projects.open();
        projects.append();
        projects.setValue("cod_tarh", "2");
        projects.post();
        projects.close();
        // 10001 rows from the insert plus the one posted after the failed read.
        QCOMPARE(store.count("list_tarh"), 10002);
    }

    // Names read from the store go into statements quoted, their own quotes doubled.
    void craftedColumnNameStaysOneName()
    {
        // The extra column's SQL name has doubled quotes inside a quoted name, so the store holds
        // one column named note" , "cod_tarh. Any statement that leaves the name's own quotes
        // undoubled would read it as two names, one of them cod_tarh.
        SKIP_ON_SERVER();
        TestStore store;
        uncheckedProjects(store, ", \"note\"\" , \"\"cod_tarh\" TEXT(20)");
        store.insert("list_tarh", {{"cod_tarh", "a"}});
        const QString crafted = QStringLiteral("note\" , \"cod_tarh");
        Dataset projects;
        projects.setTable("list_tarh");
        projects.open();
        // The crafted column comes last among the fields, under its name with the quotes
        // undoubled.
        QCOMPARE(projects.fields().last().name, crafted);
        QVERIFY(projects.value(crafted).isNull()); // not the number read in its place
        projects.edit();
        projects.setValue(crafted, "mine");
        projects.post();
        QCOMPARE(store.scalar("SELECT \"note\"\" , \"\"cod_tarh\" FROM list_tarh").toString(), QStringLiteral("mine"));
        // Writing the crafted column leaves the real cod_tarh at 'a'.
        QCOMPARE(store.scalar("SELECT cod_tarh FROM list_tarh").toString(), QStringLiteral("a"));
        projects.append();
        projects.setValue(crafted, "second");
        projects.post();
        projects.refresh();
        QCOMPARE(column(projects, crafted), (QStringList{"mine", "second"}));
        // column left the cursor on the last row, "second", so remove deletes that row and one row
        // stays in the store.
        projects.remove();
        QCOMPARE(store.count("list_tarh"), 1);
    }

    // The fast sort keys must order exactly as the Persian collation does, whatever the text holds.
    void sortKeysAgreeWithTheCollation()
    {
        const QString alphabet = QString::fromUtf8("ابپتثجچحخدذرزژسشصضطظعغفقکگلمنوهیيكۀةأإآءئؤ ‌0123456789aAbBzZ-_.،َُِّ");
        QRandomGenerator random(1395);
        QStringList texts;
        for (int i = 0; i < 3000; ++i) {
            QString text;
            const int length = random.bounded(0, 9);
            for (int k = 0; k < length; ++k)
                text += alphabet.at(random.bounded(int(alphabet.size())));
            texts.append(text);
        }
        for (int i = 0; i < 20000; ++i) {
            const QString &a = texts.at(random.bounded(int(texts.size())));
            const QString &b = texts.at(random.bounded(int(texts.size())));
            // compare must always give compareText's answer. The keys may tie where the texts
            // differ, but where the keys differ their order must be the same.
            const int expected = compareText(a, b);
            // The message adds each text's UTF-16 units in hex, so invisible characters such as
            // the non-joiner or a mark show in a failure.
            QVERIFY2(TextOrder::compare(a, b) == expected, qPrintable(QStringLiteral("%1 | %2 | %3").arg(a, b, QString::fromLatin1(QByteArray::fromRawData(reinterpret_cast<const char *>(a.utf16()), a.size() * 2).toHex() + " " + QByteArray::fromRawData(reinterpret_cast<const char *>(b.utf16()), b.size() * 2).toHex()))));
            if (const int byKeys = TextOrder::compareKeys(TextOrder::key(a), TextOrder::key(b)); byKeys != 0)
                QCOMPARE(byKeys, expected);
        }

        // Long shared beginnings, so that rows are told apart only by their later weights.
        const QStringList beginnings{QString::fromUtf8("احداث ساختمان اداری شهرستان"), QString::fromUtf8("احداث ساختمان اداری شهرک"),
                                     QString::fromUtf8("احداث ساختمان آموزشی")};
        // The first 300 random texts as they are, plus 300 made of a long shared beginning
        // followed by one of the next 300 texts.
        QStringList rows = texts.mid(0, 300);
        for (int i = 0; i < 300; ++i)
            rows.append(beginnings.at(i % 3) + texts.at(300 + i));
        TestStore store;
        for (const QString &title : rows)
            store.insert("list_tarh", {{"onvan_tarh", title}});
        Dataset projects;
        projects.setTable("list_tarh");
        projects.open();
        projects.setSort("onvan_tarh");
        const QStringList sorted = column(projects, "onvan_tarh");
        QCOMPARE(sorted.size(), rows.size());
        // Each sorted title must be no greater than the next under compareText; equal titles may
        // stand in either order.
        for (int i = 1; i < sorted.size(); ++i)
            QVERIFY2(compareText(sorted.at(i - 1), sorted.at(i)) <= 0, qPrintable(sorted.at(i - 1) + " > " + sorted.at(i)));
    }

    // Titles as an agency has them: a few long beginnings, titles entered many times, Persian and
    // ASCII digits, both yeh and kaf forms, a non-joiner, and now and then a null.
    static QStringList realisticTitles(int count, quint32 seed)
    {
        const QStringList beginnings = QString::fromUtf8(
            "احداث ساختمان اداری شهرستان|احداث ساختمان اداري شهرك|تعمیر و نگهداری مدارس ابتدایی|"
            "بهسازی راه روستایی|خرید تجهیزات پزشکی بیمارستان|مطالعات طرح جامع|می‌سازیم").split('|');
        // The trailing '|' gives an empty last place, so a title can end in a single blank.
        const QStringList places = QString::fromUtf8("تهران|كرج|کرج|شیراز|ياسوج|یاسوج|قم|").split('|');
        const QStringList digits{"1", "12", "۱۲", "۱۴۰۳", "1403", "2", "۲", "10"};
        QRandomGenerator random(seed);
        QStringList titles;
        for (int i = 0; i < count; ++i) {
            if (!titles.isEmpty() && random.bounded(4) == 0) {
                titles.append(titles.at(random.bounded(int(titles.size())))); // entered again
                continue;
            }
            QString title = beginnings.at(random.bounded(int(beginnings.size())));
            if (random.bounded(3) > 0)
                title += QLatin1Char(' ') + places.at(random.bounded(int(places.size())));
            if (random.bounded(2) == 0)
                title += QString::fromUtf8(" مرحله ") + digits.at(random.bounded(int(digits.size())));
            titles.append(random.bounded(40) == 0 ? QString() : title);
        }
        return titles;
    }

    // Reads the key of every shown row by index through valueAt, so the cursor does not move.
    static QList<qlonglong> ids(Dataset &dataset)
    {
        QList<qlonglong> shown;
        for (int row = 0; row < dataset.rowCount(); ++row)
            shown.append(dataset.valueAt(row, dataset.fieldIndex("ID")).toLongLong());
        return shown;
    }

    // Rows of `all` (ids in order, with their titles) that `pattern` passes, in the same order.
    static QList<qlonglong> passing(const QList<qlonglong> &all, const QHash<qlonglong, QString> &titles, const QString &pattern)
    {
        QList<qlonglong> kept;
        for (qlonglong id : all)
            if (!titles.value(id).isNull() && TextMatch::like(titles.value(id), pattern))
                kept.append(id);
        return kept;
    }

    // Filtering keeps the sorted order; typing on in a box (narrowing from the rows shown) gives
    // the rows a fresh filter gives, also after an edit, an appended row and a deletion.
    void filterKeepsTheOrderAndNarrowsAsAFreshFilter_data()
    {
        // Sort fields are separated by ';', and an empty sort keeps the table's order.
        QTest::addColumn<QString>("sort");
        QTest::newRow("by title") << "onvan_tarh";
        QTest::newRow("by title then number") << "onvan_tarh;cod_tarh";
        QTest::newRow("by source") << "Cod_manb";
        QTest::newRow("table order") << "";
    }

    // cod_tarh counts down from 1000 as text while the keys count up, so a sort on it differs from
    // the table's order.
    void filterKeepsTheOrderAndNarrowsAsAFreshFilter()
    {
        QFETCH(QString, sort);
        TestStore store;
        const QStringList titles = realisticTitles(400, 1403);
        for (int i = 0; i < titles.size(); ++i)
            store.insert("list_tarh", {{"Cod_manb", i % 7}, {"cod_tarh", QString::number(1000 - i)},
                                       {"onvan_tarh", titles.at(i).isNull() ? QVariant() : QVariant(titles.at(i))}});
        Dataset projects;
        projects.setTable("list_tarh");
        projects.setSort(sort);
        projects.open();
        // Types `typed` one character at a time into a contained-text filter on the title and
        // erases it again, then checks each step's rows against the rows without a filter, in
        // their order, that pass it.
        const auto typeInto = [&projects](const QString &typed) {
            QList<QList<qlonglong>> shown;
            QStringList patterns;
            QList<qsizetype> lengths;
            for (qsizetype length = 1; length <= typed.size(); ++length)
                lengths.append(length);
            for (qsizetype length = typed.size() - 1; length >= 1; --length)
                lengths.append(length);
            for (qsizetype length : lengths) {
                patterns.append(QLatin1Char('*') + typed.left(length) + QLatin1Char('*'));
                // FilterExpression::quoted turns the pattern into a literal of the filter language
                // before it is put after like.
                projects.setFilter("onvan_tarh like " + FilterExpression::quoted(patterns.last()));
                shown.append(ids(projects));
            }
            // With the filter cleared the rows shown are all rows in the current sort, the list
            // each step's rows are checked against.
            projects.setFilter("");
            const QList<qlonglong> all = ids(projects);
            QHash<qlonglong, QString> texts;
            const int title = projects.fieldIndex("onvan_tarh");
            // Only non-null titles go into the map; passing reads a missing key as a null QString,
            // so those rows never pass.
            for (int row = 0; row < projects.rowCount(); ++row)
                if (!projects.isNullAt(row, title))
                    texts.insert(all.at(row), projects.valueAt(row, title).toString());
            for (qsizetype i = 0; i < patterns.size(); ++i)
                QCOMPARE(shown.at(i), passing(all, texts, patterns.at(i)));
        };
        typeInto(QString::fromUtf8("ساختمان اداری شهرستان"));
        typeInto(QString::fromUtf8("کرج"));

        // The rows change under the filter: edited into and out of it, added and deleted.
        QVERIFY(projects.locate("onvan_tarh", titles.at(3)));
        projects.edit();
        projects.setValue("onvan_tarh", QString::fromUtf8("بهسازی راه کرج"));
        projects.post();
        projects.append();
        projects.setValue("onvan_tarh", QString::fromUtf8("احداث پل کرج"));
        projects.setValue("cod_tarh", "5");
        projects.post();
        projects.setFilter(QString::fromUtf8("onvan_tarh like '*کرج*'"));
        projects.first();
        projects.remove();
        typeInto(QString::fromUtf8("کرج"));
        // The first row containing ک is edited into a title without ک, so it leaves that filter.
        projects.setFilter(QString::fromUtf8("onvan_tarh like '*ک*'"));
        projects.first();
        projects.edit();
        projects.setValue("onvan_tarh", QString::fromUtf8("تعمیر مدرسه"));
        projects.post();
        typeInto(QString::fromUtf8("کر"));
        // typeInto ends with the filter cleared, so the edited row can be found again.
        QVERIFY(projects.locate("onvan_tarh", QString::fromUtf8("تعمیر مدرسه")));
    }

    // The sort of realistic titles gives the collation's order, rows of equal titles in the order
    // of the next column (and then of the table).
    void realisticTitlesSortInTheCollationsOrder()
    {
        const QStringList titles = realisticTitles(3000, 1395);
        QRandomGenerator random(7);
        for (int i = 0; i < 20000; ++i) {
            const QString &a = titles.at(random.bounded(int(titles.size())));
            const QString &b = titles.at(random.bounded(int(titles.size())));
            QCOMPARE(TextOrder::compare(a, b), compareText(a, b));
        }
        TestStore store;
        for (int i = 0; i < 600; ++i)
            store.insert("list_tarh", {{"cod_tarh", QString::number(random.bounded(50))},
                                       {"onvan_tarh", titles.at(i).isNull() ? QVariant() : QVariant(titles.at(i))}});
        Dataset projects;
        projects.setTable("list_tarh");
        projects.setSort("onvan_tarh;cod_tarh");
        projects.open();
        const int title = projects.fieldIndex("onvan_tarh"), number = projects.fieldIndex("cod_tarh"), id = projects.fieldIndex("ID");
        for (int row = 1; row < projects.rowCount(); ++row) {
            const QVariant a = projects.valueAt(row - 1, title), b = projects.valueAt(row, title);
            // Nulls come first: a null before a non-null gives -1 and the reverse gives 1, which
            // fails. Two nulls give 0 and fall through to the number.
            int order = a.isNull() || b.isNull() ? int(b.isNull()) - int(a.isNull()) : compareText(a.toString(), b.toString());
            if (order == 0)
                order = compareText(projects.valueAt(row - 1, number).toString(), projects.valueAt(row, number).toString());
            // Equal title and number must keep rising keys, which stand for the table's order
            // here.
            if (order == 0)
                order = projects.valueAt(row - 1, id).toLongLong() < projects.valueAt(row, id).toLongLong() ? -1 : 1;
            QVERIFY2(order < 0, qPrintable(QStringLiteral("row %1: %2 | %3").arg(row).arg(a.toString(), b.toString())));
        }
    }

    // The sort on short keys gives exactly the full comparison's order, ties in the table's order:
    // numbers (packed digits, and the keys of texts once a non-digit or a long number appears) and
    // titles built to tie on their keys (long shared beginnings around the keys' length, texts
    // equal at the first level only, marks that join the letter before, the very same title).
    void textSortGivesTheFullComparisonsOrder_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QStringList>("texts");
        QRandomGenerator random(1404);
        const auto digits = [&random](int length) {
            QString text;
            for (int i = 0; i < length; ++i)
                text += QChar(u'0' + random.bounded(10));
            return text;
        };
        // A null QString and an empty string are kept as different values; every seventh added
        // number repeats an earlier one, and the others are random strings of 1 to 16 digits.
        QStringList numbers{QString(), "", "0", "00", "9", "10", "100", "1000000000000", QString(), "9999999999999999"};
        for (int i = 0; i < 150; ++i)
            numbers.append(i % 7 == 0 ? numbers.at(random.bounded(int(numbers.size()))) : digits(random.bounded(1, 17)));
        QTest::newRow("numbers") << "cod_tarh" << numbers;
        // Numbers of 17 and 18 digits are added to the same list.
        QTest::newRow("numbers longer than a key")
            << "cod_tarh" << (QStringList(numbers) << "12345678901234567" << digits(18));
        // A number in Persian digits and one with a letter, so the column no longer holds only
        // ASCII digits.
        QTest::newRow("numbers and a word") << "cod_tarh" << (QStringList(numbers) << QString::fromUtf8("۱۲") << "12a");

        const QStringList beginnings{QString::fromUtf8("احداث"),
                                     QString::fromUtf8("احداث سا"),
                                     QString::fromUtf8("احداث ساخ"),
                                     QString::fromUtf8("احداث ساختمان اد"),
                                     QString::fromUtf8("احداث ساختمان ادا"),
                                     QString::fromUtf8("احداث ساختمان اداری شهرستان")};
        // The leading '|' gives an empty first ending, so a title can end right after its
        // beginning.
        const QStringList endings =
            QString::fromUtf8("|ی|ي| ی| ي|ک|ك| ۱۲| 12|‌ی| یک| يك|أ|ا|اٌ|آ| ب| پ|ب|A|a|-").split('|');
        // A null and an empty title start the list; from the third title on, every fifth added
        // title repeats one already in it.
        QStringList titles{QString(), ""};
        for (int i = 0; i < 250; ++i) {
            if (i % 5 == 0 && titles.size() > 2)
                titles.append(titles.at(random.bounded(int(titles.size())))); // entered again
            else
                titles.append(beginnings.at(random.bounded(int(beginnings.size())))
                              + endings.at(random.bounded(int(endings.size())))
                              + endings.at(random.bounded(int(endings.size()))));
        }
        QTest::newRow("titles") << "onvan_tarh" << titles;

        // Long beginnings read at once, up to letters that may join the mark after them (ا و ی ه
        // and hamza or madda above, written apart): the texts differ right after such a letter.
        const QStringList joining = QString::fromUtf8("ا|و|ی|ه|ي").split('|');
        // Two combining marks, U+0654 and U+0653, a letter, a mark, a blank or nothing follow the
        // joining letter.
        const QStringList after = QStringList{QString(QChar(0x0654)), QString(QChar(0x0653)), QString::fromUtf8("ب"),
                                              QString::fromUtf8("ٌ"),  QString::fromUtf8(" "), QString()};
        QStringList marked;
        // Each text starts with one of the three longest beginnings, then another beginning, a
        // joining letter, what follows it and an ending.
        for (int i = 0; i < 300; ++i)
            marked.append(beginnings.at(random.bounded(3, int(beginnings.size())))
                          + beginnings.at(random.bounded(int(beginnings.size())))
                          + joining.at(random.bounded(int(joining.size()))) + after.at(random.bounded(int(after.size())))
                          + endings.at(random.bounded(int(endings.size()))));
        QTest::newRow("long beginnings, then a letter and a mark") << "onvan_tarh" << marked;
        // Enough rows that the sort first puts them in buckets by their first weight.
        QTest::newRow("many titles") << "onvan_tarh" << realisticTitles(40000, 1405);
    }

    // Builds the expected order from the snapshot's own order with a stable sort, so ties keep
    // that order, then sorts the dataset and checks the key row by row.
    void textSortGivesTheFullComparisonsOrder()
    {
        QFETCH(QString, sort);
        QFETCH(QStringList, texts);
        TestStore store;
        for (const QString &text : texts)
            store.insert("list_tarh", {{sort, text.isNull() ? QVariant() : QVariant(text)}});
        Dataset projects;
        projects.setTable("list_tarh");
        projects.open();
        const int column = projects.fieldIndex(sort), id = projects.fieldIndex("ID");
        QList<std::pair<QVariant, qlonglong>> expected;
        for (int row = 0; row < projects.rowCount(); ++row)
            expected.append({projects.valueAt(row, column), projects.valueAt(row, id).toLongLong()});
        // Ties keep the snapshot's order: the table's own (on the server not always that of ID).
        std::stable_sort(expected.begin(), expected.end(), [](const auto &a, const auto &b) {
            // A null is less than any non-null, including an empty string, and two nulls are
            // equal, so they keep their order.
            if (a.first.isNull() || b.first.isNull())
                return a.first.isNull() && !b.first.isNull();
            return compareText(a.first.toString(), b.first.toString()) < 0;
        });
        projects.setSort(sort);
        QCOMPARE(projects.rowCount(), expected.size());
        for (int row = 0; row < projects.rowCount(); ++row)
            QVERIFY2(projects.valueAt(row, id).toLongLong() == expected.at(row).second,
                     qPrintable(QStringLiteral("row %1: %2, expected %3")
                                    .arg(row)
                                    .arg(projects.valueAt(row, column).toString(), expected.at(row).first.toString())));
    }

    // Filtering reads the rows already in the snapshot, and a filter that does not parse throws
    // and keeps the previous filter and its rows.
    void filterWorksOnTheSnapshot()
    {
        TestStore store;
        addProjects(store, {"12", "112", "9"});
        Dataset projects;
        projects.setTable("list_tarh");
        projects.open();
        // '*' is the wildcard: '*12*' passes "12" and "112" but not "9". The doubled blank before
        // the literal is accepted too.
        projects.setFilter("cod_tarh like  '*12*'");
        QCOMPARE(column(projects, "cod_tarh"), (QStringList{"12", "112"}));
        store.scalar("DELETE FROM list_tarh"); // the snapshot does not go back to the store
        projects.setFilter("");
        QCOMPARE(projects.recordCount(), 3);

        projects.setFilter("cod_tarh = '9'");
        // The pattern's quote is never closed, so setFilter throws.
        QVERIFY_THROWS_EXCEPTION(DataError, projects.setFilter("cod_tarh like '*"));
        QCOMPARE(projects.filter(), QStringLiteral("cod_tarh = '9'")); // the previous filter stays
        QCOMPARE(column(projects, "cod_tarh"), QStringList{"9"});
    }

    // `like` over the snapshot finds what it finds in each text alone, however the text is read: as
    // it is (no change by folding), with non-joiners for blanks, unit by unit folded (capitals,
    // Arabic forms, Persian digits), or from the folded copy (a character folding to several,
    // characters beyond the basic plane).
    void likeOverTheSnapshotAgreesWithEachText()
    {
        const QString nj = QString(QChar(0x200C));
        const QStringList texts{QString::fromUtf8("لوله") + nj + QString::fromUtf8("کشی آب"),
                                QString::fromUtf8("لوله کشی آب"),
                                QString::fromUtf8("لوله") + nj + QString::fromUtf8("كشي آب"), // with Arabic forms too
                                nj + QString::fromUtf8("کشی"),
                                QString::fromUtf8("می") + nj + QString::fromUtf8("شود") + nj,
                                QString::fromUtf8("پل") + nj + nj + QString::fromUtf8("دوم"),
                                QString::fromUtf8("Road") + nj + QString::fromUtf8("راه"),
                                QString::fromUtf8("لوله"),
                                QString::fromUtf8("ROAD ۱۲ راه"),
                                QString::fromUtf8("Straße ﬁ"),
                                QString::fromUtf8("پل 😀 يک"),
                                QString()};
        const QStringList patterns{QString::fromUtf8("*لوله کشی*"),
                                   QString::fromUtf8("*لوله") + nj + QString::fromUtf8("کشی*"),
                                   QString::fromUtf8("لوله کشی*"),
                                   QString::fromUtf8("* کشی*"),
                                   QString::fromUtf8("*") + nj + QString::fromUtf8("کشی"),
                                   QString::fromUtf8("*کشی"),
                                   QString::fromUtf8("*شود "),
                                   QString::fromUtf8("می شود") + nj,
                                   QString::fromUtf8("*پل  دوم*"),
                                   QString::fromUtf8("*پل دوم*"),
                                   QString::fromUtf8("road راه"),
                                   QString::fromUtf8("* *"),
                                   QString::fromUtf8("*") + nj + QString::fromUtf8("*"),
                                   QString::fromUtf8("لوله"),
                                   QString::fromUtf8("*road 12*"),
                                   QString::fromUtf8("*۱۲ راه"),
                                   QString::fromUtf8("*strasse*"),
                                   QString::fromUtf8("*SS*"),
                                   QString::fromUtf8("*fi"),
                                   QString::fromUtf8("*😀 یک"),
                                   QString::fromUtf8("*")};
        TestStore store;
        // Two-digit zero-padded numbers, "00" to "11", so sorting cod_tarh as text keeps the order
        // the texts were inserted in.
        for (qsizetype i = 0; i < texts.size(); ++i)
            store.insert("list_tarh", {{"cod_tarh", QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'))},
                                       {"onvan_tarh", texts.at(i).isNull() ? QVariant() : QVariant(texts.at(i))}});
        Dataset projects;
        projects.setTable("list_tarh");
        projects.setSort("cod_tarh");
        projects.open();
        for (const QString &pattern : patterns) {
            QString quoted = pattern;
            // The pattern's single quotes are doubled so that it stays one literal inside the
            // filter.
            projects.setFilter(QStringLiteral("onvan_tarh like '%1'").arg(quoted.replace('\'', "''")));
            QStringList expected;
            // The null text is never expected, not even for the pattern "*".
            for (const QString &text : texts)
                if (!text.isNull() && TextMatch::like(text, pattern))
                    expected.append(text);
            QCOMPARE(column(projects, "onvan_tarh"), expected);
        }
    }

    // The folded copy that `like` reads follows every change of the snapshot.
    void likeSeesEditsAppendsAndDeletes()
    {
        TestStore store;
        for (const QString &title : {QString::fromUtf8("پل یک"), QString::fromUtf8("جاده"), QString::fromUtf8("مدرسه")})
            store.insert("list_tarh", {{"cod_tarh", title.size()}, {"onvan_tarh", title}});
        Dataset projects;
        projects.setTable("list_tarh");
        projects.open();
        const QString filter = QString::fromUtf8("onvan_tarh like '*پل*'");
        projects.setFilter(filter);
        QCOMPARE(column(projects, "onvan_tarh"), QStringList{QString::fromUtf8("پل یک")});

        projects.setFilter("");
        QVERIFY(projects.locate("onvan_tarh", QString::fromUtf8("جاده")));
        projects.edit();
        projects.setValue("onvan_tarh", QString::fromUtf8("جاده و پل"));
        projects.post();
        projects.append();
        projects.setValue("onvan_tarh", QString::fromUtf8("پل دوم"));
        projects.post();
        projects.first();
        projects.remove(); // "پل یک"
        projects.setFilter(filter);
        // The edited "جاده و پل" and the appended "پل دوم" now pass, and the deleted row is gone.
        QCOMPARE(column(projects, "onvan_tarh"), (QStringList{QString::fromUtf8("جاده و پل"), QString::fromUtf8("پل دوم")}));

        projects.first();
        projects.edit();
        projects.setValue("onvan_tarh", QString::fromUtf8("راه"));
        projects.cancel(); // the old text comes back, and the filter still finds it
        projects.setFilter(filter);
        QCOMPARE(projects.recordCount(), 2);

        // An edit to Arabic forms is found by the Persian letters, and no longer by its old text.
        projects.first();
        projects.edit();
        projects.setValue("onvan_tarh", QString::fromUtf8("پلي جديد"));
        projects.post();
        // The stored text uses Arabic yeh, while the pattern uses Persian yeh, and the row still
        // passes.
        projects.setFilter(QString::fromUtf8("onvan_tarh like '*پلی جدید*'"));
        QCOMPARE(column(projects, "onvan_tarh"), QStringList{QString::fromUtf8("پلي جديد")});
        // The only row that held "جاده" was edited away, so nothing passes.
        projects.setFilter(QString::fromUtf8("onvan_tarh like '*جاده*'"));
        QCOMPARE(projects.recordCount(), 0);
    }

    // cod_tarh is text, so "10" < "100" < "9"; letters follow the Persian alphabet; case is
    // ignored, so "A" < "a2" < "b"; an empty sort keeps the inserted order.
    void sortOrders_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("digit strings as text") << "cod_tarh" << QStringList{"9", "100", "10"} << QStringList{"10", "100", "9"};
        QTest::newRow("persian letters")
            << "cod_tarh" << QString::fromUtf8("گ ک ژ ز چ ج پ ب").split(' ')
            << QString::fromUtf8("ب پ ج چ ز ژ ک گ").split(' ');
        QTest::newRow("case ignored") << "cod_tarh" << QStringList{"b", "A", "a2"} << QStringList{"A", "a2", "b"};
        QTest::newRow("table order") << "" << QStringList{"b", "a", "c"} << QStringList{"b", "a", "c"};
    }

    void sortOrders()
    {
        QFETCH(QString, sort);
        QFETCH(QStringList, numbers);
        QFETCH(QStringList, expected);
        TestStore store;
        addProjects(store, numbers);
        Dataset projects;
        projects.setTable("list_tarh");
        projects.open();
        projects.setSort(sort);
        QCOMPARE(column(projects, "cod_tarh"), expected);
    }

    // Cod_manb is an integer column, so the order is 9, 9, 10, 10, 100. Ties keep the table's
    // order, so y before c and x before a.
    void sortsNumbersAsNumbersAndKeepsTies()
    {
        TestStore store;
        const QList<std::pair<int, QString>> rows{{10, "x"}, {9, "y"}, {10, "a"}, {100, "b"}, {9, "c"}};
        for (const auto &[code, number] : rows)
            store.insert("list_tarh", {{"Cod_manb", code}, {"cod_tarh", number}, {"jazb", qlonglong(code) * 1000000000000LL}});
        Dataset projects;
        projects.setTable("list_tarh");
        projects.open();
        projects.setSort("Cod_manb");
        QCOMPARE(column(projects, "cod_tarh"), (QStringList{"y", "c", "x", "a", "b"}));
        // jazb holds the same codes times 10^12, up to 10^14, beyond 32 bits, and gives the same
        // order.
        projects.setSort("jazb");
        QCOMPARE(column(projects, "cod_tarh"), (QStringList{"y", "c", "x", "a", "b"}));
        // cod_tarh breaks the ties, giving c before y and a before x.
        projects.setSort("Cod_manb;cod_tarh");
        QCOMPARE(column(projects, "cod_tarh"), (QStringList{"c", "y", "a", "x", "b"}));
        QVERIFY_THROWS_EXCEPTION(DataError, projects.setSort("nothing"));
    }

    // A query with DISTINCT, line breaks and a trailing ';', opened with its table's name, gives
    // two rows for "2", "1", "2". It can be filtered, but append throws.
    void distinctQueryIsReadOnly()
    {
        TestStore store;
        addProjects(store, {"2", "1", "2"});
        Dataset distinct;
        distinct.setQuery("SELECT DISTINCT list_tarh.cod_tarh, list_tarh.onvan_tarh\nFROM list_tarh\nORDER BY list_tarh.cod_tarh;",
                          "list_tarh");
        distinct.open();
        QCOMPARE(column(distinct, "cod_tarh"), (QStringList{"1", "2"}));
        distinct.setFilter("cod_tarh like  '*2*'");
        QCOMPARE(distinct.recordCount(), 1);
        QVERIFY_THROWS_EXCEPTION(DataError, distinct.append());
    }

    // Each time rows are announced the cursor must point at a shown row, or be negative only when
    // no rows are shown.
    void cursorIsOnAShownRowWhenRowsAreAnnounced()
    {
        TestStore store;
        addProjects(store, {"a", "b", "c"});
        Dataset projects;
        projects.setTable("list_tarh");
        int bad = 0;
        connect(&projects, &Dataset::rowsReset, this, [&] {
            const int row = projects.currentRow();
            if (row >= projects.rowCount() || (row < 0 && projects.rowCount() > 0))
                ++bad;
        });
        projects.open();
        projects.last();
        projects.append();
        projects.cancel();
        projects.remove();
        projects.last();
        projects.setFilter("cod_tarh = 'a'");
        projects.setFilter("");
        projects.setSort("cod_tarh");
        QCOMPARE(bad, 0);
    }

    // A second SQLite connection holds an exclusive transaction on the same file, so post throws,
    // and the typed row stays in Insert for a later post.
    void lockedStoreRefusesTheWriteAndKeepsTheRow()
    {
        SKIP_ON_SERVER();
        TestStore store;
        Dataset projects;
        projects.setTable("list_tarh");
        projects.open();
        {
            // Another program holds the store's write lock.
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other-writer");
            other.setDatabaseName(store.path());
            QVERIFY(other.open());
            QSqlQuery lock(other);
            QVERIFY(lock.exec("BEGIN EXCLUSIVE"));
            projects.append();
            projects.setValue("cod_tarh", "x");
            QVERIFY_THROWS_EXCEPTION(DataError, projects.post());
            QCOMPARE(projects.state(), Dataset::State::Insert); // the typed row is not lost
            QVERIFY(lock.exec("ROLLBACK"));
            other.close();
        }
        QSqlDatabase::removeDatabase("other-writer");
        projects.post(); // once the lock is gone the same row writes
        QCOMPARE(store.count("list_tarh"), 1);
    }

    // The model shows the listed fields in the given order, so column 1 is jazb, column 2 atbar
    // and column 3 takhsis.
    void modelShowsAmountsGrouped()
    {
        TestStore store;
        store.insert("list_tarh", {{"cod_tarh", "a"}, {"jazb", 1234567LL}, {"atbar", 0LL}});
        Dataset projects;
        projects.setTable("list_tarh");
        projects.open();
        DatasetModel model(&projects, {{"cod_tarh", "number"}, {"jazb", "absorbed"}, {"atbar", "credit"}, {"takhsis", "allocation"}});
        QCOMPARE(model.rowCount(), 1);
        // 1234567 is shown grouped as "1,234,567".
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("1,234,567"));
        QCOMPARE(model.data(model.index(0, 2)).toString(), QString()); // zero prints nothing
        // The null allocation shows as empty text, like the zero above.
        QCOMPARE(model.data(model.index(0, 3)).toString(), QString());
        // A new filter must reset the model exactly once, after which it shows no rows, since no
        // row has "b".
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        projects.setFilter("cod_tarh = 'b'");
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model.rowCount(), 0);
    }
};

QTEST_GUILESS_MAIN(DatasetTest)
#include "dataset_test.moc"
