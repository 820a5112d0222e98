#include "chart/lunar_day.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "astro/angles.h"
#include "astro/bodies.h"
#include "astro/ephemeris.h"
#include "testing/swetest.h"
#include "platform/platform.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

using testing::swetestMoonRisings;
using testing::swetestNewMoons;

constexpr double kMinute = 1.0 / 1440.0;
constexpr double kMoonH0 = 0.1333;

struct Place {
    const char* name;
    double latitude;   // degrees.minutes notation
    double longitude;  // degrees.minutes notation, east positive
    double latitudeDeg;
    double longitudeDeg;
    double gmtCorrection;  // days
};

const Place kMoscow{"Moscow", 55.45, 37.36, 55.75, 37.6, -3.0 / 24.0};
const Place kNewYork{"New York", 40.43, -73.59, 40.0 + 43.0 / 60.0, -(73.0 + 59.0 / 60.0),
                     5.0 / 24.0};
const Place kSydney{"Sydney", -33.52, 151.13, -(33.0 + 52.0 / 60.0), 151.0 + 13.0 / 60.0,
                    -10.0 / 24.0};
const Place kQuito{"Quito", -0.13, -78.31, -(13.0 / 60.0), -(78.0 + 31.0 / 60.0), 5.0 / 24.0};
const Place kReykjavik{"Reykjavik", 64.08, -21.56, 64.0 + 8.0 / 60.0, -(21.0 + 56.0 / 60.0), 0.0};
const Place kOulu{"Oulu", 65.00, 25.28, 65.0, 25.0 + 28.0 / 60.0, -2.0 / 24.0};
const Place kPuntaArenas{"60 S", -60.00, -70.30, -60.0, -70.5, 4.5 / 24.0};

// The lunar days as counted from swetest's events: day 1 begins at a new
// moon, every moonrise after it begins the next day.
class ReferenceLunarDays {
public:
    ReferenceLunarDays(const Place& place, double fromUt, double days)
        : newMoons_(swetestNewMoons(fromUt, days)),
          // A moonrise a day at most, so days + 2 risings cover the span.
          risings_(swetestMoonRisings(fromUt, static_cast<int>(days) + 2, place.longitudeDeg,
                                      place.latitudeDeg))
    {
        boundaries_ = newMoons_;
        boundaries_.insert(boundaries_.end(), risings_.begin(), risings_.end());
        std::sort(boundaries_.begin(), boundaries_.end());
    }

    // 0 when no new moon of the span precedes the moment.
    int dayAt(double ut) const
    {
        const auto after = std::upper_bound(newMoons_.begin(), newMoons_.end(), ut);
        if (after == newMoons_.begin()) {
            return 0;
        }
        const double newMoon = *(after - 1);
        const auto risen = std::count_if(risings_.begin(), risings_.end(), [&](double r) {
            return r > newMoon && r <= ut;
        });
        return 1 + static_cast<int>(risen);
    }

    const std::vector<double>& boundaries() const { return boundaries_; }
    const std::vector<double>& newMoons() const { return newMoons_; }
    const std::vector<double>& risings() const { return risings_; }

private:
    std::vector<double> newMoons_;
    std::vector<double> risings_;
    std::vector<double> boundaries_;
};

struct ScannedDay {
    int day;
    double startUt;
    double endUt;
};

// The lunar days as the scan defines them, reading the ephemeris at every
// step: from 30 days before the moment to 2 days after it in steps of 0.1
// day, each rising refined and the scan going on 0.1 day after it; the first
// rising after the second new moon closes the month and the scan steps back a
// day to meet it again as the end of day 1.
std::vector<ScannedDay> lunarDaysByPlainScan(double ut, const Place& place)
{
    const auto rising = [&place](double t) {
        return risingFunction(kMoon, t, place.latitudeDeg, place.longitudeDeg, kMoonH0);
    };
    std::vector<ScannedDay> days;
    const double s = ut - 30.0;
    double monthStart = newMoonAfter(s);
    double dayStart = monthStart;
    double nextNewMoon = newMoonAfter(s + 10.0);
    int day = 1;
    double x = s;
    double y = rising(x);
    while (x + 0.1 < ut + 2.0) {
        const double xNext = x + 0.1;
        const double yNext = rising(xNext);
        if (!(y < 0.0 && yNext >= 0.0)) {
            x = xNext;
            y = yNext;
            continue;
        }
        const double c = refineRising(rising, x, xNext, y, yNext);
        x = c + 0.1;
        if (c >= monthStart && c > nextNewMoon) {
            days.push_back({day, dayStart, nextNewMoon});
            monthStart = dayStart = nextNewMoon;
            day = 1;
            nextNewMoon = newMoonAfter(nextNewMoon + 20.0);
            x -= 1.0;
        } else if (c >= monthStart) {
            days.push_back({day++, dayStart, c});
            dayStart = c;
        }
        y = rising(x);
    }
    return days;
}

