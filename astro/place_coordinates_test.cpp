#include "astro/place_coordinates.h"

#include <gtest/gtest.h>

namespace kelm {
namespace {

TEST(PlaceCoordinates, ALongitudeBeyondAHalfTurnFoldsToTheSamePlace)
{
    struct Case {
        double given;     // degrees.minutes
        double expected;  // degrees.minutes
    };
    const Case cases[] = {
        {37.37, 37.37},        // in the range: unchanged
        {-73.58, -73.58},
        {180.0, 180.0},        // the date line either way
        {-180.0, -180.0},
        {200.30, -159.30},     // 360 - 200 deg 30 min = 159 deg 30 min west
        {286.02, -73.58},      // New York as the town lookup shows it: 360 - 73 deg 58 min
        {180.01, -179.59},
        {359.59, -0.01},
        {360.0, 0.0},
        {-200.30, 159.30},     // 200 deg 30 min west is 159 deg 30 min east
        {-359.59, 0.01},
        {560.30, -159.30},     // more than a turn: 200 deg 30 min after one turn
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(foldedLongitude(c.given), c.expected, 1e-9) << c.given;
    }
}

}  // namespace
}  // namespace kelm
