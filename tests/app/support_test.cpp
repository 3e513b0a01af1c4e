#include "support/tool_runner.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using vajh::test::runTool;
using vajh::test::writeFile;

namespace {

QString contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The program in `folder` on the offscreen platform, its internet check kept on this machine.
void prepareProgram(QProcess &program, const QString &folder, const QStringList &env = {})
{
    writeFile(QDir(folder).filePath("vajh.ini"), "[internet]\naddresses=127.0.0.1:9\n");
    vajh::test::prepareTool(program, folder,
                            QStringList{"QT_QPA_PLATFORM=offscreen", "VAJH_NOW=2017-05-10T10:00:00"} + env);
}

} // namespace

// What the agency's IT support works with: versions, the tool pointed at a store's folder, a
// program started without a display, and the support log of a run.
class SupportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void versionsAndHelp()
    {
        QProcess program;
        program.start(QStringLiteral(VAJH_PROGRAM), {"--version"});
        QVERIFY(program.waitForFinished());
        QCOMPARE(program.exitCode(), 0);
        // The program writes text lines as its system ends them (CR LF on Windows).
        QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()).replace("\r\n", "\n"),
                 QStringLiteral("vajh " VAJH_VERSION "\n"));

        QTemporaryDir dir;
        const auto tool = runTool(dir.path(), {"--version"});
        QCOMPARE(tool.exitCode, 0);
        QCOMPARE(tool.out, QStringLiteral("vajh-tool " VAJH_VERSION "\n"));

        // The manual pages are made from the help: it names the files support looks for.
        program.start(QStringLiteral(VAJH_PROGRAM), {"--help"});
        QVERIFY(program.waitForFinished());
        QCOMPARE(program.exitCode(), 0);
        const QString help = QString::fromUtf8(program.readAllStandardOutput());
        for (const char *word : {"Usage: vajh", "kelbor.db", "vajh.ini", "vajh.log", "backups/", "--version"})
            QVERIFY2(help.contains(QLatin1String(word)), word);
        const auto toolHelp = runTool(dir.path(), {"--help"});
        QVERIFY(toolHelp.out.contains("--store FOLDER") && toolHelp.out.contains("--version"));
        QVERIFY(QDir(dir.path()).isEmpty()); // answering needs no store
    }

    // Without a display the program says so in one line and ends, where Qt would abort.
    void noDisplayIsOneLine()
    {
#ifdef Q_OS_WIN
        QSKIP("a Windows session always has a display");
#endif
        QTemporaryDir dir;
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(name);
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(dir.path());
        program.start(QStringLiteral(VAJH_PROGRAM), {});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        QCOMPARE(err.count('\n'), 1);
        QVERIFY2(err.startsWith("vajh: no display"), qPrintable(err));
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
        QVERIFY(!QFile::exists(dir.filePath("kelbor.db"))); // nothing was started
    }

    // --store FOLDER (or VAJH_STORE) works on that folder's store from anywhere; paths on the
    // command line are still the working folder's.
    void toolOnAStoreFolder()
    {
        QTemporaryDir store;
        QTemporaryDir elsewhere;
        QCOMPARE(runTool(elsewhere.path(), {"--store", store.path(), "init"}).exitCode, 0);
        QVERIFY(QFile::exists(QDir(store.path()).filePath("kelbor.db")));
        QCOMPARE(runTool(elsewhere.path(), {"--store=" + store.path(), "agency", "2143", "Schools"}).exitCode, 0);
        const auto read = runTool(elsewhere.path(), {"query", "agencies"}, {"VAJH_STORE=" + store.path()});
        QCOMPARE(read.exitCode, 0);
        QVERIFY2(read.out.contains("2143\tSchools"), qPrintable(read.out + read.err));
        QCOMPARE(runTool(elsewhere.path(), {"--store", store.path(), "backup", "copy.db"}).exitCode, 0);
        QVERIFY(QFile::exists(QDir(elsewhere.path()).filePath("copy.db")));
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files), QStringList{"copy.db"});

        const auto missing = runTool(elsewhere.path(), {"--store", store.filePath("none"), "query", "agencies"});
        QCOMPARE(missing.exitCode, 2);
        QVERIFY2(missing.err.contains("not a folder"), qPrintable(missing.err));
        QCOMPARE(runTool(elsewhere.path(), {"--store"}).exitCode, 2);
    }

    // A run of the program leaves its start, the store it opened, the messages it showed and its
    // end in vajh.log beside the store.
    void theProgramLogsItsRun()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath("vajh.log");
        // A first start makes the store and says so: the message is logged as shown.
        QProcess first;
        prepareProgram(first, dir.path());
        first.start(QStringLiteral(VAJH_PROGRAM), {});
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(contents(log).contains("message (info): فایل اطلاعات برنامه در این پوشه نبود"), 20000);
        first.kill();
        first.waitForFinished();

        // The next start runs to its first window and ends the ordinary way.
        QProcess second;
        // The plugin's folder before the ones the test was given (where the Windows build's are).
        const QString plugins =
            QStringLiteral(VAJH_PLUGIN_FOLDER) + QDir::listSeparator() + qEnvironmentVariable("QT_PLUGIN_PATH");
        prepareProgram(second, dir.path(), {"QT_PLUGIN_PATH=" + plugins, "QT_QPA_GENERIC_PLUGINS=exposeexit"});
        second.start(QStringLiteral(VAJH_PROGRAM), {});
        QVERIFY(second.waitForStarted());
        const QString pid = QString::number(second.processId()); // known only while it runs
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitCode(), 0);
        const QString text = contents(log);
        const QString stamp = QStringLiteral("2017-05-10 10:00:00 [") + pid + "] ";
        QVERIFY2(text.contains(stamp + "vajh " VAJH_VERSION " started in " + QDir::toNativeSeparators(dir.path())),
                 qPrintable(text));
        QVERIFY2(text.contains(stamp + "store opened: " + QDir::toNativeSeparators(dir.filePath("kelbor.db")) + "\n"),
                 qPrintable(text));
        // The first start of the day copied the store.
        QVERIFY2(text.contains("] file written: " + QDir::toNativeSeparators(dir.filePath("backups/kelbor-"))),
                 qPrintable(text));
        QVERIFY2(text.endsWith(stamp + "vajh ended (exit code 0)\n"), qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(SupportTest)
#include "support_test.moc"
