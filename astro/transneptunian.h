#pragma once
// The eight transneptunian points: apparent geocentric longitudes of date
// computed from the orbital elements in "swkelm.ctl" of the working directory.

#include <array>

namespace kelm {

inline constexpr const char* kTransneptunianFile = "swkelm.ctl";

// Longitudes in degrees of slots 1..8 (array index slot - 1) at a UT Julian
// day; slots without a line in the file, and all of them when the file cannot
// be opened, are 0.
std::array<double, 8> transneptunianLongitudes(double utJd);

}  // namespace kelm
