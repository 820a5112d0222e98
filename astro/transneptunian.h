#pragma once
// The eight transneptunian points: apparent geocentric longitudes of date
// computed from the orbital elements in "swkelm.ctl" of the working directory.
//
// The file holds one line per point, numbers separated by blanks or tabs:
//   slot (1..8)  mean anomaly at the epoch (deg)  semi-major axis (AU)
//   eccentricity  argument of perihelion (deg)  longitude of the ascending
//   node (deg)  inclination (deg)
// The elements are heliocentric, referred to the mean ecliptic and equinox of
// 1900, epoch JD 2415020.0 (Ephemeris Time). A line whose first number is not
// 1..8 is ignored, so a line beginning with '#' or '*' (read as 0) is a
// comment; missing trailing numbers read as 0; a text that is not a number
// reads as 0. When two lines name the same slot the later one holds.

#include <array>
#include <optional>
#include <string_view>

namespace kelm {

inline constexpr const char* kTransneptunianFile = "swkelm.ctl";
inline constexpr int kTransneptunianCount = 8;
inline constexpr double kTransneptunianEpochJd = 2415020.0;  // ET; also the equinox

struct OrbitalElements {
    double meanAnomalyDeg = 0.0;          // at the epoch
    double semiMajorAxisAu = 0.0;
    double eccentricity = 0.0;
    double perihelionArgumentDeg = 0.0;   // from the ascending node
    double ascendingNodeDeg = 0.0;
    double inclinationDeg = 0.0;
};

// Slot n (1..8) at index n - 1; empty where the text has no usable line. A
// line is unusable when its orbit is not an ellipse the points can follow: a
// semi-major axis that is not positive, an eccentricity outside [0, 1), or a
// number that is not finite.
using TransneptunianElements = std::array<std::optional<OrbitalElements>, kTransneptunianCount>;
TransneptunianElements parseTransneptunianElements(std::string_view text);

// Eccentric anomaly (radians, -pi..pi) for a mean anomaly (radians, any
// value) and an eccentricity 0 <= e < 1; accurate up to e close to 1.
double solveKepler(double meanAnomalyRad, double eccentricity);

// Longitudes in degrees of slots 1..8 (array index slot - 1) at a UT Julian
// day; slots without a line in the file, and all of them when the file cannot
// be opened, are 0.
std::array<double, 8> transneptunianLongitudes(double utJd);

}  // namespace kelm