// The days are kept in local time; 0 when none holds the moment.
int lunarDayByPlainScan(double ut, const Place& place)
{
    const double local = ut - place.gmtCorrection;
    for (const ScannedDay& d : lunarDaysByPlainScan(ut, place)) {
        if (d.startUt - place.gmtCorrection <= local && local < d.endUt - place.gmtCorrection) {
            return d.day;
        }
    }
    return 0;
}

class LunarDayTest : public testing::CoreTest {
protected:
    LunarDayTest() { initEphemeris(); }
};

TEST_F(LunarDayTest, NewMoonsMatchSwetest)
{
    const double start = 2460310.5;  // 01.01.2024 00:00 UT
    const std::vector<double> reference = swetestNewMoons(start, 370.0);
    ASSERT_GE(reference.size(), 12u);
    double worst = 0.0;
    for (const double newMoon : reference) {
        // From 3 to 25 days before it: the search must step over other phases.
        for (const double lead : {3.0, 25.0}) {
            const double found = newMoonAfter(newMoon - lead);
            worst = std::max(worst, std::fabs(found - newMoon));
            EXPECT_NEAR(found, newMoon, 0.001) << "lead " << lead;
        }
    }
    std::printf("new moons: worst difference from swetest %.1f s\n", worst * 86400.0);
}

// Every moment halfway between two neighbouring events (new moons and
// moonrises from swetest) in a month, for places north, south, east and west
// and on the equator. swetest takes the rising of the upper limb with
// refraction; the rising function here reaches zero at the geocentric
// altitude 0.1333 degree of the Moon's centre from the mean sidereal time and
// the mean obliquity, about a minute apart from it. Moments closer than 20
// minutes to an event are left out.
TEST_F(LunarDayTest, LunarDayMatchesTheCountFromSwetestsNewMoonsAndRisings)
{
    struct MonthCase {
        const Place* place;
        double fromUt;  // start of the month tested
    };
    const MonthCase cases[] = {
        {&kMoscow, 2460004.5},   // 01.03.2023
        {&kNewYork, 2451391.5},  // 01.08.1999
        {&kSydney, 2460645.5},   // 01.12.2024
        {&kQuito, 2455348.5},    // 01.06.2010
    };
    const double margin = 20.0 * kMinute;
    for (const MonthCase& c : cases) {
        SCOPED_TRACE(c.place->name);
        const ReferenceLunarDays reference(*c.place, c.fromUt - 35.0, 70.0);
        const std::vector<double>& events = reference.boundaries();
        int checked = 0;
        for (std::size_t i = 0; i + 1 < events.size(); ++i) {
            const double moment = 0.5 * (events[i] + events[i + 1]);
            if (moment < c.fromUt || moment > c.fromUt + 30.0 ||
                events[i + 1] - events[i] < 2.0 * margin) {
                continue;
            }
            const int expected = reference.dayAt(moment);
            ASSERT_GT(expected, 0);
            EXPECT_EQ(computeLunarDay(moment, c.place->gmtCorrection, c.place->latitude,
                                      c.place->longitude),
                      expected)
                << "at UT JD " << moment;
            ++checked;
        }
        EXPECT_GE(checked, 28);
    }
    // Near the equator every moonrise lies on the six-o'clock circle; the
    // rising function must stay continuous there.
    EXPECT_TRUE(messageTexts(MessageKind::Warning).empty());
}

