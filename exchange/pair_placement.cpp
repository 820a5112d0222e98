#include "exchange/pair_placement.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace kelm {
namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;
constexpr double kHalfStepDeg = 30.0 / 3600.0;  // 30 arc-seconds
constexpr double kStepDeg = 60.0 / 3600.0;
constexpr int kMaxSteps = 100000;

struct Group {
    std::vector<int> members;  // body indices in longitude order
    std::vector<double> longitudes;  // unwrapped, ascending
    double centre() const { return (longitudes.front() + longitudes.back()) / 2.0; }
};

double wrapped(double degrees)
{
    double value = std::fmod(degrees, 360.0);
    return value < 0.0 ? value + 360.0 : value;
}

struct Point {
    double x, y;
};

Point pointAt(double angleDeg, double radius, bool clockwise)
{
    const double theta = (clockwise ? -angleDeg : angleDeg) * kDegToRad;
    return {radius * std::cos(theta), radius * std::sin(theta)};
}

bool boxesOverlap(const Point& a, const Point& b, double size)
{
    return std::fabs(a.x - b.x) < size && std::fabs(a.y - b.y) < size;
}

// Moves the member towards its placed neighbour in steps until their boxes
// overlap, then takes the last step back.
void tighten(double& angle, double neighbour, double step, double radius, double size, bool clockwise)
{
    const double direction = neighbour > angle ? 1.0 : -1.0;
    for (int i = 0; i < kMaxSteps; ++i) {
        const double next = angle + direction * step;
        if ((direction > 0 && next >= neighbour) || (direction < 0 && next <= neighbour) ||
            boxesOverlap(pointAt(next, radius, clockwise), pointAt(neighbour, radius, clockwise), size)) {
            return;
        }
        angle = next;
    }
}

}  // namespace

std::optional<std::array<PlacedBody, kPairBodyCount>> placeBodies(
    const std::array<PairBodyPosition, kPairBodyCount>& bodies, double radius, double symbolSize, bool clockwise)
{
    if (!(radius > 0.0)) {
        return std::nullopt;
    }
    const double u = symbolSize / (radius * std::numbers::sqrt2);
    if (u > std::sin(12.0 * kDegToRad)) {
        return std::nullopt;
    }
    const double alpha = std::asin(u) / kDegToRad;

    std::array<int, kPairBodyCount> order{};
    for (int i = 0; i < kPairBodyCount; ++i) {
        order[static_cast<std::size_t>(i)] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&bodies](int a, int b) {
        return bodies[static_cast<std::size_t>(a)].longitude.arcSeconds() <
               bodies[static_cast<std::size_t>(b)].longitude.arcSeconds();
    });
    std::vector<Group> groups;
    for (const int body : order) {
        groups.push_back({{body}, {bodies[static_cast<std::size_t>(body)].longitude.decimalDegrees()}});
    }
    const auto extentEnd = [alpha](const Group& g) { return g.centre() + static_cast<double>(g.members.size()) * alpha; };
    const auto extentStart = [alpha](const Group& g) { return g.centre() - static_cast<double>(g.members.size()) * alpha; };
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i + 1 < groups.size(); ++i) {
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

    std::array<PlacedBody, kPairBodyCount> placed{};
    for (const Group& group : groups) {
        const int n = static_cast<int>(group.members.size());
        std::vector<double> angles(static_cast<std::size_t>(n));
        for (int m = 0; m < n; ++m) {
            angles[static_cast<std::size_t>(m)] = group.centre() + alpha * (2 * m + 1 - n);
        }
        if (n >= 2) {
            int lower = n / 2 - 1;  // the inner neighbours of the middle
            int upper = n / 2 + 1;
            if (n % 2 == 0) {
                // The two middle members move towards each other by 30" each.
                double& a = angles[static_cast<std::size_t>(n / 2 - 1)];
                double& b = angles[static_cast<std::size_t>(n / 2)];
                for (int i = 0; i < kMaxSteps && a + kHalfStepDeg < b - kHalfStepDeg; ++i) {
                    if (boxesOverlap(pointAt(a + kHalfStepDeg, radius, clockwise),
                                     pointAt(b - kHalfStepDeg, radius, clockwise), symbolSize)) {
                        break;
                    }
                    a += kHalfStepDeg;
                    b -= kHalfStepDeg;
                }
                lower = n / 2 - 2;
                upper = n / 2 + 1;
            }
            for (int m = lower; m >= 0; --m) {
                tighten(angles[static_cast<std::size_t>(m)], angles[static_cast<std::size_t>(m + 1)], kStepDeg, radius,
                        symbolSize, clockwise);
            }
            for (int m = upper; m < n; ++m) {
                tighten(angles[static_cast<std::size_t>(m)], angles[static_cast<std::size_t>(m - 1)], kStepDeg, radius,
                        symbolSize, clockwise);
            }
        }
        for (int m = 0; m < n; ++m) {
            PlacedBody& body = placed[static_cast<std::size_t>(group.members[static_cast<std::size_t>(m)])];
            body.angleDeg = wrapped(angles[static_cast<std::size_t>(m)]);
            const Point point = pointAt(body.angleDeg, radius, clockwise);
            body.x = point.x;
            body.y = point.y;
        }
    }
    return placed;
}

}  // namespace kelm
