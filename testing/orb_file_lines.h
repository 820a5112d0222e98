#pragma once
// Orb files written by tests: the lines of the format the orb-set editor
// writes, with one orb for every object.

#include <string>

namespace kelm::testing {

// "%7d" angle, 22 orbs " %6.3f" (objects 1..22), then " S 0 0 -1 0" (enabled).
std::string uniformOrbLine(int angle, double orb);

// The five major aspects (0, 180, 120, 90, 60), each with the same orb.
std::string majorAspectOrbFile(double orb);

}  // namespace kelm::testing
