#pragma once
// kelmcli chart: computes one chart and prints it as text or JSON.

#include <string>

#include "chart/chart_record.h"
#include "cli/arguments.h"

namespace kelm::cli {

// Runs the command; returns the exit status (0, or 1 when the system itself
// fails). Bad arguments throw UsageError.
int runChartCommand(Arguments& arguments);

// "DD°MM'SS\" Sgn" of a longitude, rounded to the nearest arc-second.
std::string signPositionText(double longitude);

std::string chartAsText(const ChartRecord& chart);
std::string chartAsJson(const ChartRecord& chart);

}  // namespace kelm::cli
