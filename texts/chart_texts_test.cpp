// The chart texts and the browsers, and the horary judgment on charts and
// perfection tables whose facts are plain by construction.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "chart/chart.h"
#include "testing/core_test.h"
#include "testing/orb_file_lines.h"
#include "testing/report_key_log.h"
#include "texts/catalog.h"
#include "texts/chart_summary.h"
#include "texts/chart_texts.h"
#include "texts/horary_report.h"
#include "texts/report_writer.h"

namespace kelm {
namespace {

using Keys = std::vector<std::string>;

class ChartTextsTest : public testing::CoreTest {
protected:
    ChartTextsTest()
    {
        scratch_.writeFile("p-kart.csr", "@0\nH\n");
        scratch_.writeFile("chorar.csr", "@0\nH\n");
        scratch_.writeFile("major.ao", testing::majorAspectOrbFile(1.0) + testing::uniformOrbLine(72, 1.0));
        std::filesystem::create_directory(scratch_.path() / kAspectPictureDirectory);
        for (int angle : {0, 60, 90, 120, 180}) {
            scratch_.writeFile(std::string(kAspectPictureDirectory) + "/" + std::to_string(angle) + ".bmp", "BM");
        }
    }

    template <typename Write>
    Keys keysOf(Write write)
    {
        testing::LoggedReport report = testing::logReportKeys(scratch_, write);
        text_ = std::move(report.text);
        return report.keys;
    }

    std::string text_;
};

// Bodies 1..10 at the longitudes; equal houses from 0 Aries.
ChartRecord chartAt(const std::vector<double>& longitudes)
{
    ChartRecord chart;
    for (std::size_t i = 0; i < longitudes.size(); ++i) {
        chart.points.at(i + 1) = longitudes[i];
        chart.speeds.at(i + 1) = 1.0;
    }
    for (int house = 1; house <= 12; ++house) {
        chart.points.at(kFirstCusp + house - 1) = (house - 1) * 30.0;
    }
    chart.houseSystem = 6;
    return chart;
}

Keys only(const Keys& keys, const std::string& prefix)
{
    Keys kept;
    std::copy_if(keys.begin(), keys.end(), std::back_inserter(kept), [&](const std::string& k) { return k.starts_with(prefix); });
    return kept;
}

TEST_F(ChartTextsTest, AspectsAreKnownByTheirPicturesAndEachTextIsReadOnce)
{
    // Sun 10 and Moon 100, Mercury 190 and Venus 280 (square, square, and
    // Sun-Mercury, Moon-Venus oppositions, Sun-Venus, Mercury-Moon squares);
    // Mars 82 is a quintile (72) from the Sun, whose picture is missing.
    const ChartRecord chart = chartAt({10, 100, 190, 280, 82, 135, 157, 215, 245, 305});
    const Keys keys = keysOf([&] { chartTextsReport(chart, "major.ao"); });
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "a090"), 1);
    EXPECT_EQ(only(keys, "a072"), Keys{});
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "a090p01"), 1);
    EXPECT_NE(text_.find(" Aspect 090 "), std::string::npos);
    // The bodies in their signs and houses come first, then the cusps.
    EXPECT_EQ(Keys(keys.begin(), keys.begin() + 4), (Keys{"p01z01", "h01p01", "p02z04", "h04p02"}));
    EXPECT_EQ(only(keys, "h12z"), Keys{"h12z12"});

    // With the quintile's picture the pair is read.
    scratch_.writeFile(std::string(kAspectPictureDirectory) + "/72.bmp", "BM");
    const Keys withQuintile = keysOf([&] { chartTextsReport(chart, "major.ao"); });
    EXPECT_EQ(only(withQuintile, "a072"), (Keys{"a072", "a072p01", "a072p05"}));
}

