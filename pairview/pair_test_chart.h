#pragma once
// A chart for the viewer's tests: named "Пара", in Moscow (55.45 N 37.37 E),
// at the local moment, every point at point * 37 degrees plus the shift.

#include <cmath>

#include "chart/chart_record.h"

namespace kelm::testing {

inline ChartRecord pairTestChart(double localJd, double shift)
{
    ChartRecord c;
    c.name = "Пара";
    c.place = "Москва";
    c.localJd = localJd;
    c.latitude = 55.45;
    c.longitude = 37.37;
    for (int point = 1; point < kPointCount; ++point) {
        c.points[point] = std::fmod(point * 37.0 + shift, 360.0);
    }
    return c;
}

}  // namespace kelm::testing
