#include "support/tool_runner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using vajh::test::runTool;

namespace {
const QStringList kDay{"VAJH_NOW=2026-12-13T09:15:00"};
}

// demo, backup, restore and import-mdb, run as a user runs them.
class MoveInVerbsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void demoThenBackupThenRestore()
    {
        QTemporaryDir dir;
        auto demo = runTool(dir.path(), {"demo"}, kDay);
        QCOMPARE(demo.exitCode, 0);
        QVERIFY(demo.out.contains("agency code 2143"));
        auto again = runTool(dir.path(), {"demo"}, kDay);
        QCOMPARE(again.exitCode, 1);
        QVERIFY(!again.err.isEmpty());

        auto backup = runTool(dir.path(), {"backup"}, kDay);
        QCOMPARE(backup.exitCode, 0);
        const QString copy = backup.out.trimmed();
        QCOMPARE(QFileInfo(copy).fileName(), QStringLiteral("kelbor-1405-09-22-091500.db"));
        const QString before = runTool(dir.path(), {"query", "list_tarh"}).out;

        // The store is lost and made anew; the backup brings the agency back.
        QFile::remove(dir.filePath("kelbor.db"));
        QCOMPARE(runTool(dir.path(), {"init"}, kDay).exitCode, 0);
        QVERIFY(runTool(dir.path(), {"query", "list_tarh"}).out != before);
        auto restore = runTool(dir.path(), {"restore", copy}, {"VAJH_NOW=2026-12-13T09:20:00"});
        QCOMPARE(restore.exitCode, 0);
        QVERIFY(restore.out.contains("kelbor-1405-09-22-092000.db"));
        QCOMPARE(runTool(dir.path(), {"query", "list_tarh"}).out, before);

        QFile junk(dir.filePath("junk.db"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("junk");
        junk.close();
        QCOMPARE(runTool(dir.path(), {"restore", junk.fileName()}).exitCode, 1);
        QCOMPARE(runTool(dir.path(), {"query", "list_tarh"}).out, before);
        QCOMPARE(runTool(dir.path(), {"restore"}).exitCode, 2);
    }

    // A clerk's working folder under a Persian user name (C:\Users\علی\Documents\vajh on
    // Windows): the store, its copies, a transfer file and the old database are all reached
    // through file names the Windows code page cannot spell.
    void aStoreInAFolderWithPersianLetters()
    {
        QTemporaryDir top;
        const QString folder = top.filePath(QStringLiteral("علی/Documents/vajh"));
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(runTool(folder, {"demo"}, kDay).exitCode, 0);
        QVERIFY(QFile::exists(folder + "/kelbor.db"));
        const QString before = runTool(folder, {"query", "list_tarh"}).out;
        QVERIFY(before.count('\n') > 10);
        // The same store named on the command line (on Windows argv's code page cannot spell it).
        QCOMPARE(runTool(top.path(), {"--store", folder, "query", "list_tarh"}).out, before);

        const auto backup = runTool(folder, {"backup"}, kDay);
        QCOMPARE(backup.exitCode, 0);
        QVERIFY(QFile::exists(backup.out.trimmed()));
        QCOMPARE(runTool(folder, {"restore", backup.out.trimmed()}, {"VAJH_NOW=2026-12-13T09:20:00"}).exitCode, 0);
        QCOMPARE(runTool(folder, {"query", "list_tarh"}).out, before);

        const QString out = folder + QStringLiteral("/ارسال");
        QVERIFY(QDir().mkpath(out));
        const auto exported = runTool(folder, {"export-request", out, "--agency", "2143", "--number", "1"}, kDay);
        QCOMPARE(exported.exitCode, 0);
        QCOMPARE(QDir(out).entryList(QDir::Files).size(), 1);

        const QString sample = QStringLiteral(VAJH_JET4_FIXTURES "/testUnicodeCompV2003.mdb");
        if (QFile::exists(sample)) {
            // Opened and read (it is no file of the old program's), not "not a Jet file".
            const QString fresh = top.filePath(QStringLiteral("علی/Documents/قدیمی"));
            QVERIFY(QDir().mkpath(fresh));
            QVERIFY(QFile::copy(sample, fresh + "/کلبر.mdb"));
            const auto foreign = runTool(fresh, {"import-mdb", fresh + "/کلبر.mdb"});
            QCOMPARE(foreign.exitCode, 1);
            QVERIFY2(foreign.err.contains("list_manb"), qPrintable(foreign.err));
        }
    }

    void importMdbRefusals()
    {
        QTemporaryDir dir;
        QCOMPARE(runTool(dir.path(), {"import-mdb"}).exitCode, 2);
        auto missing = runTool(dir.path(), {"import-mdb", dir.filePath("kelbor.mdb")});
        QCOMPARE(missing.exitCode, 1);
        QVERIFY(missing.err.contains("kelbor.mdb"));
        const QString sample = QStringLiteral(VAJH_JET4_FIXTURES "/testUnicodeCompV2003.mdb");
        if (QFile::exists(sample)) {
            // A Jet file, but not the old program's: nothing of it is the agency's data.
            auto foreign = runTool(dir.path(), {"import-mdb", sample});
            QCOMPARE(foreign.exitCode, 1);
            QVERIFY(foreign.err.contains("list_manb"));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }

    // A Jet file on which the reader library crashes (one byte of a sample changed) is read in a
    // process of its own: the move-in ends with a Persian message and makes nothing.
    void importMdbSurvivesTheReaderCrashing()
    {
        const QString sample = qEnvironmentVariable("VAJH_JET4_FIXTURES", VAJH_JET4_FIXTURES) + "/testUnicodeCompV2003.mdb";
        QFile source(sample);
        if (!source.open(QIODevice::ReadOnly))
            QSKIP("the Jet 4 sample files are not beside the clone (../shared/fixtures/jet4)");
        QByteArray bytes = source.readAll();
        bytes[217143] = '\x9b';
        QTemporaryDir dir;
        QTemporaryDir old;
        QFile damaged(old.filePath("kelbor.mdb"));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(bytes);
        damaged.close();
        const auto run = runTool(dir.path(), {"import-mdb", damaged.fileName()});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("kelbor.mdb"), qPrintable(run.err));
#ifndef Q_OS_WIN // the Windows build of the library reads past that byte and refuses the file instead
        QVERIFY2(run.err.contains("از کار افتاد"), qPrintable(run.err));
#endif
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }
};

QTEST_GUILESS_MAIN(MoveInVerbsTest)
#include "movein_verbs_test.moc"
