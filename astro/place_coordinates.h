#pragma once
// The coordinates of a place in the degrees.minutes notation (55.45 is
// 55 deg 45 min), north and east positive.
//
// A longitude names a place in one range, -180..180: an east longitude
// beyond 180 is the same place west of Greenwich (200.30 E, that is
// 200 deg 30 min east, is 159 deg 30 min west, -159.30). Card files of other
// programs and the town lookup of the dialogs (which shows a western town as
// 360 degrees minus its longitude) hand such values in; what the program
// keeps and writes is folded into the one range, so that the settings file
// gives every place back.

namespace kelm {

// The longitude in -180..180 that names the same place (degrees.minutes in,
// degrees.minutes out); a longitude already in the range comes back unchanged.
double foldedLongitude(double degreesMinutes);

}  // namespace kelm
