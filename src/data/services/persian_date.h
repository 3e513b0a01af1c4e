#pragma once

#include <QDate>
#include <QString>

namespace vajh {

// A date of the solar hijri calendar.
struct JalaliDate
{
    int year = 0;
    int month = 0; // 1..12
    int day = 0;   // 1..31
    bool operator==(const JalaliDate &) const = default;
};

// Conversion through ICU's Persian calendar, and the two date texts the program prints.
namespace PersianDate {

JalaliDate fromGregorian(const QDate &date);
QDate toGregorian(const JalaliDate &date);

// "دوشنبه : 24 فروردین 1395": weekday, " : ", day, month name, four-digit year, ASCII digits.
QString printDate(const QDate &date);
// Exactly "yy/mm/dd", for example "95/02/20".
QString printNormal(const QDate &date);
// "yyyy-mm-dd", for example "1405-09-21": the date in the names of files, which sort by it.
QString fileNameDate(const QDate &date);

QString monthName(int month);
QString weekdayName(const QDate &date);

// Today's texts, from the process-wide clock.
QString printDate();
QString printNormal();
int currentYear();

} // namespace PersianDate
} // namespace vajh
