/*
 * Tests computeChart, moveChart and isRetrograde against longitudes from the swetest reference
 * program, using one fixed Moscow birth moment. A natal chart is computed with itself as base, and
 * later charts of each numbered kind are derived from it. The tests compare the chosen calculation
 * moment (calcJd) and the resulting points. Some tests depend on process-wide state: the current
 * chart, which serves as the default base and as the base for moves, and the global option bytes.
 * They set this state before each computation.
 */
#include "chart/chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "astro/angles.h"
#include "astro/bodies.h"
#include "astro/ephemeris.h"
#include "chart/chart_state.h"
#include "testing/swetest.h"
#include "config/options.h"
#include "platform/platform.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

using testing::swetestLongitude;
using testing::swetestLongitudes;
using testing::swetestMidheaven;

// Moscow: 55 deg 45 min north, 37 deg 36 min east (degrees.minutes notation).
constexpr double kMoscowLatitude = 55.45;
constexpr double kMoscowLongitude = 37.36;
// The same place in decimal degrees, as swetest needs it: 45 minutes is 0.75 degrees and 36
// minutes is 0.6 degrees.
constexpr double kMoscowLatitudeDeg = 55.75;
constexpr double kMoscowLongitudeDeg = 37.6;
// 12.04.1985 07:30 local time, UT = local - 3 h.
constexpr double kBirthLocalJd = 2446167.8125;
// In days: -3 hours / 24 = -0.125, so utJd = localJd - 0.125.
constexpr double kMoscowGmtCorrection = -0.125;

// Positions from computeChart must match swetest this closely. Looser bounds below come from
// multiplied values or from the difference of two reference readings.
constexpr double kPositionTolerance = 1e-5;  // degrees, against swetest

// The unsigned size of signedDifference. Every position comparison uses it, so a result counts as
// a match from either side.
double angleDifference(double a, double b) { return std::fabs(signedDifference(a, b)); }

class ChartTest : public testing::CoreTest {
protected:
    // The ephemeris must be loaded before any computeChart call in a test.
    ChartTest() { initEphemeris(); }

    // Builds an uncomputed chart whose UT and calculation moments both follow from the local
    // moment and the fixed correction. lunarDay -1 keeps the lunar-day search switched off; see
    // LunarDayIsComputedUnlessSwitchedOff.
    static ChartRecord moscowChart(double localJd)
    {
        ChartRecord chart;
        chart.localJd = localJd;
        chart.gmtCorrection = kMoscowGmtCorrection;
        chart.utJd = localJd + kMoscowGmtCorrection;
        chart.calcJd = chart.utJd;
        // Degrees.minutes notation, unlike the decimal values handed to swetest.
        chart.latitude = kMoscowLatitude;
        chart.longitude = kMoscowLongitude;
        chart.name = "Натальная";
        chart.place = "Москва";
        chart.houseSystem = 3;
        chart.lunarDay = -1;
        return chart;
    }

    static ChartRecord natalChart()
    {
        ChartRecord natal = moscowChart(kBirthLocalJd);
        // The natal chart serves as its own base.
        computeChart(natal, &natal, kNatalChart);
        return natal;
    }

    // A chart derived from the natal one, `days` after it.
    static ChartRecord laterChart(const ChartRecord& natal, double days)
    {
        ChartRecord chart = moscowChart(natal.localJd + days);
        // The derived chart starts out with the natal points.
        chart.points = natal.points;
        return chart;
    }

    std::size_t warningCount() const { return messageTexts(MessageKind::Warning).size(); }
};

