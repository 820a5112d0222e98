/*
 * Tests the combined forecast end to end. The cases cover solar directions across 0 Aries, a house
 * transit that stays one interval through a retrograde loop, eclipse events and which natal points
 * they reach, and the event file round trip. Further cases check event keys and report lines and
 * the restoration of the current chart after a run. The last test checks the mean-lunation eclipse
 * search over a century against a reference table, allowing two named borderline cases. The
 * fixture starts the ephemeris before each test, and times are Julian days checked against bounds
 * built from calendar dates.
 */
#include "forecast/combined_forecast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "astro/calendar.h"
#include "astro/ephemeris.h"
#include "chart/chart.h"
#include "chart/chart_state.h"
#include "config/ui_texts.h"
#include "forecast/eclipse_reference_table.h"
#include "testing/core_test.h"

namespace kelm {

using namespace mean_lunation;
namespace {

// One minute as a fraction of a day, so that differences of Julian days can be read in minutes.
constexpr double kMinute = 1.0 / 1440.0;

// Builds an orb entry for one aspect angle with the same orb in every slot of its orb table.
OrbEntry orbEntry(float angle, float orb)
{
    OrbEntry entry;
    entry.angle = angle;
    entry.orbs.fill(orb);
    return entry;
}

// A chart whose every point stands at `longitude` unless set otherwise.
ChartRecord chartWithPointsAt(double longitude)
{
    ChartRecord chart;
    chart.points.fill(longitude);
    return chart;
}

class CombinedForecastTest : public testing::CoreTest {
protected:
    // Each fixture test needs the ephemeris, for positions, calendar conversion or eclipse times,
    // so it is started before the test body runs.
    CombinedForecastTest() { initEphemeris(); }
};

// The directed arc of one year of age is 1 degree (the year 365.2421 days).
// Birth 2451545.0 with the Sun at 340; 19.8 years later the directed Sun is
// at 359.8 and one year on at 0.8, so the arc passes 0 Aries in the range.
TEST_F(CombinedForecastTest, DirectionsFindAspectsOnBothSidesOfZeroAries)
{
    ChartRecord natal = chartWithPointsAt(200.0);
    natal.utJd = 2451545.0;
    natal.points[1] = 340.0;
    // With the directed Sun starting at 359.8, it takes 0.5 degree, and so 0.5 year, to reach 0.3
    // across the wrap.
    natal.points[2] = 0.3;    // conjunction after the wrap: 0.5 of the arc
    natal.points[3] = 359.9;  // conjunction before it: 0.1 of the arc
    natal.points[4] = 270.5;  // +90 gives 0.5: 0.7 of the arc; -90 gives 180.5, outside
    CombinedForecastRequest request;
    request.rangeStart = natal.utJd + 19.8 * kTropicalYear;
    request.rangeEnd = request.rangeStart + kTropicalYear;
    request.directedMask = 1U;                      // the Sun
    request.natalMask = (1U << 1) | (1U << 2) | (1U << 3);  // Moon, Mercury, Venus
    // Orbs are in degrees of arc, so at 1 degree per year an orb of 1.5 becomes 1.5 years on each
    // side of the exact moment.
    request.directionOrbs = {orbEntry(0.0F, 1.0F), orbEntry(90.0F, 1.5F)};

    std::vector<ForecastEvent> events = directionEvents(request, natal);
    // The test sorts by exact time so that it does not depend on the order directionEvents
    // returns.
    std::sort(events.begin(), events.end(),
              [](const ForecastEvent& a, const ForecastEvent& b) { return a.exactTimes[0] < b.exactTimes[0]; });
    struct Expected {
        int target;
        double angle;
        double fractionOfYear;
        double orb;
    };
    // In time order: Venus at 359.9 after 0.1 year, Mercury at 0.3 after 0.5, and point 4 by
    // square at 0.5 after 0.7, each with its own orb.
    const Expected expected[] = {{3, 0.0, 0.1, 1.0}, {2, 0.0, 0.5, 1.0}, {4, 90.0, 0.7, 1.5}};
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t k = 0; k < events.size(); ++k) {
        const ForecastEvent& e = events[k];
        const double exact = request.rangeStart + expected[k].fractionOfYear * kTropicalYear;
        EXPECT_EQ(e.targetPoint, expected[k].target);
        EXPECT_EQ(e.movingPoint, 1);
        EXPECT_EQ(e.pairKind, kPairDirection);
        EXPECT_EQ(e.movingKind, kDirectionMovingKind);
        EXPECT_DOUBLE_EQ(e.angle, expected[k].angle);
        ASSERT_EQ(e.exactCount, 1);
        EXPECT_NEAR(e.exactTimes[0], exact, 1e-6);
        // The event window extends past the requested range, because the orb in years is applied
        // to the exact moment and is not clipped.
        EXPECT_NEAR(e.start, exact - expected[k].orb * kTropicalYear, 1e-6);
        EXPECT_NEAR(e.end, exact + expected[k].orb * kTropicalYear, 1e-6);
    }
}

// Transiting Mars 2024-2025 (swetest, daily positions at 0 h UT): enters
// 100 degrees on 22/23.09.2024, crosses 120 on 4/5.11.2024, back on
// 6/7.01.2025 (retrograde), again on 18/19.04.2025 and leaves over 140 on
// 30/31.05.2025. A first house of 100..140 (middle 120) is one passage.
TEST_F(CombinedForecastTest, HouseTransitIsOneIntervalThroughARetrogradeLoop)
{
    ChartRecord natal;
    // House 1 spans 100 to 140, so Mars enters at 100, its midpoint is 120, and it leaves at 140.
    const double cusps[] = {100, 140, 170, 200, 230, 260, 280, 310, 340, 10, 40, 70};
    for (int h = 0; h < 12; ++h) {
        // Cusps are stored from kFirstCusp on. The key test shows that target 17 is cusp 1 and
        // target 26 is cusp 10.
        natal.points[static_cast<std::size_t>(kFirstCusp + h)] = cusps[h];
    }
    CombinedForecastRequest request;
    request.rangeStart = julianDayFromCalendar({1, 9, 2024});
    request.rangeEnd = julianDayFromCalendar({1, 8, 2025});
    request.methods = kMethodTransitHouses;
    request.transitMask = 1U << 4;  // Mars
    const CombinedForecastRun run = runCombinedForecast(request, natal);
    ASSERT_FALSE(run.failed);
    std::vector<ForecastEvent> first;
    for (const ForecastEvent& e : run.events) {
        EXPECT_EQ(e.pairKind, kPairTransitHouse);
        // Target 1 of a house event is house 1. Other houses may also have events and are ignored
        // here.
        if (e.targetPoint == 1) {
            first.push_back(e);
        }
    }
    // The retrograde loop must not split the passage into several events: one event covers the
    // whole stay in the house.
    ASSERT_EQ(first.size(), 1U);
    const ForecastEvent& e = first[0];
    EXPECT_GT(e.start, julianDayFromCalendar({22, 9, 2024}));
    EXPECT_LT(e.start, julianDayFromCalendar({23, 9, 2024}));
    EXPECT_GT(e.end, julianDayFromCalendar({30, 5, 2025}));
    EXPECT_LT(e.end, julianDayFromCalendar({31, 5, 2025}));
    // The exact times are the three crossings of the midpoint 120: direct, retrograde, then direct
    // again.
    ASSERT_EQ(e.exactCount, 3);
    EXPECT_GT(e.exactTimes[0], julianDayFromCalendar({4, 11, 2024}));
    EXPECT_LT(e.exactTimes[0], julianDayFromCalendar({5, 11, 2024}));
    EXPECT_GT(e.exactTimes[1], julianDayFromCalendar({6, 1, 2025}));
    EXPECT_LT(e.exactTimes[1], julianDayFromCalendar({7, 1, 2025}));
    EXPECT_GT(e.exactTimes[2], julianDayFromCalendar({18, 4, 2025}));
    EXPECT_LT(e.exactTimes[2], julianDayFromCalendar({19, 4, 2025}));
}

// The total solar eclipse of 8.04.2024 18:17:20 UT with the Sun at 19.398
// (swetest). Natal points far from it stand at 100.
TEST_F(CombinedForecastTest, EclipseOppositionsOnlyForPointsUpToFifteen)
{
    ChartRecord natal = chartWithPointsAt(100.0);
    natal.points[2] = 19.4;    // conjunction
    natal.points[5] = 199.4;   // opposition, point 5
    natal.points[16] = 199.4;  // opposition, point 16: not taken
    natal.points[20] = 199.4;  // opposition, cusp 4: not taken
    // Point 17 is the Ascendant, which is cusp 1 and is taken for conjunctions.
    natal.points[17] = 21.0;   // conjunction with the Ascendant, 1.6 away
    natal.points[18] = 23.0;   // 3.6 away: outside the orb of 3
    CombinedForecastRequest request;
    // An orb of 3 in every slot keeps 21.0 (1.6 away) and drops 23.0 (3.6 away).
    request.solarEclipseOrbs.fill(3.0F);
    Eclipse eclipse;
    eclipse.utJd = 2460409.262041;
    eclipse.type = kSolarEclipse;
    eclipse.eclipseClass = kEclipseTotal;
    const std::vector<ForecastEvent> events = eclipseEvents(request, natal, {eclipse});
    std::vector<std::pair<int, double>> found;
    for (const ForecastEvent& e : events) {
        found.emplace_back(e.targetPoint, e.angle);
        EXPECT_EQ(e.pairKind, kPairEclipse);
        EXPECT_EQ(e.flags, kEclipseTotal);
        // An eclipse event spans 180 days on each side of the greatest eclipse.
        EXPECT_DOUBLE_EQ(e.start, eclipse.utJd - 180.0);
        EXPECT_DOUBLE_EQ(e.end, eclipse.utJd + 180.0);
    }
    // Points 16 and 20 are in opposition but are left out because of the point-number limit in the
    // test name.
    const std::vector<std::pair<int, double>> expected{{2, 0.0}, {5, 180.0}, {17, 0.0}};
    EXPECT_EQ(found, expected);

    // The class in the flag byte passes the event file.
    EventFileWriter file;
    ASSERT_TRUE(file.open(kEventFileName));
    std::vector<ForecastEvent> written = events;
    for (ForecastEvent& e : written) {
        ASSERT_TRUE(file.append(e));
    }
    ASSERT_TRUE(file.close());
    // The eclipse class carried in the flags must survive writing and reading back unchanged.
    EXPECT_EQ(readEventFile(kEventFileName), written);
}

TEST_F(CombinedForecastTest, NoMethodGivesAnEmptyReportAndRestoresTheCurrentChart)
{
    ChartRecord current = chartWithPointsAt(12.5);
    current.name = "Текущая";
    current.localJd = 2440000.25;
    current.houseSystem = 7;
    // Sets a distinct current chart so the test can check afterwards that the run on another chart
    // restored every field it compared.
    currentChart() = current;
    ChartRecord other = chartWithPointsAt(300.0);
    other.name = "Другая";
    CombinedForecastRequest request;
    request.rangeStart = 2460310.5;
    request.rangeEnd = 2460310.5 + 30.0;
    request.texts = true;
    // The default request runs no method, so no event is produced even with texts enabled.
    const CombinedForecastRun run = runCombinedForecast(request, other);
    EXPECT_TRUE(run.events.empty());
    EXPECT_FALSE(run.failed);
    // Emptying the report buffer first ensures that the next read holds only what
    // printCombinedForecast wrote.
    takeBufferedReportText();
    printCombinedForecast(request, other, run);
    EXPECT_EQ(takeBufferedReportText(), "");
    EXPECT_EQ(currentChart().name, "Текущая");
    EXPECT_EQ(currentChart().localJd, 2440000.25);
    EXPECT_EQ(currentChart().houseSystem, 7);
    EXPECT_EQ(currentChart().points, current.points);
}

TEST_F(CombinedForecastTest, TheCurrentChartIsRestoredAfterARunWithEveryMethod)
{
    ChartRecord current = chartWithPointsAt(12.5);
    current.name = "Текущая";
    currentChart() = current;
    ChartRecord natal;
    // Gives the natal chart computed positions so that every method has real data to work on.
    computeChart(natal, nullptr, 1);
    CombinedForecastRequest request;
    // The range is 60 days, about 30 years after birth, with a 1-degree conjunction orb for each
    // method with aspects.
    request.rangeStart = natal.localJd + 365.0 * 30;
    request.rangeEnd = request.rangeStart + 60.0;
    request.methods = kAllMethods;
    request.transitOrbs = {orbEntry(0.0F, 1.0F)};
    request.progressionOrbs = {orbEntry(0.0F, 1.0F)};
    request.directionOrbs = {orbEntry(0.0F, 1.0F)};
    const CombinedForecastRun run = runCombinedForecast(request, natal);
    EXPECT_FALSE(run.failed);
    EXPECT_FALSE(run.events.empty());
    // The run's events must come in eventComesBefore order, and the event file must hold exactly
    // as many as the run returned.
    EXPECT_TRUE(std::is_sorted(run.events.begin(), run.events.end(), eventComesBefore));
    const auto file = readEventFile(kEventFileName);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->size(), run.events.size());
    EXPECT_EQ(currentChart().name, "Текущая");
    EXPECT_EQ(currentChart().points, current.points);
}

