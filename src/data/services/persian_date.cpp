/*
 * Converts between Gregorian and solar hijri dates through ICU's Persian calendar, and builds the
 * program's date texts from the result. Each conversion opens its own UTC calendar, owned by a
 * unique_ptr that closes it, and reads or sets the date at noon. The text functions all go through
 * fromGregorian. The ones without arguments take today from the process-wide clock.
 */
#include "data/services/persian_date.h"

#include "data/services/clock.h"

#include <unicode/ucal.h>

#include <array>
#include <memory>

namespace vajh::PersianDate {
namespace {

struct CalendarCloser
{
    void operator()(UCalendar *calendar) const { ucal_close(calendar); }
};
using Calendar = std::unique_ptr<UCalendar, CalendarCloser>;

// A Persian calendar in UTC, so no zone offset can move a date across midnight.
Calendar persianCalendar()
{
    UErrorCode status = U_ZERO_ERROR;
    static const UChar utc[] = u"UTC";
    // The zone ID is passed with its length, 3. A calendar ICU cannot open ends the process, since
    // no date could be converted without it.
    Calendar calendar(ucal_open(utc, 3, "fa_IR@calendar=persian", UCAL_DEFAULT, &status));
    if (U_FAILURE(status))
        qFatal("ICU cannot open the Persian calendar: %s", u_errorName(status));
    return calendar;
}

constexpr std::array<const char16_t *, 12> kMonths = {
    u"فروردین", u"اردیبهشت", u"خرداد", u"تیر", u"مرداد", u"شهریور",
    u"مهر", u"آبان", u"آذر", u"دی", u"بهمن", u"اسفند"};

// Qt numbers Monday 1 .. Sunday 7.
constexpr std::array<const char16_t *, 7> kWeekdays = {
    u"دوشنبه", u"سه\u200cشنبه", u"چهارشنبه", u"پنجشنبه", u"جمعه", u"شنبه", u"یکشنبه"};

QString twoDigits(int value)
{
    // Only the last two digits are kept: year 1395 prints as "95", and month 2 as "02".
    return QStringLiteral("%1").arg(value % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

JalaliDate fromGregorian(const QDate &date)
{
    Calendar calendar = persianCalendar();
    UErrorCode status = U_ZERO_ERROR;
    // Noon keeps the instant well inside the day, so the date read back is the one given.
    const double millis = double(QDateTime(date, QTime(12, 0), Qt::UTC).toMSecsSinceEpoch());
    ucal_setMillis(calendar.get(), millis, &status);
    JalaliDate result;
    // The extended year is one signed number with no era to combine. ICU counts months from 0,
    // hence the +1. A failed step leaves status failed, and the result is then all zeros.
    result.year = ucal_get(calendar.get(), UCAL_EXTENDED_YEAR, &status);
    result.month = ucal_get(calendar.get(), UCAL_MONTH, &status) + 1;
    result.day = ucal_get(calendar.get(), UCAL_DATE, &status);
    return U_SUCCESS(status) ? result : JalaliDate{};
}

QDate toGregorian(const JalaliDate &date)
{
    Calendar calendar = persianCalendar();
    UErrorCode status = U_ZERO_ERROR;
    // Clearing first drops the fields of the current time, so only the fields set below decide the
    // instant.
    ucal_clear(calendar.get());
    ucal_set(calendar.get(), UCAL_EXTENDED_YEAR, date.year);
    ucal_set(calendar.get(), UCAL_MONTH, date.month - 1);
    ucal_set(calendar.get(), UCAL_DATE, date.day);
    ucal_set(calendar.get(), UCAL_HOUR_OF_DAY, 12);
    const UDate millis = ucal_getMillis(calendar.get(), &status);
    if (U_FAILURE(status))
        return {};
    return QDateTime::fromMSecsSinceEpoch(qint64(millis), Qt::UTC).date();
}

QString monthName(int month)
{
    if (month < 1 || month > 12)
        return {};
    return QString::fromUtf16(kMonths[month - 1]);
}

QString weekdayName(const QDate &date)
{
    return QString::fromUtf16(kWeekdays[date.dayOfWeek() - 1]);
}

QString printDate(const QDate &date)
{
    const JalaliDate jalali = fromGregorian(date);
    return weekdayName(date) + QStringLiteral(" : ") + QString::number(jalali.day) + QLatin1Char(' ')
        + monthName(jalali.month) + QLatin1Char(' ') + QString::number(jalali.year);
}

QString printNormal(const QDate &date)
{
    const JalaliDate jalali = fromGregorian(date);
    return twoDigits(jalali.year) + QLatin1Char('/') + twoDigits(jalali.month) + QLatin1Char('/')
        + twoDigits(jalali.day);
}

QString fileNameDate(const QDate &date)
{
    const JalaliDate jalali = fromGregorian(date);
    return QStringLiteral("%1-%2-%3")
        .arg(jalali.year, 4, 10, QLatin1Char('0'))
        .arg(jalali.month, 2, 10, QLatin1Char('0'))
        .arg(jalali.day, 2, 10, QLatin1Char('0'));
}

QString printDate()
{
    return printDate(Clock::system().now().date());
}

QString printNormal()
{
    return printNormal(Clock::system().now().date());
}

int currentYear()
{
    return fromGregorian(Clock::system().now().date()).year;
}

} // namespace vajh::PersianDate
