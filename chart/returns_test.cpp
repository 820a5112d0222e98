/*
 * Tests the return searches against swetest positions for a Moscow natal chart of 12.04.1985: the
 * prepared work records, the forward-only search, the target each kind reaches, and stepping to
 * the next and previous return. ReturnsTest builds the natal chart for each test, and prepared
 * gives a work record for each kind from fixed dates in 2024, which the table-driven tests feed to
 * findReturn and stepReturn. Angles are compared as the size of their signed difference, not as
 * raw longitudes.
 */
#include "chart/returns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "astro/angles.h"
#include "astro/bodies.h"
#include "astro/ephemeris.h"
#include "chart/chart.h"
#include "testing/swetest.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

using testing::swetestLongitude;
using testing::swetestLongitudes;

// 12.04.1985 07:30 in Moscow (UT = local - 3 h).
constexpr double kBirthLocalJd = 2446167.8125;
// UT minus local in days: -3 hours divided by 24.
constexpr double kMoscowGmtCorrection = -0.125;
// The Sun's longitude of a found return against swetest's, degrees; the
// search stops 0.000045 degree before the target at most.
constexpr double kReturnTolerance = 1e-4;

// The quantity at a UT moment as swetest gives it, degrees.
double swetestQuantity(ReturnQuantity quantity, double utJd)
{
    switch (quantity) {
    case ReturnQuantity::Sun:
        return swetestLongitude(utJd, '0');
    case ReturnQuantity::Moon:
        return swetestLongitude(utJd, '1');
    case ReturnQuantity::Phase: {
        // Both bodies in one call: index 0 is the Sun and index 1 the Moon, as the single-body
        // calls above use them.
        const std::vector<double> sunAndMoon = swetestLongitudes(utJd, "01");
        return normalize360(sunAndMoon.at(1) - sunAndMoon.at(0));
    }
    }
    // Not a number for an unknown quantity, so any comparison with it fails.
    return std::nan("");
}

double angleDifference(double a, double b) { return std::fabs(signedDifference(a, b)); }

class ReturnsTest : public testing::CoreTest {
protected:
    ReturnsTest() : natal_(natalChart()) {}

    static ChartRecord natalChart()
    {
        // The ephemeris is set up before computeChart needs it.
        initEphemeris();
        ChartRecord natal;
        natal.localJd = kBirthLocalJd;
        natal.gmtCorrection = kMoscowGmtCorrection;
        // UT = local + correction: 07:30 local gives 04:30 UT.
        natal.utJd = natal.localJd + natal.gmtCorrection;
        // Latitude and longitude in degrees.minutes, as ChartPlace takes them.
        natal.latitude = 55.45;
        natal.longitude = 37.36;
        natal.name = "Натальная";
        natal.place = "Москва";
        // -1 keeps findReturn from computing a lunar day for the returns copied from this chart.
        natal.lunarDay = -1;
        computeChart(natal, &natal, 1);
        return natal;
    }

    // The quantity of the natal chart, from swetest.
    double natalQuantity(ReturnQuantity quantity) const
    {
        return swetestQuantity(quantity, natal_.utJd);
    }

    // The work record of a return kind: the year 2024, July for the monthly
    // return, the Sun on 15 deg 30 min, the others from 01.01.2024.
    ChartRecord prepared(int kind) const
    {
        // 2460310.5 is 01.01.2024 at 0 h.
        const double january2024 = 2460310.5;
        switch (kind) {
        case kSolarReturn:
            return prepareSolarReturn(natal_, 2024);
        case kMonthlySolarReturn:
            return prepareMonthlySolarReturn(natal_, 2024, 7);
        case kLunarReturn:
            return prepareLunarReturn(natal_, january2024);
        case kSunToPointReturn:
            // 15.30 is 15 degrees 30 minutes, a target of 15.5 degrees.
            return prepareSunToPoint(natal_, 15.30, january2024);
        default:
            return preparePhaseChart(natal_, kind, january2024);
        }
    }

    ChartRecord natal_;
};

TEST_F(ReturnsTest, SolarReturnFindsTheMomentOfTheNatalSun)
{
    ChartRecord work = prepareSolarReturn(natal_, 2024);
    const double start = work.calcJd;
    // 12.04.2024 07:30 less 5 days.
    EXPECT_NEAR(start, 2460412.8125 - 5.0, 1e-9);
    ASSERT_TRUE(findReturn(work, ReturnQuantity::Sun));
    // The return lies after the start and within the 5-day lead plus a few days.
    EXPECT_GT(work.utJd, start);
    EXPECT_LT(work.utJd, start + 10.0);
    EXPECT_EQ(work.calcJd, work.utJd);
    // Without zoneAt the natal correction stays: local is UT plus 0.125 day.
    EXPECT_DOUBLE_EQ(work.localJd, work.utJd - kMoscowGmtCorrection);
    const double natalSun = natalQuantity(ReturnQuantity::Sun);
    EXPECT_NEAR(angleDifference(swetestQuantity(ReturnQuantity::Sun, work.utJd), natalSun), 0.0,
                kReturnTolerance);
    // The recomputed chart's own Sun agrees too, so the bodies were computed at the found moment.
    EXPECT_NEAR(angleDifference(work.points[kSun], natalSun), 0.0, kReturnTolerance);
    EXPECT_EQ(work.chartKind, kSolarReturn);
    // referenceKind is the natal chart's kind, expected here as 1.
    EXPECT_EQ(work.referenceKind, 1);
    EXPECT_EQ(work.reference.name, natal_.name);
    EXPECT_EQ(work.reference.utJd, natal_.utJd);
    EXPECT_EQ(work.place, natal_.place);
}

