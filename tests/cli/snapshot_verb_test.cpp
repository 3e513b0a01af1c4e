#include "support/tool_runner.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace vajh::test;

// snapshot, run as the guide's picture script runs it, in its own folder.
class SnapshotVerbTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every picture the verb names is written and readable, and nothing else is in the folder.
    void thePicturesAreWrittenAsListed()
    {
        QTemporaryDir dir;
        QCOMPARE(runTool(dir.path(), {"agency", "12", "استانداری یزد"}).exitCode, 0);
        const ToolRun run = runTool(dir.path(), {"snapshot", "shots", "--code", "12"});
        QCOMPARE(run.exitCode, 0);
        QStringList listed;
        for (const QString &line : run.out.split('\n', Qt::SkipEmptyParts)) {
            QCOMPARE(QFileInfo(line).dir().dirName(), QStringLiteral("shots"));
            listed.append(QFileInfo(line).fileName());
            QVERIFY2(!QImage(QDir(dir.path()).filePath(line)).isNull(), qPrintable(line));
        }
        QVERIFY(listed.contains("TForm2.png"));
        QVERIFY(listed.contains("TForm7-export.png"));
        QVERIFY(listed.contains("QuestionBox.png"));
        QVERIFY(listed.contains("FolderChooser.png"));
        listed.sort();
        QCOMPARE(QDir(dir.filePath("shots")).entryList(QDir::Files, QDir::Name), listed);
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("no folder") << QStringList{"snapshot"} << "snapshot needs one folder";
        QTest::newRow("two folders") << QStringList{"snapshot", "a", "b"} << "snapshot needs one folder";
        QTest::newRow("agency code with a path") << QStringList{"snapshot", "shots", "--code", "../12"} << "شناسه کاربر نباید";
    }

    // Refused before anything is made: no store, no folder.
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const ToolRun run = runTool(dir.path(), args);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
        QVERIFY(QDir(dir.path()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(SnapshotVerbTest)
#include "snapshot_verb_test.moc"
