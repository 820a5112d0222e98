// The wheel geometry as numbers. Expected values are worked out by hand from
// the integer formulas of the drawing: R = (9b + 9)/10, Rs = 9R/10,
// Rt = 33Rs/34, Rh = 9Rt/10, d = 0.08R (whole units), r0 = S - d/2,
// e = d or 2d/3, Rb = smallest radius - e/2, all with integer division.

#include "app/wheel/wheel_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#include "config/options.h"
#include "testing/core_test.h"

namespace kelm::wheel {
namespace {

constexpr double kTolerance = 1e-9;

// A chart with Placidus-like unequal houses: the Ascendant at 100 and a
// ninth house across 0 Aries (330 .. 10).
ChartRecord unequalHouseChart()
{
    ChartRecord chart;
    chart.houseSystem = 3;
    const std::array<double, 12> cusps{100, 120, 150, 190, 230, 260, 280, 300, 330, 10, 50, 80};
    for (int house = 0; house < 12; ++house) {
        chart.points[static_cast<std::size_t>(17 + house)] = cusps[static_cast<std::size_t>(house)];
    }
    // Bodies well apart (more than 5 degrees), none stacked.
    for (int body = 1; body <= 16; ++body) {
        chart.points[static_cast<std::size_t>(body)] = 20.0 * body;
        chart.speeds[static_cast<std::size_t>(body)] = 1.0;
    }
    chart.points[29] = 200.0;  // the Vertex
    chart.ascendant = 100.0;   // cusp 1
    chart.midheaven = 10.0;    // cusp 10
    return chart;
}

std::vector<ShownPoint> cluster(std::initializer_list<double> longitudes)
{
    std::vector<ShownPoint> points;
    int body = 1;
    for (double longitude : longitudes) {
        points.push_back(ShownPoint{body++, longitude});
    }
    return points;
}

std::vector<int> radiiOf(const BodyPlacement& placement)
{
    std::vector<int> radii;
    for (const PlacedPoint& placed : placement.points) {
        radii.push_back(placed.radius);
    }
    return radii;
}

double distance(WheelPoint a, WheelPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// ---- Radii -------------------------------------------------------------------

TEST(WheelRadii, FollowTheIntegerFormulas)
{
    // b = min(400, 300) = 300; R = 2709/10 = 270; Rs = 2430/10 = 243;
    // Rt = 8019/34 = 235; Rh = 2115/10 = 211; d = 2160/100 = 21.
    const WheelRadii withHouses = wheelRadii(400, 300, true);
    EXPECT_EQ(withHouses.base, 300);
    EXPECT_EQ(withHouses.outer, 270);
    EXPECT_EQ(withHouses.signInner, 243);
    EXPECT_EQ(withHouses.tickInner, 235);
    EXPECT_EQ(withHouses.houseInner, 211);
    EXPECT_EQ(withHouses.bodyStep, 21);

    // Without houses the house ring vanishes: Rh = Rt.
    EXPECT_EQ(wheelRadii(400, 300, false).houseInner, 235);

    // Beside the aspect table: w' = 7 * 300 / 8 = 262 < 400, so b = 262;
    // R = 2367/10 = 236; Rs = 2124/10 = 212; Rt = 6996/34 = 205; d = 1888/100 = 18.
    const WheelRadii narrow = wheelRadii(300, 400, true, true);
    EXPECT_EQ(narrow.base, 262);
    EXPECT_EQ(narrow.outer, 236);
    EXPECT_EQ(narrow.signInner, 212);
    EXPECT_EQ(narrow.tickInner, 205);
    EXPECT_EQ(narrow.bodyStep, 18);
}

// ---- Angle convention ----------------------------------------------------------

struct AngleCase {
    const char* name;
    bool clockwise;           // option byte 27
    bool originAtAscendant;   // option byte 28
    bool byHouses;            // option byte 29
    double longitudeDeg;
    double expectedScreenDeg;
};

TEST(WheelAngles, FollowOptionBytes27To29)
{
    // Cusps 100, 120, 150, 190, ... 330, 10, 50, 80 (unequalHouseChart).
    const AngleCase cases[] = {
        // 28 = 1, 27 = 0: the Ascendant at the left (180), longitudes growing
        // counter-clockwise: 10 degrees later is 170, 90 later is below (90).
        {"asc left", false, true, false, 100.0, 180.0},
        {"asc left +10", false, true, false, 110.0, 170.0},
        {"asc left +90", false, true, false, 190.0, 90.0},
        // 28 = 1, 27 = 1: the Ascendant at 0, clockwise.
        {"asc right", true, true, false, 100.0, 0.0},
        {"asc right +10", true, true, false, 110.0, 10.0},
        {"asc right -10", true, true, false, 90.0, 350.0},
        // 28 = 0: 0 Aries is the origin.
        {"aries clockwise", true, false, false, 100.0, 100.0},
        {"aries counter-clockwise", false, false, false, 0.0, 180.0},
        {"aries counter-clockwise 100", false, false, false, 100.0, 80.0},
        // 29 = 1: L' = (k - 1) 30 + c1 + 30 (L - ck)/(ck+1 - ck).
        // 110 in house 1 (100..120): 0 + 100 + 30 * 10/20 = 115; a = 15.
        {"houses, house 1", true, true, true, 110.0, 15.0},
        // 0 in house 9 (330..10, across 0): 240 + 100 + 30 * 30/40 = 362.5; a = 262.5.
        {"houses, across 0", true, true, true, 0.0, 262.5},
        // Cusp 4 (190) maps to 90 + 100 = 190; a = 90.
        {"houses, cusp 4", true, true, true, 190.0, 90.0},
        // 29 = 1 with 28 = 0: L' = 115 measured from 0 Aries.
        {"houses from aries", true, false, true, 110.0, 115.0},
        // Counter-clockwise: 180 - 262.5 = -82.5, i.e. 277.5.
        {"houses counter-clockwise", false, true, true, 0.0, 277.5},
    };
    const ChartRecord chart = unequalHouseChart();
    for (const AngleCase& c : cases) {
        WheelOptions options;
        options.clockwise = c.clockwise;
        options.originAtAscendant = c.originAtAscendant;
        options.byHouses = c.byHouses;
        EXPECT_NEAR(screenAngle(angleFrame(chart, options), c.longitudeDeg), c.expectedScreenDeg,
                    kTolerance)
            << c.name;
    }
}

TEST(WheelAngles, ScreenYGrowsDownwards)
{
    const WheelPoint centre{100.0, 50.0};
    const WheelPoint left = pointOnWheel(centre, 10.0, 180.0);
    EXPECT_NEAR(left.x, 90.0, kTolerance);
    EXPECT_NEAR(left.y, 50.0, kTolerance);
    const WheelPoint below = pointOnWheel(centre, 10.0, 90.0);
    EXPECT_NEAR(below.x, 100.0, kTolerance);
    EXPECT_NEAR(below.y, 60.0, kTolerance);
}

TEST(WheelAngles, ZodiacHousesMapOntoThemselves)
{
    // House system 8: cusps at 0, 30, ... so house space is the zodiac.
    std::array<double, 12> cusps{};
    for (int house = 0; house < 12; ++house) {
        cusps[static_cast<std::size_t>(house)] = 30.0 * house;
    }
    for (double longitude : {0.0, 17.25, 359.5}) {
        EXPECT_NEAR(houseSpaceLongitude(longitude, cusps), longitude, kTolerance);
    }
}

// ---- Body placement ------------------------------------------------------------

// The ring of a single chart for R = 270: S = Rh = 211, Rmin = R/6 = 45,
// d = 21, so r0 = 211 - 10 = 201.
constexpr int kRingStart = 211;
constexpr int kSingleLowest = 45;
constexpr int kStep = 21;

TEST(BodyPlacement, NeighboursWithinFiveDegreesStackInwards)
{
    // Three bodies within 5 degrees: r0, r0 - d, r0 - 2d = 201, 180, 159;
    // Rb = 159 - 21/2 = 149.
    const auto three = cluster({10.0, 12.0, 14.0});
    const BodyPlacement stacked = placeBodies(three, kRingStart, kSingleLowest, kStep);
    EXPECT_EQ(radiiOf(stacked), (std::vector<int>{201, 180, 159}));
    EXPECT_EQ(stacked.startRadius, 201);
    EXPECT_FALSE(stacked.secondPass);
    EXPECT_EQ(stacked.ringInner, 149);

    // Only neighbours count: 18 is 4 degrees from 14 (radius 180) but 8 from
    // 10 (radius 201), so it takes 201.
    const auto chain = cluster({10.0, 14.0, 18.0});
    EXPECT_EQ(radiiOf(placeBodies(chain, kRingStart, kSingleLowest, kStep)),
              (std::vector<int>{201, 180, 201}));

    // Neighbours across 0 Aries; 5 degrees exactly is not a neighbour.
    const auto acrossAries = cluster({358.0, 2.0, 7.0});
    EXPECT_EQ(radiiOf(placeBodies(acrossAries, kRingStart, kSingleLowest, kStep)),
              (std::vector<int>{201, 180, 201}));

    // Nothing shown: Rb = r0 - e/2 = 201 - 10 = 191.
    EXPECT_EQ(placeBodies({}, kRingStart, kSingleLowest, kStep).ringInner, 191);
}

TEST(BodyPlacement, CrowdedRingTakesTheSecondPass)
{
    // S = 100, Rmin = 50, d = 20: r0 = 90. First pass (e = 20): 90, 70, then
    // 50 is not above Rmin, so everything starts again with e = 2*20/3 = 13:
    // 90, 77, 64, 51; the fifth would be 38, fails in the second pass and
    // takes r0 = 90. Rb = 51 - 13/2 = 45.
    const auto five = cluster({100.0, 100.5, 101.0, 101.5, 102.0});
    const BodyPlacement placement = placeBodies(five, 100, 50, 20);
    EXPECT_TRUE(placement.secondPass);
    EXPECT_EQ(placement.step, 13);
    EXPECT_EQ(radiiOf(placement), (std::vector<int>{90, 77, 64, 51, 90}));
    EXPECT_EQ(placement.ringInner, 45);
}

TEST(BodyPlacement, TinyStepStillEnds)
{
    // d = 1: 2d/3 would be 0; the step stays at least one unit so the
    // placement ends.
    const auto three = cluster({1.0, 1.0, 1.0});
    const BodyPlacement placement = placeBodies(three, 3, 1, 1);
    EXPECT_EQ(placement.points.size(), 3U);
}

// ---- Layout of whole charts --------------------------------------------------------

WheelInput inputFor(const ChartRecord& chart, const WheelOptions& options)
{
    WheelInput input;
    input.chart = &chart;
    input.halfWidth = 400;
    input.halfHeight = 300;
    input.centre = WheelPoint{400.0, 300.0};
    input.options = options;
    return input;
}

WheelOptions allBodiesShown()
{
    WheelOptions options;
    options.displayMask = 0xFFFF;
    options.aspectMask = 0xFFFF;
    return options;
}

TEST(WheelLayout, SixteenBodiesInFourDegreesForceTheSecondPass)
{
    // R = 270, S = 211, Rmin = 45, d = 21, r0 = 201. First pass: the ninth
    // body would be 201 - 8*21 = 33 <= 45. Second pass, e = 2*21/3 = 14:
    // 201 - 14k for k = 0..11 (the twelfth at 47 > 45); bodies 13..16 would
    // be at 33 and take r0. Rb = 47 - 14/2 = 40.
    ChartRecord chart = unequalHouseChart();
    for (int body = 1; body <= 16; ++body) {
        chart.points[static_cast<std::size_t>(body)] = 100.0 + 0.25 * body;
    }
    const WheelLayout layout = layoutWheel(inputFor(chart, allBodiesShown()));
    const BodyPlacement& placement = layout.first.bodies;
    ASSERT_EQ(placement.points.size(), 16U);
    EXPECT_TRUE(placement.secondPass);
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(placement.points[static_cast<std::size_t>(k)].radius, 201 - 14 * k) << k;
    }
    for (int k = 12; k < 16; ++k) {
        EXPECT_EQ(placement.points[static_cast<std::size_t>(k)].radius, 201) << k;
    }
    EXPECT_EQ(placement.ringInner, 40);
    EXPECT_EQ(layout.aspectRadius, 40);
}

TEST(WheelLayout, SteadyRingKeepsItsSizeWhileBodiesMeetAndPart)
{
    // r0 = 201, d = e = 21. Room for three levels: the inner circle at
    // 201 - 2*21 - 10 = 149 whether nothing is stacked (the placement alone
    // would give 191), two bodies meet (170) or three (149); four bodies
    // within 5 degrees need 201 - 3*21 - 10 = 128 and get it.
    ChartRecord chart = unequalHouseChart();
    WheelInput input = inputFor(chart, WheelOptions{});
    input.steadyBodyLevels = 3;
    const struct {
        int stacked;  // bodies 1..n put within 5 degrees of one another
        int placedRing;
        int steadyRing;
    } cases[] = {{1, 191, 149}, {2, 170, 149}, {3, 149, 149}, {4, 128, 128}};
    for (const auto& c : cases) {
        for (int body = 1; body <= 10; ++body) {
            chart.points[static_cast<std::size_t>(body)] =
                body <= c.stacked ? 300.0 + body : 20.0 * body;
        }
        input.steadyBodyLevels = 1;
        EXPECT_EQ(layoutWheel(input).first.bodies.ringInner, c.placedRing) << c.stacked;
        input.steadyBodyLevels = 3;
        const WheelLayout steady = layoutWheel(input);
        EXPECT_EQ(steady.first.bodies.ringInner, c.steadyRing) << c.stacked;
        EXPECT_EQ(steady.aspectRadius, c.steadyRing) << c.stacked;
    }
}

TEST(WheelLayout, DisplayMaskChoosesBodiesAndLots)
{
    ChartRecord chart = unequalHouseChart();
    chart.points[30] = 5.0;
    chart.points[31] = 6.0;
    // Sun, Mars and both lots (bits 0, 4, 16, 17).
    const std::int32_t mask = (1 << 0) | (1 << 4) | (1 << 16) | (1 << 17);
    std::vector<int> points;
    for (const ShownPoint& shown : shownPoints(chart, mask)) {
        points.push_back(shown.point);
    }
    EXPECT_EQ(points, (std::vector<int>{1, 5, 30, 31}));
}

TEST(WheelLayout, OverlayPutsTheSecondChartInside)
{
    // Both charts with bodies 20 degrees apart (nothing stacks).
    // Outer chart: r0 = 201, Rb = 201 - 10 = 191. Inner chart from S = 191:
    // r0 = 181, Rb = 171; its cusp ring from 171 to 171 - 270/15 = 153.
    const ChartRecord outer = unequalHouseChart();
    ChartRecord inner = unequalHouseChart();
    inner.points[17] = 40.0;  // the inner chart's Ascendant
    WheelInput input = inputFor(outer, WheelOptions{});
    input.second = &inner;
    const WheelLayout layout = layoutWheel(input);
    EXPECT_TRUE(layout.overlay);
    EXPECT_EQ(layout.first.bodies.ringInner, 191);
    EXPECT_FALSE(layout.first.axesWithArrows);
    EXPECT_EQ(layout.second.bodies.startRadius, 181);
    EXPECT_EQ(layout.second.bodies.ringInner, 171);
    EXPECT_EQ(layout.second.cuspRingOuter, 171);
    EXPECT_EQ(layout.second.cuspRingInner, 153);
    EXPECT_TRUE(layout.second.axesWithArrows);
    EXPECT_EQ(layout.aspectRadius, 153);
    // The origin is the inner chart's Ascendant.
    EXPECT_NEAR(layout.frame.originDeg, 40.0, kTolerance);

    // An inner chart without houses has no cusp ring: the aspects join on 171.
    inner.houseSystem = 8;
    EXPECT_EQ(layoutWheel(input).aspectRadius, 171);
}

TEST(WheelLayout, OverlayOuterRingStopsAtAThirdOfR)
{
    // Seven bodies within 5 degrees. Alone (Rmin = 45): 201, 180, ..., 75.
    // As the outer chart of an overlay (Rmin = 270/3 = 90) the seventh would
    // be 75 <= 90, so the second pass with e = 14: 201, 187, ..., 117.
    ChartRecord chart = unequalHouseChart();
    WheelOptions options;
    options.displayMask = 0x7F;  // bodies 1..7
    for (int body = 1; body <= 7; ++body) {
        chart.points[static_cast<std::size_t>(body)] = 300.0 + 0.5 * body;
    }
    const WheelLayout single = layoutWheel(inputFor(chart, options));
    EXPECT_FALSE(single.first.bodies.secondPass);
    EXPECT_EQ(single.first.bodies.points.back().radius, 75);

    WheelInput overlay = inputFor(chart, options);
    const ChartRecord inner = unequalHouseChart();
    overlay.second = &inner;
    const WheelLayout layout = layoutWheel(overlay);
    EXPECT_TRUE(layout.first.bodies.secondPass);
    EXPECT_EQ(radiiOf(layout.first.bodies),
              (std::vector<int>{201, 187, 173, 159, 145, 131, 117}));
}

// ---- Aspect lines ----------------------------------------------------------------

AspectMatrix emptyMatrix()
{
    AspectMatrix matrix;
    for (auto& row : matrix.cells) {
        row.fill(kNoAspect);
    }
    return matrix;
}

TEST(AspectLines, OneChartTakesTheUpperTriangleOfShownObjects)
{
    AspectMatrix matrix = emptyMatrix();
    matrix.at(1, 5) = 90.0F;    // Sun - Mars
    matrix.at(2, 3) = 60.0F;    // Moon - Mercury (Mercury out of MaskA below)
    matrix.at(5, 1) = 120.0F;   // lower triangle: a separation, never a line
    matrix.at(1, 11) = 120.0F;  // the North Node is not shown (MaskP 1023)
    matrix.at(1, 17) = 0.0F;    // Sun - Ascendant: only with aspects to cusps
    WheelOptions options;
    options.aspectMask = 1023 & ~(1 << 2);

    const auto bodiesOnly = oneChartAspects(matrix, false, options);
    ASSERT_EQ(bodiesOnly.size(), 1U);
    EXPECT_EQ(bodiesOnly[0].firstObject, 1);
    EXPECT_EQ(bodiesOnly[0].secondObject, 5);
    EXPECT_EQ(bodiesOnly[0].angleDeg, 90.0F);

    const auto withCusps = oneChartAspects(matrix, true, options);
    ASSERT_EQ(withCusps.size(), 2U);
    EXPECT_EQ(withCusps[1].secondObject, 17);
}

TEST(AspectLines, TwoChartsReadRowsAsTheSecondChart)
{
    AspectMatrix matrix = emptyMatrix();
    matrix.at(4, 1) = 180.0F;   // second chart's Venus - first chart's Sun
    matrix.at(20, 2) = 90.0F;   // second chart's cusp 4 - first chart's Moon
    const auto pairs = twoChartAspects(matrix, false, false, WheelOptions{});
    ASSERT_EQ(pairs.size(), 1U);
    EXPECT_EQ(pairs[0].firstObject, 1);
    EXPECT_EQ(pairs[0].secondObject, 4);
    EXPECT_EQ(twoChartAspects(matrix, false, true, WheelOptions{}).size(), 2U);
    EXPECT_EQ(twoChartAspects(matrix, true, false, WheelOptions{}).size(), 1U);
}

TEST(AspectLines, ColourClassesOfTheAngles)
{
    for (double angle : {0.0, 30.0, 60.0, 120.0, 150.0}) {
        EXPECT_EQ(aspectClassOf(angle), AspectClass::Harmonious) << angle;
    }
    for (double angle : {45.0, 90.0, 135.0, 180.0}) {
        EXPECT_EQ(aspectClassOf(angle), AspectClass::Tense) << angle;
    }
    for (double angle : {36.0, 72.0, 108.0, 144.0}) {
        EXPECT_EQ(aspectClassOf(angle), AspectClass::Creative) << angle;
    }
    for (double angle : {40.0, 100.0, 157.5}) {
        EXPECT_EQ(aspectClassOf(angle), AspectClass::Other) << angle;
    }
}

TEST(AspectLines, StyleComesFromTheOrbEntryOfTheAngle)
{
    std::vector<OrbEntry> orbSet(4);
    orbSet[0].angle = 90.0F;
    orbSet[0].colour = 0x0000FF;  // red in the low byte
    orbSet[0].lineType = 1;
    orbSet[1].angle = 60.0F;
    orbSet[1].lineType = 7;
    orbSet[2].angle = 120.0F;
    orbSet[2].disabled = 1;
    orbSet[2].lineType = 2;
    orbSet[3].angle = 120.0F;
    orbSet[3].lineType = 3;

    const AspectStyle square = aspectStyleOf(90.0F, orbSet);
    EXPECT_EQ(square.colour, 0x0000FF);
    EXPECT_EQ(square.style, LineStyle::Thick);
    EXPECT_EQ(aspectStyleOf(60.0F, orbSet).style, LineStyle::DashDot);
    EXPECT_EQ(aspectStyleOf(120.0F, orbSet).style, LineStyle::Dots);  // the disabled one never draws
    const AspectStyle unknown = aspectStyleOf(45.0F, orbSet);
    EXPECT_EQ(unknown.colour, -1);
    EXPECT_EQ(unknown.style, LineStyle::Normal);
    EXPECT_EQ(lineStyleOfType(2), LineStyle::SystemDotted);
    EXPECT_EQ(lineStyleOfType(4), LineStyle::DashDot);
}

// ---- Texts ---------------------------------------------------------------------

TEST(WheelTexts, DegreeInSignCountsFromOneAfterHalfAnArcMinute)
{
    EXPECT_EQ(degreeInSignText(0.0), "01");
    EXPECT_EQ(degreeInSignText(15.5), "16");
    EXPECT_EQ(degreeInSignText(29.5), "30");
    EXPECT_EQ(degreeInSignText(29.995), "01");   // 30.003: the next sign's first degree
    EXPECT_EQ(degreeInSignText(359.995), "01");  // across 0 Aries
    EXPECT_EQ(degreeInSignText(42.99), "13");    // 43.0 - 0.0017: still 12 degrees in Taurus
}

// ---- The drawing ---------------------------------------------------------------

template <typename Item>
std::vector<Item> itemsOf(const WheelDrawing& drawing)
{
    std::vector<Item> found;
    for (const WheelItem& item : drawing.items) {
        if (const Item* typed = std::get_if<Item>(&item)) {
            found.push_back(*typed);
        }
    }
    return found;
}

std::vector<LineItem> linesOfRole(const WheelDrawing& drawing, ColourRole role)
{
    std::vector<LineItem> lines;
    for (const LineItem& line : itemsOf<LineItem>(drawing)) {
        if (line.pen.colour.role == role) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST(DegreeDistribution, EachAspectAddsOneAtItsExactDegreeFallingToNothingAtTheOrb)
{
    ChartRecord chart;
    chart.points[1] = 10.0;   // the Sun
    chart.points[2] = 200.0;  // the Moon, left out of the aspect mask below
    OrbEntry conjunction{};
    conjunction.angle = 0.0F;
    conjunction.orbs.fill(2.0F);
    OrbEntry square{};
    square.angle = 90.0F;
    square.orbs.fill(1.0F);
    OrbEntry disabled{};
    disabled.angle = 60.0F;
    disabled.orbs.fill(5.0F);
    disabled.disabled = 1;
    const std::vector<OrbEntry> orbSet{conjunction, square, disabled};
    const auto values = degreeDistribution(chart, orbSet, 1);  // the Sun only
    // Middles of the degrees: 9.5 and 10.5 lie 0.5 from 10 (1 - 0.5/2 = 0.75),
    // 8.5 and 11.5 lie 1.5 from it (0.25), 7.5 is beyond the orb of 2.
    // The square at 100 and 280 with orb 1: 99.5 and 100.5 give 0.5.
    const std::pair<int, double> expected[] = {{7, 0.0},   {8, 0.25},  {9, 0.75},  {10, 0.75},
                                               {11, 0.25}, {12, 0.0},  {99, 0.5},  {100, 0.5},
                                               {101, 0.0}, {279, 0.5}, {280, 0.5}, {70, 0.0},
                                               {200, 0.0}};
    for (const auto& [degree, value] : expected) {
        EXPECT_NEAR(values[static_cast<std::size_t>(degree)], value, 1e-12) << degree;
    }
    double total = 0.0;
    for (const double value : values) {
        total += value;
    }
    EXPECT_NEAR(total, 2.0 + 1.0 + 1.0, 1e-12);  // conjunction 2 x (0.75 + 0.25), squares 2 x 0.5 each
}

TEST(WheelDrawing, TheDistributionViewShrinksTheWheelAndDrawsALineForEachDegree)
{
    const ChartRecord chart = unequalHouseChart();
    WheelInput input = inputFor(chart, WheelOptions{});
    std::array<double, 360> values{};
    values[15] = 2.0;  // the largest
    values[200] = 1.0;
    input.degreeValues = values;
    const WheelDrawing drawing = buildWheel(input);
    // R = 270 in this area (the first circle of the plain wheel): 3/4 is 202.
    EXPECT_EQ(drawing.layout.radii.outer, 202);
    EXPECT_EQ(drawing.layout.radii.distributionOuter, 270);
    std::vector<LineItem> degreeLines;
    for (const LineItem& line : linesOfRole(drawing, ColourRole::DegreeTicks)) {
        if (distance(line.from, input.centre) > 202.0 - 1e-9) {
            degreeLines.push_back(line);
        }
    }
    ASSERT_EQ(degreeLines.size(), 2U);
    EXPECT_NEAR(distance(degreeLines[0].to, input.centre), 270.0, 1e-9);  // the largest reaches R
    EXPECT_NEAR(distance(degreeLines[1].to, input.centre), 202.0 + 68.0 / 2.0, 1e-9);
}

TEST(WheelDrawing, TheAspectTableStandsBesideAWheelMovedToTheLeft)
{
    const ChartRecord chart = unequalHouseChart();
    AspectMatrix matrix = emptyMatrix();
    matrix.at(1, 5) = 90.0F;  // Sun square Mars
    WheelInput input = inputFor(chart, WheelOptions{});
    input.aspects = &matrix;
    input.aspectTable = true;
    const WheelDrawing drawing = buildWheel(input);
    // The area is 800 x 600 around (400, 300): the wheel's base is min(7/8 of
    // 400, 300) = 300, so its centre moves 100 to the left.
    const auto circles = itemsOf<CircleItem>(drawing);
    ASSERT_FALSE(circles.empty());
    EXPECT_DOUBLE_EQ(circles[0].centre.x, 300.0);
    EXPECT_EQ(circles[0].radius, 270.0);
    // The table from x = 300 + 300 + 15 to 800 - 15 (gaps of 0.05 of the
    // base), 170 wide for a header and the ten bodies: cells of 170 / 11,
    // centred in the 570 high column (top 15 + (570 - 170) / 2 = 215).
    const double cell = 170.0 / 11.0;
    std::vector<GlyphItem> tableGlyphs;
    for (const GlyphItem& glyph : itemsOf<GlyphItem>(drawing)) {
        if (glyph.at.x > 615.0) {
            tableGlyphs.push_back(glyph);
        }
    }
    ASSERT_EQ(tableGlyphs.size(), 21U);  // ten bodies on each side and the square
    const GlyphItem& square = tableGlyphs.back();
    EXPECT_EQ(square.kind, glyphs::SymbolKind::Aspect);
    EXPECT_EQ(square.number, 90);
    EXPECT_NEAR(square.at.x, 615.0 + 1.5 * cell, 1e-9);  // the Sun's column
    EXPECT_NEAR(square.at.y, 215.0 + 5.5 * cell, 1e-9);  // Mars's row
}

TEST(WheelDrawing, RingFillsComeFirstSignsByElementHousesByTheirCusps)
{
    const ChartRecord chart = unequalHouseChart();
    WheelOptions options;
    options.zodiacFill = 2;  // blurred
    options.houseFill = 1;   // as the signs
    options.bodyRingFill = true;
    const WheelDrawing drawing = buildWheel(inputFor(chart, options));
    const auto sectors = itemsOf<SectorItem>(drawing);
    ASSERT_EQ(sectors.size(), 25U);  // 12 signs, 12 houses, the ring of the bodies
    for (std::size_t i = 0; i < sectors.size(); ++i) {
        EXPECT_TRUE(std::holds_alternative<SectorItem>(drawing.items[i])) << i;  // under everything
    }
    const auto screenDeg = [](double angle) { return angle - 360.0 * std::floor(angle / 360.0); };
    // With the Ascendant (100) at screen angle 0, a longitude L is at L - 100:
    // Aries begins at 260, house 1 (cusps 100..120) at 0 over 20 degrees,
    // house 9 (330..10) at 230 over 40, across 0 Aries.
    EXPECT_NEAR(screenDeg(sectors[0].fromDeg), 260.0, 1e-9);
    EXPECT_NEAR(std::fabs(sectors[0].spanDeg), 30.0, 1e-9);
    EXPECT_EQ(sectors[0].colour.role, ColourRole::FireSigns);
    EXPECT_EQ(sectors[1].colour.role, ColourRole::EarthSigns);
    EXPECT_EQ(sectors[0].density, FillDensity::Blurred);
    EXPECT_TRUE(sectors[0].screenOnly);
    EXPECT_EQ(sectors[0].innerRadius, 243.0);
    EXPECT_EQ(sectors[0].outerRadius, 270.0);
    const SectorItem& house1 = sectors[12];
    EXPECT_NEAR(screenDeg(house1.fromDeg), 0.0, 1e-9);
    EXPECT_NEAR(std::fabs(house1.spanDeg), 20.0, 1e-9);
    EXPECT_EQ(house1.colour.role, ColourRole::FireSigns);  // house 1 like Aries
    EXPECT_FALSE(house1.screenOnly);
    const SectorItem& house9 = sectors[20];
    EXPECT_NEAR(screenDeg(house9.fromDeg), 230.0, 1e-9);
    EXPECT_NEAR(std::fabs(house9.spanDeg), 40.0, 1e-9);
    const SectorItem& bodyRing = sectors[24];
    EXPECT_EQ(bodyRing.spanDeg, 360.0);
    EXPECT_LT(bodyRing.innerRadius, bodyRing.outerRadius);

    // Without fills: none.
    EXPECT_TRUE(itemsOf<SectorItem>(buildWheel(inputFor(chart, WheelOptions{}))).empty());
}

TEST(WheelDrawing, StartsWithTheThreeZodiacCirclesAndEndsWithAspects)
{
    ChartRecord chart = unequalHouseChart();
    AspectMatrix matrix = emptyMatrix();
    matrix.at(1, 5) = 90.0F;
    WheelInput input = inputFor(chart, WheelOptions{});
    input.aspects = &matrix;
    const WheelDrawing drawing = buildWheel(input);
    ASSERT_GE(drawing.items.size(), 3U);
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(std::holds_alternative<CircleItem>(drawing.items[i]));
    }
    EXPECT_EQ(std::get<CircleItem>(drawing.items[0]).radius, 270.0);
    EXPECT_EQ(std::get<CircleItem>(drawing.items[1]).radius, 243.0);
    EXPECT_EQ(std::get<CircleItem>(drawing.items[2]).radius, 235.0);

    // Twelve sign boundaries, 72 ticks (every 5 degrees), twelve sign symbols.
    EXPECT_EQ(linesOfRole(drawing, ColourRole::DegreeTicks).size(), 72U);
    // The square Sun (20) - Mars (100) joins both on Rb = 191; with the
    // Ascendant at 100 clockwise, Mars is at screen angle 0 and the Sun at 280.
    const auto squares = linesOfRole(drawing, ColourRole::TenseAspects);
    ASSERT_EQ(squares.size(), 1U);
    const WheelPoint centre = input.centre;
    EXPECT_NEAR(distance(squares[0].from, centre), 191.0, 1e-6);
    EXPECT_NEAR(distance(squares[0].to, centre), 191.0, 1e-6);
    EXPECT_NEAR(squares[0].to.x, 400.0 + 191.0, 1e-6);
    // The last item is the square's symbol at the middle of its line.
    const auto* symbol = std::get_if<GlyphItem>(&drawing.items.back());
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->kind, glyphs::SymbolKind::Aspect);
    EXPECT_EQ(symbol->number, 90);
    EXPECT_NEAR(symbol->at.x, (squares[0].from.x + squares[0].to.x) / 2.0, 1e-9);
}

TEST(WheelDrawing, AxesCarryArrowsOutsideTheWheel)
{
    // R = 270: the Ascendant and Midheaven reach 17R/16 = 286, the
    // Descendant and Imum Coeli 33R/32 = 278; the Ascendant's arrow lines run
    // from R at +-1.5 degrees to the tip.
    const ChartRecord chart = unequalHouseChart();
    const WheelPoint centre{400.0, 300.0};
    for (const bool clockwise : {true, false}) {
        WheelOptions options;
        options.clockwise = clockwise;
        const WheelDrawing drawing = buildWheel(inputFor(chart, options));
        const auto axes = linesOfRole(drawing, ColourRole::Axes);
        // Four axes with two arrow lines each.
        ASSERT_EQ(axes.size(), 12U);
        const LineItem& ascendant = axes[0];
        const double side = clockwise ? 1.0 : -1.0;  // right, or left of the centre
        EXPECT_NEAR(ascendant.to.x, centre.x + side * 286.0, 1e-9);
        EXPECT_NEAR(ascendant.to.y, centre.y, 1e-9);
        EXPECT_NEAR(distance(ascendant.from, centre), drawing.layout.first.bodies.ringInner, 1e-9);
        EXPECT_NEAR(distance(axes[1].from, centre), 270.0, 1e-9);
        const double arrowAngle = std::atan2(axes[1].from.y - centre.y, axes[1].from.x - centre.x);
        EXPECT_NEAR(std::fabs(std::remainder(arrowAngle * 180.0 / std::numbers::pi - (clockwise ? 0.0 : 180.0),
                                             360.0)),
                    1.5, 1e-9);
        EXPECT_EQ(axes[1].pen.style, LineStyle::Thick);
        // Cusp 4 (the Imum Coeli) ends at 278.
        EXPECT_NEAR(distance(axes[3].to, centre), 278.0, 1e-9);
        EXPECT_NEAR(distance(axes[4].from, centre), 286.0, 1e-9);
    }
}

// Screen angle (degrees, [0, 360)) of a point seen from the centre.
double screenAngleOf(WheelPoint point, WheelPoint centre)
{
    return std::fmod(std::atan2(point.y - centre.y, point.x - centre.x) * 180.0 / std::numbers::pi + 360.0,
                     360.0);
}

TEST(WheelDrawing, CuspTenOfEqualHousesIsACuspAndTheMidheavenKeepsItsPlace)
{
    // Equal houses from the Ascendant at 100: cusp 10 at 10 and cusp 4 at
    // 190, while the Midheaven lies at 25 and the Imum Coeli at 205. With the
    // Ascendant at screen angle 0, clockwise, a longitude L lies at L - 100:
    // the Midheaven at 285, the Imum Coeli at 105, cusp 10 at 270, cusp 4 at 90.
    ChartRecord chart = unequalHouseChart();
    chart.houseSystem = 6;
    for (int house = 0; house < 12; ++house) {
        chart.points[static_cast<std::size_t>(17 + house)] = std::fmod(100.0 + 30.0 * house, 360.0);
    }
    chart.midheaven = 25.0;
    const WheelPoint centre{400.0, 300.0};
    const WheelDrawing drawing = buildWheel(inputFor(chart, WheelOptions{}));

    // The four axes, three lines each: Ascendant, Imum Coeli, Descendant, Midheaven.
    const auto axes = linesOfRole(drawing, ColourRole::Axes);
    ASSERT_EQ(axes.size(), 12U);
    const double axisAngles[4] = {0.0, 105.0, 180.0, 285.0};
    for (std::size_t axis = 0; axis < 4; ++axis) {
        EXPECT_NEAR(screenAngleOf(axes[3 * axis].to, centre), axisAngles[axis], 1e-9) << axis;
    }
    // The Midheaven's symbol at 17R/16 = 286, 3 degrees further on.
    int midheavenSymbols = 0;
    for (const GlyphItem& glyph : itemsOf<GlyphItem>(drawing)) {
        if (glyph.kind == glyphs::SymbolKind::Angle && glyph.number == 10) {
            ++midheavenSymbols;
            EXPECT_NEAR(screenAngleOf(glyph.at, centre), 288.0, 1e-9);
            EXPECT_NEAR(distance(glyph.at, centre), 286.0, 1e-9);
        }
    }
    EXPECT_EQ(midheavenSymbols, 1);
    // Cusps 10 and 4 are drawn as the other cusps are, from Rb to Rt; cusps 1
    // and 7 are the axes themselves.
    const auto cusps = linesOfRole(drawing, ColourRole::HouseCusps);
    ASSERT_EQ(cusps.size(), 10U);
    std::set<long> cuspAngles;
    for (const LineItem& cusp : cusps) {
        cuspAngles.insert(std::lround(screenAngleOf(cusp.to, centre)));
        EXPECT_NEAR(distance(cusp.to, centre), 235.0, 1e-9);
    }
    EXPECT_EQ(cuspAngles, (std::set<long>{30, 60, 90, 120, 150, 210, 240, 270, 300, 330}));
}

TEST(WheelDrawing, PrintedWheelKeepsItsSymbolsOffTheEdgeOfThePage)
{
    // An A4 page at 600 dpi: 4961 x 7016 dots. Filling the whole page, the
    // Ascendant's symbol (at 17R/16, 3 degrees on) came within some 60 dots
    // (2.5 mm) of the edge. Every symbol and text now keeps 0.4 inch (240
    // dots) of paper around it, counting its whole size beyond its centre.
    const ChartRecord chart = unequalHouseChart();
    const WheelArea area = printedWheelArea(4961.0, 7016.0, 600);
    WheelInput input = inputFor(chart, WheelOptions{});
    input.halfWidth = static_cast<int>(area.width / 2.0);
    input.halfHeight = static_cast<int>(area.height / 2.0);
    input.centre = WheelPoint{area.left + area.width / 2.0, area.top + area.height / 2.0};
    const WheelDrawing drawing = buildWheel(input);
    const double keep = 240.0;
    int checked = 0;
    for (const GlyphItem& glyph : itemsOf<GlyphItem>(drawing)) {
        ++checked;
        EXPECT_GE(glyph.at.x - glyph.size, keep);
        EXPECT_LE(glyph.at.x + glyph.size, 4961.0 - keep);
        EXPECT_GE(glyph.at.y - glyph.size, keep);
        EXPECT_LE(glyph.at.y + glyph.size, 7016.0 - keep);
    }
    EXPECT_GT(checked, 24);  // signs, house numbers, bodies, the axes
}

TEST(WheelDrawing, ZodiacHouseSystemHasNoHouseRing)
{
    ChartRecord chart = unequalHouseChart();
    chart.houseSystem = 8;
    WheelOptions options;
    options.degreeNumbers = true;
    const WheelDrawing drawing = buildWheel(inputFor(chart, options));
    EXPECT_FALSE(drawing.layout.first.hasHouses);
    EXPECT_EQ(drawing.layout.radii.houseInner, drawing.layout.radii.tickInner);
    EXPECT_TRUE(linesOfRole(drawing, ColourRole::HouseCusps).empty());
    EXPECT_TRUE(linesOfRole(drawing, ColourRole::Axes).empty());
    for (const GlyphItem& glyph : itemsOf<GlyphItem>(drawing)) {
        EXPECT_NE(glyph.kind, glyphs::SymbolKind::HouseNumber);
    }
    // Degree numbers beside the ten shown bodies only; the body ring starts
    // at Rt: r0 = 235 - 10 = 225.
    EXPECT_EQ(itemsOf<TextItem>(drawing).size(), 10U);
    EXPECT_EQ(drawing.layout.first.bodies.startRadius, 225);
}

TEST(WheelDrawing, CuspDegreesAndHouseNumbersLieInTheHouseRing)
{
    // The house ring of R = 270 runs from Rh = 211 to Rt = 235: its middle
    // is 223. House 1 (100..120) has its number at 110, i.e. screen angle 10.
    const ChartRecord chart = unequalHouseChart();
    WheelOptions options;
    options.degreeNumbers = true;
    const WheelDrawing drawing = buildWheel(inputFor(chart, options));
    const WheelPoint centre{400.0, 300.0};
    int houseNumbers = 0;
    for (const GlyphItem& glyph : itemsOf<GlyphItem>(drawing)) {
        if (glyph.kind != glyphs::SymbolKind::HouseNumber) {
            continue;
        }
        ++houseNumbers;
        EXPECT_NEAR(distance(glyph.at, centre), 223.0, 1e-9);
        if (glyph.number == 1) {
            const WheelPoint expected = pointOnWheel(centre, 223.0, 10.0);
            EXPECT_NEAR(glyph.at.x, expected.x, 1e-9);
            EXPECT_NEAR(glyph.at.y, expected.y, 1e-9);
        }
        if (glyph.number == 9) {  // 330 .. 10 across 0 Aries: the middle is 350
            const WheelPoint expected = pointOnWheel(centre, 223.0, 250.0);
            EXPECT_NEAR(glyph.at.x, expected.x, 1e-9);
        }
    }
    EXPECT_EQ(houseNumbers, 12);
    std::set<std::string> texts;
    for (const TextItem& text : itemsOf<TextItem>(drawing)) {
        texts.insert(text.text);
    }
    // Cusp 1 at 100 = 10 degrees of Cancer: "11"; cusp 10 at 10 Aries: "11";
    // cusp 3 at 150 = 0 Virgo: "01".
    EXPECT_TRUE(texts.count("11"));
    EXPECT_TRUE(texts.count("01"));
}

class WheelSettingsTest : public testing::CoreTest {};

TEST_F(WheelSettingsTest, OptionsComeFromTheOptionBytesAndMasks)
{
    const WheelOptions defaults = wheelOptionsFromSettings();
    EXPECT_TRUE(defaults.clockwise);
    EXPECT_TRUE(defaults.originAtAscendant);
    EXPECT_FALSE(defaults.byHouses);
    EXPECT_TRUE(defaults.aspectSymbols);
    EXPECT_EQ(defaults.displayMask, 1023);

    programOptions().optionBytes[27] = 0;
    programOptions().optionBytes[29] = 1;
    programOptions().optionBytes[49] = 1;
    programOptions().maskP = 0x70000;
    const WheelOptions changed = wheelOptionsFromSettings();
    EXPECT_FALSE(changed.clockwise);
    EXPECT_TRUE(changed.byHouses);
    EXPECT_TRUE(changed.degreeNumbers);
    EXPECT_EQ(changed.displayMask, 0x70000);
}

TEST_F(WheelSettingsTest, HeaderShowsTheBaseOfATransitAndHeliocentricPositions)
{
    // A transit of 01.03.2024 02:00 over the natal chart of 15.06.1990 12:00
    // (JD 2448058.0), with heliocentric bodies.
    ChartRecord transit;
    transit.name = "Анна";
    transit.chartKind = 3;
    transit.localJd = 2460370.5 + 2.0 / 24.0;
    transit.baseName = "Анна";
    transit.baseLocalJd = 2448058.0;
    transit.heliocentric = true;
    const std::vector<std::string> lines = chartHeaderLines(transit);
    ASSERT_GE(lines.size(), 2U);
    EXPECT_EQ(lines[1], "01.03.2024 02:00:00");
    EXPECT_EQ(lines[lines.size() - 2], "База: Анна 15.06.1990 12:00:00");
    EXPECT_EQ(lines.back(), "гелиоцентрическая");
    // A base without a name: its moment alone.
    transit.baseName.clear();
    const std::vector<std::string> unnamed = chartHeaderLines(transit);
    ASSERT_GE(unnamed.size(), 2U);
    EXPECT_EQ(unnamed[unnamed.size() - 2], "База: 15.06.1990 12:00:00");

    // A natal chart has no base line; geocentric bodies no mark.
    ChartRecord natal = transit;
    natal.chartKind = 2;
    natal.heliocentric = false;
    for (const std::string& line : chartHeaderLines(natal)) {
        EXPECT_EQ(line.find("База"), std::string::npos) << line;
        EXPECT_EQ(line.find("гелиоцентр"), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace kelm::wheel
