/*
 * Checks the derived charts against hand-worked numbers and, where astronomy is involved, against
 * swetest positions. The fixture initialises the ephemeris, sets Placidus in the settings and
 * computes two natal charts, Moscow and Saint Petersburg. Each test copies these and overwrites
 * points so that the expected values are easy to work out by hand. Angles are always compared
 * through gapBetween, so values on either side of 0/360 count as close.
 */
#include "chart/derived_charts.h"

#include <gtest/gtest.h>

#include <cmath>

#include "astro/angles.h"
#include "astro/bodies.h"
#include "astro/ephemeris.h"
#include "chart/chart.h"
#include "chart/returns.h"
#include "config/options.h"
#include "testing/core_test.h"
#include "testing/swetest.h"

namespace kelm {
namespace {

using testing::swetestAscendant;
using testing::swetestLongitude;
using testing::swetestMidheaven;

// 12.04.1985 07:30 in Moscow (55 deg 45 min N, 37 deg 36 min E; UT = local - 3 h).
constexpr double kMoscowLocalJd = 2446167.8125;
// Decimal-degree forms of the degrees.minutes coordinates 55.45 / 37.36 given to chartAt; swetest
// takes these forms.
constexpr double kMoscowLatitudeDeg = 55.75;
constexpr double kMoscowLongitudeDeg = 37.6;
// A correction in days that is added to local time to get UT: -3 hours.
constexpr double kThreeHoursEast = -0.125;
// 01.01.1990 12:00 in Saint Petersburg (59 deg 57 min N, 30 deg 19 min E).
constexpr double kPetersburgLocalJd = 2447893.0;

// The tests compare angles only through this, never by plain subtraction.
double gapBetween(double a, double b) { return separation(a, b); }

class DerivedChartsTest : public testing::CoreTest {
protected:
    DerivedChartsTest()
    {
        initEphemeris();
        // Read by pairChartStart, relocatedChart and geographicMidheavenChart, not by the charts
        // built in chartAt.
        programOptions().houseSetting = 3;  // Placidus
        // Coordinates are given in degrees.minutes, as ChartRecord holds them.
        moscow_ = chartAt(kMoscowLocalJd, 55.45, 37.36, "Москва", "Анна");
        petersburg_ = chartAt(kPetersburgLocalJd, 59.57, 30.19, "Петербург", "Борис");
    }

    static ChartRecord chartAt(double localJd, double latitude, double longitude,
                               const char* place, const char* name)
    {
        ChartRecord chart;
        chart.localJd = localJd;
        chart.gmtCorrection = kThreeHoursEast;
        // UT = local + correction, the same relation kind_change.cpp keeps.
        chart.utJd = localJd + kThreeHoursEast;
        chart.latitude = latitude;
        chart.longitude = longitude;
        chart.place = place;
        chart.name = name;
        chart.houseSystem = 3;
        // -1 turns the lunar day off, so no lunar day is computed for these charts.
        chart.lunarDay = -1;
        // The chart is computed against itself as its base.
        computeChart(chart, &chart, kNatalChart);
        return chart;
    }

