#pragma once
// The body list: one numbering for the chart points, masks, orb tables,
// aspect matrices and text keys.

namespace kelm {

enum Body : int {
    kSun = 1,
    kMoon = 2,
    kMercury = 3,
    kVenus = 4,
    kMars = 5,
    kJupiter = 6,
    kSaturn = 7,
    kUranus = 8,
    kNeptune = 9,
    kPluto = 10,
    kNorthNode = 11,
    kSevenYearPoint = 12,
    kChiron = 13,
    kSlowPoint = 14,        // the slow fictitious point
    kBlackMoon = 15,        // lunar apogee
    kSouthNode = 16,
};

inline constexpr int kBodyCount = 16;
inline constexpr int kFirstCusp = 17;   // points[17..28] are the cusps of houses 1..12
inline constexpr int kVertexPoint = 29;
inline constexpr int kLotOfFortune = 30;
inline constexpr int kSecondLot = 31;   // the Mars-Saturn lot
inline constexpr int kPointCount = 32;  // points[0] is unused

// Index of the Ascendant and the Midheaven among the points.
inline constexpr int kAscendantPoint = kFirstCusp;
inline constexpr int kMidheavenPoint = kFirstCusp + 9;

}  // namespace kelm
