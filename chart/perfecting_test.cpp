#include "chart/perfecting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "astro/angles.h"
#include "astro/bodies.h"
#include "astro/calendar.h"
#include "astro/ephemeris.h"
#include "config/options.h"
#include "platform/platform.h"
#include "testing/core_test.h"
#include "testing/run_program.h"
#include "testing/swetest.h"

namespace kelm {
namespace {

using testing::kSwetestEphemeris;
using testing::runProgram;
using testing::swetestMoment;
using testing::swetestRows;

constexpr double kHourDays = 1.0 / 24.0;
constexpr double kMinuteDays = 1.0 / 1440.0;
// Sign changes, perfections and stations against the moments that swetest's
// positions give: within a minute of time, or for slow bodies within the time
// they take to move one arc-second (the cubic through samples of Pluto ten
// days apart places its sign change minutes off: a fraction of an arc-second).
constexpr double kTimeToleranceDays = kMinuteDays;
constexpr double kArcSecondDeg = 1.0 / 3600.0;

double toleranceDays(double ratePerDay)
{
    return std::max(kTimeToleranceDays, kArcSecondDeg / std::fabs(ratePerDay));
}
constexpr double kSeparationToleranceDeg = 2e-5;  // the matrix holds floats
constexpr std::array<double, 5> kAspectAnglesDeg = {0.0, 60.0, 90.0, 120.0, 180.0};

// ---- reference moments from swetest ----
//
// The moments come from swetest tables (swetest -bj<start> -ut -p<bodies> -fl
// -n<count> -s<step>): a scan with an hourly (bodies up to Mars) or daily
// (the slow pairs) step finds the step in which a quantity passes its value,
// a one-minute table of that step and linear interpolation within the minute
// give the moment (error well below a second).

// Longitudes (degrees) of bodies 1..10 from swetest at start + k * step for
// k = 0..count-1 (a negative step runs backwards); rows[k][n] is bodies[n]'s.
// extraOptions: further swetest options (" -hel").
std::vector<std::vector<double>> swetestTable(const std::vector<int>& bodies, double startJd,
                                              double step, long count,
                                              const std::string& extraOptions = "")
{
    std::string codes;
    for (const int body : bodies) {
        codes += static_cast<char>('0' + body - 1);
    }
    // swetest prints at most 36525 lines per run.
    const long stepsPerRun = 30000 / static_cast<long>(bodies.size());
    std::vector<std::vector<double>> rows;
    for (long done = 0; done < count; done += stepsPerRun) {
        const long steps = std::min(stepsPerRun, count - done);
        char options[128];
        std::snprintf(options, sizeof options, " -p%s -fl -n%ld -s%.15f -head", codes.c_str(),
                      steps, step);
        std::istringstream numbers(runProgram(
            "swetest" + swetestMoment(startJd + static_cast<double>(done) * step) + options +
            extraOptions + kSwetestEphemeris));
        std::vector<double> row;
        double value = 0.0;
        while (numbers >> value) {
            row.push_back(value);
            if (row.size() == bodies.size()) {
                rows.push_back(row);
                row.clear();
            }
        }
    }
    return rows;
}

// The value plus the whole turns that bring it nearest to the reference, so
// that a sampled angle stays continuous.
double continued(double value, double reference)
{
    return value + 360.0 * std::round((reference - value) / 360.0);
}

// swetest longitudes of bodies (default: 1..10) one step apart from a moment
// on, fetched in blocks as a scan goes on.
class SwetestSeries {
public:
    SwetestSeries(double startJd, double step, std::vector<int> bodies = kAllBodies,
                  std::string extraOptions = "")
        : startJd_(startJd), step_(step), bodies_(std::move(bodies)), extraOptions_(std::move(extraOptions))
    {
    }