TEST(ChartTexts, KnownAspectsTakeTheNextPictureAndBrowserBodiesPutChironEighth)
{
    testing::ScratchDirectory scratch;
    std::filesystem::create_directory(scratch.path() / kAspectPictureDirectory);
    scratch.writeFile(std::string(kAspectPictureDirectory) + "/60.bmp", "BM");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(scratch.path());
    EXPECT_EQ(knownAspect(60.0F), 60);
    EXPECT_EQ(knownAspect(59.5F), 60);  // 59 has none, 60 does
    EXPECT_EQ(knownAspect(90.0F), std::nullopt);
    EXPECT_EQ(knownAspect(kNoAspect), std::nullopt);
    std::filesystem::current_path(previous);

    const int bodies[] = {1, 2, 3, 4, 5, 6, 7, 13, 8, 9, 10, 11, 0};
    for (int position = 0; position <= 12; ++position) {
        EXPECT_EQ(browserBody(position), bodies[position]) << position;
    }
    EXPECT_EQ(browserKey(BrowserText::PlanetInHouse, 7, 13).key, "h07p13");
    EXPECT_EQ(browserKey(BrowserText::AspectOfPlanet, 90, 13).key, "a090p13");
    EXPECT_EQ(browserKey(BrowserText::Sign, 5).catalog, "p-arh");
}

// --- horary -----------------------------------------------------------------

TEST(Horary, ObjectHouseIsCountedFromTheSubject)
{
    EXPECT_EQ(objectHouse({5, 2}), 6);
    EXPECT_EQ(objectHouse({1, 1}), 1);
    EXPECT_EQ(objectHouse({10, 7}), 4);
    EXPECT_EQ(objectHouse({12, 12}), 11);
    EXPECT_EQ(horaryRuler(11), 7);  // Aquarius: Saturn, the classical ruler
    EXPECT_EQ(horaryRuler(8), 5);   // Scorpio: Mars
}

TEST_F(ChartTextsTest, AnAscendantInItsFirstThreeDegreesEndsTheJudgment)
{
    ChartRecord chart = chartAt({40, 70, 100, 130, 160, 190, 220, 250, 280, 310});
    for (int house = 1; house <= 12; ++house) {
        chart.points.at(kFirstCusp + house - 1) = 2.0 + 59.0 / 60.0 + (house - 1) * 30.0;  // 2°59' Aries
    }
    const Keys keys = keysOf([&] { horaryReport(chart, {1, 7}); });
    EXPECT_EQ(keys, (Keys{"S01", "P07", "A03"}));
    chart.points.at(kFirstCusp) = 27.5;
    EXPECT_EQ(keysOf([&] { horaryReport(chart, {1, 7}); }).back(), "A27");
}

// A perfection table at the moment 100: the pairs given, in pair order.
PerfectingAspects tableOf(std::vector<Perfection> perfections)
{
    PerfectingAspects table;
    table.utJd = 100.0;
    std::sort(perfections.begin(), perfections.end(), [](const Perfection& a, const Perfection& b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    });
    table.perfections = std::move(perfections);
    return table;
}

Keys verdictKeys(const std::vector<JudgmentStep>& steps)
{
    Keys keys;
    for (const JudgmentStep& step : steps) {
        keys.push_back(step.key.empty() ? step.line : step.key);
    }
    return keys;
}

// Equal houses from 0 Aries: cusp 1 Aries (Mars rules the querent), cusp 7
// Libra (Venus rules the matter of question 1, 7).
ChartSummary summaryWith(const std::vector<double>& longitudes)
{
    static ChartRecord chart;
    chart = chartAt(longitudes);
    return summarizeChart(chart);
}

TEST(Horary, TheRulersMeetingDecideBeforeAnEarlierPairThroughAHouseBody)
{
    // Jupiter (6) stands in house 1 and perfects a sextile with Venus at 101;
    // the rulers Mars and Venus perfect a trine later, at 105.
    const ChartSummary summary = summaryWith({200, 230, 250, 170, 110, 15, 300, 320, 340, 260});
    const PerfectingAspects table = tableOf({{4, 6, 60.0, 101.0}, {4, 5, 120.0, 105.0}});
    const Keys keys = verdictKeys(judgeHorary(summary, table, {1, 7}));
    ASSERT_EQ(keys.size(), 2U);
    EXPECT_NE(keys[0].find(" 120\n"), std::string::npos) << keys[0];
    EXPECT_EQ(keys[1], "UU++");
}

