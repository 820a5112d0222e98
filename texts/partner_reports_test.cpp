// The relocation and partnership reports on charts whose facts are plain by
// construction: which keys they look up, which headings they print, and the
// figures of the compatibility block worked out by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "chart/chart_houses.h"
#include "config/ui_texts.h"
#include "platform/codepage.h"
#include "platform/text_format.h"
#include "testing/core_test.h"
#include "testing/orb_file_lines.h"
#include "testing/report_key_log.h"
#include "texts/catalog.h"
#include "texts/relocation_report.h"
#include "texts/report_writer.h"
#include "texts/synastry_report.h"

#ifndef KELM_DIST_DIR
#error "KELM_DIST_DIR must name the directory of the runtime files"
#endif

namespace kelm {
namespace {

using Keys = std::vector<std::string>;

constexpr int kEqualHouses = 6;

// Bodies 1..10 at the longitudes (the North Node at 5), houses of 30
// degrees from `firstCusp`.
ChartRecord chartAt(const std::vector<double>& longitudes, double firstCusp, int sex)
{
    ChartRecord chart;
    for (std::size_t i = 0; i < longitudes.size(); ++i) {
        chart.points.at(i + 1) = longitudes[i];
        chart.speeds.at(i + 1) = 1.0;
    }
    chart.points.at(11) = 5.0;
    for (int house = 1; house <= 12; ++house) {
        chart.points.at(kFirstCusp + house - 1) = std::fmod(firstCusp + (house - 1) * 30.0, 360.0);
    }
    chart.houseSystem = kEqualHouses;
    chart.sex = static_cast<std::uint8_t>(sex);
    return chart;
}

class PartnerReportsTest : public testing::CoreTest {
protected:
    PartnerReportsTest()
    {
        loadUiTexts(std::string(KELM_DIST_DIR) + "/" + kUiTextFile);
        scratch_.writeFile("major.ao", testing::majorAspectOrbFile(1.0));
        platform_.messages.clear();
    }

    // Runs `write` into an open report with the key log on; the keys after
    // the catalog's heading, and the report's text in text_.
    template <typename Write>
    Keys keysOf(Write write)
    {
        testing::LoggedReport report = testing::logReportKeys(scratch_, write);
        text_ = std::move(report.text);
        return report.keys;
    }

