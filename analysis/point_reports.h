#pragma once
// Reports of further points of a chart that the chart itself does not hold:
//
// - asteroids: Ceres, Pallas, Juno, Vesta (the main asteroid file of the
//   ephemeris) and Pholus, each with its general text, its sign and its house
//   from the catalog "aster" (keys "A%02d", "A%02dz%02d", "A%02dh%02d";
//   asteroid numbers 1 Ceres, 2 Pallas, 3 Juno, 4 Vesta, 5 Pholus);
// - the eight transneptunian points of "swkelm.ctl": sign, house and the
//   aspects they make with the ten planets and the two angles;
// - midpoints: of every pair of the ten planets and the two angles, sorted on
//   the 360-degree circle and on the 90-degree dial, with the planets and
//   angles that stand on them.
// The last two use no catalog: their lines are fixed formats.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "chart/chart_record.h"

namespace kelm {

inline constexpr const char* kAsteroidCatalog = "aster";
inline constexpr int kAsteroidCount = 5;
// Library body codes of asteroids 1..5 (index n - 1): Ceres, Pallas, Juno,
// Vesta, Pholus. Their names come from the UI list ASw by body code.
inline constexpr std::array<int, kAsteroidCount> kAsteroidBodyCodes{17, 18, 19, 20, 16};

// Aspects of the transneptunian points, and the arc within which a planet or
// angle stands on a midpoint: degrees.
inline constexpr double kPointAspectOrbDeg = 1.5;
inline constexpr double kMidpointOrbDeg = 1.5;

void asteroidReport(const ChartRecord& chart);
void transneptunianReport(const ChartRecord& chart);
void midpointReport(const ChartRecord& chart);

// The listing of the catalog "aster" (command 821): the positions of the
// asteroids at a UT Julian day, then a line for every key the asteroid report
// looks up (the general text, the twelve signs and the twelve houses of each
// asteroid) with the beginning of its text; each line ends in "@@" and the key,
// so that a double-click edits the entry.
std::optional<std::string> asteroidCatalogListing(double utJd);
// The listing of the transneptunian points (command 822): their positions at a
// UT Julian day and their orbital elements as "swkelm.ctl" holds them; the
// warning "Не открывается файл swkelm.ctl" and no listing when the file
// cannot be read.
std::optional<std::string> transneptunianListing(double utJd);

// A midpoint of two objects: objects 1..10 are the planets, 11 the Ascendant
// and 12 the Midheaven.
struct Midpoint {
    int first = 0;
    int second = 0;
    double longitude = 0.0;     // degrees, on the nearer side of the pair
    std::vector<int> onCircle;  // objects within the orb of it on the 360-degree circle
    std::vector<int> onDial;    // objects within the orb of it on the 90-degree dial
};
inline constexpr int kMidpointObjectCount = 12;
// All 66 midpoints in pair order (1/2, 1/3, ..., 11/12).
std::vector<Midpoint> chartMidpoints(const ChartRecord& chart);
// The midpoint of two longitudes on the shorter arc between them, degrees.
double midpointOf(double a, double b);

}  // namespace kelm