TEST_F(ChartTest, DirectChartHasTheBodiesOfItsMomentAndTheSouthNodeOppositeTheNorthNode)
{
    const ChartRecord natal = natalChart();
    EXPECT_EQ(natal.chartKind, kNatalChart);
    // A direct chart is calculated at its own UT moment.
    EXPECT_DOUBLE_EQ(natal.calcJd, natal.utJd);
    // swetest -bj<utJd> -ut -p0123456789mDA -fl -head
    const std::vector<double> reference = swetestLongitudes(natal.utJd, "0123456789mDA");
    const int bodies[] = {kSun,     kMoon,   kMercury, kVenus,     kMars,
                          kJupiter, kSaturn, kUranus,  kNeptune,   kPluto,
                          kNorthNode, kChiron, kBlackMoon};
    ASSERT_EQ(reference.size(), std::size(bodies));
    for (std::size_t i = 0; i < reference.size(); ++i) {
        EXPECT_NEAR(angleDifference(natal.points[bodies[i]], reference[i]), 0.0,
                    kPositionTolerance)
            << "body " << bodies[i];
    }
    // The south node is checked against the reference north node plus 180 degrees.
    EXPECT_NEAR(angleDifference(natal.points[kSouthNode], reference[10] + 180.0), 0.0,
                kPositionTolerance);
    EXPECT_DOUBLE_EQ(natal.latitudes[kSouthNode], -natal.latitudes[kNorthNode]);
    EXPECT_DOUBLE_EQ(natal.speeds[kSouthNode], natal.speeds[kNorthNode]);
}

struct MomentCase {
    int kind;
    double daysAfterBase;
    double expectedDaysFromBase;  // calcJd - base utJd, worked out by hand
};

TEST_F(ChartTest, ProgressedAndConverseChartsAreComputedAtTheirMoments)
{
    // Each row gives a chart kind, how far the chart lies after the natal moment, and how far its
    // calcJd must then lie from the natal UT. For kind 9, one tropical year after birth gives a
    // calculation moment one sidereal month after birth. For kind 17, 100 days after gives 100
    // days before.
    const MomentCase cases[] = {
        {1, 100.0, 100.0},
        {3, -20.0, -20.0},
        {6, 365.2421, 1.0},           // a day per tropical year
        {7, 27.321582, 1.0},          // a day per sidereal month
        {8, 7.0, 1.0},                // a day per week
        {9, 365.2421, 27.321582},     // a sidereal month per year
        {10, 30.4375, 1.0},           // a day per mean month
        {13, 100.0, 100.0},           // the chart's own moment
        {17, 100.0, -100.0},          // mirrored about the base moment
        {18, 365.2421, -1.0},
        {19, 27.321582, -1.0},
        {20, 7.0, -1.0},
        {21, 365.2421, -27.321582},
        {22, 30.4375, -1.0},
        {23, 100.0, -100.0},
    };
    const ChartRecord natal = natalChart();
    for (const MomentCase& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        ChartRecord chart = laterChart(natal, c.daysAfterBase);
        computeChart(chart, &natal, c.kind);
        EXPECT_EQ(chart.chartKind, c.kind);
        EXPECT_NEAR(chart.calcJd - natal.utJd, c.expectedDaysFromBase, 1e-6);
        // swetest -bj<calcJd> -ut -p0 -fl -head
        EXPECT_NEAR(angleDifference(chart.points[kSun], swetestLongitude(chart.calcJd, '0')),
                    0.0, kPositionTolerance);
    }
}

TEST_F(ChartTest, ProgressedHousesTakeTheBaseMidheavenMovedByTheSunsArc)
{
    const ChartRecord natal = natalChart();
    const double natalSun = swetestLongitude(natal.utJd, '0');
    // swetest -bj<utJd> -ut -p -house37.6,55.75,P -fPl -head
    const double natalMidheaven =
        swetestMidheaven(natal.utJd, kMoscowLongitudeDeg, kMoscowLatitudeDeg);
    // These kinds move the natal Midheaven by the Sun's progressed arc. For example, natal Sun at
    // 22, progressed Sun at 52 and natal Midheaven at 300 give 330. The 0.001 bound allows for the
    // house calculation.
    for (const int kind : {6, 10, 18}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        // Thirty years later, which makes the progressed Sun arc about thirty degrees for the
        // day-per-year kinds.
        ChartRecord chart = laterChart(natal, 30.0 * 365.2421);
        computeChart(chart, &natal, kind);
        const double progressedSun = swetestLongitude(chart.calcJd, '0');
        const double expected = normalize360(progressedSun - natalSun + natalMidheaven);
        EXPECT_NEAR(angleDifference(chart.points[kMidheavenPoint], expected), 0.0, 0.001);
    }
}