    double step() const { return step_; }
    const std::string& extraOptions() const { return extraOptions_; }
    double time(long k) const { return startJd_ + static_cast<double>(k) * step_; }
    double longitude(long k, int body)
    {
        while (static_cast<std::size_t>(k) >= rows_.size()) {
            const auto more = swetestTable(bodies_, time(static_cast<long>(rows_.size())), step_,
                                           kBlockSteps, extraOptions_);
            if (more.empty()) {
                ADD_FAILURE() << "swetest gave no rows";
                return std::nan("");
            }
            rows_.insert(rows_.end(), more.begin(), more.end());
        }
        const auto column = std::find(bodies_.begin(), bodies_.end(), body) - bodies_.begin();
        return rows_[static_cast<std::size_t>(k)].at(static_cast<std::size_t>(column));
    }

private:
    static inline const std::vector<int> kAllBodies = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    static constexpr long kBlockSteps = 3000;
    double startJd_;
    double step_;
    std::vector<int> bodies_;
    std::string extraOptions_;
    std::vector<std::vector<double>> rows_;
};

using Quantity = std::function<double(const std::vector<double>& longitudes)>;

// The moment within [fromJd, fromJd + step] at which the quantity of the
// bodies' longitudes (continued from its value at fromJd) meets the target,
// from a one-minute swetest table.
struct Crossing {
    double utJd = 0.0;
    double ratePerDay = 0.0;  // degrees per day, the quantity's change there
};

Crossing refinedCrossing(const std::vector<int>& bodies, const Quantity& quantity, double fromJd,
                         double step, double valueAtFrom, double target,
                         const std::string& extraOptions = "")
{
    const double minute = std::copysign(kMinuteDays, step);
    const long count = std::lround(std::fabs(step) / kMinuteDays) + 1;
    const auto rows = swetestTable(bodies, fromJd, minute, count, extraOptions);
    double previous = continued(quantity(rows.front()), valueAtFrom);
    for (std::size_t k = 1; k < rows.size(); ++k) {
        const double value = continued(quantity(rows[k]), previous);
        if ((previous - target) * (value - target) <= 0.0 && value != previous) {
            return Crossing{fromJd + minute * (static_cast<double>(k - 1) +
                                               (target - previous) / (value - previous)),
                            (value - previous) / minute};
        }
        previous = value;
    }
    ADD_FAILURE() << "no crossing in the minute table from " << fromJd;
    return Crossing{std::nan(""), std::nan("")};
}

struct ReferenceChange {
    double utJd = 0.0;
    double ratePerDay = 0.0;
    int otherSign = 0;  // the sign beyond the boundary: entered, or (backwards) left
};

// swetest's moment at which the body leaves the sign it is in at the start of
// the series (backwards for a series with a negative step: the moment it
// entered the sign), within maxSteps steps.
std::optional<ReferenceChange> swetestSignChange(SwetestSeries& series, int body, long maxSteps)
{
    const double first = series.longitude(0, body);
    const double low = 30.0 * std::floor(first / 30.0);
    const double high = low + 30.0;
    double previous = first;
    for (long k = 1; k <= maxSteps; ++k) {
        const double value = continued(series.longitude(k, body), previous);
        if (value < low || value >= high) {
            const double boundary = value < low ? low : high;
            const Quantity longitude = [](const std::vector<double>& row) { return row[0]; };
            const Crossing when = refinedCrossing({body}, longitude, series.time(k - 1),
                                                  series.step(), previous, boundary,
                                                  series.extraOptions());
            const int beyond = static_cast<int>(std::floor((value < low ? low - 1.0 : high) / 30.0));
            return ReferenceChange{when.utJd, when.ratePerDay, ((beyond % 12) + 12) % 12};
        }
        previous = value;
    }
    return std::nullopt;
}

struct ReferenceAspect {
    double angleDeg = 0.0;
    double utJd = 0.0;
    double ratePerDay = 0.0;
};

// swetest's first exact major aspect of the pair from the start of the series
// on, when it comes no later than endJd.
std::optional<ReferenceAspect> swetestFirstAspect(SwetestSeries& series, int first, int second,
                                                  double endJd)
{
    const Quantity difference = [](const std::vector<double>& row) { return row[0] - row[1]; };
    double previous = series.longitude(0, first) - series.longitude(0, second);
    for (long k = 1; series.time(k - 1) < endJd; ++k) {
        const double value =
            continued(series.longitude(k, first) - series.longitude(k, second), previous);
        const double lo = std::min(previous, value);
        const double hi = std::max(previous, value);
        for (const double angle : kAspectAnglesDeg) {
            for (const double signedAngle : {angle, -angle}) {
                for (int turns = -2; turns <= 2; ++turns) {
                    const double target = signedAngle + 360.0 * turns;
                    if (target < lo || target > hi) {
                        continue;
                    }
                    const Crossing when = refinedCrossing({first, second}, difference,
                                                        series.time(k - 1), series.step(), previous,
                                                        target);
                    if (when.utJd > endJd) {
                        return std::nullopt;
                    }
                    return ReferenceAspect{angle, when.utJd, when.ratePerDay};
                }
            }
        }
        previous = value;
    }
    return std::nullopt;
}

// The moment within [startJd, startJd + days] at which swetest's speed of the
// body changes sign, from an hourly table refined by a one-minute one.
double swetestStation(int body, double startJd, double days)
{
    const auto speeds = [body](double from, double step, int count) {
        char options[96];
        std::snprintf(options, sizeof options, " -p%c -fs -n%d -s%.15f -head",
                      static_cast<char>('0' + body - 1), count, step);
        std::istringstream numbers(runProgram("swetest" + swetestMoment(from) + options + kSwetestEphemeris));
        std::vector<double> values;
        double value = 0.0;
        while (numbers >> value) {
            values.push_back(value);
        }
        return values;
    };
    const std::vector<double> hourly = speeds(startJd, kHourDays, static_cast<int>(days * 24.0) + 1);
    for (std::size_t k = 1; k < hourly.size(); ++k) {
        if ((hourly[k - 1] >= 0.0) != (hourly[k] >= 0.0)) {
            const double from = startJd + static_cast<double>(k - 1) * kHourDays;
            const std::vector<double> minutes = speeds(from, kMinuteDays, 61);
            for (std::size_t m = 1; m < minutes.size(); ++m) {
                if ((minutes[m - 1] >= 0.0) != (minutes[m] >= 0.0)) {
                    return from + kMinuteDays * (static_cast<double>(m - 1) +
                                                 minutes[m - 1] / (minutes[m - 1] - minutes[m]));
                }
            }
        }
    }
    ADD_FAILURE() << "no station within " << days << " days of " << startJd;
    return std::nan("");
}

// ---- the tests ----

class PerfectingTest : public testing::CoreTest {
protected:
    PerfectingTest() { initEphemeris(); }

