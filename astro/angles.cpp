/*
 * Reduces angles to one turn and hours to one day, measures the shorter way between two
 * directions, and converts between degrees.minutes and decimal degrees. signedDifference builds on
 * normalize360, and separation builds on signedDifference.
 */
#include "astro/angles.h"

#include <cmath>

namespace kelm {

double normalize360(double degrees)
{
    // fmod is exact, where scaling by whole turns would lose the last bits.
    double result = std::fmod(degrees, 360.0);
    // fmod keeps the sign of its first operand: -30 gives -30, which becomes 330 here.
    if (result < 0.0) {
        result += 360.0;
    }
    // A tiny negative value can round up to 360 itself.
    return result >= 360.0 ? 0.0 : result;
}

double normalize24(double hours)
{
    double result = std::fmod(hours, 24.0);
    if (result < 0.0) {
        result += 24.0;
    }
    // A tiny negative value can round up to 24 itself, as in normalize360.
    return result >= 24.0 ? 0.0 : result;
}

double opposite(double degrees) { return normalize360(degrees + 180.0); }

double signedDifference(double a, double b)
{
    const double difference = normalize360(a - b);
    // 10 - 350 = -340 normalizes to 20 and stays; 0 - 180 normalizes to 180 and becomes -180.
    return difference >= 180.0 ? difference - 360.0 : difference;
}

double separation(double a, double b) { return std::fabs(signedDifference(a, b)); }

double toDecimalDegrees(double degreesMinutes)
{
    const double magnitude = std::fabs(degreesMinutes);
    const double whole = std::trunc(magnitude);
    // The fraction holds minutes over 100, so 55.45 gives 45/60 = 0.45 * 5/3 = 0.75.
    return std::copysign(whole + (magnitude - whole) * 5.0 / 3.0, degreesMinutes);
}

double toDegreesMinutes(double decimalDegrees)
{
    const double magnitude = std::fabs(decimalDegrees);
    const double whole = std::trunc(magnitude);
    // 0.75 of a degree is 0.75 * 60 = 45 minutes, written as .45.
    return std::copysign(whole + (magnitude - whole) * 0.6, decimalDegrees);
}

}  // namespace kelm
