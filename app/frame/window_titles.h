#pragma once
// Window titles of the shell. Widths and limits count characters, so that a
// Cyrillic name is padded and cut like a Latin one.

#include <string>
#include <string_view>

#include "chart/chart_record.h"

namespace kelm {

// "%-10.10s (%-.20s)": the chart's name cut or padded to 10 characters, then
// the kind's name cut to 20 characters in parentheses.
std::string formatChartWindowTitle(std::string_view name, std::string_view kindName);

// The title of a chart window for the chart: its name and the name of its
// kind from the UI list MetChet.
std::string chartWindowTitle(const ChartRecord& chart);

// The frame's caption: the product name, a blank and the version.
std::string frameCaption();

}  // namespace kelm
