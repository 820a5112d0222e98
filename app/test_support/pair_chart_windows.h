#pragma once
// The two chart windows of the pair-chart tests: the current chart as "Анна"
// and as "Борис" with every point turned on by the given degrees, opened in
// this order in a frame that is shown.

#include <cmath>

#include "app/frame/main_window.h"
#include "chart/chart_state.h"

namespace kelm::testing {

inline void openAnnaAndBoris(MainWindow& frame, double borisTurn = 0.0)
{
    frame.show();
    ChartRecord anna = currentChart();
    anna.name = "Анна";
    ChartRecord boris = currentChart();
    boris.name = "Борис";
    for (int point = 1; point < kPointCount; ++point) {
        boris.points[point] = std::fmod(boris.points[point] + borisTurn, 360.0);
    }
    frame.openChartWindow(anna, "a.ao", "Анна");
    frame.openChartWindow(boris, "b.ao", "Борис");
}

}  // namespace kelm::testing
