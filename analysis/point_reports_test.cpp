// Midpoints, and the lines of the asteroid, transneptunian and midpoint
// reports.

#include "analysis/point_reports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "analysis/analysis_command.h"
#include "analysis/analysis_test_charts.h"
#include "analysis/fixed_stars.h"
#include "astro/ephemeris.h"
#include "platform/codepage.h"
#include "testing/core_test.h"
#include "texts/catalog.h"
#include "texts/report_lines.h"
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
    // 12 objects give 66 pairs.
    EXPECT_EQ(midpoints.size(), 66U);
    // Pair order puts Sun/Moon first.
    const Midpoint& sunMoon = midpoints.front();
    EXPECT_EQ(sunMoon.first, 1);
    EXPECT_EQ(sunMoon.second, 2);
    EXPECT_DOUBLE_EQ(sunMoon.longitude, 30.0);
    EXPECT_EQ(sunMoon.onCircle, std::vector<int>{3});
    // The objects appear in ascending object number, because chartMidpoints scans them in that
    // order.
    EXPECT_EQ(sunMoon.onDial, (std::vector<int>{3, 4, 7, 12}));
    // Jupiter/Uranus at 210 has Saturn (211) and the Midheaven (12, 210.5).
    const auto jupiterUranus = std::find_if(midpoints.begin(), midpoints.end(),
                                            [](const Midpoint& m) { return m.first == 6 && m.second == 8; });
    ASSERT_NE(jupiterUranus, midpoints.end());
    // Jupiter at 200 and Uranus at 220 give 210; Neptune at 235 lies far outside the 1.5 orb.
    EXPECT_EQ(jupiterUranus->onCircle, (std::vector<int>{7, 12}));
}

// Each test gets the analysis UI texts and an initialized ephemeris.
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
    // The expected longitudes of the five asteroids come from swetest, in the order of asteroid
    // numbers 1..5.
    const std::vector<double> expected = testing::swetestLongitudes(kJ2000, "FGHIE");
    ASSERT_EQ(expected.size(), 5U);
    // The catalog holds only @0 and @A01. The other keys are still looked up, and the log records
    // them whether or not they are found.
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
        // Example: a longitude of 280 gives 280 / 30 = 9.33, so sign 10.
        const int sign = static_cast<int>(expected[static_cast<std::size_t>(n - 1)] / 30.0) + 1;
        char key[16];
        std::snprintf(key, sizeof key, "A%02d", n);
        wanted.emplace_back(key);
        std::snprintf(key, sizeof key, "A%02dz%02d", n, sign);
        wanted.emplace_back(key);
        std::snprintf(key, sizeof key, "A%02dh%02d", n, sign);
        wanted.emplace_back(key);
    }
    // The order matters: general, sign and house for asteroid 1, then for asteroid 2, and so on.
    EXPECT_EQ(keys, wanted);
    const std::string text = scratch_.readFile(*file);
    EXPECT_NE(text.find(" Церера "), std::string::npos) << text;
    EXPECT_NE(text.find("Церера вообще.\n"), std::string::npos) << text;
    // The heading of Pholus's sign.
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
    // On the circle: the pair name padded to 14 characters, the position, the longitude and the
    // objects standing on it.
    EXPECT_NE(text.find(" Солнце/Луна    00Ta00 ( 30.00) = Мерк.\n"), std::string::npos) << text;
    // On the dial, Venus, Saturn and the MC are added to Mercury.
    EXPECT_NE(text.find(" Солнце/Луна    30°00' (30.00) = Мерк., Венера, Сатурн, MC\n"), std::string::npos) << text;
}

// The lines of a report file.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A final line without a newline is still returned, and a trailing newline adds no empty line.
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

class ListingTest : public PointReportTest {
protected:
    ListingTest()
    {
        // The window titles that EachListingInItsWindow expects are the entries of this UI text.
        appendUiTextEntry("MKTL Каталог неподвижных звезд[820]/Каталог астероидов[821]/"
                          "Транснептуновые точки[822]/Градусы зодиака[823]");
    }
};

TEST_F(ListingTest, EachListingInItsWindow)
{
    struct Case {
        std::function<std::optional<std::string>()> listing;
        const char* title;
        const char* tag;
        int lineKind;
    };
    // The transneptunian listing needs the control file, or it shows no window.
    scratch_.writeFile("swkelm.ctl", "1 163.7409 40.99837 0.00460 171.4333 129.8325 1.0833\n");
    const Case cases[] = {
        {[] { return starCatalogListing(kJ2000); }, "Каталог неподвижных звезд", "StarL", kStarListingLines},
        {[] { return asteroidCatalogListing(kJ2000); }, "Каталог астероидов", "AstL", kAsteroidListingLines},
        {[] { return transneptunianListing(kJ2000); }, "Транснептуновые точки", "TnpL", 0},
        {[] { return degreeCatalogListing(); }, "Градусы зодиака", "GradL", kDegreeListingLines},
    };
    for (const Case& c : cases) {
        // Counting before each call checks that each listing opens exactly one new window.
        const std::size_t shown = platform_.shownReports.size();
        ASSERT_TRUE(c.listing().has_value()) << c.title;
        ASSERT_EQ(platform_.shownReports.size(), shown + 1) << c.title;
        EXPECT_EQ(platform_.shownReports.back().title, c.title);
        EXPECT_EQ(platform_.shownReports.back().tag, c.tag);
        EXPECT_EQ(platform_.shownReports.back().lineKind, c.lineKind) << c.title;
    }
}

