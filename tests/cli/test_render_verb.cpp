/*
 * One QTemporaryDir shared by all test functions holds a store that initTestCase creates once
 * under a fixed 2017 clock. The tests seed that store through fill and run the render verb in it.
 * They then check the exit code, the page count printed to stdout and the written file. QtTest
 * runs slots in declaration order, and the order matters here. errors expects no fiscal year,
 * because it runs before letterOfARequest writes 1396 into masolin. The requests row of
 * listsAndAbsorption needs that year.
 */
#include "tool_runner.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using vajh::test::runTool;

// render, run as a user runs it: documents from the store in the working folder, written as PDF.
class TestRenderVerb : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // Uses its own connection named "fill". The inner block destroys the database and query
    // objects before removeDatabase releases the connection name.
    void fill(const QStringList &statements)
    {
        {
            QSqlDatabase store = QSqlDatabase::addDatabase("QSQLITE", "fill");
            store.setDatabaseName(m_dir.filePath("kelbor.db"));
            QVERIFY(store.open());
            QSqlQuery query(store);
            for (const QString &statement : statements)
                QVERIFY2(query.exec(statement), qPrintable(statement));
        }
        QSqlDatabase::removeDatabase("fill");
    }

private Q_SLOTS:
    // The store made here already holds darkhast_vajh_1396, which letterOfARequest fills.
    void initTestCase() { QCOMPARE(runTool(m_dir.path(), {"init"}, {"VAJH_NOW=2017-05-10T10:00:00"}).exitCode, 0); }

    void errors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("no output") << QStringList{"render", "sources"} << 2 << "--out";
        QTest::newRow("unknown document") << QStringList{"render", "nothing", "--out", "x.pdf"} << 2 << "unknown document";
        QTest::newRow("letter without number") << QStringList{"render", "letter", "--out", "x.pdf"} << 2 << "--number";
        // The arguments are complete, but masolin has no year yet. The tool exits 1, not 2.
        QTest::newRow("no fiscal year") << QStringList{"render", "letter", "--number", "1", "--out", "x.pdf"} << 1 << "fiscal year";
    }

    void errors()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const auto run = runTool(m_dir.path(), args);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // A refused or failed render must not leave x.pdf behind.
        QVERIFY(!QFile::exists(m_dir.filePath("x.pdf")));
    }

    void letterOfARequest()
    {
        QStringList rows = {"INSERT INTO masolin (sal, temp1) VALUES (1396, 'x')",
                            "INSERT INTO agencies (code, name) VALUES ('1301', 'Schools')"};
        // Twelve rows of 1000 under request 1234. The letter is expected to total 12,000 and to
        // run to two pages.
        for (int i = 0; i < 12; ++i)
            rows << QStringLiteral("INSERT INTO darkhast_vajh_1396 (sh_darkhast, cod_tarh, mablagh_darkhasti) "
                                   "VALUES (1234, '%1', 1000)").arg(i);
        fill(rows);
        const auto run = runTool(m_dir.path(), {"render", "letter", "--number", "1234", "--agency", "1301", "--out", "l.pdf"},
                                 {"VAJH_NOW=2017-05-10T10:00:00"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains("2 page(s)"), qPrintable(run.out));
        QFile pdf(m_dir.filePath("l.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // The output must start with the PDF header bytes.
        QCOMPARE(pdf.read(5), QByteArray("%PDF-"));

        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        // Without pdftotext, the file checks above still count and only the text checks are
        // skipped.
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed");
        QProcess process;
        process.start(pdftotext, {"-enc", "UTF-8", pdf.fileName(), "-"});
        QVERIFY(process.waitForFinished());
        const QString text = QString::fromUtf8(process.readAllStandardOutput());
        QVERIFY2(text.contains("Schools"), qPrintable(text)); // the main menu's header text
        QVERIFY(text.contains("12,000"));
        // The request number is printed with a thousands separator.
        QVERIFY(text.contains("1,234"));
    }

    void listsAndAbsorption_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        QTest::newRow("sources") << QStringList{"sources"} << "1 page(s)";
        QTest::newRow("projects") << QStringList{"projects"} << "1 page(s)";
        QTest::newRow("absorption") << QStringList{"absorption", "--marked", "--by-source"} << "1 page(s)";
        QTest::newRow("absorption-grouped") << QStringList{"absorption-grouped"} << "1 page(s)";
        QTest::newRow("requests") << QStringList{"requests"} << "1 page(s)"; // needs the fiscal year set above
    }

    void listsAndAbsorption()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        // Each document goes to its own file named after its first argument, such as
        // absorption-grouped.pdf.
        const QString out = args.first() + ".pdf";
        const auto run = runTool(m_dir.path(), QStringList{"render"} + args + QStringList{"--out", out});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(expected), qPrintable(run.out + run.err));
        QVERIFY(QFile::exists(m_dir.filePath(out)));
    }
};

QTEST_GUILESS_MAIN(TestRenderVerb)
#include "test_render_verb.moc"
