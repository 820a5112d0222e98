#pragma once
// The Moon's ecliptic position over a span of days, interpolated from a few
// ephemeris positions, for searches that need it at hundreds of moments (the
// moonrise scan of the lunar day): one ephemeris call costs as much as a few
// hundred interpolations.

#include <vector>

namespace kelm {

// Bound on the angular distance, in degrees, between an interpolated position
// and the ephemeris anywhere in the span. Measured over 300 months from 1800
// to 2400: up to 0.007 degree inside the span and 0.02 degree in its first and
// last node intervals, where the interpolation cannot be centred; the bound
// is five times that.
inline constexpr double kMoonTrackErrorDeg = 0.1;

struct EclipticPoint {
    double longitude = 0.0;  // degrees 0..360
    double latitude = 0.0;   // degrees
};

class MoonTrack {
public:
    // Covers the spanDays from the UT moment fromUt with the Moon's apparent
    // positions every kNodeSpacingDays from fromUt, at least six of them; the
    // last one is at or after the end of the span. A node the ephemeris files
    // cannot give is left at 0, as bodyPosition leaves a position.
    MoonTrack(double fromUt, double spanDays);

    // Whether the ephemeris gave every node.
    bool complete() const { return complete_; }

    // Six-point Lagrange interpolation at a UT moment within the span.
    EclipticPoint at(double utJd) const;

    static constexpr double kNodeSpacingDays = 2.0;

private:
    double fromUt_;
    bool complete_ = true;
    std::vector<double> longitudes_;  // degrees, unwrapped: each within 180 of the one before
    std::vector<double> latitudes_;   // degrees
};

}  // namespace kelm
