/*
 * Checks Utf8Text's UTF-8 to UTF-16 decoding and UTF-16 to UTF-8 encoding against Qt's own
 * conversions. Each test piece is wrapped in filler of every length from 0 to 34 bytes or units,
 * plus several trailing lengths, so the piece falls at every position relative to the converter's
 * blocks. The output buffers have one sentinel slot past the largest possible output, and the
 * tests check that it was not overwritten. Decoding must either give exactly Qt's result or
 * decline malformed input and four-byte characters with a negative size, while encoding replaces
 * lone surrogates with U+FFFD.
 */
#include "data/store/utf8_text.h"

#include <QtTest>

#include <vector>

using namespace vajh;

namespace {

// `bytes` bytes of Persian letters and blanks, so that what follows starts at that byte and the
// characters around it cross block boundaries at every place.
QString filler(int bytes)
{
    // An odd count starts with one blank byte; each later step adds two bytes, so filler(5) is one
    // blank and two letters, 1 + 2 + 2 = 5 bytes.
    QString text = bytes % 2 ? QStringLiteral(" ") : QString();
    for (int i = 0; i < bytes / 2; ++i)
        text += i % 4 == 3 ? QStringLiteral("  ") : QStringLiteral("ب");
    return text;
}

QByteArray fillerUtf8(int bytes)
{
    return filler(bytes).toUtf8();
}

} // namespace

