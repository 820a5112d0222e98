/*
 * Writes the natal and the child's interpretation reports from a catalog. Each report opens its
 * catalog, builds one ReportFacts (the chart's summary and the aspects of the chart with itself),
 * and then prints, section by section as the options' mask allows, headings and the texts stored
 * under catalog keys built from counts in the chart. The two reports share the section printers,
 * which take a Mode where the child's thresholds or headings differ, and they run the sections in
 * different orders. Sections that need houses run only when the summary has them, and closeCatalog
 * ends the catalog that every printer writes from.
 */
#include "texts/natal_report.h"

#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "astro/angles.h"
#include "astro/bodies.h"
#include "chart/chart.h"
#include "config/ui_texts.h"
#include "platform/text_format.h"
#include "texts/aspect_configurations.h"
#include "texts/catalog.h"
#include "texts/interpretation_tables.h"
#include "texts/planet_pattern.h"
#include "texts/report_text.h"
#include "texts/report_writer.h"
#include "texts/rulership_chains.h"

namespace kelm {
namespace {

// The list prints 11 bodies, while the aspect partners and the counts elsewhere stop at
// kPlanetCount.
constexpr int kListedBodies = 11;  // the planet list: Sun .. North Node

enum class Mode { Natal, Child };

std::string bodyName(int body) { return objectName(body); }

// Everything one report run needs: the chart, its summary and its aspects.
struct ReportFacts {
    // A reference, so the facts must not outlive the chart; both reports keep them as a local for
    // the length of the call.
    const ChartRecord& chart;
    ChartSummary summary;
    AspectMatrix aspects;
    unsigned sections;

