#pragma once
// kelmcli search: the forecast event searches of the forecast menu.
//
//   kelmcli search TYPE [chart options] --from DATE --to DATE [--step DAYS]
//                  [--kind K] [--points LIST] [--targets LIST]
//                  [--aspects "0 60 90 120 180" | --orb-set] [--point N]
//                  [--longitudes LIST] [--json]
//
// TYPE: mutual, between, natal, ingress, longitudes, stations, loops,
// loop-aspects or returns (the types 0..7 of commands 701..708; stations and
// loops are both type 5). The chart options give the natal chart (the
// current chart of kelm.ini without them); DATE is its local time. LIST is
// point numbers "1,2,3" or ranges "1-10": --points the moving points (1..29;
// ingress and returns too), --targets the second selection (between: 1..29),
// the natal points (natal, loop-aspects: 1..31) or the signs (ingress: 1..12).
// The text is that of the result window; --json gives the events with UT
// Julian days and local date texts.

#include <string>

#include "chart/chart_record.h"
#include "cli/arguments.h"
#include "forecast/forecast_commands.h"

namespace kelm::cli {

int runSearchCommand(Arguments& arguments);

std::string searchAsJson(const ForecastRequest& request, const ChartRecord& natal, const ForecastRun& run);

}  // namespace kelm::cli