TEST(Horary, AnEarlierConjunctionOfSaturnProhibits)
{
    // The rulers Mars and Venus perfect a sextile at 105; Saturn conjoins
    // Jupiter at 103, before it.
    const ChartSummary summary = summaryWith({200, 230, 250, 170, 110, 245, 250, 320, 340, 100});
    PerfectingAspects table = tableOf({{4, 5, 60.0, 105.0}, {6, 7, 0.0, 103.0}});
    EXPECT_EQ(verdictKeys(judgeHorary(summary, table, {1, 7})).back(), "MH07");
    const PerfectionTest test = testPerfection(table, 4, 5);
    EXPECT_EQ(test.result, 1);
    EXPECT_EQ(test.prohibitor, 7);
    // A square of a significator with another body before it prohibits too;
    // after the perfection it does not.
    table = tableOf({{4, 5, 60.0, 105.0}, {3, 5, 90.0, 104.0}});
    EXPECT_EQ(testPerfection(table, 4, 5).prohibitor, 3);
    table = tableOf({{4, 5, 60.0, 105.0}, {3, 5, 90.0, 106.0}});
    EXPECT_EQ(testPerfection(table, 4, 5).prohibitor, 0);
    // The rulers in square: -1, and "UU-".
    table = tableOf({{4, 5, 90.0, 105.0}});
    EXPECT_EQ(verdictKeys(judgeHorary(summary, table, {1, 7})).back(), "UU-");
}

TEST(Horary, TheMoonDecidesWhenTheSignificatorsDoNotMeet)
{
    const ChartSummary summary = summaryWith({200, 230, 250, 170, 110, 245, 250, 320, 340, 100});
    // The Moon squares Venus, the matter's ruler: "L--".
    PerfectingAspects table = tableOf({{2, 4, 90.0, 102.0}});
    Keys keys = verdictKeys(judgeHorary(summary, table, {1, 7}));
    ASSERT_EQ(keys.size(), 2U);
    EXPECT_NE(keys[0].find(" 90\n"), std::string::npos);
    EXPECT_EQ(keys[1], "L--");
    // A trine, obstructed by the Moon's earlier opposition to Saturn.
    table = tableOf({{2, 4, 120.0, 102.0}, {2, 7, 180.0, 101.0}});
    keys = verdictKeys(judgeHorary(summary, table, {1, 7}));
    EXPECT_EQ(Keys(keys.end() - 2, keys.end()), (Keys{"L+-", "LH07"}));
    // A trine free of obstruction: "L++".
    table = tableOf({{2, 4, 120.0, 102.0}, {2, 7, 60.0, 101.0}});
    EXPECT_EQ(verdictKeys(judgeHorary(summary, table, {1, 7})).back(), "L++");
    // The Moon without aspects to the Sun..Saturn: "Lnot"; with one, but not
    // to the significator: "NoAn".
    EXPECT_EQ(verdictKeys(judgeHorary(summary, tableOf({}), {1, 7})), Keys{"Lnot"});
    EXPECT_EQ(verdictKeys(judgeHorary(summary, tableOf({{2, 6, 60.0, 103.0}}), {1, 7})), Keys{"NoAn"});
}

TEST(Horary, TheLightsAreNeverRetrograde)
{
    ChartRecord chart;
    chart.speeds[1] = -0.5;
    chart.speeds[2] = -0.5;
    chart.speeds[3] = -0.5;
    EXPECT_FALSE(isRetrograde(chart, 1));
    EXPECT_FALSE(isRetrograde(chart, 2));
    EXPECT_TRUE(isRetrograde(chart, 3));
}

}  // namespace
}  // namespace kelm