TEST_F(ChartTest, DirectionsMoveBodiesCuspsAndVertexButNotTheLots)
{
    struct DirectionCase {
        int kind;
        double arc;  // 3652.5 / 365.2421 = 10.0002163 years, by hand
    };
    // The first arc is the elapsed years, 10.00022. The second is thirty times that, 300.0065.
    const DirectionCase cases[] = {{11, 10.00022}, {12, 300.0065}};
    const ChartRecord natal = natalChart();
    for (const DirectionCase& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        ChartRecord chart = laterChart(natal, 3652.5);
        // Sentinel values prove what a direction leaves alone: lots, latitudes, speeds and calcJd
        // must come through unchanged. The house system, set to 6 here, must come back as the
        // natal one.
        chart.points.fill(123.0);
        chart.latitudes.fill(1.5);
        chart.speeds.fill(-0.5);
        chart.calcJd = 2400000.0;
        chart.houseSystem = 6;
        computeChart(chart, &natal, c.kind);
        // Bodies, cusps and the vertex each move by exactly the arc. The signed form makes the
        // 300-degree arc comparable with a wrapped difference.
        for (int point = 1; point <= kVertexPoint; ++point) {
            EXPECT_NEAR(signedDifference(chart.points[point], natal.points[point]), 
                        signedDifference(c.arc, 0.0), 1e-4)
                << "point " << point;
        }
        EXPECT_EQ(chart.points[kLotOfFortune], 123.0);
        EXPECT_EQ(chart.points[kSecondLot], 123.0);
        EXPECT_EQ(chart.latitudes[kSun], 1.5);
        EXPECT_EQ(chart.speeds[kMoon], -0.5);
        EXPECT_EQ(chart.calcJd, 2400000.0);
        EXPECT_EQ(chart.houseSystem, natal.houseSystem);
    }
}

TEST_F(ChartTest, PlanetArcDirectionMovesEveryPointByTheProgressedArcOfTheChosenBody)
{
    struct PlanetArcCase {
        int option;        // option byte 5
        char swetestBody;  // the body it chooses
    };
    const PlanetArcCase cases[] = {
        {1, '1'},   // the Moon, the default
        {4, '4'},   // Mars
        {14, 'A'},  // the Black Moon (mean apogee)
        {15, '0'},  // above 14: the Sun
        {20, '0'},
    };
    const ChartRecord natal = natalChart();
    const double years = 20.0;
    for (const PlanetArcCase& c : cases) {
        SCOPED_TRACE("option " + std::to_string(c.option));
        // The option byte must be set before computeChart, because the body is chosen when the
        // chart is computed.
        programOptions().optionBytes[kOptPlanetArcBody] = static_cast<std::uint8_t>(c.option);
        ChartRecord chart = laterChart(natal, years * 365.2421);
        computeChart(chart, &natal, kPlanetArcDirection);
        // A day per year: twenty years after birth, the calculation moment is twenty days after
        // the natal UT.
        const double progressedJd = natal.utJd + years;
        EXPECT_NEAR(chart.calcJd, progressedJd, 1e-9);
        // The arc is the chosen body's own progressed movement. Every point from 1 through the
        // vertex is shifted by it. The bound is doubled because the arc is the difference of two
        // reference readings.
        const double arc = swetestLongitude(progressedJd, c.swetestBody) -
                           swetestLongitude(natal.utJd, c.swetestBody);
        for (int point = 1; point <= kVertexPoint; ++point) {
            EXPECT_NEAR(angleDifference(chart.points[point], natal.points[point] + arc), 0.0,
                        2 * kPositionTolerance)
                << "point " << point;
        }
    }
}

