#pragma once
// Process-wide state of the shell that the windows share.

#include "chart/chart_record.h"
#include "platform/product.h"

namespace kelm {

// The entry chart: the last chart entered or fetched, which the chart entry
// dialog and the database commands fill and build from. At start-up it is a
// copy of the current chart.
ChartRecord& entryChart();

// The unit of text line heights of the windows: the screen height in pixels
// divided by 42 (integer division); 0 until start-up sets it.
int lineUnit();
void setLineUnit(int screenHeightPixels);

// The running count of the chart windows opened so far; each new chart
// window counts itself.
int chartWindowsOpened();
void countChartWindow();

// Back to the state of a fresh start.
void resetShellState();

}  // namespace kelm