// The conversions between the store's UTF-8 and the snapshot's UTF-16, checked against Qt's own
// with the awkward part placed at every offset of a block.
class Utf8TextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodesAsQtOrDeclines_data()
    {
        QTest::addColumn<QByteArray>("piece");
        // Rows marked false must be declined, so a negative size is returned for malformed input
        // and for four-byte characters alike.
        QTest::addColumn<bool>("common"); // only one- to three-byte characters
        QTest::newRow("ASCII") << QByteArray("code 3543909367921") << true;
        QTest::newRow("Persian") << QByteArray("برق رسانی") << true;
        QTest::newRow("zero-width non-joiner") << QByteArray("می‌شود") << true;
        QTest::newRow("Latin with accents") << QByteArray("caf\xC3\xA9 \xDF\xBF") << true;
        // The literal is split so that 'b' is not read as part of the \xBF escape.
        QTest::newRow("byte order mark inside") << QByteArray("a\xEF\xBB\xBF" "b") << true;
        QTest::newRow("four-byte character") << QByteArray("\xF0\x9D\x84\x9E") << false;
        QTest::newRow("stray continuation") << QByteArray("\x80") << false;
        QTest::newRow("lead without continuation") << QByteArray("\xD8 ") << false;
        QTest::newRow("lead at the end") << QByteArray("\xD8") << false;
        QTest::newRow("two leads") << QByteArray("\xD8\xD8\xA8") << false;
        QTest::newRow("overlong two bytes") << QByteArray("\xC1\xBF") << false;
        QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xAF") << false;
        QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << false;
        QTest::newRow("cut three-byte sequence") << QByteArray("\xE2\x80") << false;
        QTest::newRow("byte FF") << QByteArray("\xFF") << false;
    }

    void decodesAsQtOrDeclines()
    {
        QFETCH(QByteArray, piece);
        QFETCH(bool, common);
        for (int before = 0; before <= 34; ++before) {
            for (int after : {0, 1, 17, 40}) {
                const QByteArray utf8 = fillerUtf8(before) + piece + fillerUtf8(after);
                // A character of one to three bytes gives one UTF-16 unit, so utf8.size() units is
                // always enough; the extra slot holds 0xFFFF as a marker of overrun.
                std::vector<char16_t> units(size_t(utf8.size()) + 1, u'\xFFFF');
                const qsizetype size = Utf8Text::decodeCommon(utf8, units.data());
                const QString where = QStringLiteral("after %1 bytes, followed by %2").arg(before).arg(after);
                // A non-negative size means the bytes were decoded and a negative size means they
                // were declined; these must match the row's expectation.
                QVERIFY2((size >= 0) == common, qPrintable(where));
                if (common)
                    QVERIFY2(QStringView(units.data(), size) == QString::fromUtf8(utf8), qPrintable(where));
                // The marker slot is checked even when decoding is declined, because a decoder
                // that fails partway may already have written.
                QVERIFY2(units[size_t(utf8.size())] == u'\xFFFF', qPrintable(where + QStringLiteral(": wrote past its room")));
            }
        }
    }

    void encodesAsQt_data()
    {
        QTest::addColumn<QString>("piece");
        QTest::addColumn<QString>("written"); // as it should come out
        QTest::newRow("ASCII") << QStringLiteral("code 3543909367921") << QStringLiteral("code 3543909367921");
        QTest::newRow("Persian") << QStringLiteral("برق رسانی") << QStringLiteral("برق رسانی");
        QTest::newRow("zero-width non-joiner") << QStringLiteral("می‌شود") << QStringLiteral("می‌شود");
        QTest::newRow("two-byte edges") << QStringLiteral(u"\u0080\u07FF\u007F") << QStringLiteral(u"\u0080\u07FF\u007F");
        QTest::newRow("three-byte edges") << QStringLiteral(u"\u0800\uFFFF") << QStringLiteral(u"\u0800\uFFFF");
        QTest::newRow("surrogate pair") << QStringLiteral(u"\U0001D11E") << QStringLiteral(u"\U0001D11E");
        QTest::newRow("lone high surrogate") << QString(QChar(0xD834)) + "x" << QStringLiteral(u"\uFFFDx");
        QTest::newRow("lone low surrogate") << QString(QChar(0xDD1E)) << QStringLiteral(u"\uFFFD");
        QTest::newRow("swapped pair") << QString(QChar(0xDD1E)) + QChar(0xD834) << QStringLiteral(u"\uFFFD\uFFFD");
    }

    void encodesAsQt()
    {
        QFETCH(QString, piece);
        QFETCH(QString, written);
        for (int before = 0; before <= 34; ++before) {
            for (int after : {0, 1, 9, 40}) {
                const QString text = filler(before) + piece + filler(after);
                // The expected bytes come from the replacement text, so a lone surrogate must
                // become U+FFFD.
                const QByteArray expected = (filler(before) + written + filler(after)).toUtf8();
                // One UTF-16 unit encodes to at most three bytes, since a surrogate pair is two
                // units for four bytes; the byte after that room holds 0x7F as a marker of
                // overrun.
                std::vector<char> bytes(size_t(text.size()) * 3 + 1, '\x7F');
                const char *end = Utf8Text::encode(text, bytes.data());
                // The position is reported in UTF-16 units because filler(before) is shorter in
                // units than in bytes.
                const QString where = QStringLiteral("after %1 units, followed by %2").arg(filler(before).size()).arg(after);
                QVERIFY2(QByteArrayView(bytes.data(), end - bytes.data()) == expected, qPrintable(where));
                QVERIFY2(bytes.back() == '\x7F', qPrintable(where + QStringLiteral(": wrote past its room")));
            }
        }
    }

    // A high surrogate whose low half opens the next block is one character, not two replacements.
    void pairAcrossBlocks()
    {
        // Sixteen different prefix lengths move the pair across each possible split, with 16 'b's
        // after it so the low half always has more text behind it.
        for (int before = 0; before < 16; ++before) {
            const QString text = QString(before, QLatin1Char('a')) + QStringLiteral(u"\U0001D11E") + QString(16, QLatin1Char('b'));
            // No spare slot here; the comparison with Qt's UTF-8 is the whole check.
            std::vector<char> bytes(size_t(text.size()) * 3);
            const char *end = Utf8Text::encode(text, bytes.data());
            QCOMPARE(QByteArray(bytes.data(), end - bytes.data()), text.toUtf8());
        }
    }
};

QTEST_GUILESS_MAIN(Utf8TextTest)
#include "utf8_text_test.moc"
