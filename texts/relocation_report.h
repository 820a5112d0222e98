#pragma once
// The relocation report: the birth chart recast for another place (the same
// moment, new houses) and what its new angles and house placements mean, from
// the catalog "geograf".

#include "chart/chart_record.h"
#include "texts/natal_report.h"

namespace kelm {

inline constexpr const char* kRelocationCatalog = "geograf";

// Beyond this latitude (degrees, as stored) the quadrant systems (codes below
// 6) are not built: the report warns (UI text virhous) and uses Porphyry.
inline constexpr double kPolarLatitude = 66.0;

// The house system a relocated chart is computed with: Porphyry for a
// quadrant system beyond the polar latitude, else its own.
int relocationHouseSystem(const ChartRecord& chart);

// Prints the report of the relocated chart (its place already the new one)
// into the open report: the polar check with its warning, the houses computed
// for the place, then the catalog's texts. Only the orb file of the options
// matters; the report has no sections to choose.
void relocationReport(ChartRecord chart, const NatalReportOptions& options);

}  // namespace kelm
