#pragma once
// The natal interpretation report and the child's horoscope: one chart turned
// into a text. The generators compute the facts of the chart, print a short
// heading line for each and the catalog text whose key encodes the fact
// (catalogs "natal" and "deti").

#include <string>

#include "chart/aspects.h"
#include "chart/chart_record.h"
#include "texts/chart_summary.h"

namespace kelm {

// Bits of the section mask ("Состав выдачи" of the interpretation dialog).
enum ReportSection : unsigned {
    kSectionIntroduction = 1U << 0,
    kSectionElements = 1U << 1,
    kSectionCrosses = 1U << 2,
    kSectionLevels = 1U << 3,
    kSectionPlanetPattern = 1U << 4,
    kSectionMotivationChain = 1U << 5,
    kSectionPlanetsAndAspects = 1U << 6,
    kSectionQuadrants = 1U << 7,
    kSectionConfigurations = 1U << 8,
    kSectionEnergy = 1U << 9,
    kSectionHousesInSigns = 1U << 10,
    kSectionResultTable = 1U << 11,
    kSectionDetailedTable = 1U << 12,
};
inline constexpr int kReportSectionCount = 13;
// The sections the natal and child reports print (bits 11 and 12 belong to
// other reports).
inline constexpr unsigned kNatalSections = (1U << 11) - 1;

inline constexpr const char* kNatalCatalog = "natal";
inline constexpr const char* kChildCatalog = "deti";

struct NatalReportOptions {
    unsigned sectionMask = kNatalSections;
    // The orb file of the aspects the report reads (the interpretation slot
    // of the orb assignments); empty: the ORBFILE setting.
    std::string orbFile;
};

// The generators: each opens its catalog for the report (heading key "0"),
// prints the selected sections into the open report and closes the catalog.
// Nothing more is printed when the catalog cannot be opened.
void natalReport(const ChartRecord& chart, const NatalReportOptions& options);
void childReport(const ChartRecord& chart, const NatalReportOptions& options);

// The lunar phase of the chart: 0 at an exact new or full moon, 1 new moon
// (conjunction, the Moon ahead), 2 first quarter, 3 last quarter (squares),
// 4 the balsamic Moon (up to 15 degrees behind the Sun), 5 waxing, 6 waning.
// `sunMoonAspect` is the aspect angle of the pair, kNoAspect when none.
int lunarPhaseStep(double sunLongitude, double moonLongitude, float sunMoonAspect);

// The planet (2..10) that rises just before the Sun: the smallest arc from it
// forward to the Sun; the higher body on a tie.
int planetRisingBeforeSun(const ChartRecord& chart);

// The line of a house ruler and its catalog key: "Управитель Асцендента
// (Марс) - в 5-м доме" and "u01h05" (marks inserted after the house numbers
// as the relocation report needs them). Returns the house that holds the
// ruler (0 when none).
int printHouseRuler(const ChartSummary& summary, int house, const std::string& firstMark = {},
                    const std::string& secondMark = {});

}  // namespace kelm
