/*
 * Checks that vajh-tool refuses with exit code 1 for a refused request and 2 for a misused command
 * line, and leaves guarded files as they were. Each test makes its own temporary folder and runs
 * init or set-access-code to lay down the store kelbor.db and the settings vajh.ini. It then takes
 * digests of the files that must survive, runs the verb and compares the digests afterwards. The
 * transfer file for encrypt is named with one character more than its plain file: writing "t.tx"
 * and encrypting "t.txt" gives an encrypted t.txt that decrypt can read. Each data-driven slot
 * pairs a _data table with the function that fetches its rows.
 */
#include "support/tool_runner.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace vajh::test;

namespace {

// Fixing the clock for verbs whose result depends on the date keeps runs repeatable.
const QString kNow = QStringLiteral("VAJH_NOW=2026-12-12T14:35:07");
// This is the start of the Persian text printed for a refused agency code, and the rows compare
// against this prefix.
const QString kCodeRefused = QStringLiteral("شناسه کاربر نباید");

// Makes a second directory entry for the same file, so a decrypt output given by this name would
// write over a.txt itself.
bool makeHardLink(const QString &existing, const QString &link)
{
#ifdef Q_OS_WIN
    // CreateHardLinkW takes the new name first and the existing file second, the reverse of POSIX
    // link, and returns nonzero on success.
    return CreateHardLinkW(reinterpret_cast<const wchar_t *>(link.utf16()),
                           reinterpret_cast<const wchar_t *>(existing.utf16()), nullptr);
#else
    return ::link(qPrintable(existing), qPrintable(link)) == 0;
#endif
}

} // namespace

