#pragma once
// A chart moved to another place: the same moment, the new place's
// coordinates and time-zone correction, and the houses of that place.

#include <string>

#include "chart/chart_record.h"

namespace kelm {

struct ChartPlace {
    std::string place;          // at most kChartTextLimit characters are kept
    double latitude = 0.0;      // degrees.minutes, north positive
    double longitude = 0.0;     // degrees.minutes, east positive; 0..360 accepted
    double gmtCorrection = 0.0; // days, UT minus local time
};

// The place's name, coordinates and correction for the chart: the UT moment
// stays, the local time follows the new correction, the longitude is kept
// within -180..180. Nothing is computed.
void setChartPlace(ChartRecord& chart, const ChartPlace& place);

// The UT moment and the bodies stay; the local time follows the new
// correction; the longitude is kept within -180..180; the houses are computed
// for the new place.
void relocateChart(ChartRecord& chart, const ChartPlace& place);

}  // namespace kelm
