/*
 * Builds the partnership report from two charts by printing catalog texts chosen by keys derived
 * from both charts. runSynastry opens the report and prints each chart's data line. synastryReport
 * then opens the catalog and prints the sections the mask asks for, and it computes the aspect
 * matrix once: the relations section and compareCharts both read that matrix. compareCharts turns
 * the two chart summaries and the matrix into figures, and printCompatibility turns those figures
 * into keys. The sex filter is set to whichever chart's texts are being printed and is reset at
 * the end. The dialog's chosen mask lives in a function-local static.
 */
#include "texts/synastry_report.h"

#include <array>
#include <vector>

#include "astro/bodies.h"
#include "astro/calendar.h"
#include "astro/houses.h"
#include "config/options.h"
#include "config/ui_texts.h"
#include "platform/text_format.h"
#include "texts/catalog.h"
#include "texts/chart_summary.h"
#include "texts/interpretation_tables.h"
#include "texts/natal_report.h"
#include "texts/report_text.h"
#include "texts/report_writer.h"

namespace kelm {
namespace {

constexpr int kPartnershipHouse = 7;
constexpr int kBodyObjects = kBodyCount;        // bodies 1..16
constexpr int kLastCuspObject = kFirstCusp + 11;
constexpr int kListedBodies = 11;               // expectations: Sun .. North Node

// The chart's sex field is passed shifted up by one; synastryReport resets the filter to
// kSexFilterNoChart when it finishes.
void setSexFilterOf(const ChartRecord& chart) { setSexFilter(chart.sex + 1); }

// What a chart says about partnership: the Descendant's sign through the
// Ascendant, the planets in the 7th house, the planets in their signs and the
// ruler of the 7th house. Keys of the partner's chart carry the mark "x".
void printExpectations(const ChartRecord& chart, bool withHouses, const char* mark)
{
    // Set per chart, so the partner's expectations are filtered by the partner's sex, not by
    // yours.
    setSexFilterOf(chart);
    const ChartSummary summary = summarizeChart(chart);
    // House-based texts need both the section bit and houses in the chart itself; without them
    // only the sign texts below are printed.
    const bool houses = withHouses && summary.hasHouses();
    if (houses) {
        // The key is the Ascendant's sign in two digits plus the mark, e.g. sign 7 in the
        // partner's chart gives "Az07x".
        printTextF("Az%02d%s", summary.cuspSign.at(1), mark);
        int inSeventh = 0;
        for (int body = 1; body <= kPlanetCount; ++body) {
            if (summary.house.at(static_cast<std::size_t>(body)) == kPartnershipHouse) {
                printHeading(" %s в 7-м доме\n", objectName(body).c_str());
                printTextF("H07p%02d%s", body, mark);
                ++inSeventh;
            }
        }
        // The extra key "007" only appears when three or more planets sit in the 7th house.
        if (inSeventh > 2) {
            printTextF("007%s", mark);
        }
    }
    for (int body = 1; body <= kListedBodies; ++body) {
        const int sign = summary.sign.at(static_cast<std::size_t>(body));
        // The heading is printed only when the catalog has text for the key, e.g. your body 2 in
        // sign 4 gives "p02z04".
        if (countText(formatString("p%02dz%02d%s", body, sign, mark)) > 0) {
            printHeading(" %s в%s\n", objectName(body).c_str(), signInPrepositional(sign).c_str());
            printLookedUpText();
        }
    }
    if (houses) {
        printHouseRuler(summary, kPartnershipHouse, "", mark);
    }
}

int lastObject(const ChartRecord& chart, bool withCusps)
{
    // Cusps extend the range up to kFirstCusp + 11, but only when asked for and the chart does not
    // use kZodiacHouses; otherwise only the bodies are scanned.
    return withCusps && chart.houseSystem != kZodiacHouses ? kLastCuspObject : kBodyObjects;
}

// The aspects between the charts, among the bodies that take part in aspects
// (MaskA and MaskP) and the cusps; returns which of your objects were
// aspected.
std::array<bool, kAspectObjectCount + 1> printAspects(const ChartRecord& yours, const ChartRecord& partner,
                                                       const AspectMatrix& aspects, unsigned sections)
{
    // Indexed by your object number, so element 0 stays unused.
    std::array<bool, kAspectObjectCount + 1> aspected{};
    const int yourLast = lastObject(yours, (sections & kSynastryYourHouses) != 0);
    const int partnerLast = lastObject(partner, (sections & kSynastryPartnerHouses) != 0);
    // y walks your objects and q walks the partner's; the matrix is read as at(q, y), with the
    // partner's object first.
    for (int y = 1; y <= yourLast; ++y) {
        for (int q = 1; q <= partnerLast; ++q) {
            // Objects left out by the masks are skipped whichever chart they belong to.
            if (!takesPartInAspects(y) || !takesPartInAspects(q)) {
                continue;
            }
            const float cell = aspects.at(q, y);
            if (cell == kNoAspect) {
                continue;
            }
            // The object is marked even when the catalog has no text for this pair, so
            // printUnaspected will not list it.
            aspected.at(static_cast<std::size_t>(y)) = true;
            // The cell holds the aspect's angle, and the key and the word use it truncated to an
            // integer.
            const int angle = static_cast<int>(cell);
            if (countText(makePairKey(y, q, angle)) > 0) {
                printHeading(" %s в %s с %s\n", objectName(y).c_str(), aspectWord(angle).c_str(),
                             objectNameWith(q).c_str());
                printLookedUpText();
            }
        }
    }
    return aspected;
}

void printPartnerInYourHouses(const ChartRecord& yours, const ChartRecord& partner)
{
    for (int body = 1; body <= kBodyObjects; ++body) {
        // The partner's body is placed among your cusps; the caller only does this when your chart
        // has a real house system.
        const int house = houseOf(partner.points.at(static_cast<std::size_t>(body)), yours.cusps());
        // For example, the partner's body 4 falling in your 5th house gives the key "h05p04".
        if (countText(formatString("h%02dp%02d", house, body)) > 0) {
            printHeading("%s партнера в Вашем %d-м доме:\n", objectName(body).c_str(), house);
            printLookedUpText();
        }
    }
}

// Bodies left out of the aspects by the masks are not "unaspected": nobody
// looked at them.
void printUnaspected(const std::array<bool, kAspectObjectCount + 1>& aspected)
{
    bool first = true;
    for (int body = 1; body <= kBodyObjects; ++body) {
        if (aspected.at(static_cast<std::size_t>(body)) || !takesPartInAspects(body)) {
            continue;
        }
        if (countText(formatString("Np%02d", body)) == 0) {
            continue;
        }
        // The NAP header comes once, before the first body that actually has text; if no body has
        // text, no header is printed.
        if (first) {
            printReportText(uiText("NAP") + "\n");
            first = false;
        }
        printReport("  %s:\n", objectName(body).c_str());
        printLookedUpText();
    }
}

// --- the compatibility block -------------------------------------------------

int strongestPlanet(const ChartSummary& summary)
{
    // It starts from the Sun, and the strict comparison keeps the lower body number on ties.
    int best = 1;
    for (int body = 2; body <= kPlanetCount; ++body) {
        if (planetEnergy(summary.sign.at(static_cast<std::size_t>(body)), body) >
            planetEnergy(summary.sign.at(static_cast<std::size_t>(best)), best)) {
            best = body;
        }
    }
    return best;
}

int activity(const ChartSummary& summary)
{
    // Odd sign numbers are counted: the Ascendant's sign plus each planet's sign. Six odd planets
    // with an odd Ascendant give 7, which falls in band 3.
    int odd = summary.cuspSign.at(1) % 2;
    for (int body = 1; body <= kPlanetCount; ++body) {
        odd += summary.sign.at(static_cast<std::size_t>(body)) % 2;
    }
    return odd <= 4 ? 1 : odd <= 6 ? 2 : 3;
}

// Fire with air and earth with water: groups of the same parity.
bool friendlyElements(int firstSign, int secondSign)
{
    // Two signs also match when they are in the same element, since that element has the same
    // parity as itself.
    return groupOf(firstSign, Grouping::Elements) % 2 == groupOf(secondSign, Grouping::Elements) % 2;
}

int dominantGroup(const ChartSummary& summary, Grouping grouping)
{
    const ElementCounts counts = countGroups(summary, grouping);
    // The counts are zero-based; four element groups or three crosses. The result is returned
    // one-based.
    const int groups = grouping == Grouping::Elements ? 4 : 3;
    int best = 0;
    for (int g = 1; g < groups; ++g) {
        // Ties go to the group with more personal planets; after that the earlier group stays.
        if (counts.all[g] > counts.all[best] ||
            (counts.all[g] == counts.all[best] && counts.personal[g] > counts.personal[best])) {
            best = g;
        }
    }
    return best + 1;
}

// Bodies 1..2 weigh 3, 3..5 weigh 2 and the rest weigh 1, so a Sun–Venus aspect weighs 3 × 2 = 6.
int contactWeight(int body) { return body <= 2 ? 3 : body <= 5 ? 2 : 1; }

bool isHarshBody(int body) { return body == 5 || body == 7 || body == 8 || body == 10; }

int sumBand(int sum) { return sum < 10 ? 0 : sum < 25 ? 1 : sum < 45 ? 2 : 3; }

int attractionBand(int contacts) { return contacts == 0 ? 0 : contacts <= 2 ? 1 : 2; }

// Aspects from the Venus and Mars of one chart to the lights, Venus and Mars
// of the other; `fromYours` picks the direction.
int attractionContacts(const AspectMatrix& aspects, bool fromYours)
{
    // The body numbers of Venus and Mars, then of the lights, Venus and Mars.
    constexpr std::array<int, 2> kLovers{4, 5};
    constexpr std::array<int, 4> kPersonal{1, 2, 4, 5};
    int contacts = 0;
    for (int lover : kLovers) {
        for (int other : kPersonal) {
            // Your object is the second index, matching at(q, y), so fromYours puts your Venus or
            // Mars there. At most eight contacts are possible; three give band 2.
            const float cell = fromYours ? aspects.at(other, lover) : aspects.at(lover, other);
            contacts += cell != kNoAspect ? 1 : 0;
        }
    }
    return contacts;
}

void printCompatibility(const Compatibility& c)
{
    printReport(" Ваша выделенная планета - %s, а у партнера - %s\n", objectName(c.yourPlanet).c_str(),
                objectName(c.partnerPlanet).c_str());
    printTextF("M%02dY%02d", c.yourPlanet, c.partnerPlanet);
    printTextF("MJ%dYJ%d", c.yourActivity, c.partnerActivity);
    printTextF("E%d", c.elementAccord);
    const int d = c.energyDifference;
    // A difference of 8 or more gives EL++, 0..7 gives EL+, -1..-7 gives EL-, and -8 or less gives
    // EL--.
    printText(d >= 8 ? "EL++" : d >= 0 ? "EL+" : d > -8 ? "EL-" : "EL--");
    printTextF("S%dS%d", c.yourElement, c.partnerElement);
    printTextF("s%ds%d", c.yourCross, c.partnerCross);
    printReport(" Оценка совместимости: %+d (гармоничные связи %d, напряжённые %d)\n", c.harmony - c.tension,
                c.harmony, c.tension);
    printTextF("a%da%d", sumBand(c.harmony), sumBand(c.tension));
    // "mmm" takes the place of the key "m0m0".
    if (c.yourAttraction == 0 && c.partnerAttraction == 0) {
        printText("mmm");
    } else {
        printTextF("m%dm%d", c.yourAttraction, c.partnerAttraction);
    }
}

std::optional<unsigned>& synastryChoice()
{
    // This lives for the whole process and stays empty until setChosenSynastryMask stores a value.
    static std::optional<unsigned> mask;
    return mask;
}

}  // namespace

Compatibility compareCharts(const ChartRecord& yours, const ChartRecord& partner, const AspectMatrix& aspects)
{
    const ChartSummary mine = summarizeChart(yours);
    const ChartSummary theirs = summarizeChart(partner);
    Compatibility c;
    c.yourPlanet = strongestPlanet(mine);
    c.partnerPlanet = strongestPlanet(theirs);
    c.yourActivity = activity(mine);
    c.partnerActivity = activity(theirs);
    c.elementAccord = (friendlyElements(mine.sign[kSun], theirs.sign[kSun]) ? 1 : 0) +
                      (friendlyElements(mine.sign[kMoon], theirs.sign[kMoon]) ? 1 : 0);
    // The Ascendant pair only counts when both charts have houses, which keeps the figure at 0..3.
    if (mine.hasHouses() && theirs.hasHouses() && friendlyElements(mine.cuspSign[1], theirs.cuspSign[1])) {
        ++c.elementAccord;
    }
    c.energyDifference = static_cast<int>(mine.energy[0]) - static_cast<int>(theirs.energy[0]);
    c.yourElement = dominantGroup(mine, Grouping::Elements);
    c.partnerElement = dominantGroup(theirs, Grouping::Elements);
    c.yourCross = dominantGroup(mine, Grouping::Crosses);
    c.partnerCross = dominantGroup(theirs, Grouping::Crosses);
    // Only planets 1..kPlanetCount take part here; cusps never add to harmony or tension.
    for (int y = 1; y <= kPlanetCount; ++y) {
        for (int q = 1; q <= kPlanetCount; ++q) {
            const float cell = aspects.at(q, y);
            if (cell == kNoAspect) {
                continue;
            }
            const int angle = static_cast<int>(cell);
            const int weight = contactWeight(y) * contactWeight(q);
            const bool harmonious =
                angle == 60 || angle == 120 || (angle == 0 && !isHarshBody(y) && !isHarshBody(q));
            const bool tense = angle == 90 || angle == 180 || (angle == 0 && !harmonious);
            c.harmony += harmonious ? weight : 0;
            c.tension += tense ? weight : 0;
        }
    }
    c.yourAttraction = attractionBand(attractionContacts(aspects, true));
    c.partnerAttraction = attractionBand(attractionContacts(aspects, false));
    return c;
}

void synastryReport(const ChartRecord& yours, const ChartRecord& partner, const SynastryOptions& options)
{
    // If the catalog cannot be opened, nothing of the report body is printed.
    if (!openCatalogForReport(kSynastryCatalog, &yours)) {
        return;
    }
    const unsigned sections = options.sectionMask;
    if ((sections & kSynastryIntroduction) != 0) {
        printText("000");
    }
    if ((sections & kSynastryYourExpectations) != 0) {
        printText("010");
        printExpectations(yours, (sections & kSynastryYourHouses) != 0, "");
    }
    if ((sections & kSynastryPartnerExpectations) != 0) {
        printText("011");
        printExpectations(partner, (sections & kSynastryPartnerHouses) != 0, "x");
    }
    // The filter goes back to your chart after the partner's expectations may have switched it.
    setSexFilterOf(yours);
    AspectMatrix aspects;
    // The matrix is computed even when the relations section is off, because the compatibility
    // block needs it.
    computeAspects(yours, partner, true, aspects, options.orbFile);
    if ((sections & kSynastryRelations) != 0) {
        printText("012");
        const auto aspected = printAspects(yours, partner, aspects, sections);
        // The partner's planets are placed in your houses only when your houses are requested and
        // your chart uses a real house system.
        if ((sections & kSynastryYourHouses) != 0 && yours.houseSystem != kZodiacHouses) {
            printPartnerInYourHouses(yours, partner);
        }
        printUnaspected(aspected);
    }
    // The compatibility block is printed whatever the mask says.
    printCompatibility(compareCharts(yours, partner, aspects));
    setSexFilter(kSexFilterNoChart);
    closeCatalog();
}

std::optional<std::string> runSynastry(const ChartRecord& yours, const ChartRecord& partner,
                                       const SynastryOptions& options)
{
    // The same title is used for the report file and for the text window.
    const std::string title = uiText("PartS");
    std::string fileName;
    // If the report cannot be opened, nothing is printed and no file name is returned.
    if (!openReport(fileName, title)) {
        return std::nullopt;
    }
    printReport(" Ваши данные:     %s %s\n", yours.name.c_str(), formatDateTime(yours.localJd).c_str());
    printReport(" Данные партнера: %s %s\n", partner.name.c_str(), formatDateTime(partner.localJd).c_str());
    synastryReport(yours, partner, options);
    ReportWindow window;
    window.fileName = fileName;
    window.title = title;
    window.tag = "PARTN";
    // The window carries your chart, not the partner's.
    window.chart = yours;
    // The result of closeReport is returned as the command's result.
    return closeReport(window);
}

std::optional<unsigned> chosenSynastryMask() { return synastryChoice(); }
void setChosenSynastryMask(unsigned mask) { synastryChoice() = mask; }
void resetSynastryState() { synastryChoice().reset(); }

}  // namespace kelm
