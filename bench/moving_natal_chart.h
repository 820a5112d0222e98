#pragma once
// The natal chart the benchmarks move through time: Moscow, 16.05.1945 03:00 UT,
// stepped by an irregular fraction of a day so no cached position is reused.

#include "chart/chart.h"

namespace kelm::bench {

constexpr double kBirthUtJd = 2431591.625;  // 16.05.1945 03:00 UT
constexpr double kStepDays = 0.37;            // moves the moment so no cache is reused
constexpr int kMoments = 4096;

inline ChartRecord natalChart(double utJd)
{
    ChartRecord chart;
    chart.localJd = utJd + 0.125;
    chart.gmtCorrection = -0.125;
    chart.utJd = chart.calcJd = utJd;
    chart.latitude = 55.45;
    chart.longitude = 37.37;
    chart.houseSystem = 3;
    chart.lunarDay = -1;
    return chart;
}

}  // namespace kelm::bench
