#pragma once
// House cusps, the Vertex and the two lots of a chart in twelve house systems.

#include <span>

#include "chart/chart_record.h"

namespace kelm {

enum HouseSystem : int {
    kRegiomontanus = 1,
    kCampanus = 2,
    kPlacidus = 3,
    kTopocentric = 4,
    kKoch = 5,
    kEqualFromAscendant = 6,
    kSolarHouses = 7,
    kZodiacHouses = 8,
    kSolarZodiacal = 9,
    kPorphyry = 10,
    kEqualFromMidheaven = 11,
    kEqualFromVertex = 12,
};

// The quantities of the last house calculation, for the chart drawing.
struct HouseWorkBlock {
    double ascendant = 0.0;     // degrees; always equal to cusp 1
    double midheaven = 0.0;     // degrees
    double vertex = 0.0;        // degrees
    double latitude = 0.0;      // decimal degrees (+-89.9999999999 at the poles)
    double tanLatitude = 0.0;
    double cosObliquity = 0.0;  // of the true obliquity
    double sinObliquity = 0.0;
    double tanObliquity = 0.0;
    double armc = 0.0;          // right ascension of the Midheaven, degrees
};
const HouseWorkBlock& houseWorkBlock();
// Back to the state before any house calculation (tests).
void resetHouseWorkBlock();

// Fills points[17..31] from calcJd (UT), latitude, longitude, houseSystem and
// the bodies. Quadrant systems (1..5) above 66 degrees of latitude fall back
// to Porphyry for good, with the message virhous; an invalid code becomes 8.
void computeHouses(ChartRecord& chart);
// The same for a given Midheaven (degrees) instead of the clock; no polar rule.
void computeHousesFromMidheaven(ChartRecord& chart, double midheaven);

// House 1..12 of the longitude among the cusps (cusps[0] is house 1); with
// forward false the intervals run from each next cusp back to the cusp.
// 0 when no interval holds it (malformed cusps).
int houseOf(double longitude, std::span<const double, 12> cusps, bool forward = true);

// True when the Sun lies in houses 1 to 6.
bool isNightChart(const ChartRecord& chart);

}  // namespace kelm
