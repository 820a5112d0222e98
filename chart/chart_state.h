#pragma once
// The process-wide charts: the current chart that most commands work on, the
// second-place record and the work record of the return search.

#include "chart/chart_record.h"

namespace kelm {

ChartRecord& currentChart();
// Only gmtCorrection, longitude, latitude and place are used.
ChartRecord& secondPlace();
ChartRecord& returnWorkRecord();

// Back to the state of a fresh start.
void resetChartState();

}  // namespace kelm
