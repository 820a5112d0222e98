/*
 * Checks that localMomentAt subtracts a correction given in days, across midnight, month and year
 * ends and a half-hour zone, and that presentUtJd falls between two readings of the standard clock
 * counted from the Unix epoch.
 */
#include "astro/present_moment.h"

#include <gtest/gtest.h>

#include <chrono>

#include "astro/calendar.h"

namespace kelm {
namespace {

constexpr double kJdTolerance = 1e-9;  // days

TEST(PresentMoment, TheLocalMomentIsTheUtMomentLessThePlacesCorrection)
{
    struct Case {
        const char* place;
        // A place east of Greenwich has a negative value: Moscow, three hours ahead, is -3.
        double correctionHours;  // UT minus local time
        CalendarDate ut;
        CalendarDate local;
    };
    const Case cases[] = {
        {"Greenwich", 0.0, {24, 2, 2023, 12, 0, 0}, {24, 2, 2023, 12, 0, 0}},
        {"Moscow", -3.0, {24, 2, 2023, 12, 0, 0}, {24, 2, 2023, 15, 0, 0}},
        {"Novosibirsk", -7.0, {24, 2, 2023, 12, 0, 0}, {24, 2, 2023, 19, 0, 0}},
        {"Novosibirsk, after its midnight", -7.0, {24, 2, 2023, 20, 30, 0}, {25, 2, 2023, 3, 30, 0}},
        {"New York", 5.0, {24, 2, 2023, 2, 15, 0}, {23, 2, 2023, 21, 15, 0}},
        {"Mumbai", -5.5, {31, 12, 2023, 20, 0, 0}, {1, 1, 2024, 1, 30, 0}},
    };
    for (const Case& c : cases) {
        // Hours are divided by 24 because localMomentAt takes days: Mumbai's -5.5 h moves 20:00 UT
        // to 01:30 of the next day.
        EXPECT_NEAR(localMomentAt(julianDayFromCalendar(c.ut), c.correctionHours / 24.0),
                    julianDayFromCalendar(c.local), kJdTolerance)
            << c.place;
    }
    // JD 2460000.0 is 24.02.2023 12:00 UT.
    EXPECT_NEAR(localMomentAt(2460000.0, -7.0 / 24.0), 2460000.0 + 7.0 / 24.0, kJdTolerance);
}

TEST(PresentMoment, TheClockIsReadAsUt)
{
    // The system clock counts from 01.01.1970 00:00 UT, JD 2440587.5.
    const auto secondsNow = [] {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    // A millisecond of slack on each side: a double near JD 2460000 resolves only about 40
    // microseconds, so exact bounds could fail.
    constexpr double kMillisecond = 1e-3;
    const double before = secondsNow();
    const double present = presentUtJd();
    const double after = secondsNow();
    EXPECT_GE(present, 2440587.5 + (before - kMillisecond) / 86400.0);
    EXPECT_LE(present, 2440587.5 + (after + kMillisecond) / 86400.0);
}

}  // namespace
}  // namespace kelm