TEST_F(ListingTest, AsteroidLinesLeadToTheirEntries)
{
    // Ceres's text begins with blanks; the expected line shows them trimmed.
    scratch_.writeFile("aster.csr", utf8ToOem("@0\n@A01\n   Церера вообще.\n@A02z03\nПаллада в Близнецах.\n"));
    const auto file = asteroidCatalogListing(kJ2000);
    ASSERT_TRUE(file.has_value());
    const std::string text = scratch_.readFile(*file);
    // Ceres at 1 January 2000 12:00 UT (swetest -pF): the position line.
    const std::vector<double> ceres = testing::swetestLongitudes(kJ2000, "F");
    ASSERT_EQ(ceres.size(), 1U);
    char longitude[16];
    std::snprintf(longitude, sizeof longitude, "(%6.2f)", ceres[0]);
    EXPECT_NE(text.find(" Церера    "), std::string::npos) << text;
    EXPECT_NE(text.find(longitude), std::string::npos) << longitude << "\n" << text;

    // A line for each key of the report: 5 asteroids with their general text,
    // 12 signs and 12 houses; each leads to its key of aster.csr.
    std::vector<std::string> keys;
    std::string ceresLine;
    std::string pallasLine;
    for (const std::string& line : linesOf(text)) {
        // catalogKeyForLine finds the key of a line through the listing's line kind, as a
        // double-click would.
        if (const auto entry = catalogKeyForLine(kAsteroidListingLines, line)) {
            EXPECT_EQ(entry->sourceCatalog, "aster.csr");
            keys.push_back(entry->key);
            if (entry->key == "A01") {
                ceresLine = line;
            }
            if (entry->key == "A02z03") {
                pallasLine = line;
            }
        }
    }
    // 5 asteroids × 25 lines.
    ASSERT_EQ(keys.size(), 5U * 25U);
    EXPECT_EQ(keys[0], "A01");
    EXPECT_EQ(keys[1], "A01z01");
    // After A01 (index 0) and its 12 signs (1..12), the houses start at index 13.
    EXPECT_EQ(keys[13], "A01h01");
    EXPECT_EQ(keys[25], "A02");
    // The last line, index 124, is Pholus's twelfth house.
    EXPECT_EQ(keys[124], "A05h12");
    EXPECT_EQ(ceresLine, " A01    Церера                   Церера вообще. @@A01");
    EXPECT_EQ(pallasLine, " A02z03 Паллада в Близнецах      Паллада в Близнецах. @@A02z03");
}

TEST_F(ListingTest, TransneptunianPointsAndTheirElements)
{
    // Cupido's line of the shipped swkelm.ctl, and nothing for the others.
    scratch_.writeFile("swkelm.ctl", "# comment\n1 163.7409 40.99837 0.00460 171.4333 129.8325 1.0833 Cupido\n");
    const auto file = transneptunianListing(kJ2000);
    ASSERT_TRUE(file.has_value());
    const std::string text = scratch_.readFile(*file);
    // Cupido at 1 January 2000 12:00 UT: swetest -pJ -noaberr -nodefl (its
    // library body reads the same elements).
    const std::vector<double> cupido = testing::swetestLongitudes(kJ2000, "J", "-noaberr -nodefl");
    ASSERT_EQ(cupido.size(), 1U);
    char longitude[16];
    std::snprintf(longitude, sizeof longitude, "(%6.2f)", cupido[0]);
    EXPECT_NE(text.find(" 1 Купидон   "), std::string::npos) << text;
    EXPECT_NE(text.find(longitude), std::string::npos) << longitude << "\n" << text;
    // Slot 2, without a line in the file, reports that.
    EXPECT_NE(text.find(" 2 Аид       нет строки в swkelm.ctl\n"), std::string::npos) << text;
    // The titles stand over their columns, counted in characters.
    EXPECT_NE(text.find("\n            M, град.    a, а.е.        e  w, град.      узел       i\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find(" Купидон    163.7409   40.99837  0.00460  171.4333  129.8325  1.0833\n"), std::string::npos)
        << text;

    // Without the file: the warning, and no listing.
    std::filesystem::remove(scratch_.path() / "swkelm.ctl");
    const std::size_t shown = platform_.shownReports.size();
    EXPECT_FALSE(transneptunianListing(kJ2000).has_value());
    EXPECT_EQ(platform_.shownReports.size(), shown);
    const auto warnings = messageTexts(MessageKind::Warning);
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings.back(), "Не открывается файл swkelm.ctl");
}

}  // namespace
}  // namespace kelm
