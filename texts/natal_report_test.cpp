// The natal and child reports: the facts they compute (the shape of the
// planets, the lunar phase, rulership chains, aspect figures) and the keys
// they print for constructed charts whose facts are plain by construction.

#include "texts/natal_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/text_format.h"
#include "testing/core_test.h"
#include "testing/orb_file_lines.h"
#include "testing/report_key_log.h"
#include "texts/aspect_configurations.h"
#include "texts/catalog.h"
#include "texts/planet_pattern.h"
#include "texts/report_writer.h"
#include "texts/rulership_chains.h"

namespace kelm {
namespace {

constexpr int kNoHouses = 8;
constexpr int kEqualHouses = 6;

// Bodies 1..11 at the longitudes; houses of 30 degrees from 0 Aries (cusp k
// at (k - 1) * 30), counted only when withHouses.
ChartRecord chartAt(const std::vector<double>& longitudes, bool withHouses = false, int sex = 0)
{
    ChartRecord chart;
    for (std::size_t i = 0; i < longitudes.size(); ++i) {
        chart.points.at(i + 1) = longitudes[i];
        chart.speeds.at(i + 1) = 1.0;
    }
    for (int house = 1; house <= 12; ++house) {
        chart.points.at(kFirstCusp + house - 1) = (house - 1) * 30.0;
    }
    chart.houseSystem = static_cast<std::int16_t>(withHouses ? kEqualHouses : kNoHouses);
    chart.sex = static_cast<std::uint8_t>(sex);
    return chart;
}

// Bodies 1..10 in the middle of the given signs (plus a few degrees per body,
// so that no two share a longitude); the North Node in Aries.
ChartRecord chartInSigns(const std::array<int, 10>& signs, bool withHouses = false)
{
    std::vector<double> longitudes;
    for (std::size_t i = 0; i < signs.size(); ++i) {
        longitudes.push_back((signs[i] - 1) * 30.0 + 3.0 + 2.0 * static_cast<double>(i));
    }
    longitudes.push_back(1.0);
    return chartAt(longitudes, withHouses);
}

class NatalReportTest : public testing::CoreTest {
protected:
    NatalReportTest()
    {
        // Catalogs that hold only their heading: the keys asked for are read
        // from the lookup log.
        scratch_.writeFile("natal.csr", "@0\nN\n");
        scratch_.writeFile("deti.csr", "@0\nD\n");
        scratch_.writeFile("major.ao", testing::majorAspectOrbFile(1.0));
        scratch_.writeFile("squares.ao", testing::uniformOrbLine(180, 1.0) + testing::uniformOrbLine(90, 1.0));
    }

    // The keys the report looked up after the catalog's heading, and the text.
    std::vector<std::string> keysOf(const ChartRecord& chart, unsigned sections, bool child = false,
                                    const std::string& orbFile = "major.ao")
    {
        const NatalReportOptions options{sections, orbFile};
        testing::LoggedReport report = testing::logReportKeys(scratch_, [&] {
            child ? childReport(chart, options) : natalReport(chart, options);
        });
        text_ = std::move(report.text);
        EXPECT_NE(report.lookups, 0u);
        return report.keys;
    }

    std::string text_;
};

std::vector<std::string> only(const std::vector<std::string>& keys, const std::vector<std::string>& prefixes)
{
    std::vector<std::string> kept;
    for (const std::string& key : keys) {
        if (std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& p) { return key.starts_with(p); })) {
            kept.push_back(key);
        }
    }
    return kept;
}

using Keys = std::vector<std::string>;

// --- the shape of the planets ------------------------------------------------

// Longitudes of bodies 1..10 given in zodiac order, so p[k] is body k + 1.
std::array<ZodiacPlace, kPlanetCount> inOrder(const std::array<double, 10>& longitudes)
{
    std::array<ZodiacPlace, kPlanetCount> order{};
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = {static_cast<int>(i) + 1, longitudes[i]};
    }
    return order;
}

struct PatternCase {
    const char* name;
    std::array<double, 10> longitudes;
    int figure;
    std::vector<int> handles;
    int leading;
    int trailing;
};

