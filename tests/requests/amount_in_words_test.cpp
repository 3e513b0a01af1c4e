/*
 * Checks the conversion of amounts into Persian words by comparing exact strings, spaces included.
 * Whole amounts go through AmountInWords and single three-digit groups through GroupInWords. Each
 * `_data` slot lists rows by name, and its paired slot fetches each row's columns and compares
 * once per row.
 */
#include "requests/amount_in_words.h"

#include <QTest>

#include <limits>

using namespace vajh;

class AmountInWordsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Leading spaces differ by size and are part of the result. There are two below a thousand,
    // three from a thousand through the billions, two for one trillion and none from a hundred
    // trillion up.
    void words_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << Q_INT64_C(0) << QString::fromUtf16(u"صفر");
    QTest::newRow("units") << Q_INT64_C(5) << QString::fromUtf16(u"  پنج");
    QTest::newRow("ten") << Q_INT64_C(10) << QString::fromUtf16(u"  ده");
    QTest::newRow("eleven") << Q_INT64_C(11) << QString::fromUtf16(u"  يازده");
    QTest::newRow("nineteen") << Q_INT64_C(19) << QString::fromUtf16(u"  نوزده");
    QTest::newRow("tens and units") << Q_INT64_C(21) << QString::fromUtf16(u"  بيست و يك");
    QTest::newRow("hundred") << Q_INT64_C(100) << QString::fromUtf16(u"  يكصد");
    QTest::newRow("hundred and one") << Q_INT64_C(101) << QString::fromUtf16(u"  يكصد و يك");
    QTest::newRow("hundred and ten") << Q_INT64_C(110) << QString::fromUtf16(u"  يكصد و ده");
    QTest::newRow("thousand") << Q_INT64_C(1000) << QString::fromUtf16(u"   يك  هزار");
    QTest::newRow("thousand and one") << Q_INT64_C(1001) << QString::fromUtf16(u"   يك  هزار  و يك");
    QTest::newRow("twelve thousand three hundred forty-five") << Q_INT64_C(12345) << QString::fromUtf16(u"   دوازده  هزار و سيصد و چهل و پنج");
    QTest::newRow("million") << Q_INT64_C(1000000) << QString::fromUtf16(u"   يك  ميليون");
    QTest::newRow("billion and one") << Q_INT64_C(1000000001) << QString::fromUtf16(u"   يك  ميليارد  و يك");
    QTest::newRow("trillion takes no conjunction") << Q_INT64_C(1000000000000) << QString::fromUtf16(u"  يك  تريليون");
    QTest::newRow("hundred trillion") << Q_INT64_C(100000000000000) << QString::fromUtf16(u"يكصد  تريليون");
    QTest::newRow("fifteen nines") << Q_INT64_C(999999999999999) << QString::fromUtf16(u"نهصد و نود و نه  تريليون و نهصد و نود و نه  ميليارد و نهصد و نود و نه  ميليون و نهصد و نود و نه  هزار و نهصد و نود و نه");
    // Sixteen digits and more give one fixed too-large text instead of words, and so does every
    // row whose magnitude does not fit in fifteen digits.
    QTest::newRow("sixteen digits") << Q_INT64_C(1000000000000000) << QString::fromUtf16(u"................عدد بسيار بزرگ است");
    QTest::newRow("largest qint64") << Q_INT64_C(9223372036854775807) << QString::fromUtf16(u"................عدد بسيار بزرگ است");
    // A negative amount gets a prefix before the words of its magnitude. The smallest qint64 has
    // no positive counterpart in qint64, and it gives the too-large text like the largest.
    QTest::newRow("minus five") << Q_INT64_C(-5) << QString::fromUtf16(u"منفی  پنج");
    QTest::newRow("minus fifteen nines") << Q_INT64_C(-999999999999999) << QString::fromUtf16(u"منفی نهصد و نود و نه  تريليون و نهصد و نود و نه  ميليارد و نهصد و نود و نه  ميليون و نهصد و نود و نه  هزار و نهصد و نود و نه");
    QTest::newRow("smallest qint64") << std::numeric_limits<qint64>::min() << QString::fromUtf16(u"................عدد بسيار بزرگ است");
    }
    void words()
    {
        QFETCH(qint64, amount);
        QFETCH(QString, expected);
        // The comparison is exact, so a change in spacing fails it just as a wrong word would.
        QCOMPARE(AmountInWords(amount), expected);
    }

    // The groups as the letter needs them; 0 is empty and every group below 100 opens with "و".
    void groups_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0 << QString();
        QTest::newRow("seven") << 7 << QString::fromUtf16(u"و هفت ");
        QTest::newRow("fifteen") << 15 << QString::fromUtf16(u"و پانزده ");
        QTest::newRow("forty") << 40 << QString::fromUtf16(u"و چهل ");
        QTest::newRow("three hundred") << 300 << QString::fromUtf16(u" سيصد ");
        // A group of 100 or more opens with a space instead of the conjunction, and every
        // non-empty group ends with a space.
        QTest::newRow("nine hundred ninety-nine") << 999 << QString::fromUtf16(u" نهصد و نود و نه ");
    }
    void groups()
    {
        QFETCH(int, group);
        QFETCH(QString, expected);
        // GroupInWords takes one group from 0 to 999. Zero gives an empty string, so a zero group
        // adds nothing when groups are joined.
        QCOMPARE(GroupInWords(group), expected);
    }
};

QTEST_GUILESS_MAIN(AmountInWordsTest)
#include "amount_in_words_test.moc"
