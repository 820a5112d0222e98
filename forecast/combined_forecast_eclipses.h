#pragma once
// Solar and lunar eclipses by the mean lunations: every new and full moon of a
// range is tested with the periodic terms of the mean lunation (the Moon's
// argument of latitude, the least distance gamma of the shadow axis from the
// Earth's centre and the radius u of the umbral cone), as in the classical
// treatment of eclipses from mean elements. Times are those of greatest
// eclipse to a few minutes; the class follows the limits of gamma and u.
//
// Moments are UT Julian days.

#include <cstdint>
#include <vector>

// The combined forecast's own reckoning, apart from the eclipse list's search
// through the ephemeris library (forecast/eclipses.h).
namespace kelm::mean_lunation {

inline constexpr double kSynodicMonth = 29.53058868;

// Eclipse types.
inline constexpr int kSolarEclipse = 1;
inline constexpr int kLunarEclipse = 2;

// Eclipse classes: the index into the UI list of eclipse class names.
inline constexpr int kEclipseTotal = 1;
inline constexpr int kEclipseAnnular = 2;
inline constexpr int kEclipsePartial = 3;
inline constexpr int kEclipseHybrid = 4;
inline constexpr int kEclipseNonCentral = 5;
inline constexpr int kEclipsePenumbral = 6;

struct Eclipse {
    double utJd = 0.0;        // greatest eclipse
    int type = 0;             // kSolarEclipse or kLunarEclipse
    int eclipseClass = 0;     // solar: 1..4; lunar: 1, 3, 6
    double gamma = 0.0;       // least distance of the shadow axis, Earth radii
    double magnitude = 0.0;   // lunar: umbral (penumbral for class 6); solar: 0
    bool central = false;     // solar: the shadow axis meets the Earth
};

// The eclipse of lunation k (whole: new moon; k + 0.5: full moon, counted
// from the new moon of 6 January 2000); none when there is none.
bool eclipseOfLunation(double k, Eclipse& eclipse);

// The eclipses of one type whose greatest phase lies in [fromUt, toUt], in
// time order.
std::vector<Eclipse> eclipsesBetween(int type, double fromUt, double toUt);

}  // namespace kelm::mean_lunation