TEST_F(ChartTest, DraconicChartMeasuresTheBasePointsFromTheChartsOwnNode)
{
    const ChartRecord natal = natalChart();
    for (const double days : {0.0, 1000.0}) {
        SCOPED_TRACE("days after the base: " + std::to_string(days));
        ChartRecord chart = laterChart(natal, days);
        // Zeroing calcJd shows that the node is taken at the chart's UT moment, not at a leftover
        // calculation moment.
        chart.calcJd = 0.0;  // a stale moment plays no part
        computeChart(chart, &natal, kDraconicChart);
        // swetest -bj<utJd> -ut -pm -fl -head
        const double node = swetestLongitude(chart.utJd, 'm');
        for (int point = 1; point <= kVertexPoint; ++point) {
            EXPECT_NEAR(angleDifference(chart.points[point], natal.points[point] - node), 0.0,
                        kPositionTolerance)
                << "point " << point;
        }
        // On the natal moment itself, the natal node measured from itself is zero.
        if (days == 0.0) {
            EXPECT_NEAR(angleDifference(chart.points[kNorthNode], 0.0), 0.0, 1e-9);
        }
    }
}

TEST_F(ChartTest, HarmonicChartMultipliesTheBodiesAndFollowsAMove)
{
    const ChartRecord natal = natalChart();
    ChartRecord harmonic = natal;
    harmonic.chartKind = kHarmonicChart;
    harmonic.referenceKind = kNatalChart;
    harmonic.harmonic = 5;
    // moveChart is computed against the current chart, so the natal chart is installed there
    // first.
    currentChart() = natal;
    for (const double move : {0.0, 1.5}) {
        SCOPED_TRACE("moved by " + std::to_string(move));
        // The first pass computes the harmonic; the second moves the already harmonic chart by 1.5
        // days. The move must keep the kind and recompute at the new moment.
        if (move == 0.0) {
            computeChart(harmonic, &natal, kHarmonicChart);
        } else {
            moveChart(harmonic, move);
        }
        EXPECT_EQ(harmonic.chartKind, kHarmonicChart);
        EXPECT_DOUBLE_EQ(harmonic.utJd, natal.utJd + move);
        const std::vector<double> reference = swetestLongitudes(harmonic.utJd, "0123456789");
        for (int body = kSun; body <= kPluto; ++body) {
            // 5 x (L modulo 72)
            const double expected = 5.0 * std::fmod(reference[body - 1], 72.0);
            EXPECT_NEAR(angleDifference(harmonic.points[body], expected), 0.0,
                        5 * kPositionTolerance)
                << "body " << body;
        }
        // The houses are those of the moment itself.
        EXPECT_NEAR(angleDifference(harmonic.points[kMidheavenPoint],
                                    swetestMidheaven(harmonic.utJd, kMoscowLongitudeDeg,
                                                     kMoscowLatitudeDeg)),
                    0.0, 0.001);
    }
}

TEST_F(ChartTest, HarmonicOfAReturnChartWithoutANumberKeepsThePlainPositions)
{
    // A return chart as the source is a moment chart; harmonic 0 has no span
    // 360/n to reduce by, so the bodies stay as computed.
    const ChartRecord natal = natalChart();
    ChartRecord harmonic = laterChart(natal, 100.0);
    // Kind 105 is a return kind, which is handled as a moment chart; see
    // ReturnKindsAreComputedAsMomentCharts.
    harmonic.referenceKind = 105;
    harmonic.harmonic = 0;
    computeChart(harmonic, &natal, kHarmonicChart);
    EXPECT_EQ(harmonic.chartKind, kHarmonicChart);
    // With no harmonic to apply, the chart is a plain moment chart at its own UT.
    EXPECT_DOUBLE_EQ(harmonic.calcJd, harmonic.utJd);
    EXPECT_NEAR(angleDifference(harmonic.points[kSun], swetestLongitude(harmonic.utJd, '0')), 0.0,
                kPositionTolerance);
}

