/*
 * Checks the two amount helpers against fixed cases. countedAmount and parseAmount turn a stored
 * value or its text into the whole number it counts for. AmountSum adds whole numbers past the
 * 64-bit range and gives the total grouped with commas, as bare digits, or as a 64-bit request
 * total. Each _data row sets the input and the expected result, and rows marked refused or past 64
 * bits expect a DataError.
 */
#include "data/services/amount.h"
#include "data/services/data_error.h"

#include <QtTest>

using namespace vajh;

// Amounts as every part of the program reads and adds them: what a value counts in a total, and
// sums that stay exact past 64 bits.
class AmountTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What a line's amount counts in a total; a refused amount throws rather than count as 0.
    void countedAmounts_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qlonglong>("counted");
        QTest::addColumn<bool>("refused");
        // kMaxAmount is the largest accepted amount. The rows below show that kMaxAmount + 1 has
        // nineteen digits and twice kMaxAmount is 1,999,999,999,999,999,998, so it is eighteen
        // nines.
        QTest::newRow("stored number") << QVariant(kMaxAmount) << kMaxAmount << false;
        QTest::newRow("null") << QVariant() << 0LL << false;
        QTest::newRow("empty text") << QVariant(QString()) << 0LL << false;
        QTest::newRow("text with blanks and a sign") << QVariant(" -25 ") << -25LL << false;
        QTest::newRow("zero fraction") << QVariant("12.00") << 12LL << false;
        // Text that is not a whole number counts as 0 and is not refused. Only a whole number that
        // is too long throws.
        QTest::newRow("not whole: fraction") << QVariant("12.5") << 0LL << false;
        QTest::newRow("not whole: grouped") << QVariant("1,000") << 0LL << false;
        QTest::newRow("not whole: NUL inside") << QVariant(QString::fromUtf8("12\0" "34", 5)) << 0LL << false;
        // Blanks are allowed only around the whole text, not inside it.
        QTest::newRow("blank before the fraction") << QVariant("1 .0") << 0LL << false;
        QTest::newRow("a point and no fraction") << QVariant("5.") << 5LL << false;
        QTest::newRow("plus sign") << QVariant("+7") << 7LL << false;
        QTest::newRow("not whole: two points") << QVariant("1.2.00") << 0LL << false;
        QTest::newRow("not whole: fraction alone") << QVariant(".00") << 0LL << false;
        QTest::newRow("not whole: a sign alone") << QVariant("-") << 0LL << false;
        // Only ASCII digits count, so Arabic-Indic digits make the text not whole.
        QTest::newRow("not whole: Arabic-Indic digits") << QVariant(QStringLiteral("٥٠")) << 0LL << false;
        QTest::newRow("not whole: Arabic-Indic digit before the point")
            << QVariant(QStringLiteral("1٥.0")) << 0LL << false;
        // Nineteen digits is one past the limit, even though the number fits in 64 bits.
        QTest::newRow("nineteen digits as text") << QVariant("1000000000000000000") << 0LL << true;
        QTest::newRow("past 64 bits as text") << QVariant("99999999999999999999") << 0LL << true;
        QTest::newRow("nineteen digits as a number") << QVariant(kMaxAmount + 1) << 0LL << true;
    }

    void countedAmounts()
    {
        QFETCH(QVariant, value);
        QFETCH(qlonglong, counted);
        QFETCH(bool, refused);
        if (refused) {
            QVERIFY_THROWS_EXCEPTION(DataError, countedAmount(value));
            return;
        }
        QCOMPARE(countedAmount(value), counted);
        // A null QVariant turns into empty text here. Where countedAmount gives 0, value_or(0)
        // must land on the same number.
        QCOMPARE(parseAmount(value.toString()).value_or(0), counted);
    }

    void sumsStayExact_data()
    {
        QTest::addColumn<QList<qlonglong>>("amounts");
        QTest::addColumn<QString>("grouped");
        QTest::addColumn<bool>("requestTotal");
        const qlonglong max = kMaxAmount;
        // A zero total prints as empty text, while digits() gives "0".
        QTest::newRow("zero prints nothing") << QList<qlonglong>{5, -5} << "" << true;
        QTest::newRow("negative") << QList<qlonglong>{-1234567} << "-1,234,567" << true;
        QTest::newRow("three digits, no comma before the sign") << QList<qlonglong>{-123} << "-123" << true;
        QTest::newRow("nineteen digits") << QList<qlonglong>{max, max} << "1,999,999,999,999,999,998" << true;
        // Ten times kMaxAmount is 9,999,999,999,999,999,990, above the largest 64-bit value of
        // 9,223,372,036,854,775,807. The grouped text is still exact, but no request total exists.
        QTest::newRow("past 64 bits") << QList<qlonglong>(10, max) << "9,999,999,999,999,999,990" << false;
        QTest::newRow("far past 64 bits, negative")
            << QList<qlonglong>(1000, -max) << "-999,999,999,999,999,999,000" << false;
        // Twenty of kMaxAmount pass 64 bits on the way, yet the sum ends at 3 and the request
        // total exists, so only the final value has to fit.
        QTest::newRow("large lines cancelling") << (QList<qlonglong>(20, max) + QList<qlonglong>(20, -max) + QList<qlonglong>{3})
                                                << "3" << true;
    }

    void sumsStayExact()
    {
        QFETCH(QList<qlonglong>, amounts);
        QFETCH(QString, grouped);
        QFETCH(bool, requestTotal);
        AmountSum sum;
        for (qlonglong amount : amounts)
            sum.add(amount);
        QCOMPARE(sum.grouped(), grouped);
        // digits() is the grouped text without commas, or "0" when the grouped text is empty.
        QCOMPARE(sum.digits(), grouped.isEmpty() ? QString("0") : QString(grouped).remove(','));
        QCOMPARE(sum.requestTotal().has_value(), requestTotal);
        if (requestTotal) {
            // Where the total fits, the checked total prints as the same digits.
            QCOMPARE(QString::number(sum.checkedRequestTotal()), sum.digits());
        } else {
            try {
                sum.checkedRequestTotal();
                QFAIL("a total past 64 bits was taken");
            } catch (const DataError &error) {
                // The refusal message is built from the grouped total, so it shows the exact
                // figure.
                QCOMPARE(error.message(), amountTooLargeMessage(grouped));
            }
        }
    }
};

QTEST_GUILESS_MAIN(AmountTest)
#include "amount_test.moc"
