/*
 * Runs the command-line tool as a separate process through test::runTool, which takes a working
 * folder, arguments and extra environment entries, and returns the exit code and the captured
 * output streams. Export cases fill a test::TestStore in that folder, pin the tool's clock with
 * kNow, and decrypt the file it writes with plainOf to compare with encodeTransferText. Failure
 * cases check the exit code, that stderr is not empty, and that no transfer file is left.
 */
#include "data/services/persian_date.h"
#include "requests/amount_in_words.h"
#include "support/test_store.h"
#include "support/tool_runner.h"
#include "support/transfer_read_back.h"
#include "transfer/transfer_cipher.h"
#include "transfer/transfer_text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vajh;
using test::plainOf;
using test::readAll;
using test::runTool;

namespace {

// Pins the tool's clock, so names carry Time0905; the seconds do not appear.
const QString kNow = QStringLiteral("VAJH_NOW=2026-12-12T09:05:07");

QString namePrefix(const QString &folder)
{
    // The Persian form of the pinned date, with slashes turned into underscores as in the file
    // names.
    return folder + QStringLiteral("/1234_") + PersianDate::printNormal(QDate(2026, 12, 12)).replace(QLatin1Char('/'), QLatin1Char('_'))
         + QStringLiteral("_Time0905");
}

} // namespace

class TransferToolTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each run of the tool is a fresh process: its first file carries the same salt and IV as the
    // first file of any other run, its second file the next draws.
    void encryptAcrossRuns()
    {
        // Filled as run 0 a, run 0 b, run 1 a, run 1 b, hence the indexes compared below.
        QList<QByteArray> headers;
        for (int run = 0; run < 2; ++run) {
            QTemporaryDir dir;
            // Plain inputs are .tx files; the tool is given the .txt names and reads each .tx
            // beside it.
            for (const char *name : {"a.tx", "b.tx"})
                test::writeFile(dir.filePath(QString::fromLatin1(name)), "1234\r\n");
            const test::ToolRun result = runTool(dir.path(), {QStringLiteral("encrypt"), QStringLiteral("a.txt"), QStringLiteral("b.txt")});
            QCOMPARE(result.exitCode, 0);
            // One encrypted notice per file.
            QCOMPARE(result.out.count(kTransferEncryptedText), 2);
            headers << readAll(dir.filePath(QStringLiteral("a.txt"))).left(kTransferHeaderSize)
                    << readAll(dir.filePath(QStringLiteral("b.txt"))).left(kTransferHeaderSize);
            QCOMPARE(plainOf(dir.filePath(QStringLiteral("b.txt"))), QByteArray("1234\r\n"));
        }
        // Both runs' first files share a header, and so do their second files, while the first and
        // second differ.
        QCOMPARE(headers[2].toHex(), headers[0].toHex());
        QCOMPARE(headers[3].toHex(), headers[1].toHex());
        QVERIFY(headers[1] != headers[0]);
    }

    void words()
    {
        QTemporaryDir dir;
        const test::ToolRun result = runTool(dir.path(), {QStringLiteral("words"), QStringLiteral("1001")});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, AmountInWords(1001) + QLatin1Char('\n'));
        // A non-numeric amount ends with exit code 2, the code the export cases use for bad
        // arguments.
        QCOMPARE(runTool(dir.path(), {QStringLiteral("words"), QStringLiteral("12a")}).exitCode, 2);
    }

    // The lines of request 5 of the year masolin names, header fields from its first line.
    void exportRequest()
    {
        test::TestStore store;
        // The single masolin row gives the year 1396, which selects the table darkhast_vajh_1396.
        store.insert(QStringLiteral("masolin"), {{"sal", 1396}});
        for (const auto &[number, project] : {std::pair {5, "A"}, std::pair {6, "B"}, std::pair {5, "C"}})
            store.insert(QStringLiteral("darkhast_vajh_1396"),
                         {{"sh_darkhast", number}, {"cod_tarh", project}, {"onvan_tarh", "t"}, {"Cod_manb", 4},
                          {"onvan_manb", "s"}, {"mablagh_darkhasti", -70}});
        // The output folder is given relative to the working folder, so the printed path is
        // relative too.
        QVERIFY(QDir(store.folder()).mkdir(QStringLiteral("out")));

        const test::ToolRun result = runTool(store.folder(),
                                             {QStringLiteral("export-request"), QStringLiteral("out"), QStringLiteral("--agency"),
                                              QStringLiteral("1234"), QStringLiteral("--number"), QStringLiteral("5")},
                                             {kNow});
        QCOMPARE(result.exitCode, 0);
        const QString transfer = namePrefix(QStringLiteral("out")) + QStringLiteral("_sh_5_darkhast.txt");
        // Standard output is the file path, then the encrypted notice, one per line.
        QCOMPARE(result.out, transfer + QLatin1Char('\n') + kTransferEncryptedText + QLatin1Char('\n'));
        // Only rows A and C carry request number 5; the negative amount is written as -70.
        QCOMPARE(plainOf(QDir(store.folder()).filePath(transfer)),
                 encodeTransferText({QStringLiteral("1234"), joinTransferFields({"A", "t", "4", "s", "-70", "5"}),
                                     joinTransferFields({"C", "t", "4", "s", "-70", "5"})}));
    }

    void exportAbsorption()
    {
        test::TestStore store;
        // Fields missing from a row come out empty: 10 has no atbar, 9 has no jazb.
        store.insert(QStringLiteral("list_tarh"), {{"cod_tarh", "10"}, {"Cod_manb", 2}, {"jazb", 5}});
        store.insert(QStringLiteral("list_tarh"), {{"cod_tarh", "9"}, {"Cod_manb", 1}, {"atbar", 3}});
        const test::ToolRun result = runTool(store.folder(),
                                             {QStringLiteral("export-absorption"), store.folder(), QStringLiteral("--agency"),
                                              QStringLiteral("1234"), QStringLiteral("--sort"), QStringLiteral("Cod_manb")},
                                             {kNow});
        QCOMPARE(result.exitCode, 0);
        const QString transfer = namePrefix(store.folder()) + QStringLiteral("_jazb.txt");
        // The folder was given as an absolute path, so the first output line is the full path.
        QCOMPARE(result.out.section(QLatin1Char('\n'), 0, 0), transfer);
        QCOMPARE(plainOf(transfer), encodeTransferText({QStringLiteral("1234"), joinTransferFields({"9", "", "1", "", "3", "", ""}),
                                                        joinTransferFields({"10", "", "2", "", "", "", "5"})}));
    }

    void exportFailures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        const QStringList request {QStringLiteral("export-request"), QStringLiteral("--agency"), QStringLiteral("1234"),
                                   QStringLiteral("--number"), QStringLiteral("5")};
        // No masolin row means no fiscal year, a failure at run time, so exit code 1.
        QTest::newRow("no fiscal year") << (request + QStringList {QStringLiteral(".")}) << 1;
        QTest::newRow("folder missing") << QStringList {QStringLiteral("export-absorption"), QStringLiteral("nowhere"),
                                                        QStringLiteral("--agency"), QStringLiteral("1")}
                                        << 1;
        // A missing or disallowed argument is refused with exit code 2.
        QTest::newRow("no agency") << QStringList {QStringLiteral("export-absorption"), QStringLiteral(".")} << 2;
        QTest::newRow("unknown sort") << QStringList {QStringLiteral("export-absorption"), QStringLiteral("."),
                                                      QStringLiteral("--agency"), QStringLiteral("1"),
                                                      QStringLiteral("--sort"), QStringLiteral("jazb")}
                                      << 2;
    }
    // Refusals and failures end non-zero and leave no file behind.
    void exportFailures()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        test::TestStore store;
        const test::ToolRun result = runTool(store.folder(), args, {kNow});
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY(!result.err.isEmpty());
        // "*.tx*" matches both plain .tx and encrypted .txt files.
        QVERIFY(QDir(store.folder()).entryList({QStringLiteral("*.tx*")}, QDir::Files).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TransferToolTest)
#include "transfer_tool_test.moc"
