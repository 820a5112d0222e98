#pragma once
// The status line's chart and text: the present moment at the status-line
// place (secondPlace()), shown as its local time and three positions.

#include <string>

#include "astro/present_moment.h"
#include "chart/chart_record.h"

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

}  // namespace kelm
