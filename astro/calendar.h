#pragma once
// Calendar dates, Julian days, date texts and sidereal time.
//
// Moments are Julian days (days since the epoch, the day beginning at noon).
// Years use historical numbering: there is no year 0, the year before 1 is -1.
// Dates up to 4 October 1582 are Julian-calendar dates, from 15 October 1582
// on Gregorian.

#include <cstdint>
#include <string>
#include <string_view>

namespace kelm {

struct CalendarDate {
    std::int32_t day = 1;
    std::int32_t month = 1;
    std::int32_t year = 2000;
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::int32_t second = 0;
    bool operator==(const CalendarDate&) const = default;
};

double julianDayFromCalendar(const CalendarDate& date);
// Hour, minute and second are truncated, never rounded.
CalendarDate calendarFromJulianDay(double jd);

// "DD.MM.YYYY hh:mm:ss" and "DD.MM.YYYY" of the moment plus half a second.
std::string formatDateTime(double jd);
std::string formatDate(double jd);

// "DD.MM.YYYY[ hh[:mm[:ss]]]": the Julian day, or -1.0 when the text has fewer
// than three date parts or the year reads as 0. With noonIfNoTime a text
// without a time (or whose time does not begin with a digit) means 12:00.
double parseDateTime(std::string_view text, bool noonIfNoTime);
// A date at 00:00:00.
double parseDate(std::string_view text);
// "DD.MM" of the year 2000 at 00:00:00.
double parseDayMonth(std::string_view text);

// True when the ephemeris covers the moment; otherwise shows the message DEp
// with the moment and returns false.
bool isJulianDayValid(double jd);

bool isLeapYear(int year);
// 1..366.
int dayOfYear(int day, int month, int year);

// Mean sidereal time at Greenwich, hours 0..24, of a UT Julian day.
double meanSiderealTime(double utJd);
// UT in hours after the Greenwich midnight preceding jdOfDate at which the
// local mean sidereal time (hours) is reached at the east longitude (degrees).
double utFromSiderealTime(double localSiderealHours, double jdOfDate, double eastLongitudeDeg);
// Apparent sidereal time at Greenwich, hours 0..24, of a UT Julian day, given
// the true obliquity and the nutation in longitude in degrees.
double apparentSiderealTime(double utJd, double trueObliquityDeg, double nutationLongitudeDeg);

}  // namespace kelm