TEST(PlanetPattern, FiguresFromTheEmptyArcs)
{
    const PatternCase cases[] = {
        // Within 135 degrees: an empty arc of 225 >= 210.
        {"bundle", {0, 15, 30, 45, 60, 75, 90, 105, 120, 135}, kBundle, {}, 1, 10},
        // Within 180 degrees, the rim gaps 20 < 60.
        {"bowl", {0, 20, 40, 60, 80, 100, 120, 140, 160, 180}, kBowl, {}, 1, 10},
        // An empty arc of 160 whose first rim gap is exactly 60: no figure.
        {"no figure", {0, 60, 80, 100, 120, 140, 160, 180, 190, 200}, kNoFigure, {}, 0, 0},
        // Within 225 degrees: an empty arc of 135.
        {"locomotive", {0, 25, 50, 75, 100, 125, 150, 175, 200, 225}, kLocomotive, {}, 1, 10},
        // Largest arc 60 < 110; 0, 10, 20 lie within 30 degrees.
        {"splay", {0, 10, 20, 60, 100, 140, 180, 220, 260, 300}, kSplay, {}, 0, 0},
        // Every gap 36: no three within 30 degrees.
        {"splash", {0, 36, 72, 108, 144, 180, 216, 252, 288, 324}, kSplash, {}, 0, 0},
        // Two groups with empty arcs of 140 on both sides, five planets apart.
        {"seesaw", {0, 10, 20, 30, 40, 180, 190, 200, 210, 220}, kSeesaw, {}, 0, 0},
        // Nine within 160 and one at 260: arcs of 100 on each side of it, 200 < 210.
        {"bucket", {0, 20, 40, 60, 80, 100, 120, 140, 160, 260}, kBucket, {10}, 1, 9},
        // Nine within 80 and one at 220: arcs of 140 + 140 >= 210.
        {"wedge", {0, 10, 20, 30, 40, 50, 60, 70, 80, 220}, kWedgeBucket, {10}, 1, 9},
        // Eight within 140, two at 250 and 255: arcs 110 and 105 around them,
        // 110 + 105 + 5 > 170; the handles are p[9] and p[8].
        {"double handle", {0, 20, 40, 60, 80, 100, 120, 140, 250, 255}, kDoubleHandleBucket, {10, 9}, 1, 8},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PlanetPattern pattern = findPlanetPattern(inOrder(c.longitudes));
        EXPECT_EQ(pattern.figure, c.figure);
        EXPECT_EQ(pattern.handles, c.handles);
        if (c.leading != 0) {
            EXPECT_EQ(pattern.leading, c.leading);
            EXPECT_EQ(pattern.trailing, c.trailing);
        }
    }
}

TEST_F(NatalReportTest, PatternSectionPrintsTheFigureHandleAndEnds)
{
    // The bucket above with houses: the handle (body 10 at 260) is in house 9.
    const ChartRecord chart = chartAt({0, 20, 40, 60, 80, 100, 120, 140, 160, 260, 5}, true);
    EXPECT_EQ(keysOf(chart, kSectionPlanetPattern), (Keys{"F07", "R10", "Rh09", "B01", "E09"}));
    EXPECT_NE(text_.find(" Фигура Джонса:\u00A0\n"), std::string::npos);
    EXPECT_NE(text_.find(" Ручка в 9-м доме\n"), std::string::npos);
    EXPECT_NE(text_.find(" Начальная планета\n"), std::string::npos);
    EXPECT_NE(text_.find(" Завершающая планета\n"), std::string::npos);
    // Without houses the handle's house is left out; no figure prints nothing.
    EXPECT_EQ(keysOf(chartAt({0, 20, 40, 60, 80, 100, 120, 140, 160, 260, 5}), kSectionPlanetPattern),
              (Keys{"F07", "R10", "B01", "E09"}));
    EXPECT_TRUE(keysOf(chartAt({0, 60, 80, 100, 120, 140, 160, 180, 190, 200, 5}), kSectionPlanetPattern).empty());
}

// --- the lunar phase -----------------------------------------------------------

