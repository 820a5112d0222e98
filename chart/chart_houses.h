#pragma once
// The houses of a chart record: its cusps, Vertex and lots from its moment,
// place, house system and bodies.

#include "chart/chart_record.h"

namespace kelm {

// Fills points[17..31], the Ascendant and the Midheaven from calcJd (UT),
// latitude, longitude, houseSystem and the bodies. Quadrant systems (1..5) above 66 degrees of latitude fall back
// to Porphyry for good, with the message virhous; an invalid code becomes 8.
void computeHouses(ChartRecord& chart);
// The same for a given Midheaven (degrees) instead of the clock; no polar rule.
void computeHousesFromMidheaven(ChartRecord& chart, double midheaven);

// True when the Sun lies in houses 1 to 6.
bool isNightChart(const ChartRecord& chart);

}  // namespace kelm
