#pragma once
// Charts made from the one or two charts of a chart window: the composite and
// the average of a pair, the harmonic chart, the thematic charts, the chart
// moved to another place or with the Midheaven on the place's meridian, and
// the chart moved in time until its Ascendant is on a given degree.

#include <optional>

#include "chart/chart_record.h"
#include "chart/relocation.h"

namespace kelm {

// The midpoint of two longitudes on the shorter arc between them (degrees,
// 0..360): 350 and 10 give 0, not 180.
double nearerMidpoint(double a, double b);

// The place halfway between the places of two charts: latitudes and
// longitudes (degrees.minutes) averaged as decimal degrees and written back
// in degrees.minutes; no place name; the first chart's correction.
ChartPlace middlePlace(const ChartRecord& a, const ChartRecord& b);

// The composite (kind 13) and the average (kind 14) of charts A and B at the
// place given, or at their middle place. Both start from A's moment, texts
// and place fields, take the house system of the settings (HouseSet), keep
// A's leading fields as reference and A's kind as referenceKind.
// Composite: every body 1..15 on the nearer midpoint of A's and B's, with the
// mean speed and latitude; the South Node opposite the North Node; the houses
// from the nearer midpoint of the two Midheavens.
// Average: the moment halfway between the two UT moments, computed as a
// moment chart at the place.
ChartRecord compositeChart(const ChartRecord& a, const ChartRecord& b,
                           const std::optional<ChartPlace>& place);
ChartRecord averageChart(const ChartRecord& a, const ChartRecord& b,
                         const std::optional<ChartPlace>& place);

// The harmonic typed in the dialog: 0 (or nothing, or below 0) means 2.
int harmonicNumber(int typed);

// The harmonic chart (kind 16) of a computed chart: every body longitude L
// becomes harmonic x L; the cusps stay those of the source until the chart
// is computed again; without keepHouses the houses are the signs (system 8).
// The source's kind becomes referenceKind, the kind the harmonic chart is
// computed with when it is moved in time.
ChartRecord harmonicChart(const ChartRecord& source, int harmonic, bool keepHouses);

// The three thematic charts of bodies A and B (1..16).
enum ThematicChoice : int {
    kThematicRisingMoment = 0,   // the moment at which A rises (is on the Ascendant)
    kThematicHousesFromBody = 1, // equal houses from A
    kThematicHousesFromArc = 2,  // equal houses from the Ascendant moved by the arc B - A
};
inline constexpr int kThematicChoiceCount = 3;

// The accuracy of the Ascendant searched for (thematic choice 0, set
// Ascendant), degrees; and the most steps either takes.
inline constexpr double kAscendantTolerance = 0.001;
inline constexpr int kMaxAscendantSteps = 20;

// The thematic chart of a computed chart. Choice 0 moves the moment forward
// to the next rising of A (the chart becomes a moment chart, kind 1); choices
// 1 and 2 keep the moment and set equal houses (system 6). False when choice
// 0 did not bring A within kAscendantTolerance of the Ascendant in
// kMaxAscendantSteps steps (the chart then holds the last step).
bool makeThematicChart(ChartRecord& chart, int bodyA, int bodyB, int choice);

// A copy of the chart at another place, the house system of the settings,
// the same UT moment and the place's correction, and the chart as its
// reference: the relocated chart (kind 108) with the houses of the place, and
// the geographic Midheaven chart (kind 104) with the Midheaven on the place's
// east longitude.
ChartRecord relocatedChart(const ChartRecord& chart, const ChartPlace& place);
ChartRecord geographicMidheavenChart(const ChartRecord& chart, const ChartPlace& place);

// The Midheaven of the geographic Midheaven chart at a place: its east
// longitude (degrees.minutes) in decimal degrees, 0..360.
double geographicMidheaven(double longitudeDegreesMinutes);

// The longitude of a degree of a sign: sign index 0 (Aries)..11, degrees,
// minutes and seconds.
double signDegreeLongitude(int signIndex, double degrees, double minutes, double seconds);

// Moves the chart in time until its Ascendant is within kAscendantTolerance of
// the target longitude (degrees), then computes it again with its own kind
// against the base (nullptr: the current chart). The local time follows the
// UT moment. False when kMaxAscendantSteps steps did not get there (the
// chart then holds the last step).
bool setAscendant(ChartRecord& chart, double targetLongitude, const ChartRecord* base);

}  // namespace kelm
