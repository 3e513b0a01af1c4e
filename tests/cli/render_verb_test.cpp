/*
 * Runs the tool's render verb as a child process in a temporary working folder and checks its exit
 * code, its standard output and the PDF it writes. A helper makes a store with init and, when
 * given a year, adds a fixed-information row so that a fiscal year exists. Data-driven rows cover
 * usage errors (exit 2) and store errors (exit 1), and each must leave no output file. One test
 * fills a request and reads the letter back through pdftotext when that program is found; another
 * renders each list document.
 */
#include "support/tool_runner.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace vajh::test;

namespace {

// The clock the tool reads from its environment, fixed so that every run sees the same day.
const QStringList kDay {"VAJH_NOW=2017-05-10T10:00:00"};

// A new store in `dir`; with `fiscalYear`, the fixed information names that year.
void initStore(const QTemporaryDir &dir, int fiscalYear = 0)
{
    QCOMPARE(runTool(dir.path(), {"init"}, kDay).exitCode, 0);
    // Without a masolin row the store names no fiscal year, and the "no fiscal year" error rows
    // depend on that. A positive year inserts exactly one row with that sal.
    if (fiscalYear > 0)
        execStatements(dir.filePath("kelbor.db"), {QStringLiteral("INSERT INTO masolin (sal, temp1) VALUES (%1, 'x')").arg(fiscalYear)});
}

} // namespace

// render, run as a user runs it: documents from the store in the working folder, written as PDF.
class RenderVerbTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void errors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // Usage errors exit 2 and name the faulty option. The two fiscal-year rows have sound
        // arguments but a store lacking a year, so they exit 1 instead.
        QTest::newRow("no output") << QStringList{"render", "sources"} << 2 << "--out";
        QTest::newRow("empty output") << QStringList{"render", "sources", "--out", ""} << 2 << "--out";
        QTest::newRow("unknown document") << QStringList{"render", "nothing", "--out", "x.pdf"} << 2 << "unknown document";
        QTest::newRow("letter without number") << QStringList{"render", "letter", "--out", "x.pdf"} << 2 << "--number";
        QTest::newRow("no fiscal year") << QStringList{"render", "letter", "--number", "1", "--out", "x.pdf"} << 1 << "fiscal year";
        QTest::newRow("requests, no fiscal year") << QStringList{"render", "requests", "--out", "x.pdf"} << 1 << "fiscal year";
        // An agency code that holds a path part is refused as a usage error; only the start of the
        // Persian message is matched.
        QTest::newRow("agency code with a path") << QStringList{"render", "sources", "--agency", "../1", "--out", "x.pdf"} << 2
                                                 << "شناسه کاربر نباید";
    }

    void errors()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // No year is given here, so the fiscal-year rows fail on the store while the other rows
        // fail earlier on their arguments.
        initStore(dir);
        const auto run = runTool(dir.path(), args);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // A failing run must leave no output file at all, not even a partial one.
        QVERIFY(!QFile::exists(dir.filePath("x.pdf")));
    }

    void letterOfARequest()
    {
        QTemporaryDir dir;
        initStore(dir, 1396);
        QStringList rows = {"INSERT INTO agencies (code, name) VALUES ('1301', 'Schools')"};
        // Twelve lines of one request at 1000 each make the 12,000 total checked in the text, and
        // with them the letter is expected to run to two pages.
        for (int i = 0; i < 12; ++i)
            rows << QStringLiteral("INSERT INTO darkhast_vajh_1396 (sh_darkhast, cod_tarh, mablagh_darkhasti) "
                                   "VALUES (1234, '%1', 1000)").arg(i);
        execStatements(dir.filePath("kelbor.db"), rows);
        const auto run = runTool(dir.path(), {"render", "letter", "--number", "1234", "--agency", "1301", "--out", "l.pdf"}, kDay);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QString("l.pdf: 2 page(s)\n"));
        QFile pdf(dir.filePath("l.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // Only the PDF magic bytes are checked here; the text checks below need pdftotext.
        QCOMPARE(pdf.read(5), QByteArray("%PDF-"));

        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed");
        QProcess process;
        // The "-" argument sends the extracted text to standard output, which is read as UTF-8.
        process.start(pdftotext, {"-enc", "UTF-8", pdf.fileName(), "-"});
        QVERIFY(process.waitForFinished());
        const QString text = QString::fromUtf8(process.readAllStandardOutput());
        QVERIFY2(text.contains("Schools"), qPrintable(text)); // the main menu's header text
        QVERIFY(text.contains("12,000"));
        // The request number 1234 appears with a thousands separator.
        QVERIFY(text.contains("1,234"));
    }

    void listsAndAbsorption_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("sources") << QStringList{"sources"};
        QTest::newRow("projects") << QStringList{"projects"};
        QTest::newRow("absorption") << QStringList{"absorption", "--marked", "--by-source"};
        QTest::newRow("absorption-grouped") << QStringList{"absorption-grouped"};
        QTest::newRow("requests") << QStringList{"requests"};
    }

    void listsAndAbsorption()
    {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        initStore(dir, 1396);
        // The first argument names both the document and its PDF file, for example
        // "absorption.pdf" for the absorption row.
        const QString out = args.first() + ".pdf";
        const auto run = runTool(dir.path(), QStringList{"render"} + args + QStringList{"--out", out});
        QCOMPARE(run.exitCode, 0);
        // From a store holding only init's contents and a fiscal year, each list document is
        // expected on a single page.
        QCOMPARE(run.out, out + ": 1 page(s)\n");
        QVERIFY(QFile::exists(dir.filePath(out)));
    }
};

QTEST_GUILESS_MAIN(RenderVerbTest)
#include "render_verb_test.moc"