TEST(LunarPhaseStep, FromTheElongationAndTheAspect)
{
    struct Case {
        double sun, moon;
        float aspect;
        int phase;
    } const cases[] = {
        {10, 15, 0, 1},            // conjunction, the Moon ahead: new moon
        {10, 5, 0, 4},             // conjunction, the Moon behind: balsamic
        {0, 90, 90, 2},            // waxing square: first quarter
        {0, 270, 90, 3},           // waning square: last quarter
        {0, 100, kNoAspect, 5},    // waxing
        {0, 200, kNoAspect, 6},    // waning
        {0, 345, kNoAspect, 4},    // 15 degrees behind: still balsamic
        {0, 344.9, kNoAspect, 6},  // just beyond
        {0, 180.0001, 180, 0},     // exact full moon
        {30, 30.0001, 0, 0},       // exact new moon
        {0, 179.9990, 180, 5},     // 0.001 short of the opposition is no longer exact
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(formatString("sun %g moon %g", c.sun, c.moon));
        EXPECT_EQ(lunarPhaseStep(c.sun, c.moon, c.aspect), c.phase);
    }
}

TEST_F(NatalReportTest, TheLunarPhaseReplacesTheSunMoonAspectLineOfNewMoonAndQuarters)
{
    // Sun 10, Moon 10.5: a conjunction with the Moon ahead prints M1 and no line.
    ChartRecord chart = chartAt({10, 10.5, 100, 130, 160, 220, 250, 280, 310, 340, 5});
    Keys keys = only(keysOf(chart, kSectionPlanetsAndAspects), {"M", "p01p02"});
    EXPECT_EQ(keys, (Keys{"M1"}));
    // An exact opposition prints no M key and keeps its aspect line.
    chart.points[2] = 190.0;
    keys = only(keysOf(chart, kSectionPlanetsAndAspects), {"M", "p01p02"});
    EXPECT_EQ(keys, (Keys{"p01p02a180"}));
}

// --- elements, crosses, levels -------------------------------------------------

struct GroupCase {
    const char* name;
    std::array<int, 10> signs;  // of bodies 1..10
    Keys natal;                 // keys of sections 2-4 in the natal report
    Keys child;                 // and in the child's
};

TEST_F(NatalReportTest, ElementsCrossesAndLevels)
{
    // Cusp 1 is at 0 Aries, an odd sign: the child's J count gets one more.
    const GroupCase cases[] = {
        // Sun..Mars in fire, Jupiter..Pluto in earth: fire and earth 5 each,
        // air and water empty; crosses 3/4/3; levels 4/4/2. Odd signs: the
        // five fire bodies and the Ascendant: J06.
        {"fire and earth", {1, 5, 9, 1, 5, 2, 6, 10, 2, 6},
         {"S1", "S2", "DS3", "DS4", "S1S2"}, {"J06", "S1", "S2", "DS3", "DS4"}},
        // Fire Sun, Jupiter, Uranus; earth Moon, Mars, Saturn; air Mercury,
        // Neptune; water Venus, Pluto: no element rule fires. Crosses 3/3/4,
        // levels 4/2/4. Odd signs: Aries, Gemini, Leo, Sagittarius, Aquarius
        // hold five bodies, plus the Ascendant: J06.
        {"balanced", {1, 2, 3, 4, 6, 5, 10, 9, 11, 12}, {"SSS"}, {"J06", "SSS"}},
        // Sun..Venus in Aries (fire: four personal planets), Mars, Jupiter,
        // Pluto in Taurus, Saturn in Cancer (water: one body, no personal
        // planet), Uranus and Neptune in Gemini (air: two, no septener body).
        // Cardinal 5; all ten in the first level. Odd: 4 + 2 + Ascendant: J07.
        {"personal planets and the first level", {1, 1, 1, 1, 2, 2, 4, 3, 3, 2},
         {"S1", "DS3", "DS4", "K1", "L1"}, {"J07", "S1", "DS3", "DS4", "K1", "L1"}},
        // Five bodies in the first level: a level of the child (5) but not of
        // the adult (6). Sun and Moon in Aries, Mercury in Gemini, Venus in
        // Taurus, Mars in Cancer, Jupiter and Saturn in Libra, Uranus in
        // Capricorn, Neptune and Pluto in Pisces. Elements 2/2/3/3 with a
        // septener body in each: balanced. Cardinal 6 (Sun, Moon, Mars,
        // Jupiter, Saturn, Uranus); fixed only Venus, a septener body, so not
        // missing. Odd: Sun, Moon, Mercury, Jupiter, Saturn + Ascendant: J06.
        {"five in the first level", {1, 1, 3, 2, 4, 7, 7, 10, 12, 12},
         {"SSS", "K1"}, {"J06", "SSS", "K1", "L1"}},
    };
    const unsigned sections = kSectionElements | kSectionCrosses | kSectionLevels;
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ChartRecord chart = chartInSigns(c.signs);
        EXPECT_EQ(keysOf(chart, sections), c.natal);
        Keys child = keysOf(chart, sections, true);
        child.erase(std::remove(child.begin(), child.end(), "010"), child.end());
        EXPECT_EQ(child, c.child);
    }
}

