/*
 * Checks RequestBook's static helpers against a fresh TestStore per test, filled through addLine
 * with lines of the darkhast_vajh_1395 table. completeDate turns typed text into a date from a
 * fixed today and a year; lineTotal sums a Dataset's current filtered lines; deleteZeroAmountLines
 * and openRequestList work on the year's table. The store is always filled before a Dataset is
 * opened on it, so the Dataset sees the rows.
 */
#include "data/services/data_error.h"
#include "data/store/dataset.h"
#include "data/store/field.h"
#include "requests/request_book.h"
#include "support/test_store.h"

#include <QtTest>

using namespace vajh;

// The request logic without a window: date completion, totals that cannot wrap, the removal of
// zero-amount lines over the whole year, and the year's request list.
class RequestBookTest : public QObject
{
    Q_OBJECT

    static const inline QString kTable = QStringLiteral("darkhast_vajh_1395");

    // Every line shares one source and project, so rows differ only in number, amount and date,
    // which defaults to the year's first day.
    static void addLine(test::TestStore &store, int number, const QVariant &amount, const QString &date = "95/01/01")
    {
        store.insert(kTable, {{"sh_darkhast", number}, {"tarikh", date}, {"Cod_manb", 7}, {"onvan_manb", "عمرانی"},
                              {"cod_tarh", "T"}, {"mablagh_darkhasti", amount}});
    }

private Q_SLOTS:
    void dateCompletion_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("tooLong");
        // Today is 95/04/09 in every row.
        QTest::newRow("empty: today") << "" << "1395" << "95/04/09" << false;
        QTest::newRow("one digit: day of this month") << "7" << "1395" << "95/04/07" << false;
        QTest::newRow("two digits: day of this month") << "20" << "1395" << "95/04/20" << false;
        QTest::newRow("six digits ddmmyy") << "200295" << "1395" << "95/02/20" << false;
        QTest::newRow("ddmm takes the four-digit year's last two digits") << "2002" << "1395" << "95/02/20" << false;
        QTest::newRow("ddm takes a leading zero month") << "202" << "1395" << "95/02/20" << false;
        QTest::newRow("ddmm with a two-digit year") << "1511" << "96" << "96/11/15" << false;
        QTest::newRow("five characters stay") << "95/02" << "1395" << "95/02" << false;
        QTest::newRow("seven characters stay") << "95/2/20" << "1395" << "95/2/20" << false;
        QTest::newRow("eight characters stay") << "95/02/20" << "1395" << "95/02/20" << false;
        QTest::newRow("ten characters stay, with the message") << "1395/02/20" << "1395" << "1395/02/20" << true;
    }

    void dateCompletion()
    {
        QFETCH(QString, typed);
        QFETCH(QString, year);
        QFETCH(QString, result);
        QFETCH(bool, tooLong);
        // Today is passed in rather than read from the clock, so rows are stable; for "202" the
        // day is 20, the single month digit becomes 02 and the year "1395" gives 95, so 95/02/20.
        const RequestBook::CompletedDate completed = RequestBook::completeDate(typed, "95/04/09", year);
        QCOMPARE(completed.text, result);
        QCOMPARE(completed.tooLong, tooLong);
    }

    void totalCountsEmptyAsZeroAndRefusesWhatLeaves64Bits()
    {
        test::TestStore store;
        addLine(store, 1, 1500);
        // An empty amount counts as zero: 1500 + 0 + 2500 is the 4000 expected below.
        addLine(store, 1, QVariant());
        addLine(store, 1, 2500);
        addLine(store, 2, kMaxAmount);
        addLine(store, 2, 1);
        for (int i = 0; i < 10; ++i)
            addLine(store, 3, kMaxAmount);
        // Large lines that cancel out: the sum is exact on the way, wherever it passes.
        for (int i = 0; i < 10; ++i)
            addLine(store, 4, kMaxAmount);
        for (int i = 0; i < 10; ++i)
            addLine(store, 4, -kMaxAmount);
        addLine(store, 4, 7);
        Dataset lines;
        lines.setTable(kTable);
        lines.open();
        // The filter is changed on the open Dataset, so each lineTotal call sees only one
        // request's lines.
        lines.setFilter("sh_darkhast = 1");
        QCOMPARE(RequestBook::lineTotal(lines), qlonglong(4000));
        lines.setFilter("sh_darkhast = 2");
        QCOMPARE(RequestBook::lineTotal(lines), kMaxAmount + 1);
        lines.setFilter("sh_darkhast = 3");
        // Ten lines of kMaxAmount cannot be summed in 64 bits, so a DataError is expected instead
        // of a wrapped total.
        QVERIFY_THROWS_EXCEPTION(DataError, RequestBook::lineTotal(lines));
        lines.setFilter("sh_darkhast = 4");
        QCOMPARE(RequestBook::lineTotal(lines), qlonglong(7));
    }

    void zeroAmountLinesGoFromEveryRequest()
    {
        test::TestStore store;
        addLine(store, 1, 0);
        addLine(store, 1, 10);
        addLine(store, 2, 0);
        addLine(store, 2, QVariant());
        addLine(store, 3, 0);
        Dataset lines;
        lines.setTable(kTable);
        lines.open();
        lines.setFilter("sh_darkhast = 1");
        // Although only request 1 is shown, zero lines of every request are removed, and the
        // filter is expected back unchanged afterwards.
        RequestBook::deleteZeroAmountLines(lines);
        QCOMPARE(lines.filter(), QString("sh_darkhast = 1"));
        QCOMPARE(lines.recordCount(), 1);
        QCOMPARE(lines.text("mablagh_darkhasti"), QString("10"));
        // The line with an empty amount stays; request 3 had only a zero line and is gone.
        QCOMPARE(store.count(kTable), 2);
        QCOMPARE(store.scalar("SELECT count(*) FROM darkhast_vajh_1395 WHERE mablagh_darkhasti IS NULL").toInt(), 1);
    }

    void requestListHasOneRowPerDistinctHeader()
    {
        test::TestStore store;
        addLine(store, 2, 5);
        addLine(store, 1, 5);
        addLine(store, 1, 6);
        addLine(store, 2, 7, "95/09/09"); // a line whose header differs
        Dataset list;
        // Given only the year, the list reads that year's table; request 1's two lines share a
        // header and collapse to one row, while request 2 gives two rows because its dates differ,
        // ordered by number then date.
        RequestBook::openRequestList(list, 1395);
        QStringList rows;
        for (list.first(); !list.eof(); list.next())
            rows.append(list.text("sh_darkhast") + " " + list.text("tarikh"));
        QCOMPARE(rows, (QStringList{"1 95/01/01", "2 95/01/01", "2 95/09/09"}));
    }
};

// Runs the tests without a GUI application, since no window is involved.
QTEST_GUILESS_MAIN(RequestBookTest)
#include "request_book_test.moc"
