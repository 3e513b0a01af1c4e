/*
 * Runs the built program and its command-line verbs as separate processes, each test in a fresh
 * temporary folder, and checks exit codes, printed text and written files. The single-copy test
 * starts one copy on the offscreen platform and waits for it to create kelbor.db in the working
 * folder. It then starts a second copy in the same folder and expects that copy to end by itself
 * with code 0 while the first keeps running. The agency and snapshot tests go through runTool,
 * which takes the working folder, the arguments and optional environment entries, and returns the
 * exit code and the printed output.
 */
#include "support/tool_runner.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using vajh::test::runTool;

// The program and the agency and snapshot verbs, run as a user runs them.
class AppToolsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aSecondCopyOfTheProgramEnds_data()
    {
        // Each row says whether the second copy gets its own TMPDIR; both rows expect the same
        // outcome.
        QTest::addColumn<bool>("otherTemporaryFolder");
        QTest::newRow("same environment") << false;
        // The guard keys on the store, not on where temporary files go.
        QTest::newRow("other TMPDIR") << true;
    }

    void aSecondCopyOfTheProgramEnds()
    {
        QFETCH(bool, otherTemporaryFolder);
        // dir is the working folder both copies share; otherTemp is used only as the second copy's
        // TMPDIR, in the other-TMPDIR row.
        QTemporaryDir dir;
        QTemporaryDir otherTemp;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Offscreen lets the program build its windows without a display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess first;
        first.setProcessEnvironment(env);
        first.setWorkingDirectory(dir.path());
        first.start(QStringLiteral(VAJH_PROGRAM), {});
        QVERIFY(first.waitForStarted());
        // The store is made once the first copy holds its place.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath("kelbor.db")), 20000);
        QProcess second;
        if (otherTemporaryFolder)
            env.insert("TMPDIR", otherTemp.path());
        second.setProcessEnvironment(env);
        second.setWorkingDirectory(dir.path());
        second.start(QStringLiteral(VAJH_PROGRAM), {});
        // The second copy has to end on its own within 20 seconds; a copy that stayed open fails
        // here.
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // The first copy still running shows that the second one gave way rather than taking its
        // place; the test then ends the first copy itself.
        QCOMPARE(first.state(), QProcess::Running);
        first.kill();
        first.waitForFinished();
    }

    void agencyNamesTheHeader()
    {
        QTemporaryDir dir;
        // The name comes as two arguments here, and the printed header joins them with a blank
        // after the code.
        auto run = runTool(dir.path(), {"agency", "12", "استانداری", "یزد"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out.trimmed(), QString("added ( نام دستگاه : 12 استانداری یزد )"));
        // The same code a second time renames rather than adds, and the agencies query then lists
        // code 12 once.
        run = runTool(dir.path(), {"agency", "12", "استانداری کرمان"});
        QCOMPARE(run.out.trimmed(), QString("renamed ( نام دستگاه : 12 استانداری کرمان )"));
        QCOMPARE(runTool(dir.path(), {"query", "agencies"}).out.count("\t12\t"), 1);
        // A code with no name ends with exit code 2, and a 51-character code ends with exit code
        // 1.
        QCOMPARE(runTool(dir.path(), {"agency", "12"}).exitCode, 2);
        QCOMPARE(runTool(dir.path(), {"agency", QString(51, 'x'), "name"}).exitCode, 1);
    }

    void snapshotDrawsTheBuiltWindows()
    {
        QTemporaryDir dir;
        runTool(dir.path(), {"agency", "12", "استانداری یزد"});
        // snapshot writes one PNG per window into the shots folder inside the working folder; it
        // builds real windows, so it also needs the offscreen platform.
        const auto run = runTool(dir.path(), {"snapshot", "shots", "--code", "12"}, {"QT_QPA_PLATFORM=offscreen"});
        QCOMPARE(run.exitCode, 0);
        for (const char *name : {"TForm2", "TForm1", "TForm4", "TForm8", "TForm11"}) {
            const QImage image(dir.filePath(QStringLiteral("shots/%1.png").arg(name)));
            QVERIFY2(!image.isNull(), name);
        }
        // Only these windows have their sizes checked; the ones in the loop above just have to
        // load as images.
        QCOMPARE(QImage(dir.filePath("shots/TForm2.png")).size(), QSize(400, 450));
        // The absorption register is drawn a second time with its export panel shown.
        QCOMPARE(QImage(dir.filePath("shots/TForm7.png")).size(), QSize(1021, 584));
        QCOMPARE(QImage(dir.filePath("shots/TForm7-export.png")).size(), QSize(1021, 584));
        QCOMPARE(QImage(dir.filePath("shots/TForm10.png")).size(), QSize(349, 479));
    }
};

QTEST_GUILESS_MAIN(AppToolsTest)
#include "app_tools_test.moc"
