/*
 * Checks the byte form of transfer text and the shape of transfer file names. encodeTransferText
 * turns lines into single-byte text, each ending in CR LF, with Persian letters and digits mapped
 * and anything unmappable replaced by '?'. transferFileName builds a path from a folder, agency
 * code, date, time and request number, for request or absorption files.
 */
#include "transfer/transfer_name.h"
#include "transfer/transfer_text.h"

#include <QTest>

using namespace vajh;

class TransferTextTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void encoding_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("bytes");
        // No lines give no bytes at all, not even a lone CR LF.
        QTest::newRow("no lines") << QStringList() << QByteArray();
        // An empty line still ends in CR LF.
        QTest::newRow("empty agency code") << QStringList {QString()} << QByteArray("\r\n");
        QTest::newRow("every line ends in CR LF")
            << QStringList {QStringLiteral("1234"), QStringLiteral("a"), QString()} << QByteArray("1234\r\na\r\n\r\n");
        // Arabic comma 0xA1; Persian yeh as Arabic yeh 0xED; Persian kaf 0x98; pe 0x81; lam 0xE1.
        QTest::newRow("comma, yeh and kaf")
            << QStringList {joinTransferFields({QString::fromUtf16(u"\u06cc"), QString::fromUtf16(u"\u06a9\u067e\u0644")})}
            << QByteArray::fromHex("eda19881e10d0a");
        // Both digit sets become ASCII digits, and the space between them is kept.
        QTest::newRow("Persian and Arabic-Indic digits")
            << QStringList {QString::fromUtf16(u"\u06f1\u06f4\u06f0\u06f5 \u0661\u0669\u0660")} << QByteArray("1405 190\r\n");
        QTest::newRow("zero-width non-joiner kept")
            << QStringList {QString::fromUtf16(u"\u0645\u06cc\u200c\u0634\u0648\u062f")} << QByteArray::fromHex("e3ed9dd4e6cf0d0a");
        // The emoji is two UTF-16 units yet yields a single '?', as does the CJK character.
        QTest::newRow("unrepresentable becomes question mark")
            << QStringList {QString::fromUtf16(u"a\u4e2db\U0001F600c")} << QByteArray("a?b?c\r\n");
    }
    void encoding()
    {
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, bytes);
        // Compared in hex so a mismatch shows the exact bytes.
        QCOMPARE(encodeTransferText(lines).toHex(), bytes.toHex());
    }

    void names_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("expected");
        const int request = int(TransferKind::Request);
        const int absorption = int(TransferKind::Absorption);
        // The slashes in the date become underscores, the time is HHMM with seconds dropped, and
        // the request number sits between "sh_" and "_darkhast".
        QTest::newRow("request") << request << QStringLiteral("D:/out") << QTime(14, 35, 7) << QStringLiteral("17")
                                 << QStringLiteral("D:/out/1234_95_02_20_Time1435_sh_17_darkhast.txt");
        // Absorption names ignore the request number.
        QTest::newRow("absorption") << absorption << QStringLiteral("D:/out") << QTime(14, 35, 7) << QStringLiteral("17")
                                    << QStringLiteral("D:/out/1234_95_02_20_Time1435_jazb.txt");
        // Hour and minute are zero-padded: 9:05 gives Time0905.
        QTest::newRow("single-digit hour") << absorption << QStringLiteral("/srv/x") << QTime(9, 5, 7) << QString()
                                           << QStringLiteral("/srv/x/1234_95_02_20_Time0905_jazb.txt");
        // A folder that already ends in a backslash gets no second separator.
        QTest::newRow("drive root") << request << QStringLiteral("D:\\") << QTime(0, 0) << QStringLiteral("3")
                                    << QStringLiteral("D:\\1234_95_02_20_Time0000_sh_3_darkhast.txt");
        // The root "/" gets no doubled slash.
        QTest::newRow("root folder") << absorption << QStringLiteral("/") << QTime(23, 59) << QString()
                                     << QStringLiteral("/1234_95_02_20_Time2359_jazb.txt");
        QTest::newRow("request without lines") << request << QStringLiteral("/srv/x") << QTime(14, 35) << QString()
                                               << QStringLiteral("/srv/x/1234_95_02_20_Time1435_sh__darkhast.txt");
    }
    void names()
    {
        QFETCH(int, kind);
        QFETCH(QString, folder);
        QFETCH(QTime, time);
        QFETCH(QString, number);
        QFETCH(QString, expected);
        const TransferNameParts parts {folder, QStringLiteral("1234"), QStringLiteral("95/02/20"), time, number};
        QCOMPARE(transferFileName(TransferKind(kind), parts), expected);
    }
};

QTEST_GUILESS_MAIN(TransferTextTest)
#include "transfer_text_test.moc"