TEST_F(ReturnsTest, SearchRunsForwardOnly)
{
    ChartRecord work = prepareSolarReturn(natal_, 2024);
    ASSERT_TRUE(findReturn(work, ReturnQuantity::Sun));
    const double thisYear = work.utJd;
    // Starting a day after the Sun passed the natal Sun finds next year's return.
    work.calcJd = thisYear + 1.0;
    ASSERT_TRUE(findReturn(work, ReturnQuantity::Sun));
    // One tropical year, 365.2422 days, within 0.02 day.
    EXPECT_NEAR(work.utJd - thisYear, 365.2422, 0.02);
}

TEST_F(ReturnsTest, EachReturnKindReachesItsTarget)
{
    struct ReturnCase {
        const char* name;
        int kind;
        double target;  // degrees, from swetest's natal positions or by hand
        // How far, in days, the return may lie after the start: about one period of the quantity,
        // or a few days for the monthly return.
        double maxDaysAfterStart;
    };
    const double natalSun = natalQuantity(ReturnQuantity::Sun);
    const ReturnCase cases[] = {
        // July is three months after the natal April: 90 degrees on.
        {"monthly solar return, July", kMonthlySolarReturn, normalize360(natalSun + 90.0), 5.0},
        {"lunar return", kLunarReturn, natalQuantity(ReturnQuantity::Moon), 27.6},
        {"Sun on 15 deg 30 min", kSunToPointReturn, 15.5, 40.0},
        {"full moon", kFullMoonPhaseChart, 180.0, 29.6},
        {"new moon", kNewMoonPhaseChart, 0.0, 29.6},
        {"phase return", kPhaseReturn, natalQuantity(ReturnQuantity::Phase), 29.6},
    };
    for (const ReturnCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChartRecord work = prepared(c.kind);
        EXPECT_EQ(work.chartKind, c.kind);
        const double start = work.calcJd;
        const ReturnQuantity quantity = returnQuantityOf(c.kind);
        ASSERT_TRUE(findReturn(work, quantity));
        // Greater or equal: the start itself may be the root.
        EXPECT_GE(work.utJd, start);
        EXPECT_LT(work.utJd, start + c.maxDaysAfterStart);
        EXPECT_NEAR(angleDifference(swetestQuantity(quantity, work.utJd), c.target), 0.0,
                    kReturnTolerance);
    }
}

TEST_F(ReturnsTest, StepReturnFindsTheNextAndThePreviousReturn)
{
    struct StepCase {
        int kind;
        bool forward;
        double targetShift;  // degrees added to the target by the step
        double days;         // the interval expected, by hand
        double daysTolerance;
    };
    const StepCase cases[] = {
        {kSolarReturn, true, 0.0, 365.2422, 0.02},        // a tropical year
        {kSolarReturn, false, 0.0, -365.2422, 0.02},
        {kMonthlySolarReturn, true, 30.0, 30.4, 1.5},     // 30 degrees of the Sun
        {kMonthlySolarReturn, false, -30.0, -30.4, 1.5},
        {kLunarReturn, true, 0.0, 27.32, 0.5},            // a tropical month
        {kLunarReturn, false, 0.0, -27.32, 0.5},
        {kFullMoonPhaseChart, true, 0.0, 29.53, 0.5},     // a synodic month
        {kPhaseReturn, false, 0.0, -29.53, 0.5},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + (c.forward ? " forward" : " backward"));
        // Each case first finds a return and then steps from it, so the interval lies between two
        // found returns.
        ChartRecord chart = prepared(c.kind);
        const ReturnQuantity quantity = returnQuantityOf(c.kind);
        ASSERT_TRUE(findReturn(chart, quantity));
        const double found = chart.utJd;
        // The quantity actually reached at the first return is the target, so both ends are
        // measured by swetest.
        const double target = swetestQuantity(quantity, found);
        stepReturn(chart, c.forward);
        EXPECT_NEAR(chart.utJd - found, c.days, c.daysTolerance);
        EXPECT_NEAR(angleDifference(swetestQuantity(quantity, chart.utJd), target + c.targetShift),
                    0.0, 2 * kReturnTolerance);
        // The reference block and referenceKind survive the step.
        EXPECT_EQ(chart.reference.name, natal_.name);
        EXPECT_EQ(chart.referenceKind, natal_.chartKind);
        EXPECT_EQ(chart.chartKind, c.kind);
    }
}

TEST_F(ReturnsTest, StepLeavesChartsThatAreNotFoundBySearchAlone)
{
    // Kind 108 lies outside the return search kinds, so stepReturn returns at once.
    ChartRecord relocated = natal_;
    relocated.chartKind = kRelocatedChart;
    stepReturn(relocated, true);
    EXPECT_EQ(relocated.utJd, natal_.utJd);
    // Neither the moment nor the points have changed.
    EXPECT_EQ(relocated.points, natal_.points);
}

}  // namespace
}  // namespace kelm
