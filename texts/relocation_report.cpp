/*
 * Builds the relocation report. The chart gets a house system fit for its latitude, houses for its
 * stored place, a summary and a self-aspect matrix, and the report then prints catalog texts under
 * fixed headings. relocationReport sets that order, and each helper prints one block from the
 * summary's house and sign tables or from the matrix.
 */
#include "texts/relocation_report.h"

#include <array>
#include <cmath>

#include "astro/bodies.h"
#include "astro/houses.h"
#include "chart/aspects.h"
#include "chart/chart_houses.h"
#include "config/ui_texts.h"
#include "texts/catalog.h"
#include "texts/chart_summary.h"
#include "texts/planet_pattern.h"
#include "texts/report_text.h"
#include "texts/report_writer.h"

namespace kelm {
namespace {

constexpr int kFirstNonQuadrantSystem = 6;
constexpr int kCuspObjectBase = kFirstCusp - 1;  // the cusp of house n is object 16 + n
constexpr int kBodiesWithCuspAspects = 11;       // Sun .. North Node

void printNewAngle(const ChartSummary& summary, int house)
{
    // The key is h, the house, z, then the sign: the Midheaven in sign 3 asks for h10z03.
    const int sign = summary.cuspSign.at(static_cast<std::size_t>(house));
    printHeading("Новый %s в%s\n", objectName(kCuspObjectBase + house).c_str(), signInPrepositional(sign).c_str());
    printTextF("h%02dz%02d", house, sign);
}

// Only the contacts the catalog has something to say about are shown, heading
// and all: a relocated chart has many minor cusp aspects.
void printCuspAspects(const AspectMatrix& aspects)
{
    for (int body = 1; body <= kBodiesWithCuspAspects; ++body) {
        for (int house = 1; house <= 12; ++house) {
            const float cell = aspects.at(body, kCuspObjectBase + house);
            if (cell == kNoAspect) {
                continue;
            }
            // The cell's angle, cut to an integer, goes into the key: Jupiter conjunct the
            // Midheaven asks for p06h10a000.
            const int angle = static_cast<int>(cell);
            if (countText(makePairKey(body, kCuspObjectBase + house, angle)) == 0) {
                continue;
            }
            printHeading("%s - %s: в %s\n", objectName(body).c_str(), objectName(kCuspObjectBase + house).c_str(),
                         aspectWord(angle).c_str());
            printLookedUpText();
        }
    }
}

// A handle planet stands for the whole chart: its house counts as a stellium
// even when it is alone there.
void printStelliums(const ChartSummary& summary)
{
    // Indexed by house 1..12; slot 0 stays unused.
    std::array<int, 13> perHouse{};
    for (int body = 1; body <= kPlanetCount; ++body) {
        ++perHouse.at(summary.house.at(static_cast<std::size_t>(body)));
    }
    const PlanetPattern pattern = findPlanetPattern(summary.zodiacOrder);
    if (pattern.figure >= kBucket) {
        for (int handle : pattern.handles) {
            // Overwriting with 3 is enough, since the test below asks only for at least three.
            perHouse.at(summary.house.at(static_cast<std::size_t>(handle))) = 3;
        }
    }
    for (int house = 1; house <= 12; ++house) {
        if (perHouse.at(static_cast<std::size_t>(house)) >= 3) {
            printHeading("Стеллиум в %d-м доме\n", house);
            printTextF("Th%02d", house);
        }
    }
}

}  // namespace

int relocationHouseSystem(const ChartRecord& chart)
{
    // Strictly beyond the limit, in either hemisphere: 66.00 keeps its system, while 66.01 and
    // -70.00 do not. Codes 6 and up always pass through.
    const bool polar = std::fabs(chart.latitude) > kPolarLatitude;
    return polar && chart.houseSystem < kFirstNonQuadrantSystem ? static_cast<int>(kPorphyry) : chart.houseSystem;
}

void relocationReport(ChartRecord chart, const NatalReportOptions& options)
{
    const int houseSystem = relocationHouseSystem(chart);
    if (houseSystem != chart.houseSystem) {
        uiWarning("virhous");
        // The chart is taken by value, so the caller's house system is untouched.
        chart.houseSystem = static_cast<std::int16_t>(houseSystem);
    }
    // This runs after the system is settled, so a polar place gets Porphyry cusps.
    computeHouses(chart);
    // Without the catalog, nothing is printed and closeCatalog is not reached.
    if (!openCatalogForReport(kRelocationCatalog, &chart)) {
        return;
    }
    const ChartSummary summary = summarizeChart(chart);
    printText("000");
    AspectMatrix aspects;
    // The chart is aspected against itself; the body-to-cusp cells are what printCuspAspects
    // reads.
    computeAspects(chart, chart, false, aspects, options.orbFile);
    printReport(" Карта переезда в %s (LAT=%.2f, LONG=%.2f):\n\n", chart.place.c_str(), chart.latitude,
                chart.longitude);
    printNewAngle(summary, 1);
    printNewAngle(summary, 10);
    printHouseRuler(summary, 1);
    printHeading("%s в %d-м доме\n", objectName(kSun).c_str(), summary.house.at(kSun));
    // The key is p01 and the Sun's house: house 4 asks for p01h04.
    printTextF("p01h%02d", summary.house.at(kSun));
    printCuspAspects(aspects);
    printStelliums(summary);
    closeCatalog();
}

}  // namespace kelm
