#include "astro/calendar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "astro/constants.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

using testing::CoreTest;

TEST(CalendarTest, ReformDaysAreConsecutive)
{
    // 4 October 1582 (Julian) is followed by 15 October 1582 (Gregorian).
    EXPECT_DOUBLE_EQ(parseDateTime("15.10.1582 00:00:00", false), 2299160.5);
    EXPECT_DOUBLE_EQ(parseDateTime("04.10.1582 00:00:00", false), 2299159.5);
    EXPECT_EQ(formatDate(2299160.5), "15.10.1582");
    EXPECT_EQ(formatDate(2299159.5), "04.10.1582");
}

TEST(CalendarTest, KnownJulianDays)
{
    struct Case {
        CalendarDate date;
        double jd;  // published values (Meeus, Astronomical Algorithms, ch. 7)
    };
    const Case cases[] = {
        {{1, 1, 2000, 12, 0, 0}, 2451545.0},
        {{27, 1, 1987, 0, 0, 0}, 2446822.5},
        {{19, 6, 1987, 12, 0, 0}, 2446966.0},
        {{31, 12, 1899, 0, 0, 0}, 2415019.5},
        {{4, 10, 1957, 19, 26, 24}, 2436116.31},
        {{10, 4, 837, 7, 12, 0}, 2026871.8},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(julianDayFromCalendar(c.date), c.jd, 1e-6) << c.date.year;
    }
}

TEST(CalendarTest, YearBeforeOneIsMinusOne)
{
    // 1 January 1 BC, 12:00: astronomical year 0, Julian day 1721058.0
    // (1 January of year 1 at 12:00 is 1721424.0, 366 days later: year 0 is a leap year).
    const CalendarDate date{1, 1, -1, 12, 0, 0};
    const double jd = julianDayFromCalendar(date);
    EXPECT_DOUBLE_EQ(jd, 1721058.0);
    EXPECT_DOUBLE_EQ(julianDayFromCalendar({1, 1, 1, 12, 0, 0}) - jd, 366.0);
    EXPECT_EQ(calendarFromJulianDay(jd), date);
    // The last day of 1 BC is followed by the first day of AD 1; no year 0 in between.
    EXPECT_EQ(calendarFromJulianDay(1721423.5).year, 1);
    EXPECT_EQ(calendarFromJulianDay(1721422.5).year, -1);
    EXPECT_EQ(formatDate(1721422.5), "31.12.-001");
}

TEST(CalendarTest, RoundTripsWholeSecondsThroughTheFormatter)
{
    for (double jd = 2299150.5; jd < 2299170.5; jd += 0.7377) {
        const CalendarDate date = calendarFromJulianDay(jd + kHalfSecondDays);
        const double back = julianDayFromCalendar(date);
        EXPECT_LT(std::fabs(back - jd), 1.0 / 86400.0) << formatDateTime(jd);
    }
}

TEST(CalendarTest, FormatterRoundsToTheNearestSecond)
{
    const double midnight = 2451544.5;  // 01.01.2000 00:00:00
    const double second = 1.0 / 86400.0;
    EXPECT_EQ(formatDateTime(midnight - 0.4 * second), "01.01.2000 00:00:00");
    EXPECT_EQ(formatDateTime(midnight - 0.6 * second), "31.12.1999 23:59:59");
    EXPECT_EQ(formatDate(midnight - 0.4 * second), "01.01.2000");
    EXPECT_EQ(formatDateTime(2451545.0), "01.01.2000 12:00:00");
}

