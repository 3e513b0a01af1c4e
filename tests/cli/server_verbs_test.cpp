/*
 * Points a workstation's vajh.ini at a PostgreSQL database through ServerDatabase, then runs each
 * store verb against that server and against a store file side by side with the same clock. The
 * first test requires the server runs to succeed with output identical to the file runs, including
 * repeated steps and a second demo's error. The second test runs backup, restore and a replacing
 * import on the server store. It expects exit 1 with advice naming pg_dump, no new files in the
 * folder, and unchanged data.
 */
#include "support/server_store.h"
#include "support/tool_runner.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace vajh::test;

namespace {

// One fixed clock for every run on both stores, so dated output matches.
const QString kNow = QStringLiteral("VAJH_NOW=2026-12-12T14:35:07"); // 1405: request tables up to 1406

} // namespace

// The store verbs run on a server store as a workstation's vajh.ini names it: the same answers as
// on a store file, and the file-only verbs refuse with the server's own tools as advice.
class ServerVerbsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storeVerbsAnswerAsOnAStoreFile()
    {
        VAJH_REQUIRE_SERVER();
        ServerDatabase server;
        QTemporaryDir onServer;
        QTemporaryDir onFile;
        server.configure(onServer.path());

        // The first init creates the store and the second reports that it exists; both name the
        // server's configured description, not a file.
        QCOMPARE(runTool(onServer.path(), {"init"}, {kNow}).out, QStringLiteral("created %1\n").arg(server.config().description()));
        QCOMPARE(runTool(onServer.path(), {"init"}, {kNow}).out, QStringLiteral("exists %1\n").arg(server.config().description()));
        QCOMPARE(runTool(onFile.path(), {"init"}, {kNow}).exitCode, 0);

        // add-year and agency are each run twice, so the answer on an existing row must match too.
        // The apostrophe in the first agency name must reach the server as it reaches the file.
        const QList<QStringList> steps{
            {"add-year", "1410"},
            {"add-year", "1410"},
            {"demo"},
            {"agency", "77", "دستگاه 'نمونه'"},
            {"agency", "77", "دستگاه نمونه"},
            {"query", "list_manb"},
            {"query", "list_tarh", "--sort", "Cod_manb;cod_tarh"},
            {"query", "list_tarh", "--filter", "onvan_tarh like '*راه*' and atbar > 0"},
            {"query", "masolin"},
            {"query", "agencies"},
            {"query", "darkhast_vajh_1405"},
            {"query", "darkhast_vajh_1410"},
            {"requests", "--year", "1405"},
            {"export-absorption", ".", "--agency", "2143"},
            {"export-request", ".", "--agency", "2143", "--number", "1"},
            // Documents drawn from the server: the same pages ("FILE: N page(s)").
            {"render", "letter", "--number", "1", "--out", "letter.pdf"},
            {"render", "requests", "--out", "requests.pdf"},
            {"render", "absorption", "--out", "absorption.pdf"},
        };
        // Each step must succeed on the server, and its standard output must equal the file's
        // exactly; the file run's exit code is not compared.
        for (const QStringList &step : steps) {
            const ToolRun there = runTool(onServer.path(), step, {kNow});
            const ToolRun here = runTool(onFile.path(), step, {kNow});
            QVERIFY2(there.exitCode == 0, qPrintable(step.join(' ') + ": " + there.err));
            QCOMPARE(there.out, here.out);
        }
        // The demo fills the request table for that year with many rows, so the matching outputs
        // above are not merely empty.
        QVERIFY(runTool(onServer.path(), {"query", "darkhast_vajh_1405"}).out.count('\n') > 100);
        // The demonstration agency fills only an empty store, on the server too.
        const ToolRun again = runTool(onServer.path(), {"demo"}, {kNow});
        QCOMPARE(again.exitCode, 1);
        // The refusal text on the server must be the same as on the file.
        QCOMPARE(again.err, runTool(onFile.path(), {"demo"}, {kNow}).err);
    }

    void fileVerbsRefuseWithTheServersTools_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("backup") << QStringList{"backup"};
        QTest::newRow("backup into a file") << QStringList{"backup", "copy.db"};
        QTest::newRow("restore") << QStringList{"restore", "copy.db"};
        const QString sample = QStringLiteral(VAJH_JET4_FIXTURES "/testUnicodeCompV2003.mdb");
        // The import row exists only when the Jet sample file is present.
        if (QFile::exists(sample))
            QTest::newRow("import replacing") << QStringList{"import-mdb", sample, "--replace"};
    }

    void fileVerbsRefuseWithTheServersTools()
    {
        QFETCH(QStringList, arguments);
        VAJH_REQUIRE_SERVER();
        ServerDatabase server;
        QTemporaryDir dir;
        server.configure(dir.path());
        // The demo gives the store data, so the unchanged-listing check below is meaningful.
        QCOMPARE(runTool(dir.path(), {"demo"}, {kNow}).exitCode, 0);
        const QString before = runTool(dir.path(), {"query", "list_tarh"}).out;

        const ToolRun run = runTool(dir.path(), arguments);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("PostgreSQL") && run.err.contains("pg_dump"), qPrintable(run.err));
        QVERIFY(run.err.contains("پشتیبان"));
        QCOMPARE(run.out, QString());
        // Only vajh.ini remains, so no copy.db or any other file was made.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"vajh.ini"});
        QCOMPARE(runTool(dir.path(), {"query", "list_tarh"}).out, before);
    }
};

QTEST_GUILESS_MAIN(ServerVerbsTest)
#include "server_verbs_test.moc"
