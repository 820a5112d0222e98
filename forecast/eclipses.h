#pragma once
// Solar and lunar eclipses within a range of time, for the eclipse list and
// the eclipses of the combined forecast. Moments are UT Julian days.

#include <string>
#include <vector>

namespace kelm {

enum EclipseType : int { kSolarEclipse = 1, kLunarEclipse = 2 };

// Classes index the Etype list: solar 1-4, lunar 1, 3 and 6.
enum EclipseClass : int {
    kTotalEclipse = 1,
    kAnnularEclipse = 2,
    kPartialEclipse = 3,
    kHybridEclipse = 4,       // annular and total along its path
    kPenumbralEclipse = 6,
};

struct Eclipse {
    int type = kSolarEclipse;
    int eclipseClass = kPartialEclipse;
    double utJd = 0.0;      // greatest eclipse
    double longitude = 0.0; // the Sun (solar) or the Moon (lunar) at that moment
};

// The eclipses of the kinds asked for whose greatest phase lies within
// [start, end], in time order. The ephemeris library's global eclipse search
// finds them, anywhere on the Earth for the solar ones.
std::vector<Eclipse> eclipsesBetween(double start, double end, bool solar = true, bool lunar = true);

}  // namespace kelm
