#pragma once
// The drawing of the window "Цепочки по владению" as numbers: where the
// glyph of each planet stands on the circle and the arrows from each planet
// to the ruler of its sign. Plain C++ without Qt, so every point can be
// checked as a number.
//
// Units: device units (screen pixels, printer dots), y growing downwards.
// Place i of the list (0..9) stands at the angle 36 x i degrees, counted
// counter-clockwise on the screen from the positive x axis, on a circle of
// 0.7 x half the width of the area around its centre. An arrow runs between
// the points of both places at 0.9 of that radius, so that it stops short of
// the glyphs; its head is two strokes of 1/8 of the arrow's radius turned by
// 10 degrees to either side of the line.

#include <vector>

#include "analysis/dignities.h"

namespace kelm {

struct CirclePoint {
    double x = 0.0;
    double y = 0.0;
};

struct ChainArrow {
    int from = 0;  // place in the list of the planet
    int to = 0;    // place of the ruler of its sign
    CirclePoint tail;
    CirclePoint tip;
    CirclePoint headLeft;   // the two strokes of the head run from the tip to these
    CirclePoint headRight;
};

struct ChainCircleLayout {
    CirclePoint centre;
    double radius = 0.0;                // of the glyphs
    std::vector<CirclePoint> places;    // glyph centres, one per entry
    std::vector<ChainArrow> arrows;     // one for every entry whose ruler is another entry
};

inline constexpr double kChainCircleRadiusShare = 0.7;  // of half the width
inline constexpr double kChainArrowRadiusShare = 0.9;   // of the glyphs' radius
inline constexpr double kChainArrowHeadShare = 0.125;   // of the arrows' radius
inline constexpr double kChainArrowHeadAngleDeg = 10.0;
inline constexpr double kChainPlaceStepDeg = 36.0;

// The layout of the entries (chainCircle) in an area at (left, top) of the size.
ChainCircleLayout chainCircleLayout(const std::vector<ChainCircleEntry>& entries, double left, double top,
                                    double width, double height);

}  // namespace kelm
