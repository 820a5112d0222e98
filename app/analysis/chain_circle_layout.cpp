#include "app/analysis/chain_circle_layout.h"

#include <cmath>
#include <numbers>

namespace kelm {
namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// The point at the radius and the angle (degrees, counter-clockwise on the screen).
CirclePoint onCircle(const CirclePoint& centre, double radius, double angleDeg)
{
    const double a = angleDeg * kRadiansPerDegree;
    return {centre.x + radius * std::cos(a), centre.y - radius * std::sin(a)};
}

// The point at the length from the origin along the direction (radians,
// screen coordinates) of the vector turned by the angle.
CirclePoint along(const CirclePoint& origin, double dx, double dy, double length, double turnDeg)
{
    const double a = std::atan2(dy, dx) + turnDeg * kRadiansPerDegree;
    return {origin.x + length * std::cos(a), origin.y + length * std::sin(a)};
}

}  // namespace

ChainCircleLayout chainCircleLayout(const std::vector<ChainCircleEntry>& entries, double left, double top,
                                    double width, double height)
{
    ChainCircleLayout layout;
    layout.centre = {left + width / 2.0, top + height / 2.0};
    layout.radius = kChainCircleRadiusShare * width / 2.0;
    const double arrowRadius = kChainArrowRadiusShare * layout.radius;
    const double headLength = kChainArrowHeadShare * arrowRadius;
    const int count = static_cast<int>(entries.size());
    for (int i = 0; i < count; ++i) {
        layout.places.push_back(onCircle(layout.centre, layout.radius, kChainPlaceStepDeg * i));
    }
    for (int i = 0; i < count; ++i) {
        const int ruler = entries[static_cast<std::size_t>(i)].ruler;
        if (ruler == i || ruler < 0 || ruler >= count) {
            continue;  // a planet in its own sign: no arrow
        }
        ChainArrow arrow;
        arrow.from = i;
        arrow.to = ruler;
        arrow.tail = onCircle(layout.centre, arrowRadius, kChainPlaceStepDeg * i);
        arrow.tip = onCircle(layout.centre, arrowRadius, kChainPlaceStepDeg * ruler);
        // The head's strokes run back from the tip, towards the tail.
        const double backX = arrow.tail.x - arrow.tip.x;
        const double backY = arrow.tail.y - arrow.tip.y;
        arrow.headLeft = along(arrow.tip, backX, backY, headLength, -kChainArrowHeadAngleDeg);
        arrow.headRight = along(arrow.tip, backX, backY, headLength, kChainArrowHeadAngleDeg);
        layout.arrows.push_back(arrow);
    }
    return layout;
}

}  // namespace kelm