TEST_F(LunarDayTest, FromTheNewMoonToTheNextMoonriseIsLunarDayOne)
{
    // New moon of 21.03.2023 about 17:23 UT; Moscow's next moonrise 22.03.2023
    // 03:59 UT (swetest -rise -p1 -geopos37.6,55.75,0).
    const ReferenceLunarDays reference(kMoscow, 2460024.5 - 35.0, 37.0);
    ASSERT_FALSE(reference.newMoons().empty());
    const double newMoon = reference.newMoons().back();
    ASSERT_NEAR(newMoon, 2460025.22, 0.01);
    const auto firstRising = std::upper_bound(reference.risings().begin(),
                                              reference.risings().end(), newMoon);
    ASSERT_NE(firstRising, reference.risings().end());
    ASSERT_GT(*firstRising - newMoon, 2.0 / 24.0);
    struct Moment {
        double ut;
        int day;
    };
    const Moment moments[] = {
        {newMoon - 30.0 * kMinute, reference.dayAt(newMoon - 30.0 * kMinute)},
        {newMoon + 30.0 * kMinute, 1},
        {*firstRising - 30.0 * kMinute, 1},
        {*firstRising + 30.0 * kMinute, 2},
    };
    EXPECT_GE(moments[0].day, 29);
    for (const Moment& m : moments) {
        EXPECT_EQ(computeLunarDay(m.ut, kMoscow.gmtCorrection, kMoscow.latitude,
                                  kMoscow.longitude),
                  m.day)
            << "at UT JD " << m.ut;
    }
}

// swetest's moonrise is the upper limb on the horizon with refraction; the
// Moon's h0 of 0.1333 degree stands for the same (measured: within 0.5 min at
// these places, 1.7 min at 65 degrees north).
TEST_F(LunarDayTest, RisingFunctionTurnsPositiveWithinAMinuteOfSwetestsMoonrise)
{
    for (const Place* place : {&kMoscow, &kSydney, &kQuito}) {
        SCOPED_TRACE(place->name);
        for (const double rising :
             swetestMoonRisings(2460004.5, 30, place->longitudeDeg, place->latitudeDeg)) {
            EXPECT_LT(risingFunction(kMoon, rising - kMinute, place->latitudeDeg,
                                     place->longitudeDeg, kMoonH0),
                      0.0)
                << "rising at UT JD " << rising;
            EXPECT_GE(risingFunction(kMoon, rising + kMinute, place->latitudeDeg,
                                     place->longitudeDeg, kMoonH0),
                      0.0)
                << "rising at UT JD " << rising;
        }
    }
}

// The scan reads the ephemeris only where the sign of the rising function is
// in doubt; its lunar days must be those of the scan that reads it at every
// step, over two centuries, at middle and high latitudes where the Moon stays
// up or down for days and some risings last less than a step.
TEST_F(LunarDayTest, LunarDayIsThatOfTheScanReadingTheEphemerisAtEveryStep)
{
    struct Case {
        const Place* place;
        double ut;
    };
    std::vector<Case> cases;
    for (const Place* place : {&kMoscow, &kSydney, &kReykjavik, &kOulu, &kPuntaArenas}) {
        for (int i = 0; i < 10; ++i) {
            cases.push_back({place, 2415400.3 + 7305.37 * i + 0.29 * i * i});  // 1901..2081
        }
    }
    // A new moon closes the month at a rising that the scan, stepping back a
    // day, lands on exactly; the Moon stays up, or down, for less than a step
    // next to the rising, so whether it is met again depends on the side of
    // the rising its refinement ended on.
    cases.push_back({&kReykjavik, 2480963.877988304});
    cases.push_back({&kReykjavik, 2467062.765270934});
    cases.push_back({&kOulu, 2440043.789524468});
    cases.push_back({&kOulu, 2467386.315758229});
    cases.push_back({&kOulu, 2459209.408722471});
    for (const Case& c : cases) {
        EXPECT_EQ(computeLunarDay(c.ut, c.place->gmtCorrection, c.place->latitude,
                                  c.place->longitude),
                  lunarDayByPlainScan(c.ut, *c.place))
            << c.place->name << " at UT JD " << c.ut;
    }
    EXPECT_TRUE(messageTexts(MessageKind::Warning).empty());
}

