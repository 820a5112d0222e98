#pragma once
// Stations and retrograde loops of one body, for the loop commands and the
// combined forecast. Every moment is a UT Julian day, longitudes are degrees
// of the natal (kind 1) positions.

#include <vector>

#include "forecast/forecast_event.h"

namespace kelm {

// The stations of point 1..16 between start and end (backwards when start >
// end), in time order. The point's speed is sampled a day apart; where it
// changes sign, the day is halved until the moment is known to a hundredth of
// a second. Direction 1 when the point turns retrograde (the speed was >= 0
// before), 0 when it turns direct. Empty for a point that never turns (its
// station capability is not 2).
std::vector<StationRecord> stationList(int point, double start, double end);

// The loops of the stations within [rangeStart, rangeEnd], scanned at `step`
// days: a leading direct station is dropped, and each retrograde station with
// the direct station after it makes one loop once its shadow exit (the moment
// the point passes the retrograde station's longitude again) lies within the
// range. The shadow entry is the last moment before the retrograde station at
// which the point passed the direct station's longitude (the range start when
// it was already inside at the range start). Each crossing is refined within
// its step by sub-steps of 0.5 % of it and a linear interpolation.
std::vector<LoopRecord> loopList(int point, const std::vector<StationRecord>& stations, double rangeStart,
                                 double rangeEnd, double step);

// The stations without a leading direct station.
std::vector<StationRecord> withoutLeadingDirectStation(const std::vector<StationRecord>& stations);

}  // namespace kelm
