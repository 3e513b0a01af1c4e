/*
 * Checks PersianDate conversions and texts against dates worked out here, without ICU. The
 * new-year walk steps from one new year's day to the next using the 33-year leap rule. The text
 * cases check the long and the eight-character forms, and the last case checks that "today" is
 * read from Clock.
 */
#include "data/services/clock.h"
#include "data/services/persian_date.h"

#include <QtTest>

using namespace vajh;

// Dates against the official calendar, which follows the 33-year rule over the years the program
// meets; the walk below derives every new year's day from it independently of ICU.
class PersianDateTest : public QObject
{
    Q_OBJECT

    static bool isLeap(int year) { return (25 * year + 11) % 33 < 8; }

private Q_SLOTS:
    void newYearsDays()
    {
        // Worked example of the walk: for 1395, (25·1395 + 11) mod 33 = 5, below 8, so the year is
        // leap. Its last day is 365 days after 2016-03-20, namely 30 Esfand. For 1403 the
        // remainder is 7, so it is leap as well, which matches the 30 Esfand row in texts.
        QDate nowruz(2016, 3, 20); // 1 Farvardin 1395
        for (int year = 1395; year <= 1450; ++year) {
            QCOMPARE(PersianDate::fromGregorian(nowruz), (JalaliDate{year, 1, 1}));
            QCOMPARE(PersianDate::toGregorian({year, 1, 1}), nowruz);
            const QDate lastDay = nowruz.addDays(isLeap(year) ? 365 : 364);
            QCOMPARE(PersianDate::fromGregorian(lastDay), (JalaliDate{year, 12, isLeap(year) ? 30 : 29}));
            nowruz = lastDay.addDays(1);
        }
    }

    void texts_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("printDate");
        QTest::addColumn<QString>("printNormal");
        QTest::newRow("farvardin 1395") << QDate(2016, 4, 12) << QString::fromUtf8("سه‌شنبه : 24 فروردین 1395") << "95/01/24";
        QTest::newRow("ordibehesht 1395") << QDate(2016, 5, 9) << QString::fromUtf8("دوشنبه : 20 اردیبهشت 1395") << "95/02/20";
        // printNormal is always yy/mm/dd with zero-padded fields, eight characters long. Year 1400
        // gives "00".
        QTest::newRow("one-digit day") << QDate(2026, 12, 13) << QString::fromUtf8("یکشنبه : 22 آذر 1405") << "05/09/22";
        QTest::newRow("esfand of a leap year") << QDate(2025, 3, 20) << QString::fromUtf8("پنجشنبه : 30 اسفند 1403") << "03/12/30";
        QTest::newRow("year 1400") << QDate(2021, 3, 21) << QString::fromUtf8("یکشنبه : 1 فروردین 1400") << "00/01/01";
    }

    void texts()
    {
        QFETCH(QDate, date);
        QFETCH(QString, printDate);
        QFETCH(QString, printNormal);
        QCOMPARE(PersianDate::printDate(date), printDate);
        QCOMPARE(PersianDate::printNormal(date), printNormal);
        QCOMPARE(PersianDate::printNormal(date).size(), 8);
    }

    void todayComesFromTheClock()
    {
        // The fixed time is one second before midnight, so the date must come from the clock's own
        // day. clearFixed restores the real clock for later tests.
        Clock::system().setFixed(QDateTime(QDate(2016, 5, 9), QTime(23, 59, 59)));
        QCOMPARE(PersianDate::printNormal(), QStringLiteral("95/02/20"));
        QCOMPARE(PersianDate::currentYear(), 1395);
        Clock::system().clearFixed();
    }
};

QTEST_GUILESS_MAIN(PersianDateTest)
#include "persian_date_test.moc"
