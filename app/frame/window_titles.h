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

// The titles of the windows of charts made from others; number is the
// window's place in the running count of chart windows.
// "Карта %d:%s" with "Композит" or "Средняя".
std::string pairChartWindowTitle(int number, bool composite);
// "Карта %d: Гармоника %d".
std::string harmonicWindowTitle(int number, int harmonic);
// "Тематическая карта: %s" with the name of body A (UI list PLAN), and
// " - %s" with the name of body B when there is one.
std::string thematicWindowTitle(int bodyA, int bodyB = 0);
// The return kinds and the charts of kinds 104 and 108: their item of the UI
// list TSL (kind - 100).
std::string returnKindWindowTitle(int kind);

// The frame's caption: the product name, a blank and the version.
std::string frameCaption();

}  // namespace kelm