TEST_F(ChartTest, MovedChartKeepsItsKindAgainstTheCurrentChart)
{
    const ChartRecord natal = natalChart();
    currentChart() = natal;
    ChartRecord progressed = laterChart(natal, 10.0 * 365.2421);
    // With a null base, computeChart uses currentChart(), which was set to the natal chart just
    // above.
    computeChart(progressed, nullptr, kSecondaryProgression);
    moveChart(progressed, 365.2421);
    // Ten years plus a one-year move gives eleven years, and eleven years give a calcJd eleven
    // days after the natal UT.
    EXPECT_DOUBLE_EQ(progressed.localJd, natal.localJd + 11.0 * 365.2421);
    EXPECT_EQ(progressed.chartKind, kSecondaryProgression);
    EXPECT_NEAR(progressed.calcJd, natal.utJd + 11.0, 1e-6);
}

TEST_F(ChartTest, ReturnKindsAreComputedAsMomentCharts)
{
    const ChartRecord natal = natalChart();
    ChartRecord chart = laterChart(natal, 5000.0);
    computeChart(chart, &natal, 105);
    EXPECT_EQ(chart.chartKind, 105);
    // A return kind is calculated at its own UT moment, like a natal chart.
    EXPECT_DOUBLE_EQ(chart.calcJd, chart.utJd);
    EXPECT_NEAR(angleDifference(chart.points[kMoon], swetestLongitude(chart.utJd, '1')), 0.0,
                kPositionTolerance);
}

TEST_F(ChartTest, BaseDefaultsToTheCurrentChartAndLendsItsNameAndMoments)
{
    ChartRecord& current = currentChart();
    current = moscowChart(kBirthLocalJd);
    current.name = "Александра Константиновна Иванова-Петрова";
    ChartRecord chart = moscowChart(kBirthLocalJd + 3.0);
    computeChart(chart, nullptr, kTransitChart);
    // The base name is cut to 29 characters, not 29 bytes, even though each Cyrillic letter takes
    // two bytes in UTF-8.
    EXPECT_EQ(chart.baseName, "Александра Константиновна Ива");  // 29 characters
    EXPECT_EQ(chart.baseLocalJd, current.localJd);
    EXPECT_EQ(chart.baseUtJd, current.utJd);
    EXPECT_EQ(chart.chartKind, kTransitChart);
}