TEST_F(NatalReportTest, TheSunsHouseWeighsInTheElementsAndCrosses)
{
    // Fire: Sun (Aries), Moon (Leo), Jupiter (Sagittarius), Saturn (Aries):
    // four bodies; the Sun in house 1 (fire by its number) makes five, a
    // dominant fire. Earth Mercury, Venus (Taurus), Mars (Virgo); air only
    // Uranus (Libra), no personal planet: weak; water Neptune, Pluto
    // (Cancer, Scorpio), no septener body: weak.
    const ChartRecord chart = chartInSigns({1, 5, 2, 2, 6, 9, 1, 7, 4, 8}, true);
    EXPECT_EQ(keysOf(chart, kSectionElements), (Keys{"S1", "DS3", "DS4"}));
    EXPECT_NE(text_.find(" Преобладающая стихия: "), std::string::npos);
    // Without houses fire has four bodies and only two personal planets.
    EXPECT_EQ(keysOf(chartInSigns({1, 5, 2, 2, 6, 9, 1, 7, 4, 8}), kSectionElements), (Keys{"DS3", "DS4"}));
}

// --- rulership chains ----------------------------------------------------------

std::array<int, kMaxChainBodies + 1> signsOf(const std::array<int, 10>& signs)
{
    std::array<int, kMaxChainBodies + 1> all{};
    std::copy(signs.begin(), signs.end(), all.begin() + 1);
    return all;
}

TEST(RulershipChains, TwoCentresAndACycleOfThree)
{
    // Sun in Leo and Moon in Cancer rule themselves; Mercury, Mars, Jupiter,
    // Saturn, Pluto in Leo lead to the Sun; Venus, Uranus, Neptune in Cancer
    // to the Moon.
    const auto twoCentres = buildRulershipChains(RulerSelector::Modern, 10, signsOf({5, 4, 5, 4, 5, 5, 5, 4, 4, 5}));
    EXPECT_EQ(twoCentres.centres, (std::vector<int>{1, 2}));
    for (int body : {1, 3, 5, 6, 7, 10}) {
        EXPECT_EQ(twoCentres.chainOf.at(body), 1) << body;
    }
    for (int body : {2, 4, 8, 9}) {
        EXPECT_EQ(twoCentres.chainOf.at(body), 2) << body;
    }
    // Sun in Gemini -> Mercury in Taurus -> Venus in Leo -> the Sun: one
    // cycle of three, found from the Sun; the rest lead into it.
    const auto cycleSigns = signsOf({3, 5, 2, 5, 3, 2, 5, 5, 5, 5});
    const auto cycle = buildRulershipChains(RulerSelector::Modern, 10, cycleSigns);
    EXPECT_EQ(cycle.centres, (std::vector<int>{1}));
    EXPECT_EQ(rulershipCycle(1, RulerSelector::Modern, cycleSigns), (std::vector<int>{1, 3, 4}));
    // Classical rulers over seven bodies: Mars in Scorpio rules itself there.
    const auto classical = buildRulershipChains(RulerSelector::Classical, 7, signsOf({8, 8, 8, 8, 8, 8, 8, 0, 0, 0}));
    EXPECT_EQ(classical.centres, (std::vector<int>{5}));
}

