/*
 * Converts between calendar dates and Julian days, formats and reads date texts, and computes
 * sidereal time. julianDayFromCalendar and calendarFromJulianDay carry the arithmetic. The
 * formatters add half a second first, so that the truncating split rounds to the nearest second.
 * parseDateTime reads leniently through numberOfPart. readGivenDateTime instead checks every part
 * with wholePart, checks the day by a round trip in isCalendarDay, and reports problems in UI
 * texts. Both sidereal-time functions take the Greenwich midnight and its mean sidereal time from
 * siderealDayStart.
 */
#include "astro/calendar.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "astro/angles.h"
#include "astro/constants.h"
#include "config/ui_texts.h"
#include "platform/blanks.h"
#include "platform/messages.h"
#include "platform/number_text.h"

namespace kelm {
namespace {

// A part of a date or a time text as C's atoi reads it; a number beyond the
// range of an int (never a date) saturates.
int numberOfPart(std::string_view text)
{
    return static_cast<int>(std::clamp<std::int64_t>(readInteger(text), INT_MIN, INT_MAX));
}

// At least one part always comes back: an empty text gives one empty part, and "1..2" gives "1",
// "" and "2". Callers index the first part without checking.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// Converting a double outside the int32 range is undefined; moments that far
// out only come from damaged input, so they saturate instead.
std::int32_t toInt32Saturated(double value)
{
    if (!(value > -2147483648.0)) {  // also catches NaN
        return INT32_MIN;
    }
    // Values are truncated toward zero; anything at or above the int32 maximum gives INT32_MAX.
    return value < 2147483647.0 ? static_cast<std::int32_t>(value) : INT32_MAX;
}


}  // namespace

double julianDayFromCalendar(const CalendarDate& date)
{
    // Wide integers: a damaged date text may carry any 32-bit number.
    long long year = date.year < 0 ? date.year + 1LL : date.year;  // historical to astronomical
    long long month = date.month;
    // January and February count as months 13 and 14 of the previous year, so the leap day falls
    // at the end of the counted year.
    if (month < 3) {
        year -= 1;
        month += 12;
    }
    double jd = std::floor(365.25 * static_cast<double>(year)) +
                std::floor(30.6001 * static_cast<double>(month + 1)) + date.day + 1720994.5 +
                (date.hour + date.minute / 60.0 + date.second / 3600.0) / 24.0;
    // The Gregorian calendar from 15 October 1582 (year + month/100 + day/10000
    // >= 1582.1015), compared in integers so that no rounding decides the boundary.
    if (year * 10000 + month * 100 + date.day >= 15821015LL) {
        // For 01.01.2000 12:00, the counted year is 1999 and the month 13: 730134 + 428 + 1 +
        // 1720994.5 + 0.5 = 2451558.0. The correction 2 - 19 + 4 = -13 then gives 2451545.0.
        const double centuries = std::floor(static_cast<double>(year) * 0.01);
        jd += 2.0 - centuries + std::floor(centuries / 4.0);
    }
    return jd;
}

CalendarDate calendarFromJulianDay(double jd)
{
    // Adding 0.5 moves the start of the day to midnight; z is the day number and fraction the time
    // of day.
    const double shifted = jd + 0.5;
    const double z = std::floor(shifted);
    const double fraction = shifted - z;
    double a = z;
    // 2299161 is the shifted day number of 15 October 1582. Alpha counts the Gregorian centuries
    // dropped since then, so that a Julian-calendar day count can be used.
    if (z >= 2299161.0) {
        const double alpha = std::floor((z - 1867216.25) / 36524.25);
        a = z + 1.0 + alpha - std::floor(alpha / 4.0);
    }
    const double b = a + 1524.0;
    const double c = std::floor((b - 122.1) / 365.25);
    const double d = std::floor(365.25 * c);
    const double e = std::floor((b - d) / 30.6001);

    CalendarDate date;
    const double day = b - d - std::floor(30.6001 * e) + fraction;
    date.day = toInt32Saturated(day);
    // An e of 14 or 15 stands for January or February, which the counting scheme places in the
    // next year.
    date.month = toInt32Saturated(e < 13.5 ? e - 1.0 : e - 13.0);
    date.year = toInt32Saturated(date.month > 2 ? c - 4716.0 : c - 4715.0);
    // Year 0 and below shift down by one, so astronomical 0 becomes -1. INT32_MIN is left alone
    // because it cannot be decremented.
    if (date.year <= 0 && date.year > INT32_MIN) {
        date.year -= 1;  // astronomical to historical numbering: no year 0
    }
    // Each unit is truncated before the next is taken, so a moment just short of a whole second
    // keeps the lower second.
    double rest = (day - std::trunc(day)) * 24.0;
    date.hour = static_cast<std::int32_t>(rest);
    rest = (rest - date.hour) * 60.0;
    date.minute = static_cast<std::int32_t>(rest);
    rest = (rest - date.minute) * 60.0;
    date.second = static_cast<std::int32_t>(rest);
    return date;
}

std::string formatDateTime(double jd)
{
    char buffer[64];
    // Adding half a second before truncation makes the result round to the nearest second: 0.6 s
    // before midnight shows 23:59:59 of the day before.
    const CalendarDate date = calendarFromJulianDay(jd + kHalfSecondDays);
    // With %04d a negative year keeps its sign within the width, so -1 prints as "-001".
    std::snprintf(buffer, sizeof buffer, "%02d.%02u.%04d %02u:%02u:%02d", date.day,
                  static_cast<unsigned>(date.month), date.year, static_cast<unsigned>(date.hour),
                  static_cast<unsigned>(date.minute), date.second);
    return buffer;
}

std::string formatDate(double jd)
{
    char buffer[48];
    const CalendarDate date = calendarFromJulianDay(jd + kHalfSecondDays);
    std::snprintf(buffer, sizeof buffer, "%02u.%02u.%04d", static_cast<unsigned>(date.day),
                  static_cast<unsigned>(date.month), date.year);
    return buffer;
}

double parseDateTime(std::string_view text, bool noonIfNoTime)
{
    text = withoutLeadingBlanks(text);
    std::size_t blank = 0;
    // Everything up to the first blank is the date, and the rest, without its leading blanks, is
    // the time.
    while (blank < text.size() && !isBlank(text[blank])) {
        ++blank;
    }
    const std::string_view datePart = text.substr(0, blank);
    const std::string_view timePart = withoutLeadingBlanks(text.substr(blank));

    const auto dateFields = split(datePart, '.');
    if (dateFields.size() < 3 || numberOfPart(dateFields[2]) == 0) {
        return -1.0;
    }
    CalendarDate date;
    date.day = numberOfPart(dateFields[0]);
    date.month = numberOfPart(dateFields[1]);
    date.year = numberOfPart(dateFields[2]);
    date.hour = date.minute = date.second = 0;
    if (!timePart.empty()) {
        const auto timeFields = split(timePart, ':');
        // A time text always has a first field, because split never returns an empty list.
        date.hour = numberOfPart(timeFields[0]);
        date.minute = timeFields.size() > 1 ? numberOfPart(timeFields[1]) : 0;
        date.second = timeFields.size() > 2 ? numberOfPart(timeFields[2]) : 0;
    }
    double jd = julianDayFromCalendar(date);
    // Only the first character of the time text decides the noon offset, whatever its fields read
    // as.
    const bool hasTime = !timePart.empty() && timePart.front() >= '0' && timePart.front() <= '9';
    if (noonIfNoTime && !hasTime) {
        jd += 0.5;
    }
    return jd;
}

double parseDate(std::string_view text)
{
    text = withoutLeadingBlanks(text);
    // Cutting at the first blank or tab leaves no time, so the result is always midnight of the
    // date.
    return parseDateTime(text.substr(0, text.find_first_of(" \t")), false);
}

double parseDayMonth(std::string_view text)
{
    text = withoutLeadingBlanks(text);
    const auto fields = split(text.substr(0, text.find_first_of(" \t")), '.');
    CalendarDate date;
    date.day = numberOfPart(fields[0]);
    // A missing month reads as 0 and goes to julianDayFromCalendar unchecked.
    date.month = fields.size() > 1 ? numberOfPart(fields[1]) : 0;
    date.year = 2000;
    return julianDayFromCalendar(date);
}

bool isCalendarDay(int day, int month, int year)
{
    if (year == 0 || month < 1 || month > 12 || day < 1 || day > 31) {
        return false;
    }
    // A day the calendar does not have (31 April, 29 February of a common
    // year, 10 October 1582) does not come back from its Julian day.
    const CalendarDate date{day, month, year, 0, 0, 0};
    // The half second keeps a float error in the round trip from landing on the previous day.
    // 31.04 comes back as 01.05 and is refused.
    const CalendarDate back = calendarFromJulianDay(julianDayFromCalendar(date) + kHalfSecondDays);
    return back.day == day && back.month == month && back.year == year;
}

bool isTimeOfDay(int hour, int minute, int second)
{
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

namespace {

// The UI text of the key, or the program's own words when the UI texts are
// not loaded (a command-line run outside a working directory).
std::string problemText(std::string_view key, std::string_view ownWords, std::string_view what)
{
    // The argument fills the text through fillUiText. The own words carry a %s for it where the
    // message names a part.
    const std::string text = findUiText(key).value_or(std::string(ownWords));
    return fillUiText(text, {std::string(what)});
}

std::string badDateTime(std::string_view text)
{
    return problemText("ErDat", "Неверная дата или время", "") + ": " + std::string(text);
}

// The whole number of a part of a date or a time: optional blanks, digits, and
// a sign only where the part may have one; none for anything else.
std::optional<int> wholePart(std::string_view part, bool signAllowed)
{
    part = trimmed(part);
    bool negative = false;
    if (signAllowed && !part.empty() && part.front() == '-') {
        negative = true;
        part.remove_prefix(1);
    }
    // Nine digits at most keep value * 10 within an int, since 999999999 is the largest possible
    // value. A lone "-" is also refused here.
    if (part.empty() || part.size() > 9) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : part) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

}  // namespace

GivenMoment readGivenDateTime(std::string_view text, bool noonIfNoTime)
{
    const std::string_view given = trimmed(text);
    const std::size_t blank = given.find_first_of(kBlanks);
    const std::string_view dateText = given.substr(0, blank);
    const std::string_view timeText = blank == std::string_view::npos ? std::string_view() : trimmed(given.substr(blank));

    const auto dateFields = split(dateText, '.');
    // Exactly three parts are needed: "1.1" and "1.1.2000.5" are both malformed. The syntax of all
    // three parts is checked before the calendar is consulted.
    if (dateFields.size() != 3) {
        return {-1.0, badDateTime(given)};
    }
    const auto day = wholePart(dateFields[0], false);
    const auto month = wholePart(dateFields[1], false);
    const auto year = wholePart(dateFields[2], true);
    if (!day || !month || !year) {
        return {-1.0, badDateTime(given)};
    }
    if (!isCalendarDay(*day, *month, *year)) {
        return {-1.0, problemText("NoDate", "Такой даты нет: %s", dateText)};
    }
    CalendarDate date{*day, *month, *year, 0, 0, 0};
    if (!timeText.empty()) {
        const auto timeFields = split(timeText, ':');
        // At most three time fields are allowed; missing ones stay 0, so "12" reads as 12:00:00.
        if (timeFields.size() > 3) {
            return {-1.0, badDateTime(given)};
        }
        std::array<int, 3> parts{0, 0, 0};
        for (std::size_t i = 0; i < timeFields.size(); ++i) {
            const auto part = wholePart(timeFields[i], false);
            if (!part) {
                return {-1.0, badDateTime(given)};
            }
            parts[i] = *part;
        }
        if (!isTimeOfDay(parts[0], parts[1], parts[2])) {
            return {-1.0, problemText("NoTime", "Такого времени нет: %s", timeText)};
        }
        date.hour = parts[0];
        date.minute = parts[1];
        date.second = parts[2];
    }
    const double jd = julianDayFromCalendar(date);
    // Noon is added only when there is no time text at all, unlike parseDateTime, which looks at
    // the first character.
    return {timeText.empty() && noonIfNoTime ? jd + 0.5 : jd, {}};
}

bool isJulianDayValid(double jd)
{
    // Both ends are inclusive.
    if (jd >= kFirstValidJd && jd <= kLastValidJd) {
        return true;
    }
    // Each refused moment shows its own warning, so a caller that checks repeatedly shows repeated
    // messages.
    showWarning(uiText("DEp") + " " + formatDateTime(jd));
    return false;
}

bool isLeapYear(int year)
{
    // A year divisible by 4000 is common, a rule beyond the Gregorian one; the other rules hold
    // for every year, before 1582 too.
    if (year % 4000 == 0) {
        return false;
    }
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int dayOfYear(int day, int month, int year)
{
    if (month < 3) {
        return 31 * month + day - 31;
    }
    // For 1 March 2000: floor(4 * 30.6) = 122, + 1 - 62 = 61. A common year subtracts one more and
    // gives 60.
    return static_cast<int>(std::floor((month + 1) * 30.6)) + day - 62 - (isLeapYear(year) ? 0 : 1);
}

namespace {

// The Greenwich midnight preceding a UT Julian day and the mean sidereal time
// (hours) at it.
struct SiderealDayStart {
    double midnightJd;
    double siderealHours;
};

SiderealDayStart siderealDayStart(double jd)
{
    // This gives the .5 Julian day at or before jd. The sidereal time at that midnight is a
    // quadratic in Julian centuries counted from kJ1900.
    const double midnight = std::floor(jd + 0.5) - 0.5;
    const double t = (midnight - kJ1900) / kDaysPerJulianCentury;
    return {midnight, 6.6460656 + 2400.051262 * t + 0.00002581 * t * t};
}

}  // namespace

double meanSiderealTime(double utJd)
{
    const SiderealDayStart start = siderealDayStart(utJd);
    // Solar hours since midnight are scaled by kSiderealPerSolar into sidereal hours before being
    // added.
    return normalize24(start.siderealHours + (utJd - start.midnightJd) * 24.0 * kSiderealPerSolar);
}

double utFromSiderealTime(double localSiderealHours, double jdOfDate, double eastLongitudeDeg)
{
    const SiderealDayStart start = siderealDayStart(jdOfDate);
    // Subtracting the midnight value and the longitude in hours (degrees / 15) gives the sidereal
    // interval since midnight, reduced to one sidereal day. Dividing by the ratio turns it into
    // solar hours, so the result always lies within the first sidereal day after that midnight.
    return normalize24(localSiderealHours - start.siderealHours - eastLongitudeDeg / 15.0) /
           kSiderealPerSolar;
}

double apparentSiderealTime(double utJd, double trueObliquityDeg, double nutationLongitudeDeg)
{
    // floor(utJd - 0.5) + 0.5 is again the preceding midnight. From here on the work is in
    // seconds, with t counted from kJ2000.
    const double midnight = std::floor(utJd - 0.5) + 0.5;
    const double seconds = (utJd - midnight) * 86400.0;
    const double t = (midnight - kJ2000) / kDaysPerJulianCentury;
    const double gmst0 = 24110.54841 + 8640184.812866 * t + 0.093104 * t * t - 6.2e-6 * t * t * t;
    const double rate = 1.0 + (8640184.812866 + 0.186208 * t - 0.0000186 * t * t) /
                                  (kDaysPerJulianCentury * 86400.0);
    // One degree of nutation is 240 seconds of time, so this adds the equation of the equinoxes in
    // seconds.
    const double equationOfEquinoxes =
        240.0 * nutationLongitudeDeg * std::cos(trueObliquityDeg * kDegToRad);
    // The sum is reduced to one day of seconds, lifted above zero if negative, and returned as
    // hours.
    double gast = std::fmod(gmst0 + rate * seconds + equationOfEquinoxes, 86400.0);
    if (gast < 0.0) {
        gast += 86400.0;
    }
    return gast / 3600.0;
}

}  // namespace kelm
