#pragma once
// House cusps, the Vertex and the two lots in twelve house systems, from a
// moment and a place (or a given Midheaven).

#include <array>
#include <span>

#include "astro/constants.h"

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

// What one house calculation starts from.
struct HouseQuery {
    double calcJd = kJ2000;        // UT of the sidereal time and the obliquity
    double eastLongitude = 0.0;    // degrees.minutes notation, east positive
    double northLatitude = 0.0;    // degrees.minutes notation, north positive
    int houseSystem = kPlacidus;   // 1..12; any other code is computed as zodiac houses
    // Longitudes (degrees) that the solar systems (Sun) and the lots start from.
    double sun = 0.0;
    double moon = 0.0;
    double mars = 0.0;
    double saturn = 0.0;
};

// The result of one house calculation, with the angles and the trigonometry
// the chart drawing works with.
struct HousePositions {
    std::array<double, 12> cusps{};  // houses 1..12, degrees 0..360
    double vertex = 0.0;             // degrees
    double lotOfFortune = 0.0;       // degrees
    double secondLot = 0.0;          // the Mars-Saturn lot, degrees
    double ascendant = 0.0;          // degrees; always equal to cusp 1
    double midheaven = 0.0;          // degrees
    // The system computed: an invalid code becomes kZodiacHouses, a quadrant
    // system beyond the polar circles kPorphyry (then polarFallback is set).
    int houseSystem = kZodiacHouses;
    bool polarFallback = false;
    double latitude = 0.0;           // decimal degrees (+-89.9999999999 at the poles)
    double tanLatitude = 0.0;
    double cosObliquity = 0.0;       // of the true obliquity
    double sinObliquity = 0.0;
    double tanObliquity = 0.0;
    double armc = 0.0;               // right ascension of the Midheaven, degrees
};

// Houses of the moment's sidereal time. Quadrant systems (1..5) above 66
// degrees of latitude (as stored, degrees.minutes) fall back to Porphyry.
HousePositions housePositions(const HouseQuery& query);
// The same for a given Midheaven (degrees) instead of the clock; no polar rule.
HousePositions housePositionsFromMidheaven(const HouseQuery& query, double midheavenDeg);

// House 1..12 of the longitude among the cusps (cusps[0] is house 1); with
// forward false the intervals run from each next cusp back to the cusp.
// 0 when no interval holds it (malformed cusps).
int houseOf(double longitude, std::span<const double, 12> cusps, bool forward = true);

// True when the longitude (degrees) lies in houses 1 to 6, below the horizon.
bool isBelowHorizon(double longitude, std::span<const double, 12> cusps);

}  // namespace kelm
