/*
 * Tests the set-access-code verb by running the tool as its own process in a temporary folder and
 * checking its exit code, output, error text and the vajh.ini it leaves behind. The code reaches
 * the verb either as an argument, through runTool, or on standard input, through setCodeFromInput.
 * Afterwards codeOpens reads the file back and checks which code it accepts. An accepted code must
 * open and must not appear verbatim in the file. A refused code or a refused settings file must
 * leave the file byte for byte as before, with nothing else written beside it.
 */
#include "data/services/access_code.h"
#include "data/services/settings.h"
#include "support/tool_runner.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace vajh::test;

namespace {

// set-access-code with the code on standard input, as an administrator types it.
ToolRun setCodeFromInput(const QString &folder, const QByteArray &typed)
{
    QProcess process;
    prepareTool(process, folder);
    process.start(QStringLiteral(VAJH_TOOL), {QStringLiteral("set-access-code")});
    // Closing the write channel sends end of input, so the row typed without a line end still has
    // a complete code to read.
    process.write(typed);
    process.closeWriteChannel();
    return finishedRun(process);
}

bool codeOpens(const QString &folder, const QString &code)
{
    // A new Settings is built from the file on each call, so the check sees only what the tool
    // wrote to disk.
    const vajh::Settings settings(QDir(folder).filePath("vajh.ini"));
    return vajh::AccessCode::check(settings, code);
}

} // namespace