    ChartRecord moscow_;
    ChartRecord petersburg_;
};

TEST(NearerMidpoint, TakesTheShorterArc)
{
    struct Case {
        double a, b, midpoint;
    };
    const Case cases[] = {
        {350.0, 10.0, 0.0},    // not 180
        {10.0, 350.0, 0.0},
        {100.0, 140.0, 120.0},
        {300.0, 90.0, 15.0},   // 300 -> 360 -> 90 is 150 degrees; half of it past 300
        {170.0, 190.0, 180.0},
        {0.0, 180.0, 90.0},    // exactly opposite: the arithmetic mean
    };
    for (const Case& c : cases) {
        // The case values are streamed so that a failure names its pair.
        EXPECT_NEAR(nearerMidpoint(c.a, c.b), c.midpoint, 1e-12) << c.a << " and " << c.b;
    }
}

TEST_F(DerivedChartsTest, MiddlePlaceAveragesDecimalDegrees)
{
    ChartRecord a;
    ChartRecord b;
    a.longitude = 37.30;  // 37.5 deg
    b.longitude = 30.15;  // 30.25 deg
    a.latitude = 55.45;   // 55.75 deg
    b.latitude = 59.57;   // 59.95 deg
    a.gmtCorrection = kThreeHoursEast;
    const ChartPlace middle = middlePlace(a, b);
    // (37.5 + 30.25) / 2 = 33.875 deg = 33 deg 52.5 min.
    EXPECT_NEAR(middle.longitude, 33.525, 1e-9);
    // (55.75 + 59.95) / 2 = 57.85 deg = 57 deg 51 min.
    EXPECT_NEAR(middle.latitude, 57.51, 1e-9);
    // middlePlace leaves the name empty; only coordinates are derived.
    EXPECT_TRUE(middle.place.empty());
    // The correction comes from the first chart only.
    EXPECT_EQ(middle.gmtCorrection, kThreeHoursEast);
}

TEST_F(DerivedChartsTest, CompositeTakesNearerMidpointsAndTheMidpointOfTheMidheavens)
{
    ChartRecord a = moscow_;
    ChartRecord b = petersburg_;
    // Chosen so that the Sun's midpoint crosses 0 and the Midheavens lie 80 apart across 0.
    a.points[kSun] = 350.0;
    b.points[kSun] = 10.0;
    a.points[kNorthNode] = 200.0;
    b.points[kNorthNode] = 220.0;
    a.speeds[kMoon] = 12.0;
    b.speeds[kMoon] = 14.0;
    a.midheaven = 300.0;
    b.midheaven = 20.0;
    // With no place, the middle place of the two charts is used.
    const ChartRecord composite = compositeChart(a, b, std::nullopt);
    EXPECT_NEAR(composite.points[kSun], 0.0, 1e-12);
    EXPECT_NEAR(composite.points[kNorthNode], 210.0, 1e-12);
    EXPECT_NEAR(composite.points[kSouthNode], 30.0, 1e-12);
    EXPECT_NEAR(composite.speeds[kMoon], 13.0, 1e-12);
    // Placidus from the Midheaven at the midpoint of 300 and 20.
    EXPECT_NEAR(composite.midheaven, 340.0, 1e-9);
    EXPECT_NEAR(composite.points[kMidheavenPoint], 340.0, 1e-9);
    EXPECT_EQ(composite.chartKind, kCompositeChart);
    // 3 comes from the settings, not from A's own system.
    EXPECT_EQ(composite.houseSystem, 3);
    EXPECT_EQ(composite.localJd, a.localJd);
    EXPECT_EQ(composite.name, a.name);
    EXPECT_EQ(composite.reference.utJd, a.utJd);
    EXPECT_EQ(composite.reference.name, a.name);
    EXPECT_EQ(composite.referenceKind, a.chartKind);
    // Moscow 55.45/37.36 and Petersburg 59.57/30.19: 57.85 deg (57.51) and
    // (37.6 + 30.316667) / 2 = 33.958333 deg (33.575).
    EXPECT_NEAR(composite.latitude, 57.51, 1e-9);
    EXPECT_NEAR(composite.longitude, 33.575, 1e-9);
    EXPECT_TRUE(composite.place.empty());
}

TEST_F(DerivedChartsTest, CompositeAtAChosenPlaceTakesItsCoordinates)
{
    const ChartPlace novosibirsk{"Новосибирск", 55.02, 82.55, -7.0 / 24.0};
    const ChartRecord composite = compositeChart(moscow_, petersburg_, novosibirsk);
    EXPECT_EQ(composite.place, "Новосибирск");
    EXPECT_EQ(composite.latitude, 55.02);
    EXPECT_EQ(composite.longitude, 82.55);
    // UT is A's, and local time follows the new place's correction: UT + 7/24.
    EXPECT_EQ(composite.utJd, moscow_.utJd);
    EXPECT_DOUBLE_EQ(composite.localJd, moscow_.utJd + 7.0 / 24.0);
}

TEST_F(DerivedChartsTest, AverageIsTheChartOfTheMiddleMoment)
{
    // Set to 6 so the result shows the settings win over both sources' system 3.
    programOptions().houseSetting = 6;
    const ChartRecord average = averageChart(moscow_, petersburg_, std::nullopt);
    const double middle = (moscow_.utJd + petersburg_.utJd) / 2.0;
    EXPECT_DOUBLE_EQ(average.utJd, middle);
    // The correction is Moscow's, since middlePlace takes the first chart's correction.
    EXPECT_DOUBLE_EQ(average.localJd, middle - kThreeHoursEast);
    EXPECT_EQ(average.chartKind, kAverageChart);
    EXPECT_EQ(average.houseSystem, 6);
    // swetest -bj<middle> -ut -p0 for the Sun, -house for the Ascendant at
    // the middle place 57.85 N 33.958333 E.
    EXPECT_NEAR(gapBetween(average.points[kSun], swetestLongitude(middle, '0')), 0.0, 1e-5);
    // The Ascendant moves about a degree every four minutes, so its tolerance is looser than the
    // Sun's.
    EXPECT_NEAR(gapBetween(average.ascendant, swetestAscendant(middle, 33.958333333, 57.85)),
                0.0, 1e-3);
    EXPECT_EQ(average.referenceKind, moscow_.chartKind);
}

TEST_F(DerivedChartsTest, HarmonicMultipliesTheBodies)
{
    EXPECT_EQ(harmonicNumber(0), 2);
    EXPECT_EQ(harmonicNumber(-3), 2);
    EXPECT_EQ(harmonicNumber(5), 5);

    ChartRecord source = moscow_;
    source.points[kMars] = 200.0;
    // 0 means harmonic 2, and 2 × 200 = 400 wraps to 40.
    const ChartRecord second = harmonicChart(source, 0, false);
    EXPECT_EQ(second.harmonic, 2);
    EXPECT_NEAR(second.points[kMars], 40.0, 1e-12);
    EXPECT_EQ(second.houseSystem, 8);
    EXPECT_EQ(second.chartKind, kHarmonicChart);
    // moscow_ is natal, so the harmonic remembers kind natal.
    EXPECT_EQ(second.referenceKind, kNatalChart);
    EXPECT_EQ(second.reference.utJd, source.utJd);
    // Cusps are copied unchanged, not multiplied.
    EXPECT_EQ(second.points[kFirstCusp], source.points[kFirstCusp]);  // until recomputed

    const ChartRecord fifth = harmonicChart(source, 5, true);
    EXPECT_EQ(fifth.houseSystem, source.houseSystem);
    EXPECT_NEAR(fifth.points[kMars], 280.0, 1e-9);  // 5 x 200 = 1000 = 2 x 360 + 280
}

TEST_F(DerivedChartsTest, HarmonicMovedInTimeIsComputedAgain)
{
    ChartRecord third = harmonicChart(moscow_, 3, true);
    // After the move, the Sun is expected at three times the Sun of ten days later, so moving
    // recomputes and multiplies again.
    moveChart(third, 10.0, &moscow_);
    const double sun = swetestLongitude(moscow_.utJd + 10.0, '0');
    EXPECT_NEAR(gapBetween(third.points[kSun], normalize360(3.0 * sun)), 0.0, 3e-5);
    EXPECT_EQ(third.chartKind, kHarmonicChart);
}

TEST_F(DerivedChartsTest, ThematicEqualHousesFromABody)
{
    ChartRecord chart = moscow_;
    chart.points[kMoon] = 123.4;
    ASSERT_TRUE(makeThematicChart(chart, kMoon, kSun, kThematicHousesFromBody));
    EXPECT_EQ(chart.houseSystem, 6);
    EXPECT_NEAR(chart.points[kFirstCusp], 123.4, 1e-12);
    // Cusp 4 is 123.4 + 90 = 213.4; cusp 12 is 123.4 + 330 = 453.4, which wraps to 93.4.
    EXPECT_NEAR(chart.points[kFirstCusp + 3], 213.4, 1e-12);
    EXPECT_NEAR(chart.points[kFirstCusp + 11], 93.4, 1e-12);
    // Equal houses from a body never touch the moment.
    EXPECT_EQ(chart.utJd, moscow_.utJd);
}

TEST_F(DerivedChartsTest, ThematicEqualHousesFromTheArcOfTwoBodies)
{
    ChartRecord chart = moscow_;
    chart.points[kSun] = 350.0;
    chart.points[kMoon] = 20.0;
    chart.ascendant = 100.0;
    // The Ascendant moved by Moon - Sun = +30: 130.
    ASSERT_TRUE(makeThematicChart(chart, kSun, kMoon, kThematicHousesFromArc));
    EXPECT_NEAR(chart.points[kFirstCusp], 130.0, 1e-12);
    // Cusp 10 is 130 + 270 = 400, which wraps to 40.
    EXPECT_NEAR(chart.points[kFirstCusp + 9], 40.0, 1e-12);
}

TEST_F(DerivedChartsTest, ThematicRisingMomentPutsTheBodyOnTheAscendant)
{
    for (const int body : {kSun, kMoon, kSaturn}) {
        ChartRecord chart = moscow_;
        // kSun as body B is only there to pass the range check; choice 0 ignores B.
        ASSERT_TRUE(makeThematicChart(chart, body, kSun, kThematicRisingMoment)) << body;
        EXPECT_GT(chart.utJd, moscow_.utJd);
        // The next rising of any body is less than a day ahead.
        EXPECT_LT(chart.utJd, moscow_.utJd + 1.0);
        EXPECT_DOUBLE_EQ(chart.localJd, chart.utJd - kThreeHoursEast);
        EXPECT_EQ(chart.chartKind, kNatalChart);
        // Maps the body number to swetest's body character, with kSun (1) giving '0' as used for
        // the Sun elsewhere.
        const char swetestBody = static_cast<char>('0' + body - 1);
        // swetest -bj<found> -ut -p<body> and -house37.6,55.75,P at the moment found.
        const double ascendant =
            swetestAscendant(chart.utJd, kMoscowLongitudeDeg, kMoscowLatitudeDeg);
        EXPECT_LT(gapBetween(swetestLongitude(chart.utJd, swetestBody), ascendant),
                  kAscendantTolerance)
            << body;
    }
}

TEST_F(DerivedChartsTest, SetAscendantToItsOwnDegreeKeepsTheMoment)
{
    ChartRecord chart = moscow_;
    const ChartRecord before = chart;
    // 0.0004 is within the 0.001 tolerance, so the loop breaks at once and every field must stay
    // bit for bit.
    ASSERT_TRUE(setAscendant(chart, chart.ascendant + 0.0004, &chart));
    EXPECT_EQ(chart.utJd, before.utJd);
    EXPECT_EQ(chart.localJd, before.localJd);
    EXPECT_EQ(chart.ascendant, before.ascendant);
}

TEST_F(DerivedChartsTest, SetAscendantFindsTheMoment)
{
    // 15 deg 30 min 36 sec of Leo: 4 x 30 + 15.51 = 135.51.
    const double target = signDegreeLongitude(4, 15, 30, 36);
    EXPECT_NEAR(target, 135.51, 1e-12);
    // 0.0002 checks a target just past 0, where the Ascendant may approach from 359.
    for (const double wanted : {target, 0.0002, 300.0}) {
        ChartRecord chart = moscow_;
        ASSERT_TRUE(setAscendant(chart, wanted, &chart)) << wanted;
        EXPECT_LT(std::fabs(chart.utJd - moscow_.utJd), 0.5);
        EXPECT_DOUBLE_EQ(chart.localJd, chart.utJd - kThreeHoursEast);
        // The final computeChart leaves a natal chart's calcJd equal to its UT moment.
        EXPECT_EQ(chart.calcJd, chart.utJd);
        // swetest -house37.6,55.75,P at the moment found.
        EXPECT_LT(gapBetween(swetestAscendant(chart.utJd, kMoscowLongitudeDeg, kMoscowLatitudeDeg),
                             wanted),
                  kAscendantTolerance)
            << wanted;
        EXPECT_NEAR(gapBetween(chart.points[kSun], swetestLongitude(chart.utJd, '0')), 0.0, 1e-5);
    }
}

TEST_F(DerivedChartsTest, RelocatedChartHasTheHousesOfTheNewPlace)
{
    // System 1 differs from the fixture's 3, to show the settings are applied.
    programOptions().houseSetting = 1;
    const ChartPlace novosibirsk{"Новосибирск", 55.02, 82.55, -7.0 / 24.0};
    const ChartRecord moved = relocatedChart(moscow_, novosibirsk);
    EXPECT_EQ(moved.chartKind, kRelocatedChart);
    EXPECT_EQ(moved.houseSystem, 1);
    EXPECT_EQ(moved.utJd, moscow_.utJd);
    EXPECT_DOUBLE_EQ(moved.localJd, moscow_.utJd + 7.0 / 24.0);
    // The UT moment is the same, so body positions do not change.
    EXPECT_EQ(moved.points[kSun], moscow_.points[kSun]);
    // The reference keeps the source's place, not the new one.
    EXPECT_EQ(moved.reference.place, "Москва");
    // 55 deg 02 min = 55.033333, 82 deg 55 min = 82.916667.
    EXPECT_NEAR(gapBetween(moved.ascendant, swetestAscendant(moved.utJd, 82.9166667, 55.0333333)),
                0.0, 1e-3);
}

TEST_F(DerivedChartsTest, GeographicMidheavenIsThePlacesLongitude)
{
    const ChartPlace novosibirsk{"Новосибирск", 55.02, 82.55, -7.0 / 24.0};
    ChartRecord moved = geographicMidheavenChart(moscow_, novosibirsk);
    EXPECT_EQ(moved.chartKind, kGeographicMidheavenChart);
    EXPECT_NEAR(moved.midheaven, 82.0 + 55.0 / 60.0, 1e-9);
    EXPECT_NEAR(moved.points[kMidheavenPoint], 82.0 + 55.0 / 60.0, 1e-9);
    // A place west of Greenwich: 73 deg 56 min W is 286 deg 04 min.
    EXPECT_NEAR(geographicMidheaven(-73.56), 286.0 + 4.0 / 60.0, 1e-9);
    // Moved in time it keeps the Midheaven.
    moveChart(moved, 0.3, &moscow_);
    EXPECT_NEAR(moved.midheaven, 82.0 + 55.0 / 60.0, 1e-9);
    EXPECT_NEAR(gapBetween(moved.points[kSun], swetestLongitude(moved.utJd, '0')), 0.0, 1e-5);
}

TEST_F(DerivedChartsTest, SolarReturnOfTheNatalChartIsTheSunsReturn)
{
    // The solar return is searched for in 2030 from the natal chart.
    ChartRecord work = prepareSolarReturn(moscow_, 2030);
    ASSERT_TRUE(findReturn(work, returnQuantityOf(kSolarReturn)));
    // swetest -bj<found> -ut -p0 against swetest -bj<natal> -ut -p0.
    EXPECT_LT(gapBetween(swetestLongitude(work.utJd, '0'), swetestLongitude(moscow_.utJd, '0')),
              1e-4);
    EXPECT_EQ(work.chartKind, kSolarReturn);
}

}  // namespace
}  // namespace kelm