// vajh-tool says "done" only when it is done, and refuses what would lose or misplace data.
class ToolRefusalsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void setAccessCodeChecksTheSettingsWereWritten()
    {
        QTemporaryDir dir;
        QCOMPARE(runTool(dir.path(), {"set-access-code", "1111"}).exitCode, 0);
        const QString ini = dir.filePath("vajh.ini");
#ifndef Q_OS_WIN // Windows has no owner and group bits: the file takes the access list of its folder.
        // Among the bits this mask keeps, only owner read and write may be set once the access
        // code is stored.
        QCOMPARE(QFile::permissions(ini) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
        // The file must still give this digest after the refused write below.
        const QByteArray before = fileDigest(ini);

        // Root keeps the file and the folder; the tool runs without privileges.
        QVERIFY(QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadOther
                                               | (runsPrivileged() ? QFileDevice::WriteOwner : QFileDevice::Permissions())));
        // The folder gives read and search to everyone but write to no one, so the tool can
        // neither rewrite vajh.ini in place nor put a new file beside it. Owner write stays only
        // when the test itself runs privileged, because the tool is then started without
        // privileges.
        const auto folder = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser | QFileDevice::ExeUser
                          | QFileDevice::ReadOther | QFileDevice::ExeOther;
        QVERIFY(QFile::setPermissions(dir.path(), folder | (runsPrivileged() ? QFileDevice::WriteOwner : QFileDevice::Permissions())));
        const ToolRun refused = runToolUnprivileged(dir.path(), {"set-access-code", "2222"});
        // Write permission is given back before any check, because a failing QCOMPARE returns at
        // once and QTemporaryDir could not otherwise remove the folder's contents.
        QFile::setPermissions(dir.path(), folder | QFileDevice::WriteOwner | QFileDevice::WriteUser);
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains("نوشته نشد"), qPrintable(refused.err));
        // A tool that could not write must not claim the code was changed, and the settings must
        // keep their digest.
        QVERIFY(!refused.out.contains("changed"));
        QCOMPARE(fileDigest(ini), before);
    }

    // A clock fixed by VAJH_NOW that cannot be read is refused by name before any verb runs, never
    // passed over for the real date.
    void anUnreadableFixedClockIsRefused_data()
    {
        QTest::addColumn<QString>("now");
        QTest::newRow("a word") << "yesterday";
        QTest::newRow("a Persian date") << "1405/09/21";
        QTest::newRow("a month past twelve") << "2026-13-01T10:00:00";
    }

    void anUnreadableFixedClockIsRefused()
    {
        QFETCH(QString, now);
        QTemporaryDir dir;
        // init is the verb tried. Because the clock is refused first, the tool must print nothing
        // to standard output, must name VAJH_NOW and the value, and must leave the folder empty.
        const ToolRun run = runTool(dir.path(), {"init"}, {"VAJH_NOW=" + now});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.contains("VAJH_NOW") && run.err.contains(now), qPrintable(run.err));
        QVERIFY(QDir(dir.path()).isEmpty());
        // The same folder then works with a readable clock, which shows the refusal came from the
        // value alone.
        QCOMPARE(runTool(dir.path(), {"today"}, {"VAJH_NOW=2016-05-09T10:00:00"}).exitCode, 0);
    }

    void aRequestWithoutLinesIsAnError_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("export-request") << QStringList{"export-request", "out", "--agency", "1234", "--number", "2"};
        // Both verbs take request 2, which has lines only in the 1395 table while masolin names
        // 1396 as the year.
        QTest::newRow("render letter") << QStringList{"render", "letter", "--number", "2", "--out", "out/letter.pdf"};
    }

    void aRequestWithoutLinesIsAnError()
    {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("out"));
        QCOMPARE(runTool(dir.path(), {"init"}, {kNow}).exitCode, 0);
        // masolin sets the year to 1396. Request 1 has one line in that year's table, and request
        // 2 has one only in 1395.
        execStatements(dir.filePath("kelbor.db"),
             {"INSERT INTO masolin (sal) VALUES (1396)",
              "INSERT INTO darkhast_vajh_1396 (sh_darkhast, cod_tarh, mablagh_darkhasti) VALUES (1, '7', 1000)",
              "INSERT INTO darkhast_vajh_1395 (sh_darkhast, cod_tarh, mablagh_darkhasti) VALUES (2, '7', 1000)"});

        const ToolRun run = runTool(dir.path(), args, {kNow});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("request 2 has no lines in darkhast_vajh_1396"), qPrintable(run.err));
        // Nothing is left in out, not even a partial file.
        QVERIFY(QDir(dir.filePath("out")).isEmpty());
        // The request that has lines is still made.
        args.replace(args.indexOf("2"), "1");
        QCOMPARE(runTool(dir.path(), args, {kNow}).exitCode, 0);
        QVERIFY(!QDir(dir.filePath("out")).isEmpty());
    }

    void decryptNeverReplacesItsInputOrTheStore_data()
    {
        // Each output names a file that must not be replaced: a.txt under another spelling, a link
        // to it, the store or the settings. FULL is replaced below by the test folder's path.
        QTest::addColumn<QString>("output");
        QTest::newRow("same name") << "a.txt";
        QTest::newRow("dot folder") << "./a.txt";
        QTest::newRow("through a folder and back") << "sub/../a.txt";
        QTest::newRow("full path") << "FULL/a.txt";
#ifndef Q_OS_WIN // QFile::link makes a shell shortcut there, not a link the file system follows
        QTest::newRow("symbolic link") << "link.txt";
#endif
        QTest::newRow("hard link") << "hard.txt";
        QTest::newRow("the store") << "kelbor.db";
        QTest::newRow("the settings") << "vajh.ini";
    }

    void decryptNeverReplacesItsInputOrTheStore()
    {
        QFETCH(QString, output);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        QCOMPARE(runTool(dir.path(), {"set-access-code", "1111"}).exitCode, 0);
        QCOMPARE(runTool(dir.path(), {"init"}).exitCode, 0);
        // a.tx is the plain file that encrypting a.txt reads and removes.
        writeFile(dir.filePath("a.tx"), "1234\r\n");
        QCOMPARE(runTool(dir.path(), {"encrypt", "a.txt"}).exitCode, 0);
#ifndef Q_OS_WIN
        QVERIFY(QFile::link(dir.filePath("a.txt"), dir.filePath("link.txt")));
#endif
        // The links are made after encrypt, so they point at the transfer file.
        QVERIFY(makeHardLink(dir.filePath("a.txt"), dir.filePath("hard.txt")));
        output.replace("FULL", dir.path());
        // These three files must give the same digests after the refused decrypt.
        const QStringList guarded {dir.filePath("a.txt"), dir.filePath("kelbor.db"), dir.filePath("vajh.ini")};
        QList<QByteArray> before;
        for (const QString &file : guarded)
            before.append(fileDigest(file));

        const ToolRun run = runTool(dir.path(), {"decrypt", "a.txt", output});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(!run.err.isEmpty());
        for (int i = 0; i < guarded.size(); ++i)
            QCOMPARE(fileDigest(guarded.at(i)), before.at(i));
        // The same input decrypts once the output is a new name, which shows the refusal came from
        // the output alone.
        QCOMPARE(runTool(dir.path(), {"decrypt", "./a.txt", "plain.txt"}).exitCode, 0);
    }

    void encryptNeverRemovesOrReplacesTheStoreOrSettings_data()
    {
        // Dropping the last character of each name gives the store or the settings as the plain
        // file that encrypt would remove. The last row instead names the store itself as the
        // transfer file to write.
        QTest::addColumn<QString>("transfer");
        QTest::newRow("plain file is the store") << "kelbor.dbX";
        // This spelling still resolves to the store once the last character is dropped.
        QTest::newRow("plain file is the store, other spelling") << "./sub/../kelbor.dbX";
        QTest::newRow("plain file is the settings") << "vajh.iniX";
        QTest::newRow("transfer file is the store") << "kelbor.db";
    }

    void encryptNeverRemovesOrReplacesTheStoreOrSettings()
    {
        QFETCH(QString, transfer);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        QCOMPARE(runTool(dir.path(), {"set-access-code", "1111"}).exitCode, 0);
        QCOMPARE(runTool(dir.path(), {"init"}).exitCode, 0);
        // kelbor.d gives the last row a plain file to read, so the refusal there is about writing
        // over kelbor.db and not about a missing input.
        writeFile(dir.filePath("kelbor.d"), "1234\r\n");
        const QByteArray store = fileDigest(dir.filePath("kelbor.db"));
        const QByteArray settings = fileDigest(dir.filePath("vajh.ini"));

        const ToolRun run = runTool(dir.path(), {"encrypt", transfer});
        QCOMPARE(run.exitCode, 1);
        // Refusals that concern the store and settings say "never", and both files keep their
        // digests.
        QVERIFY2(run.err.contains("never"), qPrintable(run.err));
        QCOMPARE(fileDigest(dir.filePath("kelbor.db")), store);
        QCOMPARE(fileDigest(dir.filePath("vajh.ini")), settings);
    }

    // Every verb that writes a file it is given refuses the files kept beside the store: the
    // engine's journals (a backup written over the log broke every reader), the program's mark and
    // lock (a decrypted file in the mark's place dropped it), the side files of a build, move-in,
    // restore or copy, and the settings, also when they do not exist yet.
    void writingVerbsLeaveTheFilesBesideTheStoreAlone_data()
    {
        // Each row holds the verb's arguments up to the output name, and the target that is
        // appended as that name.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("target");
        const QStringList decrypt{"decrypt", "t.txt"};
        QTest::newRow("decrypt into the mark") << decrypt << "kelbor.db.in-use";
        QTest::newRow("decrypt into the lock") << decrypt << "kelbor.db.lock";
        QTest::newRow("decrypt into the journal") << decrypt << "kelbor.db-journal";
        QTest::newRow("decrypt into settings not made yet") << decrypt << "vajh.ini";
        QTest::newRow("decrypt into a build's side file") << decrypt << "kelbor.db.new-5-0a0a0a0a";
        QTest::newRow("backup over the log") << QStringList{"backup"} << "kelbor.db-wal";
        // Another spelling of the log's path must be caught too, so the check cannot compare names
        // only as written.
        QTest::newRow("backup over the log, another spelling") << QStringList{"backup"} << "sub/../kelbor.db-wal";
        QTest::newRow("backup over the settings") << QStringList{"backup"} << "vajh.ini";
        QTest::newRow("backup over a restore's copy") << QStringList{"backup"} << "kelbor.db.restore-5-0b";
        QTest::newRow("render over the shared memory") << QStringList{"render", "sources", "--out"} << "kelbor.db-shm";
        QTest::newRow("render over the settings") << QStringList{"render", "sources", "--out"} << "vajh.ini";
        // encrypt writes its argument and removes the file with the last character dropped, which
        // here is kelbor.db-wal, written below.
        QTest::newRow("encrypt the log") << QStringList{"encrypt"} << "kelbor.db-walX";
        QTest::newRow("copy-store into the mark") << QStringList{"copy-store", "--to", "sqlite", "--file"} << "kelbor.db.in-use";
        QTest::newRow("copy-store into a move-in's side file")
            << QStringList{"copy-store", "--to", "sqlite", "--file"} << "kelbor.db.import-5-0c";
    }

    void writingVerbsLeaveTheFilesBesideTheStoreAlone()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, target);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        QCOMPARE(runTool(dir.path(), {"init"}, {kNow}).exitCode, 0);
        // Only the decrypt row that targets vajh.ini skips set-access-code, so that row writes
        // toward a settings file that does not exist yet. Every other row has the access code set.
        if (!target.startsWith("vajh.ini") || args.first() != "decrypt")
            QCOMPARE(runTool(dir.path(), {"set-access-code", "1111"}).exitCode, 0);
        // This makes t.txt the transfer file that the decrypt rows read.
        writeFile(dir.filePath("t.tx"), "1234\r\n");
        QCOMPARE(runTool(dir.path(), {"encrypt", "t.txt"}).exitCode, 0);
        if (args.first() == "encrypt")
            writeFile(dir.filePath("kelbor.db-wal"), "1234\r\n"); // a plain file named as the store's log
        // Files that were never made are digested too, and each must give the same digest after
        // the refused run as before.
        const QStringList guarded{"kelbor.db", "vajh.ini", "kelbor.db-wal", "kelbor.db-shm", "kelbor.db-journal",
                                  "kelbor.db.in-use", "kelbor.db.lock", "kelbor.db.new-5-0a0a0a0a",
                                  "kelbor.db.restore-5-0b", "kelbor.db.import-5-0c"};
        QList<QByteArray> before;
        for (const QString &name : guarded)
            before.append(fileDigest(dir.filePath(name)));

        // The target becomes the last argument, for example render sources --out kelbor.db-shm.
        const ToolRun run = runTool(dir.path(), args + QStringList{target}, {kNow});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("never"), qPrintable(run.err));
        for (qsizetype i = 0; i < guarded.size(); ++i)
            QVERIFY2(fileDigest(dir.filePath(guarded.at(i))) == before.at(i), qPrintable(guarded.at(i)));
    }

    void unusableAgencyCodesAreRefused_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        // A missing code has its own text, different from kCodeRefused.
        const QString empty = QStringLiteral("لطفا شناسه کاربر را وارد کنيد");
        // Exports start their file names with the agency code, so codes that would carry a path
        // part or blanks into those names are refused.
        QTest::newRow("parent folder") << "../12" << kCodeRefused;
        QTest::newRow("slash") << "12/3" << kCodeRefused;
        QTest::newRow("backslash") << "12\\3" << kCodeRefused;
        QTest::newRow("leading blank") << " 12" << kCodeRefused;
        QTest::newRow("trailing blank") << "12 " << kCodeRefused;
        QTest::newRow("tab inside") << "1\t2" << kCodeRefused;
        QTest::newRow("newline") << "12\n" << kCodeRefused;
        // Given but empty, as the start window refuses it: a file named "_95_…" never starts with no agency.
        QTest::newRow("empty") << "" << empty;
        QTest::newRow("blanks only") << "  " << empty;
    }

    void unusableAgencyCodesAreRefused()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("out"));
        // The agency verb takes a code of blanks for a missing one and says so as a misuse.
        const ToolRun agency = runTool(dir.path(), {"agency", code, "یزد"});
        QCOMPARE(agency.exitCode, 2);
        // The agency verb counts an empty or blanks-only code as missing and reports its usage
        // text instead of the refusal.
        QVERIFY2(agency.err.contains(code.trimmed().isEmpty() ? "agency needs a code and a name" : message), qPrintable(agency.err));
        // A refused agency call must not create the store.
        QVERIFY(!QFile::exists(dir.filePath("kelbor.db")));

        QCOMPARE(runTool(dir.path(), {"init"}).exitCode, 0);
        // Each verb that puts the code in a file name must refuse it the same way, with exit 2,
        // before writing anything.
        for (const QStringList &args : {QStringList{"export-absorption", "out", "--agency", code},
                                        QStringList{"export-request", "out", "--agency", code, "--number", "1"},
                                        QStringList{"render", "sources", "--agency", code, "--out", "out/s.pdf"}}) {
            const ToolRun run = runTool(dir.path(), args);
            QCOMPARE(run.exitCode, 2);
            QVERIFY2(run.err.contains(message), qPrintable(run.err));
        }
        // Only the store from init and the empty out folder remain, so neither settings nor output
        // were written. entryList sorts by name by default.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"kelbor.db", "out"}));
        QVERIFY(QDir(dir.filePath("out")).isEmpty());
    }

    void querySortTakesWhatTheEngineSorts_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<int>("exitCode");
        // Column names separated by ';' are accepted, with blanks around them trimmed. A name
        // followed by a direction word is refused.
        QTest::newRow("one column") << "cod_tarh" << 0;
        QTest::newRow("two columns") << "Cod_manb;cod_tarh" << 0;
        QTest::newRow("blanks around names") << " Cod_manb ; cod_tarh " << 0;
        QTest::newRow("descending") << "cod_tarh desc" << 1;
        QTest::newRow("ascending word") << "cod_tarh asc" << 1;
        QTest::newRow("second part with a word") << "Cod_manb;cod_tarh desc" << 1;
    }

    void querySortTakesWhatTheEngineSorts()
    {
        QFETCH(QString, sort);
        QFETCH(int, exitCode);
        QTemporaryDir dir;
        QCOMPARE(runTool(dir.path(), {"init"}).exitCode, 0);
        const ToolRun run = runTool(dir.path(), {"query", "list_tarh", "--sort", sort});
        QCOMPARE(run.exitCode, exitCode);
        // A refused order prints only its reason, on standard error.
        if (exitCode != 0) {
            QVERIFY2(run.err.contains("is not a sort order"), qPrintable(run.err));
            QVERIFY(run.out.isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(ToolRefusalsTest)
#include "tool_refusals_test.moc"
