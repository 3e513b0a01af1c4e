#include "support/tool_runner.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace vajh::test;

namespace {

int pixelsOf(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).rgb() == colour.rgb() ? 1 : 0;
    return count;
}

} // namespace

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

    // The guide's pictures: the start window with its real internet check on an address that
    // refuses at once shows «Off Line» in red, where the default picture shows On Line without
    // asking; the request editor is drawn again after F5; the small controls the guide points at
    // carry red callouts, and only on the pictures the guide numbers.
    void theGuidesPictures()
    {
        QTemporaryDir dir;
        QFile settings(QDir(dir.path()).filePath("vajh.ini"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[internet]\naddresses=127.0.0.1:9\n");
        settings.close();
        QCOMPARE(runTool(dir.path(), {"demo"}).exitCode, 0);
        QCOMPARE(runTool(dir.path(), {"snapshot", "online", "--code", "2143"}).exitCode, 0);
        const ToolRun offline = runTool(dir.path(), {"snapshot", "offline", "--code", "2143", "--internet-check"});
        QCOMPARE(offline.exitCode, 0);
        QVERIFY2(offline.out.contains("TForm8-new.png"), qPrintable(offline.out));
        const auto picture = [&](const char *folder, const char *name) {
            return QImage(QDir(dir.path()).filePath(QStringLiteral("%1/%2").arg(folder, name)));
        };
        const QColor offLineRed(255, 0, 0);
#ifndef Q_OS_WIN // there Windows' own word that the internet is reachable is taken before any address is tried
        QVERIFY(pixelsOf(picture("offline", "TForm2.png"), offLineRed) > 0);
#endif
        QCOMPARE(pixelsOf(picture("online", "TForm2.png"), offLineRed), 0);

        const QImage editor = picture("offline", "TForm8.png");
        const QImage afterNew = picture("offline", "TForm8-new.png");
        QVERIFY(!afterNew.isNull());
        QVERIFY(editor != afterNew);
        const QColor callout(220, 0, 0);
        QVERIFY(pixelsOf(editor, callout) > 0);
        QVERIFY(pixelsOf(picture("offline", "TForm8-export.png"), callout) > 0);
        QVERIFY(pixelsOf(picture("offline", "Tform6.png"), callout) > 0);
        QCOMPARE(pixelsOf(afterNew, callout), 0);
        QCOMPARE(pixelsOf(picture("offline", "TForm1.png"), callout), 0);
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
