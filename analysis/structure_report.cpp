/*
 * Counts how the ten bodies fall into crosses, elements, axes, quarters and decans, derives
 * synthetic signs from the most populated cross and element, and either prints these as the
 * structure report or gathers them for the balance page. structureFacts feeds each body in order
 * to BalanceCounts::add, keeps a copy after body 7, then counts decans. structureReport prints
 * positions, both passes, scores and decans, then the four chain tables, the pattern figure and
 * the aspect figures. balancePage places each body twice, by sign and by house number read as a
 * sign, into three grids and score sums. Signs and bodies are 1-based; the UI lists are read from
 * 0.
 */
#include "analysis/structure_report.h"

#include <algorithm>
#include <cmath>

#include "analysis/dignities.h"
#include "astro/angles.h"
#include "chart/aspects.h"
#include "config/ui_texts.h"
#include "texts/aspect_configurations.h"
#include "texts/interpretation_tables.h"
#include "texts/planet_pattern.h"
#include "texts/report_text.h"
#include "texts/report_writer.h"

namespace kelm {
namespace {

constexpr int kSeptener = 7;
// Indexed by whole degrees / 30, so the longitude must already lie in [0, 360) to pick one of
// these twelve.
constexpr const char* kSignAbbreviations[kSignCount] = {"Ar", "Ta", "Ge", "Cn", "Le", "Vi",
                                                        "Li", "Sc", "Sa", "Cp", "Aq", "Pi"};

std::string shortName(int body) { return uiListEntry("PLH2", body); }

// The marked groups: those holding the maximum count.
template <std::size_t N>
std::vector<int> groupsAtMaximum(const std::array<unsigned, N>& counts)
{
    // Every group sharing the top count is marked, in ascending index order; when all counts are
    // zero, every group is marked.
    const unsigned maximum = *std::max_element(counts.begin(), counts.end());
    std::vector<int> marked;
    for (std::size_t i = 0; i < N; ++i) {
        if (counts[i] == maximum) {
            marked.push_back(static_cast<int>(i));
        }
    }
    return marked;
}

// The result minus one is congruent to cross mod 3 and to element mod 4, because 4 is 1 mod 3 and
// 0 mod 4, while 9 is 0 mod 3 and 1 mod 4. Example: fixed (1) and water (3) give (4 + 27) % 12 + 1
// = 8, Scorpio.
int signOfCrossAndElement(int cross, int element) { return (4 * cross + 9 * element) % kSignCount + 1; }

void printPass(const BalanceCounts& counts, int bodyCount)
{
    printReport(" --- Учитываем  %d планет: ----\n", bodyCount);
    printReport(" Кол-во планет в крестах: Кард.=%2u; Фикс.=%2u; Мутаб.=%2u\n", counts.crosses[0], counts.crosses[1],
                counts.crosses[2]);
    // The stray quotation mark before "Воздух" is part of the line as it has
    // always been printed.
    printReport(" Кол-во планет в стихиях: Огонь=%2u; Земля=%2u; \u201aВоздух=%2u; Вода= %2u\n", counts.elements[0],
                counts.elements[1], counts.elements[2], counts.elements[3]);
    // One sign, two signs, or an empty list when too many groups tie; the last case prints the
    // NoSZ text.
    const std::vector<int> signs = syntheticSigns(counts.crosses, counts.elements);
    if (signs.size() == 1) {
        // Signs are 1..12 while the ZOD list is indexed from 0.
        printReport(" Синтетический знак - %s\n", uiListEntry("ZOD", signs[0] - 1).c_str());
    } else if (signs.size() == 2) {
        printReport(" Два синтетических знака - %s и %s\n", uiListEntry("ZOD", signs[0] - 1).c_str(),
                    uiListEntry("ZOD", signs[1] - 1).c_str());
    } else {
        printUiText("NoSZ");
        printReportText("\n");
    }
    printReport(" Инь=%2u / Янь=%2u\n", counts.yin(), counts.yang());
    printReport(" Интель.=%2u / Эмоцион.=%2u\n", counts.intellectual(), counts.emotional());
    printReport(" Зоны: %2u %2u %2u %2u\n", counts.zones[0], counts.zones[1], counts.zones[2], counts.zones[3]);
    printReport(" Оси:  %2u %2u %2u %2u %2u %2u\n", counts.axes[0], counts.axes[1], counts.axes[2], counts.axes[3],
                counts.axes[4], counts.axes[5]);
}

void printScores(const BalanceCounts& counts)
{
    int sum = 0, first = 0, second = 0, maximum = 0, minimum = 10;
    for (int body = 1; body <= kPlanetCount; ++body) {
        const int score = counts.score[body];
        printReport(" %d ", score);
        sum += score;
        (body <= 5 ? first : second) += score;
        maximum = std::max(maximum, score);
        minimum = std::min(minimum, score);
    }
    printReport(" - баллы планет\n");
    // sum x 0.1 is the mean over ten bodies; first and second x 0.2 are the means of bodies 1..5
    // and 6..10. With scores 6 3 2 2 4 4 0 0 1 5 these give 2.70, 3.40 and 2.00.
    printReport(" ср.балл=%4.2f, Max-Min_баллы=%d, ср.баллы: 1-5=%4.2f, 6-10=%4.2f\n", sum * 0.1, maximum - minimum,
                first * 0.2, second * 0.2);
}

void printDecans(const ChartRecord& chart, const BalanceCounts& counts)
{
    // Decans are stored at indices 1..3; index 0 is never counted.
    printReport(" %s %2u %2u %2u\n", uiText("P10").c_str(), counts.decans[1], counts.decans[2], counts.decans[3]);
    printUiText("PVZ");
    printReportText("\n");
    std::array<int, kPlanetCount> bodies{};
    for (int body = 1; body <= kPlanetCount; ++body) {
        bodies[body - 1] = body;
    }
    const auto inSign = [&](int body) { return std::fmod(normalize360(chart.points.at(body)), 30.0); };
    std::sort(bodies.begin(), bodies.end(), [&](int a, int b) {
        // Ascending by degree within the sign; at equal degrees the higher body number comes
        // first.
        return inSign(a) != inSign(b) ? inSign(a) < inSign(b) : a > b;
    });
    for (int body : bodies) {
        printReport(" %s ", shortName(body).c_str());
    }
    printReportText("\n\n");
}

void printPatternFigure(const ChartSummary& summary)
{
    const PlanetPattern pattern = findPlanetPattern(summary.zodiacOrder);
    printReport("\n %s - %s", uiText("FD").c_str(), uiListEntry("FIGD", pattern.figure).c_str());
    std::vector<int> named = pattern.handles;
    // Exactly two handle slots: missing handles become 0 and extra ones are dropped. Zero entries
    // are skipped when printing.
    named.resize(2, 0);
    named.push_back(pattern.leading);
    named.push_back(pattern.trailing);
    for (int body : named) {
        if (body != 0) {
            printReport("  %s", shortName(body).c_str());
        }
    }
    printReportText("\n\n");
}

void printAspectFigures(const ChartRecord& chart, const ChartSummary& summary, const std::string& orbFile)
{
    AspectMatrix aspects{};
    // Aspects of the chart with itself, using orbFile.
    computeAspects(chart, chart, false, aspects, orbFile);
    const std::vector<AspectFigure> figures = findAspectFigures(summary.zodiacOrder, aspects);
    // With no figures even the AsK heading is left out.
    if (figures.empty()) {
        return;
    }
    printUiText("AsK");
    printReportText("\n");
    for (const AspectFigure& figure : figures) {
        for (std::size_t k = 0; k < figure.planets.size() && k < figure.sides.size(); ++k) {
            printReport(" %s - %3d -", shortName(figure.planets[k]).c_str(), figure.sides[k]);
        }
        // Each figure closes by repeating its first planet.
        printReport(" %s\n", shortName(figure.planets.front()).c_str());
    }
}

}  // namespace

void BalanceCounts::add(int body, int sign)
{
    // Out-of-range input is ignored entirely, score included.
    if (sign < 1 || sign > kSignCount || body < 1 || body > kPlanetCount) {
        return;
    }
    // For signs 1..12, (sign - 1) % 3 gives cardinal, fixed, mutable in turn and % 4 gives fire,
    // earth, air, water. % 6 pairs opposite signs (Aries 0, Libra 6 % 6 = 0), and / 3 gives
    // quarters of three signs.
    ++crosses[(sign - 1) % 3];
    ++elements[(sign - 1) % 4];
    ++axes[(sign - 1) % 6];
    ++zones[(sign - 1) / 3];
    // Assigned, not added: adding a body twice raises its counts twice but keeps one score.
    score[body] = planetEnergy(sign, body);
}

int decanOf(double degreesInSign)
{
    // The boundaries are inclusive: 10.0 is decan 1 and 20.0 is decan 2.
    if (degreesInSign <= 10.0) {
        return 1;
    }
    return degreesInSign <= 20.0 ? 2 : 3;
}

std::vector<int> syntheticSigns(const std::array<unsigned, 3>& crosses, const std::array<unsigned, 4>& elements)
{
    const std::vector<int> markedCrosses = groupsAtMaximum(crosses);
    const std::vector<int> markedElements = groupsAtMaximum(elements);
    // There are at least two marks (one cross, one element). Two marks give one sign and three
    // give two signs. More, such as three tied crosses plus one element, give none.
    if (markedCrosses.size() + markedElements.size() > 3) {
        return {};
    }
    // Each list holds at least one index, so front() always has an element.
    const int cross = markedCrosses.front();
    const int element = markedElements.front();
    std::vector<int> signs{signOfCrossAndElement(cross, element)};
    if (markedElements.size() == 2) {
        signs.push_back(signOfCrossAndElement(cross, markedElements[1]));
    } else if (markedCrosses.size() == 2) {
        signs.push_back(signOfCrossAndElement(markedCrosses[1], element));
    }
    return signs;
}

std::string positionText(double longitude)
{
    // Adding 1/120 degree (half a minute) lets the later truncation round to the nearest minute.
    // normalize360 wraps 359.995 over to about 0.003, giving 00Ar00.
    const double rounded = normalize360(longitude + 1.0 / 120.0);
    const int whole = static_cast<int>(rounded);
    // The cap keeps floating-point error from printing 60 minutes.
    const int minutes = std::min(59, static_cast<int>((rounded - whole) * 60.0));
    char text[16];
    // Example: 45.5 rounds to 45.508, giving 45 % 30 = 15, abbreviation 45 / 30 = 1 (Ta) and 30
    // minutes: "15Ta30".
    std::snprintf(text, sizeof text, "%02u%s%02u", static_cast<unsigned>(whole % 30), kSignAbbreviations[whole / 30],
                  static_cast<unsigned>(minutes));
    return text;
}

StructureFacts structureFacts(const ChartRecord& chart)
{
    const ChartSummary summary = summarizeChart(chart);
    StructureFacts facts;
    BalanceCounts counts;
    for (int body = 1; body <= kPlanetCount; ++body) {
        counts.add(body, summary.sign.at(body));
        if (body == kSeptener) {
            // The copy holds the counts and scores of bodies 1..7, with decans still zero.
            facts.septener = counts;
            facts.syntheticSeptener = syntheticSigns(counts.crosses, counts.elements);
        }
    }
    for (int body = 1; body <= kPlanetCount; ++body) {
        ++counts.decans.at(decanOf(std::fmod(normalize360(chart.points.at(body)), 30.0)));
    }
    facts.septener.decans = counts.decans;
    facts.all = counts;
    facts.syntheticAll = syntheticSigns(counts.crosses, counts.elements);
    return facts;
}

void structureReport(const ChartRecord& chart, const std::string& orbFile)
{
    printReport("\n %s:\n", uiText("Dpl").c_str());
    for (int body = 1; body <= kPlanetCount; ++body) {
        const double longitude = chart.points.at(body);
        printReport(" %s %s (%6.2f)\n", shortName(body).c_str(), positionText(longitude).c_str(), longitude);
    }
    printReportText("\n");
    // The summary supplies the sign order and rulership data for the chain tables, pattern and
    // aspect figures.
    const ChartSummary summary = summarizeChart(chart);
    const StructureFacts facts = structureFacts(chart);
    printPass(facts.septener, kSeptener);
    printPass(facts.all, kPlanetCount);
    printScores(facts.all);
    printDecans(chart, facts.all);
    // Four chain tables, selectors 0..3, each given the scores of all ten bodies.
    for (int selector = 0; selector < 4; ++selector) {
        chainTable(summary, selector, facts.all.score);
    }
    printPatternFigure(summary);
    printAspectFigures(chart, summary, orbFile);
}

// --- the balance page ---------------------------------------------------------

BalancePage balancePage(const ChartRecord& chart)
{
    const ChartSummary summary = summarizeChart(chart);
    BalancePage page;
    page.grids[0].rowNames = {"Ян", "Инь"};
    page.grids[1].rowNames = {"Огонь ", "Земля ", "Воздух", "Вода  "};
    page.grids[2].rowNames = {"Кард. ", "Фикс. ", "Мутаб."};
    // Row counts per grid. A place falls in row (place - 1) % count, so odd signs land in row 0
    // (yang) and even signs in row 1 (yin), and elements and crosses follow the same order as add.
    const std::array<int, 3> groupCounts{2, 4, 3};
    for (std::size_t g = 0; g < page.grids.size(); ++g) {
        page.grids[g].rows.resize(static_cast<std::size_t>(groupCounts[g]));
    }
    std::array<std::array<int, 2>, 4> sums{};  // personal, social, septener, all by sign and by house
    for (int body = 1; body <= kPlanetCount; ++body) {
        // Without houses the house place is 0, which the range check below drops.
        const std::array<int, 2> places{summary.sign.at(body), summary.hasHouses() ? summary.house.at(body) : 0};
        for (std::size_t column = 0; column < 2; ++column) {
            const int place = places[column];
            if (place < 1 || place > kSignCount) {
                continue;  // a body without a house stands in no row of the houses
            }
            for (std::size_t g = 0; g < page.grids.size(); ++g) {
                BalanceCell& cell = page.grids[g].rows.at(static_cast<std::size_t>((place - 1) % groupCounts[g]))[column];
                // The outer loop runs over bodies in ascending order, so each cell lists its
                // bodies in body order.
                cell.bodies.push_back(body);
                cell.septener += body <= kSeptener ? 1 : 0;
                ++cell.all;
            }
            // A house is scored as the sign of the same number.
            const int score = planetEnergy(place, body);
            sums[body <= 5 ? 0 : 1][column] += score;
            sums[2][column] += body <= kSeptener ? score : 0;
            sums[3][column] += score;
        }
    }
    for (std::size_t column = 0; column < 2; ++column) {
        // Means over 5, 5, 7 and 10 bodies respectively.
        page.personal[column] = sums[0][column] * 0.2;
        page.social[column] = sums[1][column] * 0.2;
        page.septenerMean[column] = sums[2][column] / 7.0;
        page.allMean[column] = sums[3][column] * 0.1;
    }
    return page;
}

std::vector<std::string> averageScoreLines(const BalancePage& page)
{
    char line[96];
    // Two heading lines, then the personal, social and overall rows at indices 2..4.
    std::vector<std::string> lines{"Средний балл", "             ЗОДИАК  ДОМА"};
    std::snprintf(line, sizeof line, "Личные       %3.1f     %3.1f", page.personal[0], page.personal[1]);
    lines.emplace_back(line);
    std::snprintf(line, sizeof line, "Социальные   %3.1f     %3.1f", page.social[0], page.social[1]);
    lines.emplace_back(line);
    std::snprintf(line, sizeof line, "Общий      %3.1f/%3.1f  %3.1f/%3.1f", page.septenerMean[0], page.allMean[0],
                  page.septenerMean[1], page.allMean[1]);
    lines.emplace_back(line);
    return lines;
}

}  // namespace kelm
