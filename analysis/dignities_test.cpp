// The dignity rules, the planetary hour and the chain circle, on constructed
// charts whose facts are plain by construction; expected points are worked
// out by hand beside each case.

#include "analysis/dignities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "analysis/analysis_command.h"
#include "analysis/analysis_test_charts.h"
#include "astro/ephemeris.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

using testing::chartAt;

// Sun..Pluto and the North Node far apart from the planets under test:
// the planets of each case are moved onto the places they need.
std::vector<double> spread()
{
    return {300, 240, 270, 330, 150, 60, 210, 120, 90, 30, 180};
}

DignityScore ruleOf(const ChartRecord& chart, int planet, int rule, PlanetaryRulers rulers = {})
{
    return dignityRules(chart, rulers)[static_cast<std::size_t>(planet)][static_cast<std::size_t>(rule)];
}

::testing::AssertionResult scored(const DignityScore& score, int plus, int minus)
{
    if (score.plus == plus && score.minus == minus) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "plus " << score.plus << " minus " << score.minus << ", expected plus "
                                         << plus << " minus " << minus;
}

TEST(Dignities, SunAtNineteenAries)
{
    std::vector<double> at = spread();
    at[0] = 19.5;  // whole degree 19, the Sun's exaltation degree
    const ChartRecord chart = chartAt(at);
    EXPECT_TRUE(scored(ruleOf(chart, kSun, 1), 4, 0));  // exaltation sign
    EXPECT_TRUE(scored(ruleOf(chart, kSun, 5), 5, 0));  // exaltation degree
    at[0] = 20.0;
    EXPECT_TRUE(scored(ruleOf(chartAt(at), kSun, 5), 0, 0));
    // Fall degree: 199 is 19 + 180.
    at[0] = 199.2;
    EXPECT_TRUE(scored(ruleOf(chartAt(at), kSun, 5), 0, 5));
}

TEST(Dignities, TermBounds)
{
    struct Case {
        double marsAt;
        int plus, minus;
    };
    const Case cases[] = {
        {6.0, 1, 0},    // the term of Jupiter ends at 6.0 Aries: a benefic
        {6.01, 1, 2},   // Venus's term: a benefic, and Venus and Mars are enemies
        {22.0, 2, 0},   // Mars's own term (21 < 22 <= 26)
        {29.0, 0, 1},   // Saturn's term: a malefic
        {68.0, 1, 2},   // Gemini: past 67 the bound 64 never matches, 71 is Venus's
        {66.0, 0, 0},   // Gemini up to 67: Mercury's
    };
    for (const Case& c : cases) {
        std::vector<double> at = spread();
        at[4] = c.marsAt;
        EXPECT_TRUE(scored(ruleOf(chartAt(at), kMars, 7), c.plus, c.minus)) << c.marsAt;
    }
}

TEST(Dignities, MutualReceptions)
{
    std::vector<double> at = spread();
    at[3] = 10;  // Venus in Aries, Mars's domicile
    at[4] = 40;  // Mars in Taurus, Venus's domicile
    const ChartRecord chart = chartAt(at);
    EXPECT_TRUE(scored(ruleOf(chart, kVenus, 2), 5, 0));
    EXPECT_TRUE(scored(ruleOf(chart, kMars, 2), 5, 0));
    // The Sun in Cancer (the Moon's domicile) and the Moon in Aries (the
    // Sun's exaltation): mixed, nothing.
    at = spread();
    at[0] = 100;
    at[1] = 10;
    const ChartRecord mixed = chartAt(at);
    EXPECT_TRUE(scored(ruleOf(mixed, kSun, 2), 0, 0));
    EXPECT_TRUE(scored(ruleOf(mixed, kMoon, 2), 0, 0));
    // Exaltations both ways: Sun in Taurus? The Moon is exalted in Taurus,
    // the Sun in Aries: the Sun in Taurus and the Moon in Aries.
    at[0] = 40;
    const ChartRecord exalted = chartAt(at);
    EXPECT_TRUE(scored(ruleOf(exalted, kSun, 2), 4, 0));
    EXPECT_TRUE(scored(ruleOf(exalted, kMoon, 2), 4, 0));
}

