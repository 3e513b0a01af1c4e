/*
 * Runs the vajh-tool binary through runTool, each test in its own QTemporaryDir, and checks its
 * exit code, its stdout and stderr text, and the store file kelbor.db it leaves behind. Most tests
 * first make the store with initStore under the fixed clock kNow. They then seed rows straight
 * into it with execStatements and read them back through the query or requests verbs. Before a
 * command that must be refused, fileDigest takes the store's bytes so the test can show afterwards
 * that nothing was written.
 */
#include "support/tool_runner.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace vajh::test;

namespace {

// Given to each run that may create the store. Runs on a store that already exists go without it.
const QString kNow = QStringLiteral("VAJH_NOW=2026-12-12T14:35:07"); // 1405: request tables up to 1406

// A new store in `dir`, as `vajh-tool init` makes it.
void initStore(const QTemporaryDir &dir)
{
    // The fixed clock decides the highest request table init makes, here darkhast_vajh_1406.
    QCOMPARE(runTool(dir.path(), {"init"}, {kNow}).exitCode, 0);
}

} // namespace

// init, add-year, query, requests, agency and today, run as a user runs them, each in its own folder.
class StoreVerbsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // init says "created" once and "exists" after that. add-year behaves the same way: "added" the
    // first time, "exists" on a repeat. query's exit code is used to test whether a table is
    // there.
    void initCreatesTheStoreOnce()
    {
        QTemporaryDir dir;
        auto run = runTool(dir.path(), {"init"}, {kNow});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QString("created kelbor.db\n"));
        QVERIFY(QFile::exists(dir.filePath("kelbor.db")));
        // Request tables up to next year (1405 + 1).
        QCOMPARE(runTool(dir.path(), {"query", "darkhast_vajh_1406"}).exitCode, 0);
        // 1407 is past the clock's year plus one, so init made no table for it and query exits 1.
        QCOMPARE(runTool(dir.path(), {"query", "darkhast_vajh_1407"}).exitCode, 1);
        // A second init keeps the store it finds and only reports that it exists.
        QVERIFY(runTool(dir.path(), {"init"}).out.startsWith("exists"));
        QCOMPARE(runTool(dir.path(), {"add-year", "1407"}).out, QString("added darkhast_vajh_1407\n"));
        QCOMPARE(runTool(dir.path(), {"query", "darkhast_vajh_1407"}).exitCode, 0);
        // Repeating add-year is not an error. It exits as before and reports that the table
        // exists.
        QCOMPARE(runTool(dir.path(), {"add-year", "1407"}).out, QString("exists darkhast_vajh_1407\n"));
    }

    // Missing, non-numeric, negative and extra arguments must each get the same usage message and
    // exit code 2.
    void addYearRefusesWhatIsNotAYear_data()
    {
        QTest::addColumn<QStringList>("years");
        QTest::newRow("none") << QStringList();
        QTest::newRow("letters") << QStringList{"abc"};
        QTest::newRow("negative") << QStringList{"-5"};
        QTest::newRow("two years") << QStringList{"1407", "1408"};
    }

    void addYearRefusesWhatIsNotAYear()
    {
        QFETCH(QStringList, years);
        QTemporaryDir dir;
        initStore(dir);
        const QByteArray before = fileDigest(dir.filePath("kelbor.db"));
        // The years are appended after the verb, so the "none" row runs a bare "add-year".
        const auto run = runTool(dir.path(), QStringList{"add-year"} + years);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.err, QString("add-year needs one fiscal year, for example 1406\n"));
        QCOMPARE(fileDigest(dir.filePath("kelbor.db")), before);
    }

    void queryFiltersAndSorts()
    {
        QTemporaryDir dir;
        initStore(dir);
        // Two of the three rows have Cod_manb 1. Unnamed columns stay NULL.
        execStatements(dir.filePath("kelbor.db"),
                       {"INSERT INTO list_tarh (Cod_manb, cod_tarh, onvan_tarh, jazb) VALUES "
                        "(1, '9', 'x', 1500), (1, '10', NULL, 0), (2, '100', 'y', NULL)"});

        // cod_tarh holds text, so the sort is by text: '10' comes before '9'. That puts ID 2 above
        // ID 1 in the expected lines.
        auto run = runTool(dir.path(), {"query", "list_tarh", "--filter", "Cod_manb = '1'", "--sort", "cod_tarh"});
        QCOMPARE(run.exitCode, 0);
        const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        // The header names all nine columns of list_tarh in table order, including those the
        // insert left out.
        QCOMPARE(lines.at(0), QStringLiteral("ID\tCod_manb\tonvan_manb\tcod_tarh\tonvan_tarh\tjazb\ttik\tatbar\ttakhsis"));
        // Each NULL column prints \N, while jazb 0 prints as 0.
        QCOMPARE(lines.at(1), QStringLiteral("2\t1\t\\N\t10\t\\N\t0\t\\N\t\\N\t\\N"));
        QCOMPARE(lines.at(2), QStringLiteral("1\t1\t\\N\t9\tx\t1500\t\\N\t\\N\t\\N"));
    }

    // Texts holding the separators print escaped as PostgreSQL's text format writes them, so each
    // row stays one line of its fields; NULL and an empty text print apart.
    void queryEscapesTextsAndNulls_data()
    {
        // The expression is pasted into the INSERT as written, so char() and || build the exact
        // characters stored.
        QTest::addColumn<QString>("stored"); // an SQL expression
        QTest::addColumn<QString>("printed");
        QTest::newRow("tab") << "'a' || char(9) || 'b'" << "a\\tb";
        QTest::newRow("CR LF") << "'line' || char(13, 10) || 'next'" << "line\\r\\nnext";
        // In SQL this is C:\new with one backslash. It prints with that backslash doubled.
        QTest::newRow("backslash") << "'C:\\new'" << "C:\\\\new";
        // Text equal to the NULL mark has its backslash doubled, so it prints differently from a
        // real NULL.
        QTest::newRow("the NULL mark as text") << "'\\N'" << "\\\\N";
        QTest::newRow("Persian, then LF") << "'طرح ۱۲' || char(10)" << "طرح ۱۲\\n";
        QTest::newRow("past the first eight bytes") << "'abcdefghijklmnopq' || char(9) || 'r'" << "abcdefghijklmnopq\\tr";
        QTest::newRow("every byte escaped") << "replace(hex(zeroblob(20)), '00', char(92, 9))" << QString("\\\\\\t").repeated(20);
        // Control characters other than tab, CR and LF pass through unescaped.
        QTest::newRow("other control characters as they are") << "'a' || char(1) || 'b'" << "a\x01" "b";
        QTest::newRow("empty") << "''" << "";
        QTest::newRow("NULL") << "NULL" << "\\N";
    }

    void queryEscapesTextsAndNulls()
    {
        QFETCH(QString, stored);
        QFETCH(QString, printed);
        QTemporaryDir dir;
        initStore(dir);
        execStatements(dir.filePath("kelbor.db"),
                       {QStringLiteral("INSERT INTO list_tarh (Cod_manb, cod_tarh, onvan_tarh) VALUES (1, '7', %1)").arg(stored)});
        const auto run = runTool(dir.path(), {"query", "list_tarh"});
        QCOMPARE(run.exitCode, 0);
        // The split keeps empty parts, so the trailing newline yields an empty third element. That
        // proves exactly one row line was written.
        const QStringList lines = run.out.split('\n');
        QCOMPARE(lines.size(), 3); // names, the row, and the end of the last line
        // Nine fields means no stored tab or newline split the row.
        QCOMPARE(lines.at(1).split('\t').size(), 9);
        // Field 4, counted from 0 after ID, Cod_manb, onvan_manb and cod_tarh, is onvan_tarh.
        QCOMPARE(lines.at(1).section('\t', 4, 4), printed);
    }

    // Titles of every kind of character the encoder meets, in one table, come out as stored.
    void queryWritesTitlesAsStored()
    {
        // The titles are ASCII, empty, Persian, mixed Latin and Arabic, one with a character
        // outside the Basic Multilingual Plane, and 300 copies of U+0628. None holds a quote, so
        // each fits inside the SQL string literal.
        const QStringList titles{QStringLiteral("abc 123"), QStringLiteral(""), QStringLiteral("برق‌رسانی روستای ۱۲"),
                                 QStringLiteral("می‌"), QStringLiteral("a\u00E9\u0628b"),
                                 QStringLiteral("فاز \U0001D11E دو"), QString(300, QChar(0x0628))};
        QTemporaryDir dir;
        initStore(dir);
        QStringList inserts;
        for (const QString &title : titles)
            inserts.append(QStringLiteral("INSERT INTO list_tarh (cod_tarh, onvan_tarh) VALUES ('1', '%1')").arg(title.left(255)));
        execStatements(dir.filePath("kelbor.db"), inserts);

        const auto run = runTool(dir.path(), {"query", "list_tarh"});
        QCOMPARE(run.exitCode, 0);
        const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), titles.size() + 1);
        for (int i = 0; i < titles.size(); ++i)
            QCOMPARE(lines.at(i + 1).section('\t', 4, 4), titles.at(i).left(255));
    }

    // Amounts of every length and sign, and the edges of the integers, come out as plain digits.
    void queryWritesNumbersAsDigits()
    {
        // The amounts run from one to eighteen digits, with negatives of several lengths.
        const QStringList amounts{"0", "1", "9", "10", "99", "100", "12345678", "99999999", "100000000", "1000000000000",
                                  "9999999999999999", "10000000000000000", "999999999999999999", "-1", "-10",
                                  "-100000000", "-999999999999999999"};
        QTemporaryDir dir;
        initStore(dir);
        QStringList inserts;
        for (const QString &amount : amounts)
            inserts.append(QStringLiteral("INSERT INTO list_tarh (cod_tarh, jazb, tik) VALUES ('1', %1, %2)")
                               .arg(amount, amount.size() % 2 ? "2147483647" : "-2147483648"));
        execStatements(dir.filePath("kelbor.db"), inserts);

        const auto run = runTool(dir.path(), {"query", "list_tarh"});
        QCOMPARE(run.exitCode, 0);
        const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), amounts.size() + 1);
        for (int i = 0; i < amounts.size(); ++i) {
            // Without --sort, the rows are expected in insert order with IDs 1 to 17.
            QCOMPARE(lines.at(i + 1).section('\t', 0, 0), QString::number(i + 1));
            // Field 5 is jazb and field 6 is tik.
            QCOMPARE(lines.at(i + 1).section('\t', 5, 5), amounts.at(i));
            QCOMPARE(lines.at(i + 1).section('\t', 6, 6), amounts.at(i).size() % 2 ? "2147483647" : "-2147483648");
        }
    }

    void queryErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("table") << QStringList{"query", "nothing"} << "nothing";
        // The whole argument is expected to be treated as one table name and reported as one that
        // does not exist.
        QTest::newRow("table name with SQL") << QStringList{"query", "list_tarh; DROP TABLE masolin"} << "does not exist";
        QTest::newRow("column") << QStringList{"query", "list_tarh", "--sort", "nothing"} << "Field 'nothing' not found";
        QTest::newRow("filter") << QStringList{"query", "list_tarh", "--filter", "cod_tarh like"} << "Syntax error";
        // tik compared with a text value is expected to fail with a type mismatch.
        QTest::newRow("filter type") << QStringList{"query", "list_tarh", "--filter", "tik = 'x'"} << "Data type mismatch";
    }

    void queryErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QTemporaryDir dir;
        initStore(dir);
        auto run = runTool(dir.path(), args);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // A failing query must print nothing to stdout, not even the header line.
        QVERIFY(run.out.isEmpty());
    }

    void requestsListsTheYearsRequests()
    {
        QTemporaryDir dir;
        initStore(dir);
        // The rows with sh_darkhast 5 share their date and source, and the masolin row sets the
        // fiscal year to 1396.
        execStatements(dir.filePath("kelbor.db"),
                       {"INSERT INTO darkhast_vajh_1396 (sh_darkhast, tarikh, Cod_manb, onvan_manb, mablagh_darkhasti) "
                        "VALUES (5, '96/01/02', 7, 'عمرانی', 10), (2, '96/01/01', 8, 'ملی', 20), "
                        "(5, '96/01/02', 7, 'عمرانی', 30)",
                        "INSERT INTO masolin (sal) VALUES (1396)"});

        auto run = runTool(dir.path(), {"requests"});
        QCOMPARE(run.exitCode, 0);
        // The two rows for request 5 come out as one line. Lines are ordered by sh_darkhast, so 2
        // comes first even though it was inserted second.
        QCOMPARE(run.out, QString("sh_darkhast\ttarikh\tCod_manb\tonvan_manb\n"
                                  "2\t96/01/01\t8\tملی\n"
                                  "5\t96/01/02\t7\tعمرانی\n"));
        // The 1395 table exists but is empty, so only the header line and its newline are printed.
        QCOMPARE(runTool(dir.path(), {"requests", "--year", "1395"}).out.count('\n'), 1);
        run = runTool(dir.path(), {"requests", "--year", "1450"});
        QCOMPARE(run.exitCode, 1);
        // The error names the add-year command that would make the missing table.
        QVERIFY(run.err.contains("vajh-tool add-year 1450"));
        // A year that is not a number is a usage refusal with exit code 2, not a store failure.
        QCOMPARE(runTool(dir.path(), {"requests", "--year", "x"}).exitCode, 2);
        QCOMPARE(runTool(dir.path(), {"requests", "1396"}).err, QString("requests takes no arguments but --year\n"));
    }

    void requestsWithoutAFiscalYear()
    {
        QTemporaryDir dir;
        initStore(dir);
        const auto run = runTool(dir.path(), {"requests"});
        QCOMPARE(run.exitCode, 2);
        // With no masolin row and no --year, there is no year to pick a table by. The tool refuses
        // with exit code 2.
        QCOMPARE(run.err, QString("no fiscal year: set it in the fixed information or give --year\n"));
    }

    // agency makes the store when it is missing and names the header it gives.
    void agencyAddsThenRenames()
    {
        QTemporaryDir dir;
        // The folder is empty, so agency makes the store itself. That is why kNow is given. The
        // name words are joined with a space.
        auto run = runTool(dir.path(), {"agency", "12", "استانداری", "یزد"}, {kNow});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QString("added ( نام دستگاه : 12 استانداری یزد )\n"));
        // The same code with a new name renames the row instead of adding a second one.
        run = runTool(dir.path(), {"agency", "12", "استانداری کرمان"});
        QCOMPARE(run.out, QString("renamed ( نام دستگاه : 12 استانداری کرمان )\n"));
        // One match for "\t12\t" shows that rename left a single row for code 12.
        QCOMPARE(runTool(dir.path(), {"query", "agencies"}).out.count("\t12\t"), 1);
        QCOMPARE(runTool(dir.path(), {"agency", "12"}).err, QString("agency needs a code and a name\n"));
        // A code made only of a space is refused as a usage error.
        QCOMPARE(runTool(dir.path(), {"agency", " ", "x"}).exitCode, 2);
    }

    void today()
    {
        QTemporaryDir dir;
        // today needs no store. The fixed clock makes the expected output the same on every run.
        auto run = runTool(dir.path(), {"today"}, {"VAJH_NOW=2016-05-09T10:00:00"});
        QCOMPARE(run.exitCode, 0);
        // The expected output is a long form (weekday, day, month name and year) followed by a
        // short yy/mm/dd form of the same date.
        QCOMPARE(run.out, QString::fromUtf8("دوشنبه : 20 اردیبهشت 1395\n95/02/20\n"));
    }
};

QTEST_GUILESS_MAIN(StoreVerbsTest)
#include "store_verbs_test.moc"