TEST_F(NatalReportTest, MotivationChainSection)
{
    EXPECT_EQ(keysOf(chartInSigns({5, 4, 5, 4, 5, 5, 5, 4, 4, 5}), kSectionMotivationChain), (Keys{"CMM"}));
    EXPECT_EQ(keysOf(chartInSigns({3, 5, 2, 5, 3, 2, 5, 5, 5, 5}), kSectionMotivationChain), (Keys{"CCC"}));
    // Sun in Cancer and Moon in Leo: a mutual reception.
    EXPECT_EQ(keysOf(chartInSigns({4, 5, 5, 5, 5, 5, 5, 5, 5, 5}), kSectionMotivationChain),
              (Keys{"CC", "C01", "C02"}));
    EXPECT_NE(text_.find(" В центре цепочки 2 планеты\n"), std::string::npos);
    // Everything in Leo: the Sun alone.
    EXPECT_EQ(keysOf(chartInSigns({5, 5, 5, 5, 5, 5, 5, 5, 5, 5}), kSectionMotivationChain), (Keys{"C01"}));
}

// --- aspect configurations -----------------------------------------------------

// Mars, Jupiter, Saturn, Uranus at 0, 90, 180, 270; the rest in no square or
// opposition to anything (orbs of 1 degree).
const std::vector<double> kGrandCrossChart{10, 25, 40, 55, 0, 90, 180, 270, 125, 200, 5};

TEST_F(NatalReportTest, AGrandCrossPrintsEachConfigurationKeyOnce)
{
    EXPECT_EQ(keysOf(chartAt(kGrandCrossChart), kSectionConfigurations, false, "squares.ao"),
              (Keys{"A02", "A03", "A01", "A04"}));
    EXPECT_NE(text_.find("  Аспектные кофигурации\n"), std::string::npos);
    // Two grand crosses (the second at 45, 135, 225, 315) print the same keys.
    const std::vector<double> two{45, 135, 225, 315, 0, 90, 180, 270, 20, 160, 5};
    EXPECT_EQ(keysOf(chartAt(two), kSectionConfigurations, false, "squares.ao"), (Keys{"A02", "A03", "A01", "A04"}));
    // The child's report keys the figures by type and names each apex once:
    // the T-squares Mars-Jupiter-Saturn (apex Jupiter), Mars-Jupiter-Uranus
    // (Mars), Mars-Saturn-Uranus (Uranus), Jupiter-Saturn-Uranus (Saturn).
    EXPECT_EQ(keysOf(chartAt(kGrandCrossChart), kSectionConfigurations, true, "squares.ao"),
              (Keys{"010", "A03", "A04", "V06", "V05", "V08", "V07"}));
    EXPECT_NE(text_.find(" Планета на вершине - "), std::string::npos);
}

TEST_F(NatalReportTest, NoFigurePrintsA00WithTheHeadingOnlyInTheChildReport)
{
    // No two of these are within a degree of a square or an opposition.
    const ChartRecord chart = chartAt({10, 25, 40, 55, 0, 95, 187, 283, 125, 200, 5});
    EXPECT_EQ(keysOf(chart, kSectionConfigurations, false, "squares.ao"), (Keys{"A00"}));
    EXPECT_EQ(text_.find("кофигурации"), std::string::npos);
    EXPECT_EQ(keysOf(chart, kSectionConfigurations, true, "squares.ao"), (Keys{"010", "A00"}));
    EXPECT_NE(text_.find("  Аспектные кофигурации\n"), std::string::npos);
}