    ReportFacts(const ChartRecord& c, const NatalReportOptions& options)
        : chart(c), summary(summarizeChart(c)), aspects(), sections(options.sectionMask)
    {
        // The aspects are those of the chart with itself, with orbs from the file named in the
        // options.
        computeAspects(chart, chart, false, aspects, options.orbFile);
    }
    // A section runs when its bit is set in the mask; with a mask of 0, only what is printed
    // unconditionally appears, such as "010" in the child's report.
    bool wants(unsigned section) const { return (sections & section) != 0; }
    int sign(int body) const { return summary.sign.at(static_cast<std::size_t>(body)); }
    int house(int body) const { return summary.house.at(static_cast<std::size_t>(body)); }
    float aspect(int first, int second) const { return aspectBetween(aspects, first, second); }
};

// --- elements, crosses, levels ----------------------------------------------

void printNatalElements(const ReportFacts& facts)
{
    const ElementCounts counts = countGroups(facts.summary, Grouping::Elements);
    bool printedAny = false;
    for (int g = 0; g < 4; ++g) {
        // An element dominates when its bodies plus its Sun's-house count reach 5, or when 4
        // personal planets are in it; each dominant element prints its heading and S1..S4.
        if (counts.all[g] + counts.sunHouse[g] >= 5 || counts.personal[g] >= 4) {
            printHeading("Преобладающая стихия: %s\n", uiListEntry("STIH", g).c_str());
            printTextF("S%d", g + 1);
            printedAny = true;
        }
    }
    for (int g = 0; g < 4; ++g) {
        // Weak means no body at all, or one body with no personal planet and no Sun's-house count,
        // or two bodies with none among the septener and no Sun's-house count.
        const bool weak = counts.all[g] == 0 ||
                          (counts.all[g] == 1 && counts.personal[g] == 0 && counts.sunHouse[g] == 0) ||
                          (counts.all[g] == 2 && counts.septener[g] == 0 && counts.sunHouse[g] == 0);
        if (weak) {
            printHeading("Ослабленная стихия: %s\n", uiListEntry("STIH", g).c_str());
            printTextF("DS%d", g + 1);
            printedAny = true;
        }
    }
    // An element of exactly three bodies counts in a pair only when a
    // personal planet or the Sun's house gives it weight.
    auto carries = [&](int g) { return counts.all[g] != 3 || counts.personal[g] > 0 || counts.sunHouse[g] == 1; };
    for (int g = 0; g < 4; ++g) {
        for (int h = g + 1; h < 4; ++h) {
            // A pair needs at least eight bodies between the two elements and at least three in
            // each: counts of 5 and 3 qualify, 6 and 2 do not.
            if (counts.all[g] + counts.all[h] >= 8 && counts.all[g] >= 3 && counts.all[h] >= 3 && carries(g) &&
                carries(h)) {
                printTextF("S%dS%d", g + 1, h + 1);
                printedAny = true;
            }
        }
    }
    // When no other key was printed, the section prints the key SSS.
    if (!printedAny) {
        printText("SSS");
    }
}

int countInOddSigns(const ReportFacts& facts)
{
    int count = 0;
    for (int body = 1; body <= kPlanetCount; ++body) {
        // Odd sign numbers add 1 through % 2, and the first cusp's sign is added as well: Sun in
        // sign 1 and Moon in sign 4 contribute 1 + 0.
        count += facts.sign(body) % 2;
    }
    return count + facts.summary.cuspSign.at(1) % 2;
}

void printChildElements(const ReportFacts& facts)
{
    // The count is printed as two digits: 7 gives the key J07.
    printTextF("J%02d", countInOddSigns(facts));
    const ElementCounts counts = countGroups(facts.summary, Grouping::Elements);
    bool balanced = true;
    for (int g = 0; g < 4; ++g) {
        // Only when every element holds two or three bodies.
        balanced = balanced && (counts.all[g] == 2 || counts.all[g] == 3);
    }
    if (balanced) {
        printText("SSS");
    }
    for (int g = 0; g < 4; ++g) {
        // Each element prints at most one of the two keys: a total of 6 or more prints SS, else 5
        // or more, or 4 in the septener, prints S.
        const int total = counts.all[g] + counts.sunHouse[g];
        if (total >= 6) {
            printTextF("SS%d", g + 1);
        } else if (total >= 5 || counts.septener[g] >= 4) {
            printTextF("S%d", g + 1);
        }
    }
    for (int g = 0; g < 4; ++g) {
        if (counts.all[g] == 0 || (counts.all[g] == 1 && counts.personal[g] == 0) ||
            (counts.all[g] == 2 && counts.septener[g] == 0)) {
            printTextF("DS%d", g + 1);
        }
    }
}

void printCrosses(const ReportFacts& facts, Mode mode)
{
    const ElementCounts counts = countGroups(facts.summary, Grouping::Crosses);
    for (int c = 0; c < 3; ++c) {
        // The child's report also treats a cross of exactly four as dominant when its Sun's-house
        // count is 1 and the next cross, (c + 1) % 3, holds three.
        const bool dominant = counts.all[c] >= 5 || (mode == Mode::Child && counts.all[c] == 4 &&
                                                     counts.sunHouse[c] == 1 && counts.all[(c + 1) % 3] == 3);
        if (!dominant) {
            continue;
        }
        // Only the natal report prints headings here; the child's report prints the keys alone.
        if (mode == Mode::Natal) {
            printHeading("Преобладающий крест: %s\n", uiListEntry("KREST2", c).c_str());
        }
        printTextF("K%d", c + 1);
    }
    for (int c = 0; c < 3; ++c) {
        // A single body leaves a cross missing in the natal report when it is outside the septener
        // and has no Sun's-house count; in the child's report it does so when there is no personal
        // planet and no Sun's-house count.
        const bool missing =
            counts.all[c] == 0 ||
            (counts.all[c] == 1 && (mode == Mode::Natal ? counts.septener[c] == 0 && counts.sunHouse[c] == 0
                                                       : counts.personal[c] + counts.sunHouse[c] == 0));
        if (!missing) {
            continue;
        }
        if (mode == Mode::Natal) {
            printHeading("Отсутствующий крест: %s\n", uiListEntry("KREST2", c).c_str());
        }
        printTextF("DK%d", c + 1);
    }
}

void printLevels(const ReportFacts& facts, int threshold)
{
    std::array<int, 3> perLevel{};
    for (int body = 1; body <= kPlanetCount; ++body) {
        // Signs 1..4, 5..8 and 9..12 fall into levels 0, 1 and 2: sign 7 gives (7 - 1) / 4 = 1.
        ++perLevel.at(static_cast<std::size_t>((facts.sign(body) - 1) / 4));
    }
    for (int level = 0; level < 3; ++level) {
        // The natal report passes a threshold of 6 and the child's report a threshold of 5.
        if (perLevel[level] >= threshold) {
            printTextF("L%d", level + 1);
        }
    }
}

// --- energy and motivation ---------------------------------------------------

void printEnergy(const ReportFacts& facts)
{
    static constexpr std::array<const char*, 3> kGroupWords{"все", "личны", "социальны"};
    // The band counts how many of its row's thresholds the value reaches: an all-planet energy of
    // 30 reaches 20 and 28, giving band 2 and the key W0b2.
    static constexpr std::array<std::array<int, 4>, 3> kThresholds{{{20, 28, 31, 36}, {10, 14, 17, 21}, {10, 14, 17, 21}}};
    for (int i = 0; i < 3; ++i) {
        const int value = facts.summary.energy[i];
        int band = 0;
        for (int threshold : kThresholds[i]) {
            band += threshold <= value ? 1 : 0;
        }
        printHeading("Энергетика %sх планет (%d):\n", kGroupWords[i], value);
        printTextF("W%db%d", i, band);
    }
}

std::array<int, kMaxChainBodies + 1> planetSigns(const ReportFacts& facts)
{
    std::array<int, kMaxChainBodies + 1> signs{};
    for (int body = 1; body <= kPlanetCount; ++body) {
        signs[body] = facts.sign(body);
    }
    return signs;
}

void printMotivationChain(const ReportFacts& facts)
{
    const auto signs = planetSigns(facts);
    // Chains are built from the planets' signs with the modern rulers.
    const RulershipChains chains = buildRulershipChains(RulerSelector::Modern, kPlanetCount, signs);
    // Two or more centres print CMM alone, and no centre prints nothing.
    if (chains.centres.size() >= 2) {
        printText("CMM");
        return;
    }
    if (chains.centres.empty()) {
        return;
    }
    // With one centre, the cycle through it decides the keys: one body prints its number (C01 for
    // body 1), two bodies print CC and both numbers, and longer cycles print CCC.
    const std::vector<int> cycle = rulershipCycle(chains.centres.front(), RulerSelector::Modern, signs);
    if (cycle.size() == 1) {
        printHeading("В центре цепочки 1 планета\n");
        printTextF("C%02d", cycle[0]);
    } else if (cycle.size() == 2) {
        printHeading("В центре цепочки 2 планеты\n");
        printText("CC");
        printTextF("C%02d", cycle[0]);
        printTextF("C%02d", cycle[1]);
    } else {
        printText("CCC");
    }
}

// --- the planets around the zodiac -------------------------------------------

void printPlanetPattern(const ReportFacts& facts)
{
    const PlanetPattern pattern = findPlanetPattern(facts.summary.zodiacOrder);
    // With no figure, the section prints nothing at all.
    if (pattern.figure == kNoFigure) {
        return;
    }
    printHeading("Фигура Джонса:\u00A0\n");
    printTextF("F%02d", pattern.figure);
    // Figures numbered from kBucket up also list their handle bodies, each with its house when the
    // chart has houses.
    if (pattern.figure >= kBucket) {
        printHeading("Планета в ручке\n");
        for (int handle : pattern.handles) {
            printTextF("R%02d", handle);
            if (facts.summary.hasHouses()) {
                printHeading("Ручка в %d-м доме\n", facts.house(handle));
                printTextF("Rh%02d", facts.house(handle));
            }
        }
    }
    // Leading and trailing bodies are printed only for figures from kBundle to kLocomotive or from
    // kBucket up; a value of 0 means there is none.
    const bool hasEnds = (pattern.figure >= kBundle && pattern.figure <= kLocomotive) || pattern.figure >= kBucket;
    if (!hasEnds) {
        return;
    }
    if (pattern.leading != 0) {
        printHeading("%sая планета\n", "Начальн");
        printTextF("B%02d", pattern.leading);
    }
    if (pattern.trailing != 0) {
        printHeading("%sая планета\n", "Завершающ");
        printTextF("E%02d", pattern.trailing);
    }
}

void printPlanetBeforeSun(const ReportFacts& facts)
{
    const int body = planetRisingBeforeSun(facts.chart);
    printHeading("Планета, восходящая перед Солнцем - %s\n", bodyName(body).c_str());
    printTextF("VS%02d", body);
}

void printSignStelliums(const ReportFacts& facts)
{
    for (int sign = 1; sign <= kSignCount; ++sign) {
        int planets = 0;
        int septener = 0;
        for (int body = 1; body <= kPlanetCount; ++body) {
            if (facts.sign(body) == sign) {
                ++planets;
                // The septener count takes bodies 1..7 only.
                septener += body <= 7 ? 1 : 0;
            }
        }
        // A sign is a stellium with five planets, or with four of bodies 1..7.
        if (planets >= 5 || septener >= 4) {
            printHeading("   Стеллиум в%s\n", signInPrepositional(sign).c_str());
            printTextF("Tz%02d", sign);
        }
    }
}

void printQuadrants(const ReportFacts& facts)
{
    std::array<int, 4> perQuadrant{};
    for (int body = 1; body <= kPlanetCount; ++body) {
        // Bodies without a house (below 1) are left out of every quadrant.
        if (facts.house(body) >= 1) {
            ++perQuadrant.at(static_cast<std::size_t>((facts.house(body) - 1) / 3));
        }
    }
    static constexpr std::array<const char*, 4> kHemispheres{"Sev", "Zap", "Ug", "Vost"};
    for (int q = 0; q < 4; ++q) {
        // A hemisphere is two neighbouring quadrants, wrapping: q = 3 adds quadrants 4 and 1. The
        // suffix A marks a sum equal to kPlanetCount.
        const int sum = perQuadrant[q] + perQuadrant[(q + 1) % 4];
        if (sum >= 7) {
            printTextF("%s%s", kHemispheres[q], sum == kPlanetCount ? "A" : "");
        }
    }
    for (int q = 0; q < 4; ++q) {
        // Six or more bodies in a quadrant print KV and its number, and an empty quadrant prints
        // DV and its number.
        if (perQuadrant[q] >= 6) {
            printHeading("%s %d-й квадрант\n", "Преобладает", q + 1);
            printTextF("%cV%d", 'K', q + 1);
        } else if (perQuadrant[q] == 0) {
            printHeading("%s %d-й квадрант\n", "Пустой", q + 1);
            printTextF("%cV%d", 'D', q + 1);
        }
    }
}

void printConfigurations(const ReportFacts& facts, Mode mode)
{
    const std::vector<AspectFigure> figures = findAspectFigures(facts.summary.zodiacOrder, facts.aspects);
    // The heading is printed when there are figures, and in the child's report even when there are
    // none; both reports then print A00 for no figures.
    if (!figures.empty() || mode == Mode::Child) {
        printHeading(" Аспектные кофигурации\n");
    }
    if (figures.empty()) {
        printText("A00");
        return;
    }
    std::set<int> printedKeys;
    std::set<int> printedApexes;
    auto printOnce = [&](int number) {
        // insert reports whether the number was new, so each key prints once even when several
        // figures share it.
        if (printedKeys.insert(number).second) {
            printTextF("A%02d", number);
        }
    };
    for (const AspectFigure& figure : figures) {
        // The natal report takes its general number from the size: three planets give 1, four give
        // 2. The child's report uses the figure type; either way only 1 or 2 is printed.
        const int general = mode == Mode::Natal ? static_cast<int>(figure.planets.size()) - 2 : figure.type;
        if (general == 1 || general == 2) {
            printOnce(general);
        }
        if (figure.type >= kGrandCross && figure.type <= kThorsHammer) {
            printOnce(figure.type);
        }
        // Apex headings are printed in the child's report only, once for each body.
        if (mode == Mode::Child && figure.apex != 0 && printedApexes.insert(figure.apex).second) {
            printHeading("Планета на вершине - %s\n", bodyName(figure.apex).c_str());
            printTextF("V%02d", figure.apex);
        }
    }
}

// --- the planet list ---------------------------------------------------------

void printMercuryPhase(const ChartRecord& chart)
{
    const char motion = isRetrograde(chart, kMercury) ? 'r' : 'd';
    // Together with the motion this gives one of the keys rp, rs, dp or ds: p when Mercury's
    // signed difference from the Sun is negative, s otherwise.
    const char side = signedDifference(chart.points[kMercury], chart.points[kSun]) < 0.0 ? 'p' : 's';
    printTextF("%c%c", motion, side);
}

void printAspectLine(const ReportFacts& facts, int lower, int higher)
{
    // The Sun–Moon pair first prints the phase key M1..M6 when the phase is above 0; phases 1 to 3
    // end here without an aspect line, while phase 0 and phases 4 to 6 go on to it.
    if (lower == kSun && higher == kMoon) {
        const int phase = lunarPhaseStep(facts.chart.points[kSun], facts.chart.points[kMoon], facts.aspect(kSun, kMoon));
        if (phase > 0) {
            printTextF("M%d", phase);
        }
        if (phase >= 1 && phase <= 3) {
            return;
        }
    }
    const float cell = facts.aspect(lower, higher);
    if (cell == kNoAspect) {
        return;
    }
    // The stored angle is truncated to an int for the heading and the pair key: 90.0f gives 90.
    const int angle = static_cast<int>(cell);
    printHeading("%s - %s, аспект = %d\n", bodyName(lower).c_str(), bodyName(higher).c_str(), angle);
    printText(makePairKey(lower, higher, angle));
}

// Mercury and Venus gather the aspects of the bodies before them in the
// child's report: a parent reads a child's mind and affections as one block.
bool movesToHigherBlock(int higher, Mode mode)
{
    return mode == Mode::Child && (higher == kMercury || higher == kVenus);
}

void printBodyHouse(const ReportFacts& facts, int body, Mode mode)
{
    const int house = facts.house(body);
    if (house < 1) {
        return;
    }
    // The natal report looks for a text that joins sign and house; when the catalog has one, it
    // prints that text under its own heading in place of the house-only text.
    if (mode == Mode::Natal && countText(formatString("p%02dz%02dh%02d", body, facts.sign(body), house)) > 0) {
        printHeading("При этом %s в %d-м доме\n", bodyName(body).c_str(), house);
        printLookedUpText();
        return;
    }
    printHeading("%s в %d-м доме\n", bodyName(body).c_str(), house);
    printTextF("p%02dh%02d", body, house);
}

// The planet list; returns the number of bodies 1..11 per house (none
// counted without houses).
std::array<int, 13> printPlanetList(const ReportFacts& facts, Mode mode)
{
    std::array<int, 13> perHouse{};
    for (int body = 1; body <= kListedBodies; ++body) {
        printTextF("IP%02d", body);
        printHeading("%s в%s\n", bodyName(body).c_str(), signInPrepositional(facts.sign(body)).c_str());
        printTextF("p%02dz%02d", body, facts.sign(body));
        if (body == kMercury) {
            printMercuryPhase(facts.chart);
        }
        if (facts.summary.hasHouses()) {
            printBodyHouse(facts, body, mode);
            // Slot 0 gathers bodies without a house and is cleared before the return, so only
            // houses 1..12 count.
            ++perHouse.at(static_cast<std::size_t>(facts.house(body)));
        }
        // Together with the test at the partner loop, each pair prints once: in the child's report
        // a pair whose higher body is Mercury or Venus prints here, under the higher body, and is
        // skipped below.
        if (movesToHigherBlock(body, mode)) {
            for (int lower = 1; lower < body; ++lower) {
                printAspectLine(facts, lower, body);
            }
        }
        for (int partner = body + 1; partner <= kPlanetCount; ++partner) {
            if (!movesToHigherBlock(partner, mode)) {
                printAspectLine(facts, body, partner);
            }
        }
    }
    perHouse[0] = 0;
    return perHouse;
}

void printHouseStelliums(const std::array<int, 13>& perHouse, int skippedHouse)
{
    for (int house = 1; house <= 12; ++house) {
        // The natal report passes 0, which matches no house; the child's report skips the house of
        // the Ascendant's ruler.
        if (perHouse[house] >= 3 && house != skippedHouse) {
            printHeading("Стеллиум в %d-м доме\n", house);
            printTextF("Th%02d", house);
        }
    }
}

void printHousesInSigns(const ReportFacts& facts)
{
    // Only the cusps of houses 1 and 4 are printed.
    printTextF("h%02dz%02d", 1, facts.summary.cuspSign.at(1));
    printTextF("h%02dz%02d", 4, facts.summary.cuspSign.at(4));
}

}  // namespace

int lunarPhaseStep(double sunLongitude, double moonLongitude, float sunMoonAspect)
{
    const double d = signedDifference(moonLongitude, sunLongitude);
    constexpr double kExact = 0.0002;
    // An exact conjunction or opposition, within 0.0002 degrees, returns 0, and no M key is
    // printed.
    if (std::fabs(d) < kExact || std::fabs(180.0 - std::fabs(d)) < kExact) {
        return 0;
    }
    // A missing aspect becomes 999, which matches neither 0 nor 90.
    const int angle = sunMoonAspect == kNoAspect ? 999 : static_cast<int>(sunMoonAspect);
    if (angle == 0 && d > 0.0) {
        return 1;
    }
    if (angle == 90) {
        return d >= 0.0 ? 2 : 3;
    }
    // Without a conjunction or square, a Moon from 0 to 15 degrees behind the Sun gives 4, ahead
    // gives 5, and further behind gives 6: d = -10 gives 4 and d = -40 gives 6.
    if (d >= -15.0 && d < 0.0) {
        return 4;
    }
    return d > 0.0 ? 5 : 6;
}

int planetRisingBeforeSun(const ChartRecord& chart)
{
    int best = 0;
    // The start lies above every normalized arc, so the first body is always taken; with <=, a tie
    // goes to the later body.
    double bestArc = 361.0;
    for (int body = kMoon; body <= kPlanetCount; ++body) {
        // The arc runs from the body forward to the Sun: a body at 100 and the Sun at 110 give 10.
        const double arc = normalize360(chart.points[kSun] - chart.points[body]);
        if (arc <= bestArc) {
            best = body;
            bestArc = arc;
        }
    }
    return best;
}

int printHouseRuler(const ChartSummary& summary, int house, const std::string& firstMark,
                    const std::string& secondMark)
{
    const int ruler = houseRuler(summary.cuspSign.at(static_cast<std::size_t>(house)));
    // A ruler of 0, which comes from a cusp sign outside 1..12, gives house 0 rather than an index
    // into the summary.
    const int rulerHouse = ruler >= 1 ? summary.house.at(static_cast<std::size_t>(ruler)) : 0;
    const std::string which = house == 1 ? std::string("Асцендента") : formatString("%d-го дома", house);
    printHeading("Управитель %s (%s) - в %d-м доме\n", which.c_str(), bodyName(ruler).c_str(), rulerHouse);
    // The key holds the house and the ruler's house as two digits each, with the marks after them:
    // house 1, ruler in house 5, and empty marks give u01h05.
    printTextF("u%02d%sh%02d%s", house, firstMark.c_str(), rulerHouse, secondMark.c_str());
    return rulerHouse;
}

void natalReport(const ChartRecord& chart, const NatalReportOptions& options)
{
    // When the catalog cannot be opened, nothing is printed and the report stays as it was opened.
    if (!openCatalogForReport(kNatalCatalog, &chart)) {
        return;
    }
    const ReportFacts facts(chart, options);
    const bool houses = facts.summary.hasHouses();
    if (facts.wants(kSectionIntroduction)) printText("000");
    if (facts.wants(kSectionElements)) printNatalElements(facts);
    if (facts.wants(kSectionCrosses)) printCrosses(facts, Mode::Natal);
    if (facts.wants(kSectionLevels)) printLevels(facts, 6);
    if (facts.wants(kSectionEnergy)) printEnergy(facts);
    if (facts.wants(kSectionMotivationChain)) printMotivationChain(facts);
    if (facts.wants(kSectionPlanetPattern)) printPlanetPattern(facts);
    if (facts.wants(kSectionPlanetsAndAspects)) {
        printPlanetBeforeSun(facts);
        printSignStelliums(facts);
    }
    if (facts.wants(kSectionQuadrants) && houses) printQuadrants(facts);
    if (facts.wants(kSectionConfigurations)) printConfigurations(facts, Mode::Natal);
    if (facts.wants(kSectionPlanetsAndAspects)) {
        const auto perHouse = printPlanetList(facts, Mode::Natal);
        if (houses) printHouseStelliums(perHouse, 0);
    }
    if (facts.wants(kSectionHousesInSigns) && houses) printHousesInSigns(facts);
    closeCatalog();
}

void childReport(const ChartRecord& chart, const NatalReportOptions& options)
{
    if (!openCatalogForReport(kChildCatalog, &chart)) {
        return;
    }
    const ReportFacts facts(chart, options);
    const bool houses = facts.summary.hasHouses();
    if (facts.wants(kSectionIntroduction)) printText("000");
    // Printed whatever the mask holds.
    printText("010");
    if (facts.wants(kSectionElements)) printChildElements(facts);
    if (facts.wants(kSectionCrosses)) printCrosses(facts, Mode::Child);
    if (facts.wants(kSectionLevels)) printLevels(facts, 5);
    if (facts.wants(kSectionPlanetPattern)) printPlanetPattern(facts);
    if (facts.wants(kSectionMotivationChain)) printMotivationChain(facts);
    if (facts.wants(kSectionPlanetsAndAspects)) {
        printPlanetBeforeSun(facts);
        printSignStelliums(facts);
    }
    if (facts.wants(kSectionQuadrants) && houses) printQuadrants(facts);
    if (facts.wants(kSectionConfigurations)) printConfigurations(facts, Mode::Child);
    if (facts.wants(kSectionEnergy)) printEnergy(facts);
    if (facts.wants(kSectionPlanetsAndAspects)) {
        const auto perHouse = printPlanetList(facts, Mode::Child);
        if (houses) {
            // The house holding the Ascendant's ruler is passed on, so it is not printed again as
            // a house stellium.
            const int rulerHouse = printHouseRuler(facts.summary, 1);
            printHouseStelliums(perHouse, rulerHouse);
        }
    }
    if (facts.wants(kSectionHousesInSigns) && houses) printHousesInSigns(facts);
    closeCatalog();
}

}  // namespace kelm
