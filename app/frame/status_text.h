#pragma once
// The status line's chart and text: the present moment at the status-line
// place (secondPlace()), shown as its local time and three positions.

#include <string>
#include <vector>

#include "astro/present_moment.h"
#include "chart/chart_record.h"
#include "forecast/moon_events.h"

namespace kelm {

// The chart record of a UT moment at the status-line place, not yet computed:
// localJd is that moment as the place's local time (localMomentAt),
// utJd = calcJd = localJd + gmtCorrection, name, place, coordinates and
// correction from the place, the house system from the settings (HouseSet),
// kind 1 and lunarDay -1 (no lunar day wanted).
ChartRecord statusLineChartAt(const ChartRecord& place, double utJd);

// statusLineChartAt for the present moment at secondPlace(), computed.
ChartRecord computeStatusLineChart();

// One position of the status line: the point's glyph, the whole degrees
// within the sign, the sign's glyph and the whole arc minutes, "☉15♉30"
// (minutes cut, not rounded, as a position in a sign is read).
std::string statusPositionText(std::string_view pointGlyph, double longitudeDeg);

// The status text: the local time "%02d%c%02d%c%02d " (hours, minutes,
// seconds, separated by ':'), then the Sun, the Moon and the Ascendant, each
// " %s ".
std::string statusText(const ChartRecord& chart);

// The Moon's coming events as the status line shows them after the
// positions: an aspect "  %s%s %s" (aspect glyph, body glyph, time), a sign
// entry "  > %s %s" (sign glyph, time), the time "DD.MM hh:mm" local to the
// place (zone gmtCorrection, days).
std::string moonEventsText(const std::vector<MoonEvent>& ahead, double gmtCorrection);

// The Moon's events of the status line: searched once for six days from the
// present moment and reused until the present passes the last of them.
class MoonEventList {
public:
    // The events after `now` up to the Moon's next sign entry.
    std::vector<MoonEvent> ahead(const ChartRecord& place, double nowUt);
    int searches() const { return searches_; }

private:
    std::vector<MoonEvent> events_;
    int searches_ = 0;
};

}  // namespace kelm