TEST(Dignities, DistanceFromTheSun)
{
    struct Case {
        double offset;
        int plus, minus;
    };
    const Case cases[] = {{0.1, 5, 0}, {0.16, 5, 0}, {5.0, 0, 5}, {8.4, 0, 5}, {10.0, 0, 3}, {17.0, 0, 3}, {17.5, 5, 0}};
    for (const Case& c : cases) {
        std::vector<double> at = spread();
        at[2] = at[0] + c.offset;  // Mercury after the Sun
        EXPECT_TRUE(scored(ruleOf(chartAt(at), kMercury, 14), c.plus, c.minus)) << c.offset;
    }
    // The Sun itself has no distance from the Sun.
    EXPECT_TRUE(scored(ruleOf(chartAt(spread()), kSun, 14), 0, 0));
}

TEST(Dignities, EastOfTheSunAcrossZeroAries)
{
    std::vector<double> at = spread();
    at[0] = 5;    // the Sun at 5 Aries
    at[4] = 355;  // Mars 10 degrees behind it: it rises first, oriental
    at[6] = 20;   // Saturn 15 degrees ahead: occidental
    const ChartRecord chart = chartAt(at);
    EXPECT_TRUE(scored(ruleOf(chart, kMars, 16), 2, 0));
    EXPECT_TRUE(scored(ruleOf(chart, kSaturn, 16), 0, 2));
    // The inferior planets and the Moon score the other way round.
    at[3] = 355;  // Venus oriental
    EXPECT_TRUE(scored(ruleOf(chartAt(at), kVenus, 16), 0, 2));
}

TEST(Dignities, EnclosureBetweenTheNearestNeighbours)
{
    std::vector<double> at = spread();
    at[0] = 100;  // the Sun between Venus (95) and Jupiter (105)
    at[3] = 95;
    at[5] = 105;
    EXPECT_TRUE(scored(ruleOf(chartAt(at), kSun, 17), 6, 0));
    at[3] = 250;  // Venus far away: the Sun lies between Neptune (90) and Jupiter
    EXPECT_TRUE(scored(ruleOf(chartAt(at), kSun, 17), 0, 0));
    at[7] = 102;  // Uranus at 102 and Pluto at 97
    at[9] = 97;
    EXPECT_TRUE(scored(ruleOf(chartAt(at), kSun, 17), 0, 6));
}

TEST(Dignities, DayAndHourRulers)
{
    const ChartRecord chart = chartAt(spread());
    EXPECT_TRUE(scored(ruleOf(chart, kSun, 12, {kSun, kVenus}), 4, 0));
    EXPECT_TRUE(scored(ruleOf(chart, kVenus, 12, {kSun, kVenus}), 3, 0));
    EXPECT_TRUE(scored(ruleOf(chart, kMars, 12, {kSun, kVenus}), 0, 0));
}

TEST(PlanetaryHour, CountedFromSunrise)
{
    // Sunrise at 0.25, sunset at 0.75, next sunrise at 1.25 (twelve hours of
    // an hour each, day and night): on a Sunday the first hour is the Sun's,
    // then Venus, Mercury, the Moon, Saturn, Jupiter, Mars, the Sun ...
    EXPECT_EQ(planetaryHourRuler(0.25, 0.25, 0.75, 1.25, kSun), kSun);
    EXPECT_EQ(planetaryHourRuler(0.25 + 1.5 / 24, 0.25, 0.75, 1.25, kSun), kVenus);
    EXPECT_EQ(planetaryHourRuler(0.25 + 6.5 / 24, 0.25, 0.75, 1.25, kSun), kMars);
    EXPECT_EQ(planetaryHourRuler(0.25 + 7.5 / 24, 0.25, 0.75, 1.25, kSun), kSun);
    // The first hour of the night (13th): Jupiter; the last (24th): Mercury,
    // so that the next day (25th) begins with the Moon, on Monday.
    EXPECT_EQ(planetaryHourRuler(0.76, 0.25, 0.75, 1.25, kSun), kJupiter);
    EXPECT_EQ(planetaryHourRuler(1.24, 0.25, 0.75, 1.25, kSun), kMercury);
    // Outside the span: none.
    EXPECT_EQ(planetaryHourRuler(1.26, 0.25, 0.75, 1.25, kSun), 0);
}

