#pragma once
// kelmcli perfect: the perfecting aspects of a chart's bodies Sun..Pluto
// (the elective mode of a chart window) with the moments they become exact,
// and the sign changes that bound them.
//
//   kelmcli perfect [chart options] [--until-station] [--json]
//
// The chart takes the options of `kelmcli chart`; --until-station sets option
// byte 21 (a body's window also ends at its first station), which otherwise
// comes from "kelm.ini" when the chart does. Moments are printed as the
// chart's local time "DD.MM.YYYY hh:mm:ss"; the JSON carries the UT Julian
// days as well, signs numbered 0 (Aries) .. 11.

#include <string>

#include "chart/chart_record.h"
#include "chart/perfecting.h"
#include "cli/arguments.h"

namespace kelm::cli {

// Runs the command; returns the exit status (1 when the chart or the
// positions at its moment cannot be computed). Bad arguments throw UsageError.
int runPerfectCommand(Arguments& arguments);

std::string perfectingAsText(const ChartRecord& chart, const PerfectingAspects& found);
std::string perfectingAsJson(const ChartRecord& chart, const PerfectingAspects& found);

}  // namespace kelm::cli
