#pragma once
// Chart calculation: a record filled from its moment and place, directly or
// from a base chart, with the lunar day of the moment.

#include "chart/chart_record.h"

namespace kelm {

// Chart-kind codes with a computation of their own.
enum ChartKind : int {
    kNatalChart = 1,
    kCurrentMomentChart = 2,
    kTransitChart = 3,
    kSecondaryProgression = 6,
    kProgressionSiderealMonth = 7,
    kProgressionWeek = 8,
    kProgressionMonthPerYear = 9,
    kProgressionMeanMonth = 10,
    kDirectionOneDegree = 11,
    kDirectionThirtyDegrees = 12,
    kCompositeChart = 13,
    kAverageChart = 14,
    kDraconicChart = 15,
    kHarmonicChart = 16,
    kConverseChart = 17,
    kConverseMomentProgressedHouses = 23,
    kPlanetArcDirection = 24,
    kFirstReturnKind = 100,
};

// Fills the record for the kind from its moment and place, or from the base
// chart (nullptr: the current chart). An invalid moment shows DEp and leaves
// the positions as they were.
void computeChart(ChartRecord& chart, const ChartRecord* base, int kind);

// Bodies 1..16 (points, latitudes, speeds) at calcJd.
void computeBodies(ChartRecord& chart);

// points[1..29] = base points moved by the arc (degrees); the lots stay.
void shiftChart(ChartRecord& chart, const ChartRecord& base, double arcDegrees);

// Moves localJd and utJd by the days and recomputes with the chart's own kind
// against the current chart.
void moveChart(ChartRecord& chart, double days);

// Retrograde flag of point n as charts show it (see the rules in chart.cpp).
bool isRetrograde(const ChartRecord& chart, int point);

}  // namespace kelm
