#pragma once
// Angle helpers. Angles are degrees unless the name says otherwise.

namespace kelm {

// x reduced to [0, 360).
double normalize360(double degrees);
// Hours reduced to [0, 24).
double normalize24(double hours);
// The point opposite x: normalize360(x + 180).
double opposite(double degrees);
// a - b reduced to [-180, 180): 180 itself becomes -180.
double signedDifference(double a, double b);
// |signedDifference(a, b)|, 0..180.
double separation(double a, double b);

// Coordinates in the degrees.minutes notation (55.45 = 55 deg 45 min) to
// decimal degrees and back; the sign is kept apart from the magnitude.
double toDecimalDegrees(double degreesMinutes);
double toDegreesMinutes(double decimalDegrees);

}  // namespace kelm
