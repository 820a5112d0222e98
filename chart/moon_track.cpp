#include "chart/moon_track.h"

#include <swephexp.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "astro/angles.h"
#include "astro/ephemeris.h"

namespace kelm {
namespace {

constexpr int kStencil = 6;
// Products of (k - m) over m != k for the nodes 0..5 of a stencil.
constexpr std::array<double, kStencil> kLagrangeDenominators = {-120.0, 24.0, -12.0,
                                                                12.0,   -24.0, 120.0};

// Lagrange weights of the nodes 0..5 at u (in node intervals from node 0).
std::array<double, kStencil> lagrangeWeights(double u)
{
    std::array<double, kStencil> before{};  // products of (u - m) for m < k
    std::array<double, kStencil> after{};   // products of (u - m) for m > k
    before[0] = 1.0;
    for (int k = 1; k < kStencil; ++k) {
        before[k] = before[k - 1] * (u - (k - 1));
    }
    after[kStencil - 1] = 1.0;
    for (int k = kStencil - 2; k >= 0; --k) {
        after[k] = after[k + 1] * (u - (k + 1));
    }
    std::array<double, kStencil> weights{};
    for (int k = 0; k < kStencil; ++k) {
        weights[k] = before[k] * after[k] / kLagrangeDenominators[k];
    }
    return weights;
}

}  // namespace

MoonTrack::MoonTrack(double fromUt, double spanDays) : fromUt_(fromUt)
{
    const int intervals =
        std::max(kStencil - 1, static_cast<int>(std::ceil(spanDays / kNodeSpacingDays)));
    // The library's nutation series costs twice the Moon itself; the nodes
    // are taken against the mean equinox and moved by the nutation in
    // longitude of the middle of the span, which changes by less than
    // 0.0005 degree in a month.
    const double middleUt = fromUt + 0.5 * spanDays;
    const double nutationDeg = obliquityAndNutation(middleUt + deltaT(middleUt)).nutationLongitude;
    longitudes_.reserve(intervals + 1);
    latitudes_.reserve(intervals + 1);
    for (int node = 0; node <= intervals; ++node) {
        const double ut = fromUt + node * kNodeSpacingDays;
        double moon[6];
        double longitude = 0.0;
        double latitude = 0.0;
        if (calcWithEphemerisFiles(ut + deltaT(ut), SE_MOON, SEFLG_SWIEPH | SEFLG_NONUT, moon)) {
            longitude = moon[0] + nutationDeg;
            latitude = moon[1];
        } else {
            complete_ = false;
        }
        if (!longitudes_.empty()) {
            // The Moon moves about 26 degrees between nodes, always forward.
            longitude = longitudes_.back() + signedDifference(longitude, longitudes_.back());
        }
        longitudes_.push_back(longitude);
        latitudes_.push_back(latitude);
    }
}

EclipticPoint MoonTrack::at(double utJd) const
{
    const double position = (utJd - fromUt_) / kNodeSpacingDays;  // in node intervals
    const int nodes = static_cast<int>(longitudes_.size());
    const int interval = std::clamp(static_cast<int>(std::floor(position)), 0, nodes - 2);
    // The stencil centred on the interval where there are nodes on both sides.
    const int first = std::clamp(interval - (kStencil / 2 - 1), 0, nodes - kStencil);
    const std::array<double, kStencil> weights = lagrangeWeights(position - first);
    EclipticPoint point;
    double longitude = 0.0;
    for (int k = 0; k < kStencil; ++k) {
        longitude += weights[k] * longitudes_[first + k];
        point.latitude += weights[k] * latitudes_[first + k];
    }
    point.longitude = normalize360(longitude);
    return point;
}

}  // namespace kelm
