#pragma once
// The Moon's coming events for the status line: its aspects to the other
// bodies and its entries into the signs over the six days from a moment,
// found by the event search. Moments are UT Julian days.

#include <vector>

#include "chart/chart_record.h"

namespace kelm {

struct MoonEvent {
    double utJd = 0.0;
    bool signEntry = false;
    int sign = 0;        // entries: 1..12
    int body = 0;        // aspects: the other body, 1 or 3..10
    double angle = 0.0;  // aspects: 0, 60, 90, 120 or 180
};

// Days searched from the moment.
inline constexpr double kMoonEventDays = 6.0;
// The event file of these searches (not the user's event file).
inline constexpr const char* kMoonEventFileName = "moonline.tmp";

// The Moon's aspects (0, 60, 90, 120, 180) to the Sun and Mercury..Pluto and
// its sign entries within [from, from + 6 days], in time order, the moving
// chart computed at the place of the chart.
std::vector<MoonEvent> moonEventsFrom(const ChartRecord& place, double from);

// The events after `now`, up to and including the first sign entry.
std::vector<MoonEvent> moonEventsAhead(const std::vector<MoonEvent>& events, double now);

}  // namespace kelm