// Only the risings next to the moment are refined from the ephemeris; the day
// must change at the rising to a hundredth of a second.
TEST_F(LunarDayTest, LunarDayChangesAtTheMoonriseToAHundredthOfASecond)
{
    constexpr double kHundredthOfASecond = 0.01 / 86400.0;
    for (const Place* place : {&kMoscow, &kSydney}) {
        SCOPED_TRACE(place->name);
        const double ut = 2460004.5;  // 01.03.2023
        int checked = 0;
        for (const ScannedDay& d : lunarDaysByPlainScan(ut, *place)) {
            if (d.endUt < ut - 3.0 || d.endUt > ut + 1.5) {
                continue;
            }
            const double before = d.endUt - kHundredthOfASecond;
            const double after = d.endUt + kHundredthOfASecond;
            const int dayBefore = lunarDayByPlainScan(before, *place);
            EXPECT_EQ(lunarDayByPlainScan(after, *place), dayBefore + 1);
            EXPECT_EQ(computeLunarDay(before, place->gmtCorrection, place->latitude,
                                      place->longitude),
                      dayBefore)
                << "0.01 s before the rising at UT JD " << d.endUt;
            EXPECT_EQ(computeLunarDay(after, place->gmtCorrection, place->latitude,
                                      place->longitude),
                      dayBefore + 1)
                << "0.01 s after the rising at UT JD " << d.endUt;
            ++checked;
        }
        EXPECT_GE(checked, 3);
    }
}

// Before the installed files begin the Moon is 0 after the "Эфемериды"
// dialog; the interpolated Moon would be neither that nor the true one, so
// the scan reads the ephemeris at every step.
TEST_F(LunarDayTest, WithoutTheMoonsFileForTheStartOfTheScanTheDayIsThatOfThePlainScan)
{
    const std::filesystem::path directory = scratch_.path() / "ephe";
    std::filesystem::create_directories(directory);
    for (const char* name : {"sepl_18.se1", "semo_18.se1", "seas_18.se1"}) {  // 1800..2400
        std::filesystem::create_symlink(std::string("/usr/share/libswe/ephe/") + name,
                                        directory / name);
    }
    scratch_.writeFile("dirswe.ctl", directory.string() + "\n");
    initEphemeris();
    const double ut = 2378496.5 + 20.3;  // 21.01.1800: the scan starts in 1799
    for (const Place* place : {&kMoscow, &kOulu}) {
        EXPECT_EQ(computeLunarDay(ut, place->gmtCorrection, place->latitude, place->longitude),
                  lunarDayByPlainScan(ut, *place))
            << place->name;
    }
    EXPECT_FALSE(platform_.missingEphemerisFiles.empty());
    EXPECT_TRUE(messageTexts(MessageKind::Warning).empty());
}

TEST_F(LunarDayTest, RefinementGivesUpAfterTwentyIterationsWithItsMessage)
{
    // Continuous: the root is found without a message.
    const auto line = [](double x) { return 3.0 * (x - 0.3); };
    EXPECT_NEAR(refineRising(line, 0.0, 1.0, line(0.0), line(1.0)), 0.3, 1e-6);
    EXPECT_TRUE(messageTexts(MessageKind::Warning).empty());

    // A jump never comes within 1e-6 of zero.
    const auto jump = [](double x) { return x < 0.5 ? -1.0 : 1.0; };
    const double estimate = refineRising(jump, 0.0, 1.0, -1.0, 1.0);
    EXPECT_NEAR(estimate, 0.5, 0.01);
    const auto warnings = messageTexts(MessageKind::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings.front().rfind("i=20, x0=0.", 0), 0u) << warnings.front();
    EXPECT_NE(warnings.front().find("y0=-1.00000, y1=1.00000"), std::string::npos)
        << warnings.front();
}

TEST_F(LunarDayTest, MomentOutsideTheEphemerisHasNoLunarDay)
{
    EXPECT_EQ(computeLunarDay(625673.5 + 10.0, 0.0, 55.45, 37.36), 0);
    EXPECT_TRUE(platform_.messages.empty());
}

}  // namespace
}  // namespace kelm
