#include "support/tool_runner.h"
#include "transfer/transfer_cipher.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace vajh::test;

namespace {

QByteArray everyByte(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 % 256);
    return bytes;
}

} // namespace

// encrypt, decrypt and the two exports, run as support runs them, each in its own folder.
class TransferVerbsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The plain file goes into the transfer file and away; decrypt gives its bytes back.
    void encryptThenDecryptGivesTheBytesBack_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::newRow("one line") << QByteArray("1234\r\n");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one block") << everyByte(8);
        QTest::newRow("every byte value, several pieces") << everyByte(8195);
    }

    void encryptThenDecryptGivesTheBytesBack()
    {
        QFETCH(QByteArray, plain);
        QTemporaryDir dir;
        writeFile(dir.filePath("a.tx"), plain);

        const ToolRun encrypt = runTool(dir.path(), {"encrypt", "a.txt"});
        QCOMPARE(encrypt.exitCode, 0);
        QCOMPARE(encrypt.out, "a.txt\n" + vajh::kTransferEncryptedText + "\n");
        QVERIFY(!QFile::exists(dir.filePath("a.tx")));
        QVERIFY(readAll(dir.filePath("a.txt")).size() > plain.size());

        const ToolRun decrypt = runTool(dir.path(), {"decrypt", "a.txt", "plain.bin"});
        QCOMPARE(decrypt.err, QString());
        QCOMPARE(decrypt.exitCode, 0);
        QVERIFY(decrypt.out.isEmpty());
        QCOMPARE(readAll(dir.filePath("plain.bin")), plain);
    }

    // Each file is encrypted in its turn; one that fails does not stop the others, but the run fails.
    // Standard output names only the files made; the one not made is named with its failure.
    void encryptGoesOnPastAFailedFile()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("a.tx"), "1\r\n");
        writeFile(dir.filePath("c.tx"), "3\r\n");
        const ToolRun run = runTool(dir.path(), {"encrypt", "a.txt", "b.txt", "c.txt"});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out.count(vajh::kTransferEncryptedText), 2);
        QCOMPARE(run.out, "a.txt\n" + vajh::kTransferEncryptedText + "\nc.txt\n" + vajh::kTransferEncryptedText + "\n");
        QCOMPARE(run.err, "b.txt: " + vajh::transferFailureText(vajh::test::missingFileText()) + "\n");
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"a.txt", "c.txt"}));
        QCOMPARE(runTool(dir.path(), {"decrypt", "c.txt", "c.plain"}).exitCode, 0);
        QCOMPARE(readAll(dir.filePath("c.plain")), QByteArray("3\r\n"));
    }

    // Both exports name the file they made, then say it was made; the file starts with the agency code.
    void exportsMakeTheFileTheyName_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("name");
        QTest::newRow("absorption") << QStringList{"export-absorption", "out", "--agency", "1234", "--sort", "Cod_manb"}
                                    << "out/1234_05_09_21_Time0905_jazb.txt";
        QTest::newRow("request") << QStringList{"export-request", "out", "--number", "7", "--agency", "1234"}
                                 << "out/1234_05_09_21_Time0905_sh_7_darkhast.txt";
    }

    void exportsMakeTheFileTheyName()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, name);
        const QStringList now {"VAJH_NOW=2026-12-12T09:05:07"};
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("out"));
        QCOMPARE(runTool(dir.path(), {"init"}, now).exitCode, 0);
        execStatements(dir.filePath("kelbor.db"),
                       {"INSERT INTO masolin (sal) VALUES (1396)",
                        "INSERT INTO list_tarh (Cod_manb, cod_tarh, jazb) VALUES (2, '10', 5)",
                        "INSERT INTO darkhast_vajh_1396 (sh_darkhast, cod_tarh, Cod_manb, mablagh_darkhasti) VALUES (7, '10', 2, 90)"});

        const ToolRun run = runTool(dir.path(), args, now);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, name + "\n" + vajh::kTransferEncryptedText + "\n");
        QCOMPARE(QDir(dir.filePath("out")).entryList(QDir::Files), QStringList{QFileInfo(name).fileName()});
        QCOMPARE(runTool(dir.path(), {"decrypt", name, "plain.txt"}).exitCode, 0);
        QVERIFY(readAll(dir.filePath("plain.txt")).startsWith("1234\r\n"));
    }

    // A file that cannot be read as a transfer file fails with its name, and no output is left.
    void decryptFailsWithoutOutput_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "nothing.txt"
                                 << "فایل یا پوشه پیدا نشد. [" + vajh::test::missingFileText() + "]";
        QTest::newRow("shorter than its header") << "short.txt" << "فایل انتقال نیست";
    }

    void decryptFailsWithoutOutput()
    {
        QFETCH(QString, input);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        writeFile(dir.filePath("short.txt"), "abc");
        const ToolRun run = runTool(dir.path(), {"decrypt", input, "plain.bin"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith(input + ": ") && run.err.contains(reason), qPrintable(run.err));
        QVERIFY(!QFile::exists(dir.filePath("plain.bin")));
    }
};

QTEST_GUILESS_MAIN(TransferVerbsTest)
#include "transfer_verbs_test.moc"
