/*
 * Runs the built program beside a demo store and, through runTool, checks that restore and a
 * replacing import-mdb are both refused while it runs. Once the program is killed, restore must
 * succeed. VAJH_NOW fixes the current time for the tools and the program on the same day, five
 * minutes apart. The program runs on the offscreen platform with the temporary folder as its
 * working directory.
 */
#include "support/tool_runner.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using vajh::test::runTool;

// The running program and its store: the day's backup at start, and no restore or move-in under it.
class RunningProgramTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsRestoreAwayWhileItRuns()
    {
        QTemporaryDir dir;
        const QStringList day{"VAJH_NOW=2026-12-13T08:00:00"};
        QCOMPARE(runTool(dir.path(), {"demo"}, day).exitCode, 0);
        // The backup command prints the path of the copy it made; it is restored later.
        const QString copy = runTool(dir.path(), {"backup"}, day).out.trimmed();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("VAJH_NOW", "2026-12-13T08:05:00");
        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(dir.path());
        program.start(QStringLiteral(VAJH_PROGRAM), {});
        QVERIFY(program.waitForStarted());
        const QString daily = dir.filePath("backups/kelbor-1405-09-22.db");
        // The day's backup appearing shows the program has started and holds the store.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(daily), 20000);

        auto refused = runTool(dir.path(), {"restore", copy}, day);
        QCOMPARE(refused.exitCode, 1);
        // The refusal must name the store file.
        QVERIFY2(refused.err.contains("kelbor.db"), qPrintable(refused.err));
        // A replacing move-in is refused under the running program as well.
        QCOMPARE(runTool(dir.path(), {"import-mdb", "--replace", dir.filePath("kelbor.mdb")}, day).exitCode, 1);

        // A program that died leaves its mark stale; restore takes it over.
        program.kill();
        program.waitForFinished();
        auto restored = runTool(dir.path(), {"restore", copy}, day);
        QCOMPARE(restored.exitCode, 0);
        QCOMPARE(QDir(dir.filePath("backups")).entryList({"kelbor-1405-09-22*.db"}, QDir::Files).size(), 3);
    }
};

QTEST_GUILESS_MAIN(RunningProgramTest)
#include "running_program_test.moc"