TEST(CalendarTest, ParsesDateTexts)
{
    struct Case {
        const char* text;
        bool noon;
        double jd;
    };
    // 16.05.1945 00:00 is JD 2431591.5 (from 01.01.2000 00:00 = 2451544.5,
    // less 19953 days: 54 years 7 months 16 days as counted by the calendar).
    const Case cases[] = {
        {"16.05.1945", true, 2431592.0},
        {"16.05.1945", false, 2431591.5},
        {"16.05.1945 5:00", true, 2431591.5 + 5.0 / 24},
        {"  16.05.1945 06:30:36", false, 2431591.5 + (6.0 + 30.0 / 60 + 36.0 / 3600) / 24},
        {"16.05.1945 x", true, 2431592.0},  // a time that does not begin with a digit
        {"12.1990", false, -1.0},
        {"12.1990", true, -1.0},
        {"01.01.0 12:00", false, -1.0},
        {"", true, -1.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(parseDateTime(c.text, c.noon), c.jd, 1e-9) << c.text;
    }
    EXPECT_DOUBLE_EQ(parseDate("16.05.1945 05:00"), 2431591.5);
    EXPECT_DOUBLE_EQ(parseDayMonth("01.01"), 2451544.5);
}

TEST(CalendarTest, GivenDateTimesAreReadStrictly)
{
    // JD 2451545.0 is 01.01.2000 12:00 (Meeus, Astronomical Algorithms, ch. 7);
    // 2299160.5 is 15.10.1582 00:00, the first Gregorian day.
    struct Case {
        const char* text;
        double localJd;  // -1: refused
        const char* problem;
    };
    const Case cases[] = {
        {"01.01.2000 12:00:00", 2451545.0, ""},
        {" 1.1.2000 12 ", 2451545.0, ""},
        {"01.01.2000", 2451545.0, ""},  // no time: noon
        {"29.02.2000 00:00", 2451603.5, ""},
        {"15.10.1582 0:0:0", 2299160.5, ""},
        {"31.12.2000 23:59:59", 2451909.5 + 86399.0 / 86400.0, ""},
        {"31.02.2001 10:00:00", -1.0, "Такой даты нет: 31.02.2001"},
        {"29.02.1900", -1.0, "Такой даты нет: 29.02.1900"},  // 1900 is a common year
        {"10.10.1582", -1.0, "Такой даты нет: 10.10.1582"},  // dropped by the reform
        {"01.01.0 10:00", -1.0, "Такой даты нет: 01.01.0"},
        {"01.13.2000", -1.0, "Такой даты нет: 01.13.2000"},
        {"01.01.2000 25:00:00", -1.0, "Такого времени нет: 25:00:00"},
        {"01.01.2000 24:00", -1.0, "Такого времени нет: 24:00"},
        {"01.01.2000 10:60", -1.0, "Такого времени нет: 10:60"},
        {"01.01.2000 10:00:00:00", -1.0, "Неверная дата или время: 01.01.2000 10:00:00:00"},
        {"01.01.2000 10:0x", -1.0, "Неверная дата или время: 01.01.2000 10:0x"},
        {"1.1", -1.0, "Неверная дата или время: 1.1"},
        {"", -1.0, "Неверная дата или время: "},
        {"-1.01.2000", -1.0, "Неверная дата или время: -1.01.2000"},
    };
    for (const auto& c : cases) {
        const GivenMoment moment = readGivenDateTime(c.text, true);
        EXPECT_EQ(moment.problem, c.problem) << c.text;
        EXPECT_NEAR(moment.localJd, c.localJd, 1e-9) << c.text;
    }
    // A year before 1 is allowed, as the calendar numbers them.
    EXPECT_TRUE(readGivenDateTime("01.01.-44 00:00", false).problem.empty());
    EXPECT_TRUE(isCalendarDay(29, 2, -45));  // proleptic Julian leap year: -45 is 46 BC
}

TEST(CalendarTest, LeapYearsAndDayOfYear)
{
    EXPECT_FALSE(isLeapYear(1900));
    EXPECT_FALSE(isLeapYear(2100));
    EXPECT_FALSE(isLeapYear(4000));
    EXPECT_TRUE(isLeapYear(2000));
    EXPECT_TRUE(isLeapYear(1996));
    EXPECT_EQ(dayOfYear(1, 3, 1900), 60);
    EXPECT_EQ(dayOfYear(1, 3, 2100), 60);
    EXPECT_EQ(dayOfYear(1, 3, 4000), 60);
    EXPECT_EQ(dayOfYear(1, 3, 2000), 61);
    EXPECT_EQ(dayOfYear(31, 12, 2000), 366);
    EXPECT_EQ(dayOfYear(31, 12, 1999), 365);
    EXPECT_EQ(dayOfYear(15, 2, 1999), 46);
}

TEST(CalendarTest, MeanSiderealTime)
{
    // Meeus, example 12.a: 10 April 1987 0h UT, mean sidereal time 13h10m46.3668s.
    const double jd = 2446895.5;
    EXPECT_NEAR(meanSiderealTime(jd), 13.0 + 10.0 / 60 + 46.3668 / 3600, 2e-5);
    // The inverse: that sidereal time at Greenwich is reached at 0h UT; 15 degrees
    // east it is reached one sidereal hour earlier, so 23h 4m (solar) before.
    EXPECT_NEAR(utFromSiderealTime(meanSiderealTime(jd + 0.3), jd, 0.0), 0.3 * 24, 1e-6);
    EXPECT_NEAR(utFromSiderealTime(meanSiderealTime(jd + 0.3) + 1.0, jd, 15.0), 0.3 * 24, 1e-6);
}

TEST(CalendarTest, ApparentSiderealTime)
{
    // Meeus, example 12.a: 10 April 1987 19:21:00 UT, true obliquity
    // 23°26'36.87", nutation in longitude -3.788": apparent sidereal time 8h34m56.853s
    // (mean 8h34m57.0896s).
    const double jd = 2446896.30625;
    const double eps = 23.0 + 26.0 / 60 + 36.87 / 3600;
    const double dpsi = -3.788 / 3600;
    EXPECT_NEAR(apparentSiderealTime(jd, eps, dpsi), 8.0 + 34.0 / 60 + 56.853 / 3600, 2e-6);
    EXPECT_NEAR(apparentSiderealTime(jd, eps, 0.0), 8.0 + 34.0 / 60 + 57.0896 / 3600, 2e-6);
}

class ValidMomentTest : public CoreTest {};

TEST_F(ValidMomentTest, OutsideTheEphemerisShowsTheMoment)
{
    EXPECT_TRUE(isJulianDayValid(625673.5));
    EXPECT_TRUE(isJulianDayValid(3035932.5));
    EXPECT_TRUE(platform_.messages.empty());
    EXPECT_FALSE(isJulianDayValid(3035933.0));
    ASSERT_EQ(platform_.messages.size(), 1u);
    EXPECT_EQ(platform_.messages[0].text, "DEp 01.01.3600 12:00:00");
    EXPECT_FALSE(isJulianDayValid(-1.0));
}

}  // namespace
}  // namespace kelm
