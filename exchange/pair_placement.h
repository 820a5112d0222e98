#pragma once
// Where the viewer draws the 15 body symbols of one chart on its body ring:
// bodies closer than a symbol's width are gathered into groups, spread 2α
// apart about the group's centre (α the half-width of a symbol seen from the
// centre), then drawn together again until their boxes touch on the screen,
// that is after the view's rotation.

#include <array>
#include <functional>
#include <optional>

#include "exchange/pair_model.h"

namespace kelm {

// The rotation of the view in degrees: about x by angleX, then about y, then
// about z, composed as the modelview matrix composes them (a point is turned
// about z first).
struct ViewTurn {
    double angleX = 0.0, angleY = 0.0, angleZ = 0.0;
};

// Where the model point (x, y, z) appears in the view, in world units before
// the pan: the x and y of the turned point (the projection is orthographic).
std::array<double, 2> turnedPoint(const ViewTurn& turn, double x, double y, double z);

// Where a point of the ring (model x, y in world units) appears in the view.
using RingProjection = std::function<std::array<double, 2>(double x, double y)>;

struct PlacedBody {
    double angleDeg = 0.0;  // longitude where the symbol is drawn
    double x = 0.0, y = 0.0;  // on the ring, world units, angle per the wheel direction
};

// The placed symbols of the bodies (all 15 take part, shown or not) on the
// ring of the radius with symbols of size d (world units); none when the ring
// is too small for 15 symbols (d / (R·√2) > sin 12°). Symbols are pulled
// together until their boxes (squares of side d) would overlap where the
// projection shows them; without a projection, on the ring as it lies.
std::optional<std::array<PlacedBody, kPairBodyCount>> placeBodies(
    const std::array<PairBodyPosition, kPairBodyCount>& bodies, double radius, double symbolSize, bool clockwise,
    const RingProjection& projection = {});

// The smallest body ring the viewer's size dialog offers for symbols of
// size d: a tenth more than the radius at which 15 symbols stop fitting
// (d / (R·√2) = sin 12°), 1.1·d / (√2·sin 12°).
double bodyRingMinimum(double symbolSize);

}  // namespace kelm
