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
    kLastDirectKind = 5,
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
    kConverseSecondaryProgression = 18,
    kConverseMomentProgressedHouses = 23,
    kPlanetArcDirection = 24,
    kFirstReturnKind = 100,
};

// Fills the record for the kind from its moment and place, or from the base
// chart (nullptr: the current chart; the base may be the record itself).
// Kinds:
//   1..5      positions and houses at utJd;
//   6..10     progressions: the base moment plus the elapsed time scaled
//             (a day per tropical year, per sidereal month, per week; a
//             sidereal month per year; a day per mean month), houses from
//             the base Midheaven moved by the progressed Sun's arc;
//   11, 12    the base points moved by 1 or 30 degrees per tropical year;
//   13, 14    the chart's own moment, houses as for progressions;
//   15        the base points measured from this chart's North Node;
//   16        computed as referenceKind, then every body longitude L becomes
//             harmonic x (L modulo 360/harmonic);
//   17        the moment mirrored about the base moment;
//   18..22    the progressions 6..10 mirrored about the base moment;
//   23        the mirrored moment, houses as for progressions;
//   24        the base points moved by the progressed arc of the body chosen
//             by option byte 5 (index + 1; values above 14 mean the Sun);
//   100..108  as kind 1; 104 with the houses from the Midheaven on the
//             place's meridian (its east longitude).
// An invalid moment shows DEp and leaves the positions as they were; a chart
// of kinds 1..5 and 17 then keeps its kind and lunar day too, a chart from a
// base gets both. The lunar day is computed when lunarDay >= 0.
void computeChart(ChartRecord& chart, const ChartRecord* base, int kind);

// Bodies 1..16 (points, latitudes, speeds) at calcJd, and whether they are
// heliocentric; nothing when calcJd is invalid (DEp is shown).
void computeBodies(ChartRecord& chart);

// points[1..29] and the angles = base points moved by the arc (degrees); the
// lots stay; the house system and the heliocentric flag are the base's.
void shiftChart(ChartRecord& chart, const ChartRecord& base, double arcDegrees);

// Moves localJd and utJd by the days and recomputes with the chart's own kind
// against the base (nullptr: the current chart; a harmonic chart from its
// referenceKind again).
void moveChart(ChartRecord& chart, double days, const ChartRecord* base = nullptr);

// Retrograde flag of point n as charts show it: false for cusps and the
// other points from 17 on; with heliocentric positions false for every body
// but the North Node; false for the Sun, the Moon and the slow point; always
// true for the mean nodes; always false for the mean Black Moon; otherwise
// true when the speed is zero or negative.
bool isRetrograde(const ChartRecord& chart, int point);

}  // namespace kelm