TEST(AspectFigures, TypesAndApexes)
{
    struct Case {
        std::vector<int> sides;
        int type;
    } const cases[] = {
        {{120, 120, 120}, kGrandTrine},  {{90, 90, 180}, kTSquare},       {{60, 60, 120}, kSmallTrine},
        {{72, 144, 144}, kQuintileTriangle}, {{180, 120, 60}, kHarmonisedOpposition},
        {{90, 135, 135}, kThorsHammer},  {{60, 150, 150}, kYod},          {{0, 90, 90}, kOtherTriangle},
        {{90, 90, 90, 90}, kGrandCross}, {{60, 120, 60, 120}, kOtherQuadrangle},
        {{60, 60, 60, 60, 120}, kRingOfFiveOrMore},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(aspectFigureType(c.sides), c.type) << c.sides.size() << " sides from " << c.sides[0];
    }
    // A yod: Sun and Moon in sextile, both quincunx Saturn. Its two widest
    // sides tie (150, 150), so it has no apex.
    AspectMatrix matrix;
    for (auto& row : matrix.cells) row.fill(kNoAspect);
    matrix.at(1, 2) = 60;
    matrix.at(1, 7) = 150;
    matrix.at(2, 7) = 150;
    std::array<ZodiacPlace, kPlanetCount> order{};
    const int bodies[] = {1, 2, 3, 4, 5, 6, 8, 9, 10, 7};
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = {bodies[i], static_cast<double>(i) * 20.0};
    auto figures = findAspectFigures(order, matrix);
    ASSERT_EQ(figures.size(), 1U);
    EXPECT_EQ(figures[0].type, kYod);
    EXPECT_EQ(figures[0].apex, 0);
    // A T-square Sun-Moon opposition with Saturn square to both: apex Saturn.
    matrix.at(1, 2) = 180;
    matrix.at(1, 7) = 90;
    matrix.at(2, 7) = 90;
    figures = findAspectFigures(order, matrix);
    ASSERT_EQ(figures.size(), 1U);
    EXPECT_EQ(figures[0].type, kTSquare);
    EXPECT_EQ(figures[0].apex, 7);
}

// --- the planet list -----------------------------------------------------------

// Sun 10, Moon 130, Mercury 10.5, Venus 70, Mars 190: the Sun in trine with
// the Moon, conjunct Mercury, sextile Venus, opposite Mars; Moon trine
// Mercury, sextile Venus and Mars; Mercury sextile Venus, opposite Mars;
// Venus trine Mars. Jupiter..Pluto at 245, 275, 300, 330, 355 make none.
const std::vector<double> kInnerAspects{10, 130, 10.5, 70, 190, 245, 275, 300, 330, 355, 15};

TEST_F(NatalReportTest, TheChildReportGathersTheAspectsOfMercuryAndVenusInTheirBlocks)
{
    const ChartRecord chart = chartAt(kInnerAspects);
    const Keys natal = only(keysOf(chart, kSectionPlanetsAndAspects), {"M", "p0", "IP"});
    const Keys natalAspects = only(natal, {"M", "p01p", "p02p", "p03p", "p04p", "IP03", "IP04", "IP05"});
    EXPECT_EQ(natalAspects, (Keys{"M5", "p01p02a120", "p01p03a000", "p01p04a060", "p01p05a180", "p02p03a120",
                                  "p02p04a060", "p02p05a060", "IP03", "p03p04a060", "p03p05a180", "IP04",
                                  "p04p05a120", "IP05"}));
    const Keys child = only(keysOf(chart, kSectionPlanetsAndAspects, true),
                            {"M", "p01p", "p02p", "p03p", "p04p", "IP03", "IP04", "IP05", "p03z", "p04z"});
    EXPECT_EQ(child, (Keys{"M5", "p01p02a120", "p01p05a180", "p02p05a060", "IP03", "p03z01", "p01p03a000",
                           "p02p03a120", "p03p05a180", "IP04", "p04z03", "p01p04a060", "p02p04a060", "p03p04a060",
                           "p04p05a120", "IP05"}));
}

TEST_F(NatalReportTest, APlanetBlockReadsSignHouseAndMercurysPhase)
{
    ChartRecord chart = chartAt(kInnerAspects, true);
    chart.speeds[3] = -0.5;  // Mercury retrograde, 0.5 degrees ahead of the Sun: "rs"
    const Keys keys = keysOf(chart, kSectionPlanetsAndAspects);
    const Keys mercury(std::find(keys.begin(), keys.end(), "IP03"), std::find(keys.begin(), keys.end(), "p03p04a060"));
    EXPECT_EQ(mercury, (Keys{"IP03", "p03z01", "rs", "p03z01h01", "p03h01"}));
    EXPECT_NE(text_.find(" в 1-м доме\n"), std::string::npos);
    // The North Node closes the list with no aspects of its own; then the
    // stellium of house 1 (Sun, Mercury, Node).
    EXPECT_EQ((Keys(keys.end() - 2, keys.end())), (Keys{"p11h01", "Th01"}));
}