TEST(CombinedForecastKeyTest, KeysOfEveryPairKind)
{
    struct Case {
        int pairKind;
        int moving;
        int target;
        double angle;
        const char* key;
    };
    // The cases show the key layout: an optional R or D prefix for progression or direction, p and
    // two digits for points, h for cusps counted from 17, an angle taken without its sign, x for
    // houses and z for signs. Eclipse keys start with S or M followed by + for conjunction or -
    // for opposition.
    const Case cases[] = {
        {kPairTransit, 7, 1, 90.0, "p07p01a090"},
        {kPairTransit, 5, 26, -120.0, "p05h10a120"},
        {kPairProgression, 2, 17, 0.0, "Rp02h01a000"},
        {kPairDirection, 10, 3, 180.0, "Dp10p03a180"},
        {kPairTransitHouse, 5, 10, 0.0, "p05x10"},
        {kPairProgressionHouse, 3, 4, 0.0, "Rp03x04"},
        {kPairMoonSign, 2, 5, 0.0, "Rp02z05"},
        {kPairEclipse, kSolarEclipse, 1, 0.0, "S+P01"},
        {kPairEclipse, kLunarEclipse, 9, 180.0, "M-P09"},
        {kPairEclipse, kLunarEclipse, 26, 0.0, "M+H10"},
    };
    for (const Case& c : cases) {
        ForecastEvent event;
        event.pairKind = static_cast<std::uint8_t>(c.pairKind);
        event.movingPoint = static_cast<std::uint8_t>(c.moving);
        event.targetPoint = static_cast<std::uint8_t>(c.target);
        event.angle = c.angle;
        EXPECT_EQ(combinedForecastKey(event), c.key);
    }
}

