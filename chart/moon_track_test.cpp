#include "chart/moon_track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "astro/bodies.h"
#include "astro/constants.h"
#include "astro/ephemeris.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

class MoonTrackTest : public testing::CoreTest {
protected:
    MoonTrackTest() { initEphemeris(); }
};

// Angular distance in degrees between two nearby ecliptic points.
double distanceDeg(const EclipticPoint& a, const BodyPosition& b)
{
    const double dLongitude =
        std::remainder(a.longitude - b.longitude, 360.0) * std::cos(b.latitude * kDegToRad);
    return std::hypot(dLongitude, a.latitude - b.latitude);
}

// The lunar-day scan trusts the sign of an interpolated rising function only
// beyond kMoonTrackErrorDeg; the track must keep well within that bound
// everywhere in its span, its first and last node intervals included, in
// every part of the Moon's orbit (the months start at different phases and
// cross 0 degrees of longitude).
TEST_F(MoonTrackTest, StaysWithinAQuarterOfItsErrorBoundOfTheEphemeris)
{
    const double starts[] = {
        2380013.3,  // 1804
        2415020.5,  // 1900
        2431591.6,  // 1945
        2451545.0,  // 2000
        2460310.5,  // 2024
        2488069.5,  // 2100
        2561520.2,  // 2301
        2597400.7,  // 2399
    };
    constexpr double kSpanDays = 32.0;
    double worst = 0.0;
    for (const double start : starts) {
        const MoonTrack track(start, kSpanDays);
        for (double ut = start; ut <= start + kSpanDays; ut += 0.05) {
            const EclipticPoint point = track.at(ut);
            EXPECT_GE(point.longitude, 0.0);
            EXPECT_LT(point.longitude, 360.0);
            worst = std::max(worst, distanceDeg(point, bodyPosition(ut, kMoon)));
        }
    }
    std::printf("Moon track: worst distance from the ephemeris %.4f degree\n", worst);
    EXPECT_LT(worst, kMoonTrackErrorDeg / 4.0);
}

}  // namespace
}  // namespace kelm
