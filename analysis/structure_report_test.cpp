// The balance counters, the synthetic sign, the decans and the lines of the
// structure report for constructed charts whose facts are plain by
// construction.

#include "analysis/structure_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analysis/analysis_command.h"
#include "analysis/analysis_test_charts.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

using testing::chartAt;

TEST(SyntheticSign, FromTheStrongestCrossAndElement)
{
    struct Case {
        const char* name;
        std::array<unsigned, 3> crosses;
        std::array<unsigned, 4> elements;
        std::vector<int> signs;
    };
    const Case cases[] = {
        // Cardinal and fire: Aries; fixed water: Scorpio; mutable air: Gemini.
        {"one cross, one element", {10, 0, 0}, {10, 0, 0, 0}, {1}},
        {"fixed water", {2, 5, 3}, {1, 2, 3, 4}, {8}},
        {"mutable air", {2, 3, 5}, {2, 1, 5, 2}, {3}},
        // Two elements at the maximum, one cross: cardinal fire (Aries) and
        // cardinal earth (Capricorn).
        {"two elements", {4, 3, 3}, {3, 3, 2, 2}, {1, 10}},
        // Two crosses, one element: cardinal water (Cancer), fixed water (Scorpio).
        {"two crosses", {4, 4, 2}, {2, 1, 2, 5}, {4, 8}},
        // Two and two: no synthetic sign.
        {"two and two", {4, 4, 2}, {4, 4, 1, 1}, {}},
        // Three crosses tie with one element: 3 + 1 = 4 marks, none.
        {"three crosses", {3, 3, 3}, {0, 9, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(syntheticSigns(c.crosses, c.elements), c.signs) << c.name;
    }
}

TEST(BalanceCounts, DecansAndPositionTexts)
{
    EXPECT_EQ(decanOf(0.0), 1);
    EXPECT_EQ(decanOf(10.0), 1);
    EXPECT_EQ(decanOf(10.01), 2);
    EXPECT_EQ(decanOf(20.0), 2);
    EXPECT_EQ(decanOf(20.01), 3);
    EXPECT_EQ(decanOf(29.99), 3);
    // Rounded to the nearest minute: 45.5 is 15 Taurus 30; 19.9999 rounds up
    // to 20 Aries 00; 359.995 rounds over 0 Aries.
    EXPECT_EQ(positionText(45.5), "15Ta30");
    EXPECT_EQ(positionText(19.9999), "20Ar00");
    EXPECT_EQ(positionText(359.995), "00Ar00");
    EXPECT_EQ(positionText(333.25), "03Pi15");
}

TEST(BalanceCounts, TenBodiesInOneSign)
{
    // All ten in Leo (sign 5): fixed, fire, axis Leo-Aquarius (5), quarter 2.
    const ChartRecord chart = chartAt({121, 122, 123, 124, 125, 126, 127, 128, 129, 130.5});
    const StructureFacts facts = structureFacts(chart);
    EXPECT_EQ(facts.all.crosses, (std::array<unsigned, 3>{0, 10, 0}));
    EXPECT_EQ(facts.all.elements, (std::array<unsigned, 4>{10, 0, 0, 0}));
    EXPECT_EQ(facts.all.axes, (std::array<unsigned, 6>{0, 0, 0, 0, 10, 0}));
    EXPECT_EQ(facts.all.zones, (std::array<unsigned, 4>{0, 10, 0, 0}));
    EXPECT_EQ(facts.septener.crosses, (std::array<unsigned, 3>{0, 7, 0}));
    EXPECT_EQ(facts.syntheticAll, std::vector<int>{5});
    EXPECT_EQ(facts.syntheticSeptener, std::vector<int>{5});
    // Positions 1..10 within Leo: the first ten in decan 1, 10.5 in decan 2.
    EXPECT_EQ(facts.all.decans, (std::array<unsigned, 4>{0, 9, 1, 0}));
    // The energy table in Leo: Sun 6 .. Pluto 5.
    EXPECT_EQ(facts.all.score, (std::array<int, 11>{0, 6, 3, 2, 2, 4, 4, 0, 0, 1, 5}));
}

class StructureReportTest : public testing::CoreTest {
protected:
    StructureReportTest() { testing::appendAnalysisUiTexts(); }

    std::string reportOf(const ChartRecord& chart)
    {
        const auto file = runAnalysisCommand(kStructureCommand, chart);
        EXPECT_TRUE(file.has_value());
        return file ? scratch_.readFile(*file) : std::string();
    }
};

TEST_F(StructureReportTest, LinesOfTenBodiesInLeo)
{
    const std::string text = reportOf(chartAt({121, 122, 123, 124, 125, 126, 127, 128, 129, 130.5}));
    for (const char* line : {
             "\n Положение планет:\n Солнце 01Le00 (121.00)\n",
             " Плутон 10Le30 (130.50)\n\n",
             " --- Учитываем  7 планет: ----\n Кол-во планет в крестах: Кард.= 0; Фикс.= 7; Мутаб.= 0\n"
             " Кол-во планет в стихиях: Огонь= 7; Земля= 0; \u201aВоздух= 0; Вода=  0\n Синтетический знак - Лев\n"
             " Инь= 0 / Янь= 7\n Интель.= 0 / Эмоцион.= 7\n Зоны:  0  7  0  0\n Оси:   0  0  0  0  7  0\n",
             " --- Учитываем  10 планет: ----\n",
             " 6  3  2  2  4  4  0  0  1  5  - баллы планет\n"
             // 27 x 0.1; 6 - 0; (6+3+2+2+4) x 0.2; (4+0+0+1+5) x 0.2
             " ср.балл=2.70, Max-Min_баллы=6, ср.баллы: 1-5=3.40, 6-10=2.00\n",
             " Планет в деканах 1, 2, 3:  9  1  0\n Планеты по возрастанию градуса в знаке:\n"
             " Солнце  Луна  Мерк.  Венера  Марс  Юпитер  Сатурн  Уран  Нептун  Плутон \n\n",
             // Every planet in Leo: the Sun rules them all and itself.
             " --- Цепочки по владению (Планеты септенера):\n Кол-во отдельных цепочек (центров) = 1\n"
             " Цепочка\u00a0 1: Солнце Луна Мерк. Венера Марс Юпитер Сатурн (7 планет )\n"
             " Центр: Солнце - 6 б.  (1 планета)\n",
             " --- Цепочки по изгнанию (Планеты септенера):\n",
             // Exile: the ruler of Aquarius, Saturn (classical), Uranus (modern).
             " --- Цепочки по изгнанию (Десять планет):\n Кол-во отдельных цепочек (центров) = 1\n",
             " Центр: Уран - 0 б.  (1 планета)\n",
             // Within 9.5 degrees: a bundle, first planet the Sun, last Pluto.
             "\n Фигура Джонса - Связка  Солнце  Плутон\n\n",
         }) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n---\n" << text;
    }
}

TEST_F(StructureReportTest, TwoSyntheticSignsAndNone)
{
    // Sun..Saturn: Aries, Cancer, Libra (cardinal), Taurus, Leo (fixed),
    // Gemini, Virgo (mutable); 3/2/2 crosses; elements fire 2 (Ar, Le),
    // earth 2 (Ta, Vi), air 2 (Ge, Li), water 1 (Cn): three elements tie,
    // 1 + 3 marks = 4: no sign. Uranus in Sagittarius, Neptune in Capricorn,
    // Pluto in Scorpio: crosses 4/3/3, elements 3/3/2/2: cardinal fire
    // (Aries) and cardinal earth (Capricorn).
    const ChartRecord chart =
        chartAt({5, 95, 185, 35, 125, 65, 155, 245, 275, 215});
    const std::string text = reportOf(chart);
    EXPECT_NE(text.find(" --- Учитываем  7 планет: ----\n Кол-во планет в крестах: Кард.= 3; Фикс.= 2; Мутаб.= 2\n"
                        " Кол-во планет в стихиях: Огонь= 2; Земля= 2; \u201aВоздух= 2; Вода=  1\n"
                        " Синтетический знак не определяется\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(" Кол-во планет в стихиях: Огонь= 3; Земля= 3; \u201aВоздух= 2; Вода=  2\n"
                        " Два синтетических знака - Овен и Козерог\n"),
              std::string::npos)
        << text;
}

TEST(BalancePage, GridsByZodiacAndHouses)
{
    // Sun in Aries in house 4, Moon in Cancer in house 7 ..., houses of 30
    // degrees from 270 (house k from 270 + 30 (k - 1)): a body's house is
    // its sign + 3 (mod 12).
    ChartRecord chart = chartAt({5, 95, 185, 35, 125, 65, 155, 245, 275, 215}, true);
    for (int house = 1; house <= 12; ++house) {
        chart.points.at(static_cast<std::size_t>(kFirstCusp + house - 1)) = std::fmod(270.0 + 30.0 * (house - 1), 360.0);
    }
    const BalancePage page = balancePage(chart);
    // Yang (fire and air signs): Sun, Libra Mars? Sun Ar, Mars Le, Mercury Li,
    // Saturn Li? Bodies in odd signs: Sun (Ar), Mercury (Li), Mars (Le),
    // Jupiter (Ge), Uranus (Sa).
    const BalanceCell& yang = page.grids[0].rows[0][0];
    EXPECT_EQ(yang.bodies, (std::vector<int>{1, 3, 5, 6, 8}));
    EXPECT_EQ(yang.septener, 4);
    EXPECT_EQ(yang.all, 5);
    // By house the sign moves on by three: odd signs become even houses.
    const BalanceCell& yangHouses = page.grids[0].rows[0][1];
    EXPECT_EQ(yangHouses.bodies, (std::vector<int>{2, 4, 7, 9, 10}));
    // Elements by house: Sun in house 4 (water) with Moon? Moon in house 7 (air).
    EXPECT_EQ(page.grids[1].rows[3][1].bodies, (std::vector<int>{1, 5, 8}));
    // Scores by sign: Sun Ar 5, Moon Cn 6, Mercury Li 4, Venus Ta 6, Mars Le 4:
    // 25 x 0.2 = 5.0; Jupiter Ge 0, Saturn Vi 4, Uranus Sa 2, Neptune Cp 2,
    // Pluto Sc 6: 14 x 0.2 = 2.8; 1..7: 29 / 7; all 25 + 14 = 39 x 0.1.
    EXPECT_DOUBLE_EQ(page.personal[0], 5.0);
    EXPECT_DOUBLE_EQ(page.social[0], 14 * 0.2);
    EXPECT_DOUBLE_EQ(page.septenerMean[0], 29.0 / 7.0);
    EXPECT_DOUBLE_EQ(page.allMean[0], 3.9);
    // By house (house 4 as Cancer, ...): Sun Cn 3, Moon Li 3, Mercury Cp 4,
    // Venus Le 2, Mars Sc 6 = 18 x 0.2.
    EXPECT_DOUBLE_EQ(page.personal[1], 18 * 0.2);
    const std::vector<std::string> lines = averageScoreLines(page);
    EXPECT_EQ(lines.at(2), "Личные       5.0     3.6");
}

}  // namespace
}  // namespace kelm