TEST_F(CombinedForecastTest, ReportLinesOfEveryPairKindAndTheEclipseSentences)
{
    ChartRecord natal = chartWithPointsAt(100.0);
    CombinedForecastRequest request;
    CombinedForecastRun run;
    auto event = [](int kind, int moving, int target, double angle, std::uint8_t flags = 0) {
        ForecastEvent e;
        e.start = 2460310.5;   // 01.01.2024 00:00:00
        e.end = 2460311.75;    // 02.01.2024 06:00:00
        // The single exact time 2460311.0 is 01.01.2024 at 12:00:00 UT, the third time in the
        // expected lines.
        e.addExactTime(2460311.0);
        e.pairKind = static_cast<std::uint8_t>(kind);
        e.movingPoint = static_cast<std::uint8_t>(moving);
        e.targetPoint = static_cast<std::uint8_t>(target);
        e.angle = angle;
        e.flags = flags;
        return e;
    };
    run.events = {
        event(kPairTransit, 7, 1, 90.0),
        event(kPairProgressionHouse, 3, 4, 0.0),
        event(kPairMoonSign, 2, 5, 0.0),
        event(kPairEclipse, kSolarEclipse, 2, 0.0, kEclipseTotal),
        event(kPairEclipse, kLunarEclipse, 1, 180.0, kEclipsePartial),
        event(kPairEclipse, kLunarEclipse, 1, 0.0, kEclipsePenumbral),
        event(kPairEclipse, kSolarEclipse, 22, 0.0, kEclipseAnnular),
    };
    // The report phrases come from the UI text file, so it is loaded before printing.
    loadUiTexts(std::string(KELM_DIST_DIR) + "/" + kUiTextFile);
    takeBufferedReportText();
    printCombinedForecast(request, natal, run);
    const std::string text = takeBufferedReportText();
    // The times line holds start, end and exact time, in that order.
    const std::string times = " 01.01.2024 00:00:00 02.01.2024 06:00:00 01.01.2024 12:00:00\n";
    const std::string expectedLines[] = {
        " Транз.Сатурн   90.0 с нат.Солнце \n" + times,
        " Прогр.Меркурий  проходит по дому 4\n" + times,
        " Прогр.Луна в Льве\n",
        " Солнечное затмение на натальной Луне [полное] (",
        " Лунное затмение в оппозиции к натальному Солнцу [частное] (",
        " Лунное затмение на натальном Солнце [полутеневое] (",
        " Солнечное затмение на вершине 6-го дома [кольцеобразное] (",
    };
    for (const std::string& line : expectedLines) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n----\n" << text;
    }
}

