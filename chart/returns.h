#pragma once
// Return charts: the moment at which the Sun, the Moon or the Moon-Sun phase
// reaches a target again.

#include "chart/chart_record.h"

namespace kelm {

enum class ReturnQuantity {
    Sun,    // the Sun's longitude
    Moon,   // the Moon's longitude
    Phase,  // normalize360(Moon - Sun)
};

// Return kinds (chartKind).
enum ReturnKind : int {
    kSolarReturn = 100,
    kMonthlySolarReturn = 101,
    kLunarReturn = 102,
    kSunToPointReturn = 103,
    kGeographicMidheavenChart = 104,
    kFullMoonPhaseChart = 105,
    kNewMoonPhaseChart = 106,
    kPhaseReturn = 107,
    kRelocatedChart = 108,
};

// The work record's returnTarget and calcJd (start of the search) are set;
// finds the first moment from there on where the quantity reaches the target,
// sets utJd, calcJd and localJd and computes the bodies and houses.
void findReturn(ChartRecord& work, ReturnQuantity quantity);

// Starting moments of the return searches, each from a natal chart; the
// returned work record has the place and texts of the natal chart, the
// target, the start, the kind and the natal chart as reference. The search
// itself is findReturn.
ChartRecord prepareSolarReturn(const ChartRecord& natal, int year);
ChartRecord prepareMonthlySolarReturn(const ChartRecord& natal, int year, int month);
ChartRecord prepareLunarReturn(const ChartRecord& natal, double startJd);
// point in the degrees.minutes notation; date gives day and year of the start.
ChartRecord prepareSunToPoint(const ChartRecord& natal, double point, double dateJd);
// kind: 105 (phase 180), 106 (phase 0) or 107 (the natal Moon-Sun phase).
ChartRecord preparePhaseChart(const ChartRecord& natal, int kind, double startJd);

// The next (forward) or previous return of a return chart, in place.
void stepReturn(ChartRecord& chart, bool forward);

}  // namespace kelm
