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

// A day the calendar has: a year other than 0, a month 1..12 and a day of
// that month (29 February only in a leap year, none of the days dropped in
// October 1582).
bool isCalendarDay(int day, int month, int year);
// A time within a day: hours 0..23, minutes and seconds 0..59.
bool isTimeOfDay(int hour, int minute, int second);

// A date and time that a person or a file hands the system, read strictly:
// "DD.MM.YYYY[ hh[:mm[:ss]]]" with every part a whole number, a day the
// calendar has and a time within the day. parseDateTime, which the settings
// file keeps for its lenient reading, would take 31.02.2001 as 03.03.2001.
struct GivenMoment {
    double localJd = -1.0;  // the Julian day of the local time; -1.0 with a problem
    // What is wrong, in the words of the UI texts: "Такой даты нет: 31.02.2001",
    // "Такого времени нет: 25:00:00", "Неверная дата или время: ..."; empty
    // when the text names a moment.
    std::string problem;
};
// With noonIfNoTime a text without a time means 12:00.
GivenMoment readGivenDateTime(std::string_view text, bool noonIfNoTime);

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