// Greatest eclipse to within a bound measured over 1950-2050 against the
// Swiss Ephemeris (swetest -solecl / -lunecl): the worst difference is 1.10
// minutes for the solar and 1.22 for the lunar eclipses (the bound taken: 2
// minutes). Every eclipse is found with its class and none is added, but for
// two borderline cases below what the mean-lunation series resolves: the
// grazing penumbral eclipse of 18.07.2027 (penumbral magnitude 0.0018 by
// swetest) is missed, and the total lunar eclipse of 4.04.2015 (umbral
// magnitude 1.0005) comes out partial.
TEST_F(CombinedForecastTest, EclipsesOfAHundredYearsAgreeWithTheEphemeris)
{
    const double from = julianDayFromCalendar({1, 1, 1950});
    const double to = julianDayFromCalendar({1, 1, 2051});
    // Greatest eclipse of the grazing penumbral eclipse of 18.07.2027, the only reference the
    // search may miss.
    const double grazing[] = {2461605.168755};
    const double barelyTotal = 2457117.000198;
    struct Family {
        int type;
        const eclipse_reference::ReferenceEclipse* begin;
        const eclipse_reference::ReferenceEclipse* end;
    };
    const Family families[] = {
        {kSolarEclipse, std::begin(eclipse_reference::kSolar), std::end(eclipse_reference::kSolar)},
        {kLunarEclipse, std::begin(eclipse_reference::kLunar), std::end(eclipse_reference::kLunar)},
    };
    for (const Family& family : families) {
        const std::vector<Eclipse> found = eclipsesBetween(family.type, from, to);
        std::vector<bool> matched(found.size(), false);
        double worst = 0.0;
        for (const auto* reference = family.begin; reference != family.end; ++reference) {
            // A search result counts as the same eclipse when it lies within half a day of a
            // reference time.
            const auto near = std::find_if(found.begin(), found.end(), [&](const Eclipse& e) {
                return std::abs(e.utJd - reference->utJd) < 0.5;
            });
            if (near == found.end()) {
                EXPECT_NE(std::find(std::begin(grazing), std::end(grazing), reference->utJd), std::end(grazing))
                    << family.type << " missed " << reference->utJd;
                continue;
            }
            // Marking the results that match lets the loop below treat any unmarked result as an
            // extra eclipse that must not be there.
            matched[static_cast<std::size_t>(near - found.begin())] = true;
            worst = std::max(worst, std::abs(near->utJd - reference->utJd));
            // Only the barely total lunar eclipse is expected in a different class; every other
            // reference class must be reproduced.
            const int expectedClass = reference->utJd == barelyTotal ? kEclipsePartial : reference->eclipseClass;
            EXPECT_EQ(near->eclipseClass, expectedClass) << family.type << " " << reference->utJd;
        }
        for (std::size_t k = 0; k < found.size(); ++k) {
            EXPECT_TRUE(matched[k]) << family.type << " not an eclipse: " << found[k].utJd;
        }
        EXPECT_LT(worst, 2.0 * kMinute) << family.type << ": " << worst / kMinute << " min";
        // Records the worst difference in minutes in the test output, so a run shows the measured
        // accuracy as well as pass or fail.
        RecordProperty(family.type == kSolarEclipse ? "solarWorstMinutes" : "lunarWorstMinutes",
                       std::to_string(worst / kMinute));
    }
}

}  // namespace
}  // namespace kelm
