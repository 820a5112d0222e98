#pragma once
// kelmcli forecast: the combined forecast of a chart over a date range.
//
//   kelmcli forecast [chart options] --from DATE --to DATE
//                    [--methods transits,progressions,directions,transit-houses,
//                               progression-houses,moon-signs,eclipses]
//                    [--kinds 3,6,11] [--texts] [--houses] [--json]
//
// Without --methods every method runs. --kinds gives the chart kinds whose
// orb sets the transits, progressions and directions use. --texts adds the
// texts of the catalog gnoz, --houses the house marks. The text is that of
// the report window; --json gives the events with UT Julian days and local
// date texts, the pair kind, and with --texts the catalog key and its text.

#include <string>

#include "chart/chart_record.h"
#include "cli/arguments.h"
#include "forecast/combined_forecast.h"

namespace kelm::cli {

int runForecastCommand(Arguments& arguments);

// The methods of a list of their names; throws UsageError on an unknown one.
std::uint32_t forecastMethodsOfText(const std::string& text);

}  // namespace kelm::cli