class PlanetaryRulersTest : public testing::CoreTest {
protected:
    PlanetaryRulersTest() { initEphemeris(); }
};

TEST_F(PlanetaryRulersTest, MoscowOnASundayInJune)
{
    // Moscow, 55.45 N 37.37 E (degrees.minutes), 3 hours east, Sunday
    // 2 June 2024. Sunrise 03:47, sunset 21:04 (published tables): twelve
    // day hours of 86.4 minutes. Noon is 8.22 hours after sunrise, in the
    // sixth hour (index 5): Sun, Venus, Mercury, Moon, Saturn, Jupiter.
    ChartRecord chart = chartAt(spread());
    chart.latitude = 55.45;
    chart.longitude = 37.37;
    chart.gmtCorrection = -3.0 / 24.0;
    chart.localJd = 2460464.0;  // 2 June 2024 12:00 local
    chart.utJd = chart.calcJd = chart.localJd + chart.gmtCorrection;
    PlanetaryRulers rulers = planetaryRulers(chart);
    EXPECT_EQ(rulers.dayRuler, kSun);
    EXPECT_EQ(rulers.hourRuler, kJupiter);
    // 02:00 local belongs to Saturday's night: after the sunset of 1 June
    // (21:03) the night to 03:47 has hours of 33.6 minutes; 02:00 is 4.95
    // hours in, night hour 8, the 21st hour of Saturday counted from Saturn
    // (index 20 mod 7 = 6): the Moon. The calendar day is still Sunday's.
    chart.localJd = 2460463.0 + 14.0 / 24.0;
    chart.utJd = chart.calcJd = chart.localJd + chart.gmtCorrection;
    rulers = planetaryRulers(chart);
    EXPECT_EQ(rulers.dayRuler, kSun);
    EXPECT_EQ(rulers.hourRuler, kMoon);
}

TEST(ChainCircle, SortedByChainAndCycle)
{
    // Sun in Leo (its own sign), Moon in Leo, Mercury in Cancer (the Moon's),
    // Venus in Gemini (Mercury's); Mars in Libra and Venus? Mars in Taurus
    // (Venus's). Jupiter in Sagittarius (own), Saturn in Sagittarius, Uranus,
    // Neptune, Pluto in Sagittarius too: two chains, Sun's and Jupiter's.
    const ChartRecord chart = chartAt({125, 130, 100, 70, 40, 250, 255, 260, 265, 245});
    const std::vector<ChainCircleEntry> entries = chainCircle(chart);
    ASSERT_EQ(entries.size(), 10U);
    // Chain 1 (found from the Sun): Moon, Mercury, Venus, Mars off the
    // cycle, then the Sun on it; chain 2: Saturn .. Pluto, then Jupiter.
    const std::vector<int> order{2, 3, 4, 5, 1, 7, 8, 9, 10, 6};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].body, order[i]) << i;
    }
    EXPECT_TRUE(entries[4].inCycle);
    EXPECT_FALSE(entries[0].inCycle);
    // The Moon (in Leo) points at the Sun (index 4), the Sun at itself,
    // Mars (in Taurus) at Venus (index 2), Saturn at Jupiter (index 9).
    EXPECT_EQ(entries[0].ruler, 4);
    EXPECT_EQ(entries[4].ruler, 4);
    EXPECT_EQ(entries[3].ruler, 2);
    EXPECT_EQ(entries[5].ruler, 9);
}

class DignityReportTest : public testing::CoreTest {
protected:
    DignityReportTest() { testing::appendAnalysisUiTexts(); }
};

TEST_F(DignityReportTest, OneLinePerPlanetAndTheTotal)
{
    const auto file = runAnalysisCommand(kDignitiesCommand, chartAt(spread()));
    ASSERT_TRUE(file.has_value());
    const std::string text = scratch_.readFile(*file);
    EXPECT_NE(text.find("Пл.      Плюс  Минус  Итого\n---------------------------\nСолнце "), std::string::npos)
        << text;
    EXPECT_NE(text.find("\nМерк.  "), std::string::npos) << text;
    EXPECT_NE(text.find("---------------------------\nИТОГО "), std::string::npos) << text;
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    EXPECT_GE(lines, 14U);
}

}  // namespace
}  // namespace kelm
