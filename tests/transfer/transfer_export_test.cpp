/*
 * Tests the two export routines against a scratch store: each case fills a test::TestStore, binds
 * a Dataset to a table, and calls exportAbsorption or exportRequest with a ScriptedMessages that
 * records every message shown and a TransferRandom. A successful file is decrypted with
 * test::plainOf and compared byte for byte with encodeTransferText of the expected lines, so field
 * order, separators and digit conversion are checked together. Refused cases instead check the
 * single error message, that the folder is unchanged, that the Dataset was never opened, and that
 * no random draw was used, by comparing the next draw with a fresh TransferRandom's first.
 */
#include "data/services/messages.h"
#include "data/store/dataset.h"
#include "data/store/store_schema.h"
#include "support/test_store.h"
#include "support/transfer_read_back.h"
#include "transfer/transfer_cipher.h"
#include "transfer/transfer_export.h"
#include "transfer/transfer_random.h"
#include "transfer/transfer_text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vajh;

namespace {

QString persian(const char16_t *text)
{
    return QString::fromUtf16(text);
}

} // namespace

class TransferExportTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Seven fields per project in the register's order; a title holding the Arabic comma reads as
    // one field more; amounts as plain digits with "-" for negatives, null as an empty field.
    void absorptionFile_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QStringList>("order");
        // Sorted as text, "10" comes before "9" because '1' < '9'.
        QTest::newRow("by project number, as text") << QStringLiteral("cod_tarh") << QStringList {"10", "9"};
        // Row 9 has source 1 and row 10 has source 3, so the order flips.
        QTest::newRow("by credit source") << QStringLiteral("Cod_manb") << QStringList {"9", "10"};
    }
    void absorptionFile()
    {
        QFETCH(QString, sort);
        QFETCH(QStringList, order);
        test::TestStore store;
        // No takhsis is given, so that field is null and the expected line has an empty field
        // between 1500000 and -25.
        store.insert(QStringLiteral("list_tarh"),
                     {{"cod_tarh", "10"}, {"onvan_tarh", persian(u"پل، جاده ی ۱۲")}, {"Cod_manb", 3},
                      {"onvan_manb", persian(u"منبع")}, {"atbar", 1500000}, {"jazb", -25}});
        // The title's surrounding spaces must survive, and an 18-digit jazb must be written in
        // full.
        store.insert(QStringLiteral("list_tarh"),
                     {{"cod_tarh", "9"}, {"onvan_tarh", " a "}, {"Cod_manb", 1}, {"onvan_manb", "b"}, {"atbar", 0},
                      {"takhsis", 7}, {"jazb", 999'999'999'999'999'999LL}});
        // The Persian digits in the title stay as they are here; encodeTransferText turns them
        // into ASCII digits for both sides of the comparison.
        const QMap<QString, QString> lines {
            {"10", persian(u"10،پل، جاده ی ۱۲،3،منبع،1500000،،-25")},
            {"9", persian(u"9، a ،1،b،0،7،999999999999999999")},
        };

        Dataset projects;
        projects.setTable(QStringLiteral("list_tarh"));
        projects.setSort(sort);
        QTemporaryDir dir;
        // Only the final .txt name is passed; the plain file is its path with the last character
        // dropped.
        const QString transfer = dir.filePath(QStringLiteral("1234_95_02_20_Time1435_jazb.txt"));
        ScriptedMessages messages;
        TransferRandom random;
        QVERIFY(TransferExport::exportAbsorption(transfer, QStringLiteral("1234"), projects, messages, random));

        // Exactly one message is shown on success, the encrypted notice.
        QCOMPARE(messages.texts(), QStringList {kTransferEncryptedText});
        // The plain .tx file must be gone once the encrypted file exists.
        QVERIFY(!QFile::exists(transfer.chopped(1)));
        // The first line is the agency code, then one line per project in the dataset's sort
        // order.
        QCOMPARE(test::plainOf(transfer), encodeTransferText({QStringLiteral("1234"), lines[order[0]], lines[order[1]]}));
        // Both rows were walked, leaving the dataset on its second record.
        QCOMPARE(projects.recNo(), 2);
    }

    // The lines of one request, each with the header boxes' texts; a line still being edited is
    // written to the store before the file is made.
    void requestFile()
    {
        test::TestStore store;
        const QString table = StoreSchema::requestTableName(1396);
        // Two of the three rows share request number 5, so the filter below keeps A-1 and C-3 and
        // skips B-2.
        for (const auto &[number, project, amount] :
             {std::tuple {5, "A-1", 100}, std::tuple {6, "B-2", 200}, std::tuple {5, "C-3", 300}})
            store.insert(table, {{"sh_darkhast", number}, {"cod_tarh", project}, {"onvan_tarh", persian(u"طرح")},
                                 {"Cod_manb", 4}, {"mablagh_darkhasti", amount}});

        Dataset lines;
        lines.setTable(table);
        lines.open();
        lines.setFilter(QStringLiteral("sh_darkhast = 5"));
        // last() lands on C-3, whose amount is changed without a post, so the export itself has to
        // store it.
        lines.last();
        lines.edit();
        lines.setValue(QStringLiteral("mablagh_darkhasti"), 12345);

        QTemporaryDir dir;
        const QString transfer = dir.filePath(QStringLiteral("1234_95_02_20_Time1435_sh_5_darkhast.txt"));
        ScriptedMessages messages;
        TransferRandom random;
        RequestHeader header;
        header.number = 5;
        header.sourceCode = 4;
        header.sourceTitle = persian(u"منبع");
        // An empty agency code still gives an empty first line.
        QVERIFY(TransferExport::exportRequest(transfer, QString(), lines, header, messages, random));

        // Each line takes its source code, source title and request number from the header, not
        // from the row: the rows have no onvan_manb, yet "منبع" appears.
        QCOMPARE(test::plainOf(transfer), encodeTransferText({QString(), persian(u"A-1،طرح،4،منبع،100،5"),
                                                        persian(u"C-3،طرح،4،منبع،12345،5")}));
        // The pending edit reached the store, not only the file.
        QCOMPARE(store.scalar(QStringLiteral("SELECT mablagh_darkhasti FROM %1 WHERE cod_tarh = 'C-3'").arg(table)).toLongLong(),
                 12345);
    }

    void requestWithoutLines()
    {
        test::TestStore store;
        // The dataset is never opened and no row has number 8, so the file holds the agency line
        // alone.
        Dataset lines;
        lines.setTable(StoreSchema::requestTableName(1396));
        lines.setFilter(QStringLiteral("sh_darkhast = 8"));
        QTemporaryDir dir;
        // An empty request number leaves two underscores in the name, as transferFileName
        // produces.
        const QString transfer = dir.filePath(QStringLiteral("77_sh__darkhast.txt"));
        ScriptedMessages messages;
        TransferRandom random;
        RequestHeader header;
        header.number = 8;
        QVERIFY(TransferExport::exportRequest(transfer, QStringLiteral("77"), lines, header,
                                              messages, random));
        QCOMPARE(test::plainOf(transfer), QByteArray("77\r\n"));
    }

    // The plain file cannot be made: the clerk is told, nothing is encrypted or left behind.
    void plainFileCannotBeWritten()
    {
        test::TestStore store;
        Dataset projects;
        projects.setTable(QStringLiteral("list_tarh"));
        QTemporaryDir dir;
        // The folder "missing" does not exist, so the plain file cannot be created.
        const QString transfer = dir.filePath(QStringLiteral("missing/1234_jazb.txt"));
        ScriptedMessages messages;
        TransferRandom random;
        QVERIFY(!TransferExport::exportAbsorption(transfer, QStringLiteral("1234"), projects, messages, random));
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.first().kind, Messages::Kind::Error);
        // The message names the plain .tx path, in native separators.
        QVERIFY(messages.lastText().contains(QDir::toNativeSeparators(transfer.chopped(1))));
        QVERIFY(QDir(dir.path()).isEmpty());
        // Equal to a fresh generator's first draw, so no salt or IV was drawn and nothing was
        // encrypted.
        QCOMPARE(random.draw(), TransferRandom().draw());
    }

    // Targets refused before anything is written: the message names the path and the reason in
    // Persian, the rows are not walked, and the folder holds what it held before.
    void refusedTargets_data()
    {
        QTest::addColumn<QString>("name"); // under the test folder; "" is an empty box
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty box") << QString() << QStringLiteral("نام فايل خالي است");
        QTest::newRow("one character") << QStringLiteral("@x") << QStringLiteral("نام فايل خالي است");
        QTest::newRow("folder that does not exist") << QStringLiteral("missing/1234_jazb.txt")
                                                   << QStringLiteral("وجود ندارد");
        // "file" is made below as an ordinary file, so it cannot serve as a folder.
        QTest::newRow("folder that is a file") << QStringLiteral("file/1234_jazb.txt") << QStringLiteral("پوشه نيست");
        // The plain name would be "sub.tx", which is made below as a folder.
        QTest::newRow("name of a folder") << QStringLiteral("sub.txt") << QStringLiteral("نام يک پوشه است");
        // 300 letters plus ".txt" is past the 255-byte limit the reason names.
        QTest::newRow("name too long") << QString(300, QLatin1Char('a')) + QStringLiteral(".txt")
                                      << QStringLiteral("بيش از 255 بايت");
    }
    void refusedTargets()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        test::TestStore store;
        store.insert(QStringLiteral("list_tarh"), {{"cod_tarh", "10"}, {"jazb", 5}});
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub.tx")));
        // Snapshot of the folder, hidden entries included, to prove nothing is added or removed.
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        const QString transfer = name.isEmpty() ? QString() : name == QStringLiteral("@x") ? QStringLiteral("x") : dir.filePath(name);

        Dataset projects;
        projects.setTable(QStringLiteral("list_tarh"));
        ScriptedMessages messages;
        TransferRandom random;
        QVERIFY(!TransferExport::exportAbsorption(transfer, QStringLiteral("1234"), projects, messages, random));
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.first().kind, Messages::Kind::Error);
        // The message opens with a fixed heading and the target path as given, in native
        // separators.
        QVERIFY2(messages.lastText().startsWith(QStringLiteral("فايل ساخته نشد:\n") + QDir::toNativeSeparators(transfer)),
                 qPrintable(messages.lastText()));
        QVERIFY2(messages.lastText().contains(reason), qPrintable(messages.lastText()));
        // Never opened, so the rows were not read before the refusal.
        QVERIFY(!projects.isOpen());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
        QCOMPARE(random.draw(), TransferRandom().draw());
    }
};

QTEST_GUILESS_MAIN(TransferExportTest)
#include "transfer_export_test.moc"
