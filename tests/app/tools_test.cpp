/*
 * Runs the tool as its own process in a fresh temporary folder for each test. One test adds and
 * renames an agency, then checks the printed lines, the single query row and the exit codes for
 * bad arguments. The other draws snapshots offscreen and checks the images.
 */
#include "cli/tool_runner.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using vajh::test::runTool;

// The agency and snapshot verbs, run as a user runs them.
class ToolsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void agencyNamesTheHeader()
    {
        QTemporaryDir dir;
        // The name's two words are printed joined by a space after the code.
        auto run = runTool(dir.path(), {"agency", "12", "استانداری", "یزد"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out.trimmed(), QString("added ( نام دستگاه : 12 استانداری یزد )"));
        run = runTool(dir.path(), {"agency", "12", "استانداری کرمان"});
        QCOMPARE(run.out.trimmed(), QString("renamed ( نام دستگاه : 12 استانداری کرمان )"));
        // One row with code 12 shows the second call renamed it rather than adding another.
        QCOMPARE(runTool(dir.path(), {"query", "agencies"}).out.count("\t12\t"), 1);
        QCOMPARE(runTool(dir.path(), {"agency", "12"}).exitCode, 2);
        // A 51-character code exits 1, unlike the missing name's 2.
        QCOMPARE(runTool(dir.path(), {"agency", QString(51, 'x'), "name"}).exitCode, 1);
    }

    void snapshotDrawsTheBuiltWindows()
    {
        QTemporaryDir dir;
        runTool(dir.path(), {"agency", "12", "استانداری یزد"});
        // The offscreen platform lets the windows be drawn without a display.
        const auto run = runTool(dir.path(), {"snapshot", "shots", "--code", "12"}, {"QT_QPA_PLATFORM=offscreen"});
        QCOMPARE(run.exitCode, 0);
        for (const char *name : {"TForm2", "TForm1", "TForm4"}) {
            const QImage image(dir.filePath(QStringLiteral("shots/%1.png").arg(name)));
            QVERIFY2(!image.isNull(), name);
        }
        QCOMPARE(QImage(dir.filePath("shots/TForm2.png")).size(), QSize(400, 450));
        // Windows still to be built are not drawn.
        QVERIFY(!QFile::exists(dir.filePath("shots/TForm8.png")));
    }
};

QTEST_GUILESS_MAIN(ToolsTest)
#include "tools_test.moc"