    std::string text_;
};

bool contains(const Keys& keys, const std::string& key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

// --- relocation ------------------------------------------------------------------

// Moscow, 15.06.1990 08:30 UT, Placidus.
ChartRecord moscowChart()
{
    ChartRecord chart;
    chart.localJd = 2448057.8541667;  // 12:30 local
    chart.gmtCorrection = -4.0 / 24.0;
    chart.utJd = chart.calcJd = chart.localJd + chart.gmtCorrection;
    chart.latitude = 55.45;
    chart.longitude = 37.37;
    chart.houseSystem = 3;
    chart.place = "Москва";
    return chart;
}

TEST(RelocationHouseSystem, BeyondThePolarCircleQuadrantSystemsBecomePorphyry)
{
    struct Case {
        double latitude;
        int system;
        int expected;
    } const cases[] = {
        {70.00, 3, 10}, {-70.00, 1, 10}, {66.01, 5, 10}, {66.00, 3, 3}, {60.00, 3, 3}, {70.00, 6, 6}, {70.00, 8, 8},
    };
    for (const Case& c : cases) {
        ChartRecord chart;
        chart.latitude = c.latitude;
        chart.houseSystem = static_cast<std::int16_t>(c.system);
        EXPECT_EQ(relocationHouseSystem(chart), c.expected) << c.latitude << " " << c.system;
    }
}

TEST_F(PartnerReportsTest, APolarPlaceWarnsAndTheReportGoesOn)
{
    scratch_.writeFile("geograf.csr", "@0\nH\n");
    ChartRecord chart = moscowChart();
    chart.latitude = 70.00;
    const Keys keys = keysOf([&] { relocationReport(chart, {kNatalSections, "major.ao"}); });
    ASSERT_EQ(messageTexts(MessageKind::Warning).size(), 1U);
    EXPECT_NE(messageTexts(MessageKind::Warning)[0].find("Порфирия"), std::string::npos);
    EXPECT_TRUE(contains(keys, "000"));
    EXPECT_NE(text_.find(" Карта переезда в Москва (LAT=70.00, LONG=37.37):\n\n"), std::string::npos);
}

TEST_F(PartnerReportsTest, ACuspAspectIsPrintedOnlyWhenItsKeyHasText)
{
    ChartRecord chart = moscowChart();
    computeHouses(chart);
    chart.points[6] = chart.cusps()[9];  // Jupiter on the Midheaven
    for (int body : {1, 2, 3, 4, 5, 7, 8, 9, 10, 11}) {
        chart.points.at(body) = std::fmod(chart.cusps()[9] + 7.0 + body * 3.1, 360.0);
    }
    scratch_.writeFile("geograf.csr", utf8ToOem("@0\nH\n@p06h10a000\nЮпитер на МС.\n"));
    const Keys keys = keysOf([&] { relocationReport(chart, {kNatalSections, "major.ao"}); });
    EXPECT_TRUE(contains(keys, "p06h10a000"));
    EXPECT_NE(text_.find(" Юпитер - MC: в соединении\nЮпитер на МС.\n"), std::string::npos);

    scratch_.writeFile("geograf.csr", "@0\nH\n");
    std::filesystem::remove(scratch_.path() / "geograf.cta");
    keysOf([&] { relocationReport(chart, {kNatalSections, "major.ao"}); });
    EXPECT_EQ(text_.find("в соединении"), std::string::npos);
}

TEST_F(PartnerReportsTest, ABucketHandleAloneInItsHouseMakesAStellium)
{
    ChartRecord chart = moscowChart();
    computeHouses(chart);
    // The Sun in the middle of house 1, the nine others 100..260 degrees on:
    // empty arcs of 100 on both sides of the Sun, a bucket with the Sun as
    // its handle.
    const double middle = chart.cusps()[0] + 10.0;
    chart.points[1] = std::fmod(middle, 360.0);
    for (int body = 2; body <= 10; ++body) {
        chart.points.at(body) = std::fmod(middle + 100.0 + (body - 2) * 20.0, 360.0);
    }
    scratch_.writeFile("geograf.csr", "@0\nH\n");
    const Keys keys = keysOf([&] { relocationReport(chart, {kNatalSections, "major.ao"}); });
    EXPECT_TRUE(contains(keys, "Th01"));
    EXPECT_TRUE(contains(keys, "p01h01"));
}

// --- partnership -----------------------------------------------------------------

// Yours (a woman): Sun 10, Moon 100, Mercury 20, Venus 40, Mars 200, Jupiter
// 250, Saturn 290, Uranus 320, Neptune 350, Pluto 160; houses from 0 Aries.
// The partner (a man): Sun 130, Moon 220, Mercury 140, Venus 100, Mars 40,
// Jupiter 70, Saturn 190, Uranus 230, Neptune 260, Pluto 300; houses from 0
// Cancer.
const std::vector<double> kYours{10, 100, 20, 40, 200, 250, 290, 320, 350, 160};
const std::vector<double> kPartner{130, 220, 140, 100, 40, 70, 190, 230, 260, 300};

TEST_F(PartnerReportsTest, TheCompatibilityFiguresOfTwoChartsWorkedOutByHand)
{
    const ChartRecord yours = chartAt(kYours, 0.0, 1);
    const ChartRecord partner = chartAt(kPartner, 90.0, 0);
    AspectMatrix aspects;
    computeAspects(yours, partner, true, aspects, "major.ao");
    const Compatibility c = compareCharts(yours, partner, aspects);
    // Energy: yours 5+6+2+6+0+6+6+6+6+2 = 45, the first 6 the Moon's; the
    // partner's (Pluto at 300 in Aquarius) 6+1+2+2+0+0+5+5+6+1 = 28, the
    // first 6 the Sun's.
    EXPECT_EQ(c.yourPlanet, 2);
    EXPECT_EQ(c.partnerPlanet, 1);
    EXPECT_EQ(c.energyDifference, 17);
    // Odd signs: yours Sun, Mercury, Mars, Jupiter, Uranus and the Ascendant
    // (Aries): 6; the partner's Sun, Mercury, Jupiter, Saturn, Neptune,
    // Pluto, the Ascendant in Cancer even: 6. Both balanced.
    EXPECT_EQ(c.yourActivity, 2);
    EXPECT_EQ(c.partnerActivity, 2);
    // Suns in fire, Moons in water; Ascendants fire and water.
    EXPECT_EQ(c.elementAccord, 2);
    // Yours: fire 3 (two personal) against earth 3 (one personal); the
    // partner's fire, air and water 3 each, fire and water with two personal
    // planets: the first, fire.
    EXPECT_EQ(c.yourElement, 1);
    EXPECT_EQ(c.partnerElement, 1);
    // Cardinal 5 of yours; fixed 6 of the partner's.
    EXPECT_EQ(c.yourCross, 1);
    EXPECT_EQ(c.partnerCross, 2);
    // The 29 aspects within a degree (weights lights 3, Mercury..Mars 2,
    // the rest 1): harmonious Sun-Sun 9, Sun-Jupiter 3, Moon-Moon 9,
    // Moon-Venus conjunction 6, Moon-Mars 6, Mercury-Mercury 4,
    // Mercury-Neptune 2, Venus-Venus 4, Mars-Mercury 4, Mars-Neptune 2,
    // Jupiter-Sun 3, Jupiter-Saturn 1, Saturn-Uranus 1, Uranus-Neptune 1,
    // Neptune-Uranus 1, Pluto-Moon 3, Pluto-Venus 2, Pluto-Mars 2 = 63;
    // tense Sun-Venus 6, Sun-Saturn 3, Moon-Saturn 3, Venus-Sun 6,
    // Venus-Moon 6, Venus-Mars conjunction 4, Jupiter-Jupiter 1,
    // Uranus-Mercury 2, Uranus-Uranus 1, Neptune-Neptune 1, Pluto-Jupiter 1 = 34.
    EXPECT_EQ(c.harmony, 63);
    EXPECT_EQ(c.tension, 34);
    // Your Venus reaches the partner's Sun, Moon, Venus and Mars; the
    // partner's Venus and Mars reach your Sun, Moon, Venus (both) and Moon.
    EXPECT_EQ(c.yourAttraction, 2);
    EXPECT_EQ(c.partnerAttraction, 2);

    scratch_.writeFile("wzaim.csr", "@0\nH\n");
    const Keys keys = keysOf([&] { synastryReport(yours, partner, {kSynastryIntroduction, "major.ao"}); });
    EXPECT_EQ(keys, (Keys{"000", "M02Y01", "MJ2YJ2", "E2", "EL++", "S1S1", "s1s2", "a3a2", "m2m2"}));
    EXPECT_NE(text_.find(" Ваша выделенная планета - Луна, а у партнера - Солнце\n"), std::string::npos);
    EXPECT_NE(text_.find(" Оценка совместимости: +29 (гармоничные связи 63, напряжённые 34)\n"), std::string::npos);
}

TEST_F(PartnerReportsTest, ThePartnersExpectationsReadUnderThePartnersSex)
{
    scratch_.writeFile("wzaim.csr", utf8ToOem("@0\nH\n"
                                              "@Az04x\n#М\nПАРТНЁР-МУЖЧИНА\n#Ж\nПАРТНЁР-ЖЕНЩИНА\n#\n"
                                              "@012\n#М\nВЫ-МУЖЧИНА\n#Ж\nВЫ-ЖЕНЩИНА\n#\n"));
    const ChartRecord yours = chartAt(kYours, 0.0, 1);
    const ChartRecord partner = chartAt(kPartner, 90.0, 0);
    const unsigned sections = kSynastryRelations | kSynastryPartnerExpectations | kSynastryPartnerHouses;
    const Keys keys = keysOf([&] { synastryReport(yours, partner, {sections, "major.ao"}); });
    EXPECT_TRUE(contains(keys, "Az04x"));
    EXPECT_NE(text_.find("ПАРТНЁР-МУЖЧИНА"), std::string::npos);
    EXPECT_EQ(text_.find("ПАРТНЁР-ЖЕНЩИНА"), std::string::npos);
    EXPECT_NE(text_.find("ВЫ-ЖЕНЩИНА"), std::string::npos);
    EXPECT_EQ(text_.find("ВЫ-МУЖЧИНА"), std::string::npos);
}

TEST_F(PartnerReportsTest, ThreeBodiesInTheSeventhHouseGive007AfterTheirLines)
{
    scratch_.writeFile("wzaim.csr", "@0\nH\n");
    std::vector<double> longitudes = kYours;
    longitudes[6] = 185.0;  // Saturn and Uranus join Mars (200) in house 7
    longitudes[7] = 195.0;
    const ChartRecord yours = chartAt(longitudes, 0.0, 1);
    const ChartRecord partner = chartAt(kPartner, 90.0, 0);
    const Keys keys =
        keysOf([&] { synastryReport(yours, partner, {kSynastryYourExpectations | kSynastryYourHouses, "major.ao"}); });
    const Keys expected{"010", "Az01", "H07p05", "H07p07", "H07p08", "007"};
    ASSERT_GE(keys.size(), expected.size());
    EXPECT_EQ(Keys(keys.begin(), keys.begin() + static_cast<long>(expected.size())), expected);
    EXPECT_NE(text_.find("  Марс в 7-м доме\n"), std::string::npos);
    // The ruler of house 7 (Libra: Venus, at 40 in house 2) closes the block.
    EXPECT_TRUE(contains(keys, "u07h02"));
    EXPECT_NE(text_.find(" Управитель 7-го дома (Венера) - в 2-м доме\n"), std::string::npos);
}

TEST_F(PartnerReportsTest, TheAspectLinesNameBothObjectsAndTheUnaspectedAreListed)
{
    scratch_.writeFile("wzaim.csr", utf8ToOem("@0\nH\n@p01p01a120\nСолнце и Солнце.\n@p09p01a030\nникогда\n"
                                              "@Np10\nПлутон без аспектов.\n@h04p01\nСолнце партнера дома.\n"));
    ChartRecord yours = chartAt(kYours, 0.0, 1);
    yours.points[10] = 75.0;  // Pluto: no aspect to any partner body or cusp within a degree
    const ChartRecord partner = chartAt(kPartner, 90.0, 0);
    const Keys keys = keysOf([&] { synastryReport(yours, partner, {kSynastryRelations | kSynastryYourHouses, "major.ao"}); });
    EXPECT_NE(text_.find("  Солнце в тригоне с Солнцем\nСолнце и Солнце.\n"), std::string::npos);
    // The partner's Sun at 130 stands in your house 5, so h04p01 is not asked.
    EXPECT_TRUE(contains(keys, "h05p01"));
    EXPECT_FALSE(contains(keys, "h04p01"));
    EXPECT_NE(text_.find(uiText("NAP") + "\n  Плутон:\nПлутон без аспектов.\n"), std::string::npos);
}

}  // namespace
}  // namespace kelm