// set-access-code: the code that opens the credit source register afterwards, never kept in the clear.
class AccessCodeVerbTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theCodeComesFromTheArgumentOrStandardInput_data()
    {
        QTest::addColumn<bool>("fromInput");
        QTest::addColumn<QByteArray>("typed");
        QTest::newRow("argument") << false << QByteArray("7391");
        QTest::newRow("standard input") << true << QByteArray("7391\n");
        QTest::newRow("standard input, blanks around") << true << QByteArray("  7391 \r\n");
        QTest::newRow("standard input without a line end") << true << QByteArray("7391");
    }

    void theCodeComesFromTheArgumentOrStandardInput()
    {
        QFETCH(bool, fromInput);
        QFETCH(QByteArray, typed);
        QTemporaryDir dir;
        // The default code opens first, so the later check that it no longer opens shows the verb
        // replaced it.
        QVERIFY(codeOpens(dir.path(), vajh::AccessCode::defaultCode()));
        const ToolRun run = fromInput ? setCodeFromInput(dir.path(), typed)
                                      : runTool(dir.path(), {"set-access-code", QString::fromLatin1(typed)});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, "access code changed in " + QDir(dir.path()).filePath("vajh.ini") + "\n");
        QVERIFY(codeOpens(dir.path(), "7391"));
        QVERIFY(!codeOpens(dir.path(), vajh::AccessCode::defaultCode()));
        // Setting the code touches only the settings file and never creates the store.
        QVERIFY(!QFile::exists(dir.filePath("kelbor.db")));
        QFile ini(dir.filePath("vajh.ini"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        // The digits themselves must not appear anywhere in the raw file bytes.
        QVERIFY(!ini.readAll().contains("7391"));
    }

    // A malformed code is refused and the code set before still opens the register.
    void aMalformedCodeChangesNothing_data()
    {
        QTest::addColumn<bool>("fromInput");
        QTest::addColumn<QString>("typed");
        QTest::newRow("three digits") << false << "739";
        QTest::newRow("five digits") << false << "73911";
        QTest::newRow("letters") << false << "abcd";
        QTest::newRow("Persian digits") << false << "۷۳۹۱";
        QTest::newRow("empty argument") << false << "";
        QTest::newRow("empty input") << true << "";
        QTest::newRow("two codes on one line") << true << "7391 1111";
    }

    void aMalformedCodeChangesNothing()
    {
        QFETCH(bool, fromInput);
        QFETCH(QString, typed);
        QTemporaryDir dir;
        // Setting 1111 first gives a known earlier code and an existing file whose digest can be
        // compared after the refusal.
        QCOMPARE(runTool(dir.path(), {"set-access-code", "1111"}).exitCode, 0);
        const QByteArray before = fileDigest(dir.filePath("vajh.ini"));
        // Input rows get a line end added, so the empty input row sends just "\n".
        const ToolRun run = fromInput ? setCodeFromInput(dir.path(), typed.toUtf8() + "\n")
                                      : runTool(dir.path(), {"set-access-code", typed});
        // A malformed code exits with 2, while a settings file that cannot be rewritten exits with
        // 1.
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.err, QString("the access code must be exactly four digits\n"));
        QVERIFY(run.out.isEmpty());
        QCOMPARE(fileDigest(dir.filePath("vajh.ini")), before);
        QVERIFY(codeOpens(dir.path(), "1111"));
    }

    // A settings file the tool may not rewrite: refused with the reason, and neither it nor what a
    // link points to changes (a rewrite would drop the lines that did not parse, or write elsewhere).
    void aSettingsFileThatMustNotBeRewrittenIsRefused_data()
    {
        QTest::addColumn<QByteArray>("content"); // of vajh.ini, or of the file it links to
        QTest::addColumn<bool>("link");
        QTest::addColumn<QString>("reason");
        // The file holds other sections and keys that a rewrite would have to carry over
        // unchanged.
        const QByteArray server = "[store]\ndriver=postgresql\nhost=db.agency.local\n\n[programs]\nsender=/opt/sender\n";
#ifndef Q_OS_WIN // QFile::link makes a shell shortcut there, not a link the file system follows
        QTest::newRow("a link to the settings") << server << true << "پیوند";
#endif
        QTest::newRow("a line without =") << server + "this line has no equals sign\n" << false << "خوانده نشد";
        // The explicit length of 10 keeps the embedded NUL bytes, which would otherwise end the C
        // string at its first byte.
        QTest::newRow("binary content") << server + QByteArray("\x00\xff\xfe[\x01=\x02\n\x00\x00", 10) << false
                                        << "خوانده نشد";
    }

    void aSettingsFileThatMustNotBeRewrittenIsRefused()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, link);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const QString ini = dir.filePath("vajh.ini");
        const QString written = link ? elsewhere.filePath("settings.ini") : ini;
        writeFile(written, content);
        if (link)
            QVERIFY(QFile::link(written, ini));
        // The code itself is well formed, so any refusal here comes from the settings file alone.
        const ToolRun run = runTool(dir.path(), {"set-access-code", "7391"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("نوشته نشد") && run.err.contains(reason), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
        QFile file(written);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
        QCOMPARE(QFileInfo(ini).isSymLink(), link);
        // Hidden entries are listed too, so a leftover dot-file or temporary copy beside vajh.ini
        // would fail the test.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"vajh.ini"});
    }

    // A FIFO by the settings' name would stop every verb at its first read: each says so at once.
    void aFifoNamedLikeTheSettingsStopsNoVerb()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath("vajh.ini");
#ifdef Q_OS_WIN
        QSKIP("Windows has no FIFOs among its files");
#else
        // Opening a FIFO for reading blocks until a writer appears, so the 20-second wait below
        // catches any verb stuck on it.
        QVERIFY(::mkfifo(QFile::encodeName(ini).constData(), 0600) == 0);
        for (const QStringList &args : {QStringList{"set-access-code", "7391"}, QStringList{"init"},
                                        QStringList{"query", "list_tarh"}, QStringList{"words", "12"}}) {
            QProcess process;
            prepareTool(process, dir.path());
            process.start(QStringLiteral(VAJH_TOOL), args);
            QVERIFY2(process.waitForFinished(20000), qPrintable(args.join(' ') + " still runs"));
            QCOMPARE(process.exitCode(), 1);
            QVERIFY(QString::fromUtf8(process.readAllStandardError()).contains("فایل معمولی نیست"));
        }
        // The FIFO is still there and no store was made, so no verb replaced the file or went on
        // to its work.
        QVERIFY(!QFileInfo(ini).isFile());
        QVERIFY(!QFile::exists(dir.filePath("kelbor.db")));
#endif
    }
};

QTEST_GUILESS_MAIN(AccessCodeVerbTest)
#include "access_code_verb_test.moc"
