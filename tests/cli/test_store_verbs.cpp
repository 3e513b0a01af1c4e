/*
 * Runs the built tool against one temporary folder that every test function shares, so the store
 * made by initCreatesTheStoreOnce is the one the later functions fill and query. Qt Test runs the
 * slots in the order they are declared, so moving the first one later would leave the others
 * without a store. Rows go in through a separately opened QSQLITE connection. The tool is then
 * run, and its exit code, standard output and standard error are compared. Exit code 0 means done,
 * 1 a failed or refused request and 2 a misused command line.
 */
#include "tool_runner.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using vajh::test::runTool;

// init, add-year, query and today, run as a user runs them.
class TestStoreVerbs : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initCreatesTheStoreOnce()
    {
        auto run = runTool(m_dir.path(), {"init"}, {"VAJH_NOW=2026-12-12T14:35:07"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(QFile::exists(m_dir.filePath("kelbor.db")));
        // Request tables up to next year (1405 + 1).
        QCOMPARE(runTool(m_dir.path(), {"query", "darkhast_vajh_1406"}).exitCode, 0);
        // 1407 is two years past the fixed clock's year, so its table must be missing until
        // add-year below makes it.
        QCOMPARE(runTool(m_dir.path(), {"query", "darkhast_vajh_1407"}).exitCode, 1);
        // A second init leaves the existing store in place and reports that it exists.
        QVERIFY(runTool(m_dir.path(), {"init"}).out.startsWith("exists"));
        QCOMPARE(runTool(m_dir.path(), {"add-year", "1407"}).exitCode, 0);
        QCOMPARE(runTool(m_dir.path(), {"query", "darkhast_vajh_1407"}).exitCode, 0);
        // A year that is not a number is a misuse of the command line, so it exits 2 rather than
        // 1.
        QCOMPARE(runTool(m_dir.path(), {"add-year", "abc"}).exitCode, 2);
    }

    void queryFiltersAndSorts()
    {
        // Rows go in through the engine's own store; sqlite3 is not needed.
        const QString db = m_dir.filePath("kelbor.db");
        {
            // The connection gets its own name, and the braces destroy store and query before
            // removeDatabase, as Qt requires, so that no object still uses the connection when it
            // is removed.
            QSqlDatabase store = QSqlDatabase::addDatabase("QSQLITE", "fill");
            store.setDatabaseName(db);
            QVERIFY(store.open());
            QSqlQuery query(store);
            QVERIFY(query.exec("INSERT INTO list_tarh (Cod_manb, cod_tarh, onvan_tarh, jazb) VALUES "
                               "(1, '9', 'x', 1500), (1, '10', NULL, 0), (2, '100', 'y', NULL)"));
        }
        QSqlDatabase::removeDatabase("fill");

        // The filter keeps the two rows with Cod_manb 1. cod_tarh is text, so '10' sorts before
        // '9' and the row with ID 2 comes first. NULL and unset columns print as empty fields
        // between tabs.
        auto run = runTool(m_dir.path(), {"query", "list_tarh", "--filter", "Cod_manb = '1'", "--sort", "cod_tarh"});
        QCOMPARE(run.exitCode, 0);
        const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0), QStringLiteral("ID\tCod_manb\tonvan_manb\tcod_tarh\tonvan_tarh\tjazb\ttik\tatbar\ttakhsis"));
        QCOMPARE(lines.at(1), QStringLiteral("2\t1\t\t10\t\t0\t\t\t"));
        QCOMPARE(lines.at(2), QStringLiteral("1\t1\t\t9\tx\t1500\t\t\t"));
    }

    void queryErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("table") << QStringList{"query", "nothing"} << "nothing";
        QTest::newRow("table name with SQL") << QStringList{"query", "list_tarh; DROP TABLE masolin"} << "does not exist";
        QTest::newRow("column") << QStringList{"query", "list_tarh", "--sort", "nothing"} << "Field 'nothing' not found";
        QTest::newRow("filter") << QStringList{"query", "list_tarh", "--filter", "cod_tarh like"} << "Syntax error";
        QTest::newRow("filter type") << QStringList{"query", "list_tarh", "--filter", "tik = 'x'"} << "Data type mismatch";
    }

    void queryErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        auto run = runTool(m_dir.path(), args);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
    }

    void requestsListsTheYearsRequests()
    {
        {
            QSqlDatabase store = QSqlDatabase::addDatabase("QSQLITE", "fill");
            store.setDatabaseName(m_dir.filePath("kelbor.db"));
            QVERIFY(store.open());
            QSqlQuery query(store);
            // Request 5 has two lines and request 2 has one. The verb lists each request once,
            // sorted by number, from the table of the year that masolin holds.
            QVERIFY(query.exec("INSERT INTO darkhast_vajh_1396 (sh_darkhast, tarikh, Cod_manb, onvan_manb, mablagh_darkhasti) "
                               "VALUES (5, '96/01/02', 7, 'عمرانی', 10), (2, '96/01/01', 8, 'ملی', 20), "
                               "(5, '96/01/02', 7, 'عمرانی', 30)"));
            QVERIFY(query.exec("INSERT INTO masolin (sal) VALUES (1396)"));
        }
        QSqlDatabase::removeDatabase("fill");

        auto run = runTool(m_dir.path(), {"requests"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QString("sh_darkhast\ttarikh\tCod_manb\tonvan_manb\n"
                                  "2\t96/01/01\t8\tملی\n"
                                  "5\t96/01/02\t7\tعمرانی\n"));
        // The 1395 table exists but is empty, so only the header line is printed.
        QCOMPARE(runTool(m_dir.path(), {"requests", "--year", "1395"}).out.count('\n'), 1);
        run = runTool(m_dir.path(), {"requests", "--year", "1450"});
        // There is no table for 1450, so the error names the add-year command that would make it.
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains("vajh-tool add-year 1450"));
        QCOMPARE(runTool(m_dir.path(), {"requests", "--year", "x"}).exitCode, 2);
    }

    void today()
    {
        // The tool prints the long Persian date and then the same date as a two-digit year, month
        // and day.
        auto run = runTool(m_dir.path(), {"today"}, {"VAJH_NOW=2016-05-09T10:00:00"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QString::fromUtf8("دوشنبه : 20 اردیبهشت 1395\n95/02/20\n"));
    }
};

QTEST_GUILESS_MAIN(TestStoreVerbs)
#include "test_store_verbs.moc"
