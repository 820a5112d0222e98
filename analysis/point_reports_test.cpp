// Midpoints, and the lines of the asteroid, transneptunian and midpoint
// reports.

#include "analysis/point_reports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "analysis/analysis_command.h"
#include "analysis/analysis_test_charts.h"
#include "astro/ephemeris.h"
#include "platform/codepage.h"
#include "testing/core_test.h"
#include "texts/catalog.h"
#include "testing/swetest.h"

namespace kelm {
namespace {

using testing::chartAt;

TEST(Midpoints, OnTheShorterArc)
{
    EXPECT_DOUBLE_EQ(midpointOf(10, 50), 30);
    EXPECT_DOUBLE_EQ(midpointOf(350, 30), 10);
    EXPECT_DOUBLE_EQ(midpointOf(30, 350), 10);
    EXPECT_DOUBLE_EQ(midpointOf(100, 300), 20);  // 200 apart: the shorter arc runs over 0 Aries
}

TEST(Midpoints, ObjectsStandingOnThem)
{
    // Sun 10 and Moon 50: midpoint 30; Mercury at 31 stands on it; on the
    // 90-degree dial also Venus (121 - 90 = 31), Saturn (211 - 180) and the
    // Midheaven (210.5 - 180); Mars at 32 is 2 degrees off, the Ascendant
    // at 305 (35 on the dial) 5.
    ChartRecord chart = chartAt({10, 50, 31, 121, 32, 200, 211, 220, 235, 245});
    chart.ascendant = 305;
    chart.midheaven = 210.5;
    const std::vector<Midpoint> midpoints = chartMidpoints(chart);
    EXPECT_EQ(midpoints.size(), 66U);
    const Midpoint& sunMoon = midpoints.front();
    EXPECT_EQ(sunMoon.first, 1);
    EXPECT_EQ(sunMoon.second, 2);
    EXPECT_DOUBLE_EQ(sunMoon.longitude, 30.0);
    EXPECT_EQ(sunMoon.onCircle, std::vector<int>{3});
    EXPECT_EQ(sunMoon.onDial, (std::vector<int>{3, 4, 7, 12}));
    // Jupiter/Uranus at 210 has Saturn (211) and the Midheaven (12, 210.5).
    const auto jupiterUranus = std::find_if(midpoints.begin(), midpoints.end(),
                                            [](const Midpoint& m) { return m.first == 6 && m.second == 8; });
    ASSERT_NE(jupiterUranus, midpoints.end());
    EXPECT_EQ(jupiterUranus->onCircle, (std::vector<int>{7, 12}));
}

class PointReportTest : public testing::CoreTest {
protected:
    PointReportTest()
    {
        testing::appendAnalysisUiTexts();
        initEphemeris();
    }
};

TEST_F(PointReportTest, AsteroidKeysBySignAndHouse)
{
    // 1 January 2000 12:00 UT. Ceres, Pallas, Juno, Vesta and Pholus from
    // swetest -pFGHIE (the main asteroid file and Pholus's).
    ChartRecord chart = chartAt({280, 223, 271, 241, 327, 25, 40, 314, 303, 251}, true);
    chart.calcJd = chart.utJd = kJ2000;
    const std::vector<double> expected = testing::swetestLongitudes(kJ2000, "FGHIE");
    ASSERT_EQ(expected.size(), 5U);
    scratch_.writeFile("aster.csr", utf8ToOem("@0\n@A01\nЦерера вообще.\n"));
    startKeyLog();
    const auto file = runAnalysisCommand(kAsteroidsCommand, chart);
    std::vector<std::string> keys;
    for (const KeyLookup& lookup : takeKeyLog()) {
        keys.push_back(lookup.key);
    }
    ASSERT_TRUE(file.has_value());
    // Equal houses from 0 Aries: the house number is the sign number.
    std::vector<std::string> wanted{"0"};
    for (int n = 1; n <= 5; ++n) {
        const int sign = static_cast<int>(expected[static_cast<std::size_t>(n - 1)] / 30.0) + 1;
        char key[16];
        std::snprintf(key, sizeof key, "A%02d", n);
        wanted.emplace_back(key);
        std::snprintf(key, sizeof key, "A%02dz%02d", n, sign);
        wanted.emplace_back(key);
        std::snprintf(key, sizeof key, "A%02dh%02d", n, sign);
        wanted.emplace_back(key);
    }
    EXPECT_EQ(keys, wanted);
    const std::string text = scratch_.readFile(*file);
    EXPECT_NE(text.find(" Церера "), std::string::npos) << text;
    EXPECT_NE(text.find("Церера вообще.\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" Фол в"), std::string::npos) << text;
}

TEST_F(PointReportTest, MidpointReportLines)
{
    ChartRecord chart = chartAt({10, 50, 31, 121, 32, 200, 211, 220, 235, 245});
    chart.ascendant = 305;
    chart.midheaven = 210.5;
    const auto file = runAnalysisCommand(kMidpointsCommand, chart);
    ASSERT_TRUE(file.has_value());
    const std::string text = scratch_.readFile(*file);
    EXPECT_NE(text.find(" Солнце/Луна    00Ta00 ( 30.00) = Мерк.\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" Солнце/Луна    30°00' (30.00) = Мерк., Венера, Сатурн, MC\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace kelm