    static ChartRecord chartAt(double utJd)
    {
        ChartRecord chart;
        chart.localJd = chart.utJd = chart.calcJd = utJd;
        chart.gmtCorrection = 0.0;
        return chart;
    }

    static const Perfection* perfectionOf(const PerfectingAspects& found, int first, int second)
    {
        const auto it = std::find_if(found.perfections.begin(), found.perfections.end(),
                                     [&](const Perfection& p) { return p.first == first && p.second == second; });
        return it == found.perfections.end() ? nullptr : &*it;
    }
};

// Hourly series for the bodies up to Mars, daily ones for the slow bodies.
SwetestSeries& seriesFor(int body, SwetestSeries& hourly, SwetestSeries& daily)
{
    return body <= kMars ? hourly : daily;
}

TEST_F(PerfectingTest, SignChangesPerfectionsAndTheMatrixAgreeWithSwetest)
{
    struct Case {
        const char* what;
        double utJd;
    };
    const Case cases[] = {
        {"25.02.2023 00:00 UT", 2460000.5},
        {"14.05.2008 15:36 UT", 2454601.15},
        // Mercury retrograde from 10.09: its opposition to Jupiter of 03.09
        // perfects again on 18.09, before Mercury goes back into Virgo.
        {"05.09.2022 00:00 UT", 2459827.5},
    };
    // The worst differences in seconds of time and in arc-seconds of motion:
    // sign changes of Sun..Mars, of Jupiter..Pluto, perfections.
    struct Worst {
        double timeSeconds = 0.0;
        double arcSeconds = 0.0;
    };
    std::array<Worst, 3> worst{};
    const auto compareMoments = [&](double found, double reference, double ratePerDay, Worst& w) {
        EXPECT_NEAR(found, reference, toleranceDays(ratePerDay));
        w.timeSeconds = std::max(w.timeSeconds, std::fabs(found - reference) * 86400.0);
        w.arcSeconds = std::max(w.arcSeconds, std::fabs((found - reference) * ratePerDay) * 3600.0);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PerfectingAspects found = findPerfectingAspects(chartAt(c.utJd));
        SwetestSeries hourly(c.utJd, kHourDays);
        SwetestSeries daily(c.utJd, 1.0);
        SwetestSeries hourlyBack(c.utJd, -kHourDays);
        SwetestSeries dailyBack(c.utJd, -1.0);
        // Hourly scans over a year at most, daily ones over 40 years.
        const long maxSteps = 40 * 366;
        std::array<double, kLastPerfectingBody + 1> exits{};
        for (int body = 1; body <= kLastPerfectingBody; ++body) {
            SCOPED_TRACE(body);
            const SignStay& stay = found.signs[static_cast<std::size_t>(body)];
            const auto exit = swetestSignChange(seriesFor(body, hourly, daily), body, maxSteps);
            const auto entry = swetestSignChange(seriesFor(body, hourlyBack, dailyBack), body, maxSteps);
            ASSERT_TRUE(exit && entry);
            ASSERT_TRUE(stay.located && stay.exit && stay.entry);
            EXPECT_EQ(stay.sign, static_cast<int>(hourly.longitude(0, body) / 30.0));
            Worst& worstChange = worst[body <= kMars ? 0 : 1];
            compareMoments(stay.exit->utJd, exit->utJd, exit->ratePerDay, worstChange);
            EXPECT_EQ(stay.exit->signLeft, stay.sign);
            EXPECT_EQ(stay.exit->signEntered, exit->otherSign);
            compareMoments(stay.entry->utJd, entry->utJd, entry->ratePerDay, worstChange);
            EXPECT_EQ(stay.entry->signEntered, stay.sign);
            EXPECT_EQ(stay.entry->signLeft, entry->otherSign);
            EXPECT_FALSE(stay.stationJd);
            exits[static_cast<std::size_t>(body)] = exit->utJd;
        }
        for (int first = 1; first < kLastPerfectingBody; ++first) {
            for (int second = first + 1; second <= kLastPerfectingBody; ++second) {
                SCOPED_TRACE(std::to_string(first) + "-" + std::to_string(second));
                const double windowEnd = std::min(exits[static_cast<std::size_t>(first)],
                                                  exits[static_cast<std::size_t>(second)]);
                const auto expected =
                    swetestFirstAspect(seriesFor(first, hourly, daily), first, second, windowEnd);
                const Perfection* perfection = perfectionOf(found, first, second);
                ASSERT_EQ(perfection != nullptr, expected.has_value());
                if (expected) {
                    EXPECT_EQ(perfection->aspectDeg, expected->angleDeg);
                    compareMoments(perfection->utJd, expected->utJd, expected->ratePerDay, worst[2]);
                }
                EXPECT_EQ(found.matrix.at(first, second),
                          expected ? static_cast<float>(expected->angleDeg) : kNoAspect);
                EXPECT_NEAR(found.matrix.at(second, first),
                            separation(hourly.longitude(0, first), hourly.longitude(0, second)),
                            kSeparationToleranceDeg);
            }
        }
    }
    const char* what[] = {"sign changes Sun..Mars", "sign changes Jupiter..Pluto", "perfections"};
    for (std::size_t i = 0; i < worst.size(); ++i) {
        std::printf("worst difference from swetest, %s: %.2f s of time, %.4f\" of motion\n", what[i],
                    worst[i].timeSeconds, worst[i].arcSeconds);
    }
}

// Venus 17°20' Taurus, Jupiter 22°20' Capricorn retrograde: 5 degrees short of
// the trine (swetest -bj2454601.15 -ut -p35 -fPlZs: 47.3346064, 292.3265199),
// 12.7 and 7.7 degrees before the ends of their signs. Venus closes the 5
// degrees in four days and stays in Taurus (it leaves on 24.05).
// Venus 26°29' Gemini, Jupiter 1°29' Pisces: 5 degrees short of the trine too
// (swetest -bj2459365.18 -ut -p35 -fPlZs: 86.4859489, 331.4890762), but Venus
// leaves Gemini before the trine is exact: nothing is listed.
TEST_F(PerfectingTest, TrineFiveDegreesShortIsListedOnlyWhenBothStayInTheirSigns)
{
    {
        const double utJd = 2454601.15;
        const PerfectingAspects found = findPerfectingAspects(chartAt(utJd));
        SwetestSeries hourly(utJd, kHourDays);
        const auto trine = swetestFirstAspect(hourly, kVenus, kJupiter, utJd + 30.0);
        ASSERT_TRUE(trine);
        ASSERT_EQ(trine->angleDeg, 120.0);
        const Perfection* perfection = perfectionOf(found, kVenus, kJupiter);
        ASSERT_NE(perfection, nullptr);
        EXPECT_EQ(perfection->aspectDeg, 120.0);
        EXPECT_NEAR(perfection->utJd, trine->utJd, toleranceDays(trine->ratePerDay));
        EXPECT_FLOAT_EQ(found.matrix.at(kVenus, kJupiter), 120.0F);
    }
    {
        const double utJd = 2459365.18;
        const PerfectingAspects found = findPerfectingAspects(chartAt(utJd));
        // The premise, from swetest alone: Venus's sign change comes first.
        SwetestSeries hourly(utJd, kHourDays);
        const auto venusExit = swetestSignChange(hourly, kVenus, 24 * 30);
        const auto trine = swetestFirstAspect(hourly, kVenus, kJupiter, utJd + 30.0);
        ASSERT_TRUE(venusExit && trine);
        ASSERT_EQ(trine->angleDeg, 120.0);
        ASSERT_LT(venusExit->utJd, trine->utJd);
        EXPECT_EQ(perfectionOf(found, kVenus, kJupiter), nullptr);
        EXPECT_EQ(found.matrix.at(kVenus, kJupiter), kNoAspect);
    }
}

TEST_F(PerfectingTest, SignChangesOfTheMoonAndMercuryMatchSwetest)
{
    struct Case {
        const char* what;
        int body;
        double utJd;
        bool heliocentric;
        int sign;          // at the moment, 0 = Aries
        int signEntered;   // at the exit
    };
    const Case cases[] = {
        {"Moon 25.02.2023: Taurus into Gemini", kMoon, 2460000.5, false, 1, 2},
        {"Mercury 25.02.2023: Aquarius into Pisces", kMercury, 2460000.5, false, 10, 11},
        // Retrograde from 10.09.2022: back from Libra into Virgo on 23.09.
        {"Mercury 15.09.2022: Libra back into Virgo", kMercury, 2459837.5, false, 6, 5},
        // Heliocentric Mercury near perihelion, 5.6 degrees a day: one coarse
        // step of half a day takes it from 27°27' Aries past the whole
        // 2-degree zone into Taurus (swetest -bj2460027 -ut -p2 -hel -fl -n2
        // -s0.5: 27.4575213, 30.2519613).
        {"heliocentric Mercury 21.03.2023 00:00 UT: Aries into Taurus", kMercury, 2460024.5, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        programOptions().optionBytes[kOptHeliocentric] = c.heliocentric ? 1 : 0;
        const SignStay stay = findSignStay(c.body, c.utJd, false);
        const std::string options = c.heliocentric ? " -hel" : "";
        SwetestSeries hourly(c.utJd, kHourDays, {c.body}, options);
        SwetestSeries hourlyBack(c.utJd, -kHourDays, {c.body}, options);
        const auto exit = swetestSignChange(hourly, c.body, 24 * 200);
        const auto entry = swetestSignChange(hourlyBack, c.body, 24 * 200);
        ASSERT_TRUE(exit && entry && stay.exit && stay.entry);
        EXPECT_EQ(stay.sign, c.sign);
        EXPECT_EQ(exit->otherSign, c.signEntered);  // the case is what it says
        EXPECT_EQ(stay.exit->signEntered, c.signEntered);
        EXPECT_NEAR(stay.exit->utJd, exit->utJd, toleranceDays(exit->ratePerDay));
        EXPECT_NEAR(stay.entry->utJd, entry->utJd, toleranceDays(entry->ratePerDay));
    }
}

// 05.09.2022: Mercury in Libra turns retrograde on 10.09 and its opposition to
// Jupiter perfects again on 18.09, before Mercury leaves Libra (23.09). With
// option byte 21 the station ends Mercury's window and the opposition goes.
TEST_F(PerfectingTest, OptionByte21EndsTheWindowAtMercurysStation)
{
    const double utJd = 2459827.5;
    const PerfectingAspects untilExit = findPerfectingAspects(chartAt(utJd));
    ASSERT_NE(perfectionOf(untilExit, kMercury, kJupiter), nullptr);
    EXPECT_EQ(perfectionOf(untilExit, kMercury, kJupiter)->aspectDeg, 180.0);

    programOptions().optionBytes[kOptElectiveUntilStation] = 1;
    const PerfectingAspects untilStation = findPerfectingAspects(chartAt(utJd));
    const SignStay& mercury = untilStation.signs[kMercury];
    ASSERT_TRUE(mercury.stationJd && mercury.exit);
    EXPECT_NEAR(*mercury.stationJd, swetestStation(kMercury, utJd, 10.0), kTimeToleranceDays);
    EXPECT_NEAR(*mercury.windowEndJd(), *mercury.stationJd, 0.0);
    // The sign change itself stays as it was.
    EXPECT_DOUBLE_EQ(mercury.exit->utJd, untilExit.signs[kMercury].exit->utJd);
    EXPECT_EQ(perfectionOf(untilStation, kMercury, kJupiter), nullptr);
    // The Sun and the Moon never turn: no station for them.
    EXPECT_FALSE(untilStation.signs[kSun].stationJd);
    EXPECT_FALSE(untilStation.signs[kMoon].stationJd);
}

TEST_F(PerfectingTest, MissingEphemerisDataEndsTheSearchCleanly)
{
    // 1500: no data file at all. Every body fails at the moment itself.
    {
        const PerfectingAspects found = findPerfectingAspects(chartAt(2268923.5));
        for (int body = 1; body <= kLastPerfectingBody; ++body) {
            EXPECT_FALSE(found.signs[static_cast<std::size_t>(body)].located) << body;
        }
        EXPECT_TRUE(found.perfections.empty());
        EXPECT_FALSE(platform_.missingEphemerisFiles.empty());
    }
    // 01.11.2399: the data files end with 2399. Pluto at 27°22' Gemini
    // (swetest -b1.11.2399 -ut -p9 -fZ), a degree or two a year, cannot be
    // followed into Cancer, while the Moon's sign change is near; pairs with
    // a body whose exit is unknown are not searched.
    {
        platform_.missingEphemerisFiles.clear();
        const PerfectingAspects found = findPerfectingAspects(chartAt(2597580.5));
        EXPECT_TRUE(found.signs[kMoon].exit);
        EXPECT_FALSE(found.signs[kPluto].exit);
        for (const Perfection& perfection : found.perfections) {
            EXPECT_NE(perfection.second, kPluto);
        }
        EXPECT_FALSE(platform_.missingEphemerisFiles.empty());
    }
}

}  // namespace
}  // namespace kelm