TEST_F(NatalReportTest, AChartWithoutHousesSkipsEveryHouseStep)
{
    const ChartRecord chart = chartAt(kInnerAspects, false);
    for (bool child : {false, true}) {
        for (const std::string& key : keysOf(chart, kNatalSections, child)) {
            const bool houseKey = (key.size() == 6 && key[0] == 'p' && key[3] == 'h') || key.starts_with("Th") ||
                                  key.starts_with("h0") || key.starts_with("Rh") || key.starts_with("KV") ||
                                  key.starts_with("DV") || key.starts_with("u01") || key.starts_with("Sev") ||
                                  key.starts_with("Zap") || key.starts_with("Ug") || key.starts_with("Vost") ||
                                  key.find('h', 4) != std::string::npos;
            EXPECT_FALSE(houseKey) << key;
        }
        EXPECT_EQ(text_.find("-м доме"), std::string::npos);
    }
}

TEST_F(NatalReportTest, StelliumsAndTheAscendantRulerOfTheChild)
{
    // Sun, Mercury, Venus, Mars in Aries (four of the septener) and Moon,
    // Jupiter, Saturn, Uranus, Neptune, Pluto in Leo (six of ten): both signs
    // hold a stellium; with equal houses from 0 Aries, houses 1 and 5 too.
    const ChartRecord chart = chartAt({2, 122, 4, 6, 8, 124, 126, 128, 130, 132, 200}, true);
    const Keys natal = keysOf(chart, kSectionPlanetsAndAspects);
    EXPECT_EQ(only(natal, {"Tz", "Th", "VS"}), (Keys{"VS10", "Tz01", "Tz05", "Th01", "Th05"}));
    EXPECT_NE(text_.find("    Стеллиум в"), std::string::npos);
    // The child's report names the ruler of the Ascendant (Aries: Mars, in
    // house 1) and leaves out the stellium of that house.
    const Keys child = keysOf(chart, kSectionPlanetsAndAspects, true);
    EXPECT_EQ(only(child, {"Tz", "Th", "u01"}), (Keys{"Tz01", "Tz05", "u01h01", "Th05"}));
    EXPECT_NE(text_.find(" Управитель Асцендента ("), std::string::npos);
}

TEST_F(NatalReportTest, QuadrantsAndHemispheres)
{
    // Equal houses from 0 Aries: seven bodies in houses 1..3 and three in
    // 4..6 fill the northern half (all ten: SevA), the first quadrant holds
    // seven (KV1), the third and fourth are empty.
    const ChartRecord chart = chartAt({5, 15, 25, 35, 45, 55, 65, 95, 105, 115, 300}, true);
    EXPECT_EQ(keysOf(chart, kSectionQuadrants), (Keys{"SevA", "Vost", "KV1", "DV3", "DV4"}));
    EXPECT_NE(text_.find(" Преобладает 1-й квадрант\n"), std::string::npos);
    EXPECT_NE(text_.find(" Пустой 3-й квадрант\n"), std::string::npos);
}

TEST_F(NatalReportTest, EnergyBandsAndAnEmptyMask)
{
    // Everything in Leo: Sun 6, Moon 3, Mercury 2, Venus 2, Mars 4 (personal
    // 17: band 3), Jupiter 4, Saturn 0, Uranus 0, Neptune 1, Pluto 5 (social
    // 10: band 1); all 27: band 1.
    EXPECT_EQ(keysOf(chartInSigns({5, 5, 5, 5, 5, 5, 5, 5, 5, 5}), kSectionEnergy),
              (Keys{"W0b1", "W1b3", "W2b1"}));
    EXPECT_NE(text_.find(" Энергетика личных планет (17):\n"), std::string::npos);
    EXPECT_TRUE(keysOf(chartInSigns({5, 5, 5, 5, 5, 5, 5, 5, 5, 5}), 0).empty());
    EXPECT_EQ(keysOf(chartInSigns({5, 5, 5, 5, 5, 5, 5, 5, 5, 5}), 0, true), (Keys{"010"}));
}

}  // namespace
}  // namespace kelm
