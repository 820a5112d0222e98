/*
 * Computes where each body's symbol sits on a ring so that symbols do not cover one another.
 * Bodies are sorted by longitude and start as one-member groups. Neighbouring groups, including
 * the last and first across 0°, merge while their angular extents overlap. Each group is then
 * spread 2α apart about its centre and drawn back towards its middle in small steps until the
 * boxes, as the optional projection shows them, would overlap. The result holds each body's
 * wrapped angle and its unprojected point on the ring.
 */
#include "exchange/pair_placement.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace kelm {
namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;
// Each of the two middle members of an even group moves by this much, so their gap shrinks by a
// full 1' per step.
constexpr double kHalfStepDeg = 30.0 / 3600.0;  // 30 arc-seconds
constexpr double kStepDeg = 60.0 / 3600.0;
// Bounds every stepping loop, so a projection under which boxes never meet cannot loop forever.
constexpr int kMaxSteps = 100000;

// Members and longitudes run in parallel. After a merge across 0°, longitudes can exceed 360. The
// centre is the midpoint of the outermost longitudes, not their mean.
struct Group {
    std::vector<int> members;  // body indices in longitude order
    std::vector<double> longitudes;  // unwrapped, ascending
    double centre() const { return (longitudes.front() + longitudes.back()) / 2.0; }
};

// fmod keeps the sign of its input, hence the correction: -0.5 gives 359.5, and 370 gives 10.
double wrapped(double degrees)
{
    double value = std::fmod(degrees, 360.0);
    return value < 0.0 ? value + 360.0 : value;
}

struct Point {
    double x, y;
};

// A clockwise wheel negates the angle, which mirrors y: 90° lies at (0, r) counter-clockwise and
// at (0, -r) clockwise.
Point pointAt(double angleDeg, double radius, bool clockwise)
{
    const double theta = (clockwise ? -angleDeg : angleDeg) * kDegToRad;
    return {radius * std::cos(theta), radius * std::sin(theta)};
}

// The symbols of a ring as the view shows them.
class RingBoxes {
public:
    // Keeps a reference to the projection, so a RingBoxes must not outlive the function object it
    // was given.
    RingBoxes(double radius, double size, bool clockwise, const RingProjection& projection)
        : radius_(radius), size_(size), clockwise_(clockwise), projection_(projection)
    {
    }

    // Whether the boxes of symbols at the two longitudes overlap in x and y.
    bool overlap(double angleA, double angleB) const
    {
        const Point a = shown(angleA);
        const Point b = shown(angleB);
        // Compares axis-aligned squares of side size_ centred on the shown points. The test is
        // strict, so boxes exactly size_ apart on either axis do not overlap.
        return std::fabs(a.x - b.x) < size_ && std::fabs(a.y - b.y) < size_;
    }

private:
    // An empty projection means the ring is drawn as it lies, so the ring point is used directly.
    Point shown(double angleDeg) const
    {
        const Point onRing = pointAt(angleDeg, radius_, clockwise_);
        if (!projection_) {
            return onRing;
        }
        const auto [x, y] = projection_(onRing.x, onRing.y);
        return {x, y};
    }

    double radius_, size_;
    bool clockwise_;
    const RingProjection& projection_;
};

// Moves the member towards its placed neighbour in steps until their boxes
// overlap, then takes the last step back.
void tighten(double& angle, double neighbour, double step, const RingBoxes& boxes)
{
    // The loop stops before a step would reach or pass the neighbour, or make the boxes overlap,
    // so angle keeps its last free position. If the boxes already overlap at the spread position,
    // it returns at once and the member does not move.
    const double direction = neighbour > angle ? 1.0 : -1.0;
    for (int i = 0; i < kMaxSteps; ++i) {
        const double next = angle + direction * step;
        if ((direction > 0 && next >= neighbour) || (direction < 0 && next <= neighbour) || boxes.overlap(next, neighbour)) {
            return;
        }
        angle = next;
    }
}

}  // namespace

// Only x2 and y3 are needed for the orthographic view, so the final z is never computed. Example:
// a 90° turn about x takes (0, 0, 1) to y1 = 0, z2 = 1, y3 = -1.
std::array<double, 2> turnedPoint(const ViewTurn& turn, double x, double y, double z)
{
    // Rz first, then Ry, then Rx: the product Rx·Ry·Rz applied to the point.
    const double cz = std::cos(turn.angleZ * kDegToRad), sz = std::sin(turn.angleZ * kDegToRad);
    const double x1 = cz * x - sz * y;
    const double y1 = sz * x + cz * y;
    const double cy = std::cos(turn.angleY * kDegToRad), sy = std::sin(turn.angleY * kDegToRad);
    const double x2 = cy * x1 + sy * z;
    const double z2 = -sy * x1 + cy * z;
    const double cx = std::cos(turn.angleX * kDegToRad), sx = std::sin(turn.angleX * kDegToRad);
    const double y3 = cx * y1 - sx * z2;
    return {x2, y3};
}

double bodyRingMinimum(double symbolSize)
{
    // This is 1.1 times the radius at which u reaches sin 12°. For d = 0.1 it gives 0.374, against
    // a limit of 0.340.
    return 1.1 * symbolSize / (std::numbers::sqrt2 * std::sin(12.0 * kDegToRad));
}

