#pragma once
// Where the viewer draws the 15 body symbols of one chart on its body ring:
// bodies closer than a symbol's width are gathered into groups, spread 2α
// apart about the group's centre (α the half-width of a symbol seen from the
// centre), then drawn together again until their boxes touch.

#include <array>
#include <optional>

#include "exchange/pair_model.h"

namespace kelm {

struct PlacedBody {
    double angleDeg = 0.0;  // longitude where the symbol is drawn
    double x = 0.0, y = 0.0;  // on the ring, world units, angle per the wheel direction
};

// The placed symbols of the bodies (all 15 take part, shown or not) on the
// ring of the radius with symbols of size d (world units); none when the ring
// is too small for 15 symbols (d / (R·√2) > sin 12°).
std::optional<std::array<PlacedBody, kPairBodyCount>> placeBodies(
    const std::array<PairBodyPosition, kPairBodyCount>& bodies, double radius, double symbolSize, bool clockwise);

}  // namespace kelm
