/*
 * Checks angle normalisation, the contents of both graded aspect tables, matching with inclusive
 * range bounds, the dropped constructed oppositions, visibility, list order, the report text and
 * the fatal path for a bad chart index. Cards start from quietCard with every body hidden, so
 * bodies left at longitude 0 make no links and only the bodies a test shows can form aspects.
 * Expected aspect names come from the tables rather than being computed, so these tests pin those
 * tables' contents.
 */
#include "exchange/pair_model.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "testing/core_test.h"

namespace kelm {
namespace {

// Shorthand so that cases read as degrees, minutes and seconds.
CAngle at(unsigned deg, unsigned min = 0, unsigned sec = 0)
{
    return CAngle(deg, min, sec);
}

// A card whose bodies are all hidden; a test shows the ones it places.
CCard quietCard(std::initializer_list<int> shown = {})
{
    CCard card;
    for (const int body : shown) {
        card.visible[body] = true;
    }
    return card;
}

TEST(CAngleTest, Arithmetic)
{
    // 61 minutes and 62 seconds wrap to 1 and 2 without carrying into the degrees.
    EXPECT_EQ(at(370, 61, 62), at(10, 1, 2));
    EXPECT_EQ(CAngle::fromArcSeconds(1296000 + 3661).arcSeconds(), 3661);
    // A negative count wraps forward by a whole turn.
    EXPECT_EQ(CAngle::fromArcSeconds(-60), at(359, 59, 0));
    EXPECT_EQ(at(10).opposite(), at(190));
    EXPECT_EQ(at(200, 30).opposite(), at(20, 30));
    EXPECT_DOUBLE_EQ(at(1, 30).decimalDegrees(), 1.5);
}

TEST(AspectTables, LevelsAsPrinted)
{
    for (const auto kind : {AspectTableKind::Synastric, AspectTableKind::WithinChart}) {
        EXPECT_EQ(AspectTable(1, kind).size(), 4U);
        EXPECT_EQ(AspectTable(2, kind).size(), 12U);
        EXPECT_EQ(AspectTable(3, kind).size(), 24U);
        EXPECT_EQ(AspectTable(4, kind).size(), 41U);
        // Within a level no two ranges overlap.
        for (int level = 1; level <= 4; ++level) {
            const auto& table = AspectTable(level, kind);
            for (std::size_t i = 1; i < table.size(); ++i) {
                // A strict less-than means the ranges ascend with gaps, so matchingType can find
                // at most one type for any separation.
                EXPECT_LT(table[i - 1].upper.arcSeconds(), table[i].lower.arcSeconds())
                    << level << " " << table[i].name;
            }
        }
    }
    const CAspectType& trine = AspectTable(2, AspectTableKind::WithinChart)[7];
    EXPECT_STREQ(trine.name, "Трин");
    EXPECT_EQ(trine.exact, at(120));
    EXPECT_EQ(trine.lower, at(115, 12));
    EXPECT_EQ(trine.upper, at(124, 37));
    // Red 255 packed in the low byte, as rgbColour does.
    EXPECT_EQ(trine.colour, 0xFFU);  // red in the low byte
    EXPECT_EQ(trine.symbol, 27);     // the 28th of level 4
    EXPECT_STREQ(aspectSymbolFile(trine.symbol), "trin");
    // Row 32 of level 4 is named differently in the two tables.
    EXPECT_STREQ(AspectTable(4, AspectTableKind::Synastric)[31].name, "Квинтеррдециль");
    EXPECT_STREQ(AspectTable(4, AspectTableKind::WithinChart)[31].name, "Квинтердециль");
    const CAspectType& sesquiquadrate = AspectTable(3, AspectTableKind::Synastric)[17];
    EXPECT_STREQ(sesquiquadrate.name, "Полутораквадрат");
    // rgbColour(128, 0, 128): red in the low byte, blue at bit 16.
    EXPECT_EQ(sesquiquadrate.colour, 128U | (128U << 16));  // purple
    EXPECT_EQ(sesquiquadrate.pattern, 0x1F1F);
    EXPECT_EQ(sesquiquadrate.symbol, 30);
}

// The one synastric link between outer body 0 and inner body 1 at the
// separation, at the level and table kind; empty when none.
std::string synastricAspect(const CAngle& a, const CAngle& b, int level)
{
    // Only Sun and Moon are visible, so the hidden bodies at 0 cannot add links.
    CCard card = quietCard({kPairSun, kPairMoon});
    card.level = level;
    card.charts[0].bodies[kPairSun].longitude = a;
    card.charts[1].bodies[kPairMoon].longitude = b;
    card.BuildSynastricAspects();
    for (const CAspectLink& link : card.synastric) {
        if (link.first == kPairSun && link.second == kPairMoon) {
            return link.type->name;
        }
    }
    return "";
}

// Both bodies sit in the inner chart; with two visible bodies the list holds at most the one
// Sun–Moon link, so its first entry is the answer.
std::string privateAspect(const CAngle& a, const CAngle& b, int level)
{
    CCard card = quietCard({kPairSun, kPairMoon});
    card.level = level;
    card.charts[1].bodies[kPairSun].longitude = a;
    card.charts[1].bodies[kPairMoon].longitude = b;
    card.BuildPrivateAspects(1);
    return card.privates[1].empty() ? "" : card.privates[1][0].type->name;
}

TEST(PairAspects, Matching)
{
    struct Case {
        CAngle a, b;
        int level;
        const char* synastric;
        const char* withinChart;
    };
    // Each case runs through both table kinds. The synastric ranges at level 1 end where the
    // within-chart ones go on: 14°24'1" is still a conjunction and 86°23'59" still a square within
    // a chart, but neither is an aspect between charts. 300° and 161°32' are 138°28' apart.
    for (const Case& c : {
             // 10 Aries and 10 Libra are in opposition at every level.
             Case{at(10), at(190), 1, "Оппозиция", "Оппозиция"},
             Case{at(10), at(190), 2, "Оппозиция", "Оппозиция"},
             Case{at(10), at(190), 3, "Оппозиция", "Оппозиция"},
             Case{at(10), at(190), 4, "Оппозиция", "Оппозиция"},
             // 359 deg 50 min and 0 deg 10 min are 20 minutes apart.
             Case{at(359, 50), at(0, 10), 4, "Соединение", "Соединение"},
             // Bounds are inclusive: 14 deg 24 min between the charts at level 1.
             Case{at(0), at(14, 24), 1, "Соединение", "Соединение"},
             Case{at(0), at(14, 24, 1), 1, "", "Соединение"},
             Case{at(100), at(186, 24), 1, "Квадрат", "Квадрат"},
             Case{at(100), at(186, 23, 59), 1, "", "Квадрат"},
             // 100 degrees is no aspect anywhere.
             Case{at(0), at(100), 1, "", ""},
             Case{at(0), at(100), 2, "", ""},
             Case{at(0), at(100), 3, "", ""},
             Case{at(0), at(100), 4, "", ""},
             Case{at(0), at(48), 4, "Биквиндециль", "Биквиндециль"},
             Case{at(300), at(161, 32), 4, "Квинтеррдециль", "Квинтердециль"},  // 138 deg 28 min
         }) {
        // The streamed degrees tell which case failed, since the loop hides it.
        EXPECT_EQ(synastricAspect(c.a, c.b, c.level), c.synastric)
            << c.a.degrees << " " << c.b.degrees << " level " << c.level;
        EXPECT_EQ(privateAspect(c.a, c.b, c.level), c.withinChart)
            << c.a.degrees << " " << c.b.degrees << " level " << c.level;
    }
}

TEST(PairAspects, FortyEightDegreesIsDotted)
{
    // Of the four visible pairs only outer Venus at 10° and inner Mars at 58° are 48° apart; the
    // others are 100°, 100° and 152°, and the single expected link means these match no level-4
    // type.
    CCard card = quietCard({kPairVenus, kPairMars});
    card.level = 4;
    card.charts[0].bodies[kPairVenus].longitude = at(10);
    card.charts[0].bodies[kPairMars].longitude = at(210);
    card.charts[1].bodies[kPairMars].longitude = at(58);
    card.charts[1].bodies[kPairVenus].longitude = at(110);
    card.BuildSynastricAspects();
    ASSERT_EQ(card.synastric.size(), 1U);
    EXPECT_EQ(card.synastric[0].type->pattern, 0x3333);
    EXPECT_EQ(card.synastric[0].first, kPairVenus);
    EXPECT_EQ(card.synastric[0].second, kPairMars);
    EXPECT_EQ(card.synastric[0].separation, at(48));
}

TEST(PairAspects, NodesAndLilithOppositeByConstruction)
{
    // Within each chart the nodes and Lilith with Toma are placed exactly 180° apart, so only the
    // constructed-opposition rule keeps them out of the private lists.
    CCard card = quietCard({kPairNorthNode, kPairSouthNode, kPairLilith, kPairToma});
    card.level = 1;
    for (CBirthChart& chart : card.charts) {
        chart.bodies[kPairNorthNode].longitude = at(20);
        chart.bodies[kPairSouthNode].longitude = at(200);
        chart.bodies[kPairLilith].longitude = at(75);
        chart.bodies[kPairToma].longitude = at(255);
    }
    card.BuildAllAspects();
    for (const auto& list : card.privates) {
        for (const CAspectLink& link : list) {
            EXPECT_STRNE(link.type->name, "Оппозиция") << link.first << "-" << link.second;
        }
    }
    // Between the charts they are ordinary oppositions, both ways round.
    int oppositions = 0;
    for (const CAspectLink& link : card.synastric) {
        oppositions += std::string(link.type->name) == "Оппозиция";
    }
    // Across charts outer North Node 20° faces inner South Node 200° and the reverse; Lilith 75°
    // and Toma 255° likewise.
    EXPECT_EQ(oppositions, 4);  // N-S, S-N, Lilith-Toma, Toma-Lilith
}

TEST(PairAspects, InvisibleBodyInNoList)
{
    CCard card = quietCard({kPairSun, kPairMoon});
    card.level = 1;
    card.charts[0].bodies[kPairSun].longitude = at(0);
    card.charts[0].bodies[kPairMoon].longitude = at(90);
    card.charts[1].bodies[kPairSun].longitude = at(0);
    card.charts[1].bodies[kPairMoon].longitude = at(90);
    card.BuildAllAspects();
    // Sun 0° and Moon 90° in both charts: two conjunctions and two squares between the charts, and
    // one square within each chart.
    EXPECT_EQ(card.synastric.size(), 4U);  // Sun-Sun, Sun-Moon, Moon-Sun, Moon-Moon
    EXPECT_EQ(card.privates[0].size(), 1U);
    // Hiding the Moon leaves one visible body, so no pair is left within a chart and only Sun–Sun
    // remains between them.
    card.visible[kPairMoon] = false;
    card.BuildAllAspects();
    ASSERT_EQ(card.synastric.size(), 1U);
    EXPECT_EQ(card.synastric[0].first, kPairSun);
    EXPECT_EQ(card.synastric[0].second, kPairSun);
    EXPECT_TRUE(card.privates[0].empty());
    EXPECT_TRUE(card.privates[1].empty());
}

TEST(PairAspects, ListOrder)
{
    // Outer Moon and Venus and inner Sun and Mars are placed where they
    // aspect nothing at level 1 between the charts.
    CCard card = quietCard({kPairSun, kPairMoon, kPairVenus, kPairMars});
    card.level = 1;
    card.charts[0].bodies[kPairMars].longitude = at(0);
    card.charts[0].bodies[kPairSun].longitude = at(120);
    card.charts[0].bodies[kPairMoon].longitude = at(50);
    card.charts[0].bodies[kPairVenus].longitude = at(52);
    card.charts[1].bodies[kPairVenus].longitude = at(0);
    card.charts[1].bodies[kPairMoon].longitude = at(240);
    card.charts[1].bodies[kPairSun].longitude = at(160);
    card.charts[1].bodies[kPairMars].longitude = at(160);
    card.BuildSynastricAspects();
    ASSERT_EQ(card.synastric.size(), 4U);
    // First body ascending, then second body ascending.
    EXPECT_EQ(card.synastric[0].first * 100 + card.synastric[0].second, 0 * 100 + 1);
    EXPECT_EQ(card.synastric[1].first * 100 + card.synastric[1].second, 0 * 100 + 3);
    EXPECT_EQ(card.synastric[2].first * 100 + card.synastric[2].second, 4 * 100 + 1);
    EXPECT_EQ(card.synastric[3].first * 100 + card.synastric[3].second, 4 * 100 + 3);
}

TEST(PairAspects, Report)
{
    // Outer Sun 0° and Moon 90°5'7" give one square in the outer chart. The inner Sun at 0° and
    // Moon at 100° are no aspect at any level, so every inner level is empty.
    CCard card = quietCard({kPairSun, kPairMoon});
    card.level = 2;
    card.charts[1].bodies[kPairMoon].longitude = at(100);
    card.charts[0].bodies[kPairSun].longitude = at(0);
    card.charts[0].bodies[kPairMoon].longitude = at(90, 5, 7);  // a square 5' 7" wide at levels 1 to 4
    const std::string report = card.WriteAspectReport();
    const std::string line = "Квадрат Солнце-Луна (Отклонение 0°5'7)\r\n";
    const std::string expectedStart = "Аспекты внешней карты\r\n\r\n1 Уровень\r\n\r\n" + line + "\r\n\r\n" +
                                      "2 Уровень\r\n\r\n" + line + "\r\n\r\n3 Уровень\r\n\r\n" + line +
                                      "\r\n\r\n4 Уровень\r\n\r\n" + line + "\r\n\r\n" +
                                      "Аспекты внутренней карты\r\n\r\n1 Уровень\r\n\r\n\r\n\r\n";
    // Four identical outer lines show the square is found at each level, in ascending level order.
    EXPECT_EQ(report.substr(0, expectedStart.size()), expectedStart);
    EXPECT_NE(report.find("Аспекты синастрической карты\r\n\r\n1 Уровень\r\n\r\n"), std::string::npos);
    // The lists are left at the current level.
    EXPECT_EQ(card.level, 2);
    ASSERT_EQ(card.privates[0].size(), 1U);
    // Comparing the pointer with the level-2 table proves the lists were rebuilt at the saved
    // level, not left from the report's last pass at level 1.
    EXPECT_EQ(card.privates[0][0].type, &AspectTable(2, AspectTableKind::WithinChart)[5]);
}

// Under this fixture the process end arrives as a thrown testing::ProcessEnded, and shown messages
// are recorded in platform_.messages.
class PairAspectsFailure : public testing::CoreTest {};

TEST_F(PairAspectsFailure, WrongChartIndexEndsTheProgram)
{
    CCard card = quietCard();
    try {
        card.BuildPrivateAspects(2);
        // Reached only if BuildPrivateAspects returned instead of ending the process.
        FAIL() << "went on";
    } catch (const testing::ProcessEnded& ended) {
        EXPECT_EQ(ended.exitCode, -1);
    }
    // Exactly one message, the fatal one, precedes the end.
    ASSERT_EQ(platform_.messages.size(), 1U);
    EXPECT_EQ(platform_.messages[0].caption, "Error");
    EXPECT_EQ(platform_.messages[0].text, "Ошибка при передаче параметра в CCard::BuildPrivateAspects(WORD ind)");
}

}  // namespace
}  // namespace kelm