std::optional<std::array<PlacedBody, kPairBodyCount>> placeBodies(
    const std::array<PairBodyPosition, kPairBodyCount>& bodies, double radius, double symbolSize, bool clockwise,
    const RingProjection& projection)
{
    // Written as a negation, so a NaN radius is rejected as well as zero and negatives.
    if (!(radius > 0.0)) {
        return std::nullopt;
    }
    // u is the sine of α, the angle that half a symbol's diagonal (d/√2) subtends from the centre.
    const double u = symbolSize / (radius * std::numbers::sqrt2);
    // Limits α to 12°, since 15 symbols each 24° wide fill exactly 360°.
    if (u > std::sin(12.0 * kDegToRad)) {
        return std::nullopt;
    }
    // α in degrees. For R = 1 and d = 0.1, u = 0.0707 and α = 4.054°.
    const double alpha = std::asin(u) / kDegToRad;

    std::array<int, kPairBodyCount> order{};
    for (int i = 0; i < kPairBodyCount; ++i) {
        order[static_cast<std::size_t>(i)] = i;
    }
    // The sort is stable, so bodies at equal longitude keep their index order.
    std::stable_sort(order.begin(), order.end(), [&bodies](int a, int b) {
        return bodies[static_cast<std::size_t>(a)].longitude.arcSeconds() <
               bodies[static_cast<std::size_t>(b)].longitude.arcSeconds();
    });
    std::vector<Group> groups;
    for (const int body : order) {
        groups.push_back({{body}, {bodies[static_cast<std::size_t>(body)].longitude.decimalDegrees()}});
    }
    // A group of n members spread 2α apart spans (n−1)α each side of its centre, plus α for a half
    // symbol, giving nα.
    const auto extentEnd = [alpha](const Group& g) { return g.centre() + static_cast<double>(g.members.size()) * alpha; };
    const auto extentStart = [alpha](const Group& g) { return g.centre() - static_cast<double>(g.members.size()) * alpha; };
    bool merged = true;
    // After each merge the scan starts over, because the wider merged group may now reach a
    // further neighbour.
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i + 1 < groups.size(); ++i) {
            // For example, with α = 4.054 and bodies at 100 and 100.5, the first group ends at
            // 104.054, past the second's start at 96.446, so they merge.
            if (extentEnd(groups[i]) > extentStart(groups[i + 1])) {
                Group& first = groups[i];
                Group& second = groups[i + 1];
                first.members.insert(first.members.end(), second.members.begin(), second.members.end());
                first.longitudes.insert(first.longitudes.end(), second.longitudes.begin(), second.longitudes.end());
                groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                merged = true;
                break;
            }
        }
        // The last and the first group meet across 0 degrees of Aries.
        if (!merged && groups.size() > 1) {
            Group& last = groups.back();
            // The first group is copied, so it stays unchanged if no merge happens. Shifting it by
            // 360 keeps the merged longitudes ascending: 359.5 and 0.5 become 359.5 and 360.5,
            // with centre 360.
            Group first = groups.front();
            for (double& longitude : first.longitudes) {
                longitude += 360.0;
            }
            if (extentEnd(last) > extentStart(first)) {
                last.members.insert(last.members.end(), first.members.begin(), first.members.end());
                last.longitudes.insert(last.longitudes.end(), first.longitudes.begin(), first.longitudes.end());
                groups.erase(groups.begin());
                merged = true;
            }
        }
    }

    const RingBoxes boxes(radius, symbolSize, clockwise, projection);
    std::array<PlacedBody, kPairBodyCount> placed{};
    for (const Group& group : groups) {
        const int n = static_cast<int>(group.members.size());
        std::vector<double> angles(static_cast<std::size_t>(n));
        for (int m = 0; m < n; ++m) {
            // The members sit 2α apart about the centre: for n = 3 at −2α, 0 and +2α; for n = 2 at
            // −α and +α.
            angles[static_cast<std::size_t>(m)] = group.centre() + alpha * (2 * m + 1 - n);
        }
        if (n >= 2) {
            // For odd n, the middle member n/2 stays at the centre. For n = 3 the middle is 1,
            // lower is 0 and upper is 2.
            int lower = n / 2 - 1;  // the inner neighbours of the middle
            int upper = n / 2 + 1;
            // Both middle members of an even group move together, so the group stays centred.
            // Tightening then starts one further out below, at n/2−2.
            if (n % 2 == 0) {
                // The two middle members move towards each other by 30" each.
                double& a = angles[static_cast<std::size_t>(n / 2 - 1)];
                double& b = angles[static_cast<std::size_t>(n / 2)];
                for (int i = 0; i < kMaxSteps && a + kHalfStepDeg < b - kHalfStepDeg; ++i) {
                    if (boxes.overlap(a + kHalfStepDeg, b - kHalfStepDeg)) {
                        break;
                    }
                    a += kHalfStepDeg;
                    b -= kHalfStepDeg;
                }
                lower = n / 2 - 2;
                upper = n / 2 + 1;
            }
            // Members go outward from the middle, so each one tightens against an inner neighbour
            // whose place is already final.
            for (int m = lower; m >= 0; --m) {
                tighten(angles[static_cast<std::size_t>(m)], angles[static_cast<std::size_t>(m + 1)], kStepDeg, boxes);
            }
            for (int m = upper; m < n; ++m) {
                tighten(angles[static_cast<std::size_t>(m)], angles[static_cast<std::size_t>(m - 1)], kStepDeg, boxes);
            }
        }
        for (int m = 0; m < n; ++m) {
            PlacedBody& body = placed[static_cast<std::size_t>(group.members[static_cast<std::size_t>(m)])];
            // wrapped brings merged angles back into range, for example 360.5 to 0.5. The x and y
            // come from the ring itself, not from the projection.
            body.angleDeg = wrapped(angles[static_cast<std::size_t>(m)]);
            const Point point = pointAt(body.angleDeg, radius, clockwise);
            body.x = point.x;
            body.y = point.y;
        }
    }
    return placed;
}

}  // namespace kelm