TEST_F(ChartTest, InvalidMomentKeepsThePositionsAndShowsDEp)
{
    struct InvalidCase {
        const char* name;
        int kind;
        // Neither moment is near the natal one; each lies in or beyond the edge of the ephemeris,
        // depending on the case.
        double baseUtJd;
        double utJd;
        int expectedKind;       // the kind the chart has afterwards (was 3)
        int expectedLunarDay;   // lunarDay afterwards (was 7)
    };
    const InvalidCase cases[] = {
        // The chart's own moment is out of range: nothing changes.
        {"direct", kNatalChart, 2451545.0, 500000.0, kTransitChart, 7},
        // The mirrored moment is out of range.
        {"converse", kConverseChart, 3000000.0, 700000.0, kTransitChart, 7},
        // A progression beyond the ephemeris: the kind is taken and the
        // lunar day of an out-of-range moment is not found.
        {"progression", kSecondaryProgression, 3035000.0, 3035000.0 + 1000.0 * 365.2421,
         kSecondaryProgression, 0},
    };
    for (const InvalidCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The platform's messages build up across loop passes, so they are cleared to count
        // exactly one warning per case.
        platform_.messages.clear();
        ChartRecord base;
        base.utJd = c.baseUtJd;
        ChartRecord chart;
        chart.utJd = c.utJd;
        chart.chartKind = kTransitChart;
        chart.lunarDay = 7;
        // The sentinel shows that an invalid moment leaves every point from index 1 on untouched.
        chart.points.fill(42.0);
        computeChart(chart, &base, c.kind);
        for (int point = 1; point < kPointCount; ++point) {
            EXPECT_EQ(chart.points[point], 42.0) << "point " << point;
        }
        EXPECT_EQ(chart.chartKind, c.expectedKind);
        EXPECT_EQ(chart.lunarDay, c.expectedLunarDay);
        const auto warnings = messageTexts(MessageKind::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        // The warning text must begin with the prefix; rfind from position 0 tests only the start.
        EXPECT_EQ(warnings.front().rfind("DEp", 0), 0u) << warnings.front();
    }
}

TEST_F(ChartTest, LunarDayIsComputedUnlessSwitchedOff)
{
    ChartRecord chart = moscowChart(kBirthLocalJd);
    computeChart(chart, &chart, kNatalChart);
    // With lunarDay at -1 the search is skipped and the value stays -1.
    EXPECT_EQ(chart.lunarDay, -1);
    // Setting 0 turns the search on for the next computation.
    chart.lunarDay = 0;
    computeChart(chart, &chart, kNatalChart);
    // 12.04.1985 07:30 Moscow: the new moon was on 20.03.1985 and the next
    // on 20.04.1985 (swetest -p1 -d0), so the day lies well inside 2..30.
    EXPECT_GE(chart.lunarDay, 2);
    EXPECT_LE(chart.lunarDay, 30);
}

TEST_F(ChartTest, RetrogradeFlagFollowsTheOptions)
{
    struct RetrogradeCase {
        bool heliocentric;
        bool trueNode;
        bool osculatingApogee;
        int point;
        double speed;
        bool expected;
    };
    const RetrogradeCase cases[] = {
        {false, false, false, kMercury, -0.5, true},
        {false, false, false, kMercury, 0.0, true},   // a station counts as retrograde
        {false, false, false, kMercury, 0.5, false},
        {false, false, false, kChiron, -0.01, true},
        {false, false, false, kSun, -1.0, false},
        {false, false, false, kMoon, -1.0, false},
        {false, false, false, kSlowPoint, -1.0, false},
        {false, false, false, kSevenYearPoint, -1.0, true},
        {false, false, false, kNorthNode, 0.1, true},   // mean node: always
        {false, false, false, kSouthNode, 0.1, true},
        {false, true, false, kNorthNode, 0.1, false},   // true node: by its speed
        {false, true, false, kSouthNode, -0.1, true},
        {false, false, false, kBlackMoon, -1.0, false}, // mean apogee: never
        {false, false, true, kBlackMoon, -1.0, true},   // osculating: by its speed
        {true, false, false, kMercury, -0.5, false},    // heliocentric: only the node
        {true, false, false, kSouthNode, 0.1, false},
        {true, false, false, kNorthNode, 0.1, true},
        {true, true, false, kNorthNode, 0.1, false},
        {false, false, false, kFirstCusp, -1.0, false},
        {false, false, false, kVertexPoint, -1.0, false},
    };
    for (const RetrogradeCase& c : cases) {
        SCOPED_TRACE("point " + std::to_string(c.point) + " helio " +
                     std::to_string(c.heliocentric) + " true node " +
                     std::to_string(c.trueNode) + " osculating " +
                     std::to_string(c.osculatingApogee));
        // The three option bytes are written on every pass, so no setting carries over from the
        // previous case.
        auto& bytes = programOptions().optionBytes;
        bytes[kOptHeliocentric] = c.heliocentric ? 1 : 0;
        bytes[kOptTrueNode] = c.trueNode ? 1 : 0;
        bytes[kOptOsculatingApogee] = c.osculatingApogee ? 1 : 0;
        // A fresh chart per case, so only the speed set below can influence the result.
        ChartRecord chart;
        // Speeds are written only for body indices up to kBodyCount. Cusps and the vertex are
        // checked without a speed, and must still be reported as not retrograde.
        if (c.point <= kBodyCount) {
            chart.speeds[c.point] = c.speed;
        }
        EXPECT_EQ(isRetrograde(chart, c.point), c.expected);
    }
}

}  // namespace
}  // namespace kelm
