/*
 * Checks the angle helpers against worked values. The cases cover wrapping into one turn or one
 * day, the half-open range of signedDifference, and the degrees.minutes conversions in both
 * directions, with negative values.
 */
#include "astro/angles.h"

#include <gtest/gtest.h>

namespace kelm {
namespace {

TEST(AnglesTest, Normalisation)
{
    EXPECT_DOUBLE_EQ(normalize360(-30.0), 330.0);
    EXPECT_DOUBLE_EQ(normalize360(720.5), 0.5);
    EXPECT_DOUBLE_EQ(normalize360(360.0), 0.0);
    // fmod leaves -1e-17 as it is, and adding 360 rounds to exactly 360.0, which the final test in
    // normalize360 must turn into 0.
    EXPECT_GE(normalize360(-1e-17), 0.0);
    EXPECT_LT(normalize360(-1e-17), 360.0);
    EXPECT_DOUBLE_EQ(normalize24(-1.0), 23.0);
    EXPECT_DOUBLE_EQ(opposite(350.0), 170.0);
}

TEST(AnglesTest, SignedDifferenceAndSeparation)
{
    EXPECT_DOUBLE_EQ(signedDifference(10.0, 350.0), 20.0);
    EXPECT_DOUBLE_EQ(signedDifference(350.0, 10.0), -20.0);
    // 0 - 180 normalizes to 180, which lies outside [-180, 180) and so becomes -180.
    EXPECT_DOUBLE_EQ(signedDifference(0.0, 180.0), -180.0);
    // 180 - 0 is already 180, so both orders of a half-turn give -180 and only separation restores
    // 180.
    EXPECT_DOUBLE_EQ(signedDifference(180.0, 0.0), -180.0);
    EXPECT_DOUBLE_EQ(separation(0.0, 180.0), 180.0);
    EXPECT_DOUBLE_EQ(separation(350.0, 10.0), 20.0);
}

TEST(AnglesTest, DegreesMinutesNotation)
{
    EXPECT_NEAR(toDecimalDegrees(55.45), 55.75, 1e-12);
    EXPECT_NEAR(toDecimalDegrees(-37.30), -37.5, 1e-12);
    EXPECT_NEAR(toDegreesMinutes(55.75), 55.45, 1e-12);
    EXPECT_NEAR(toDegreesMinutes(-37.5), -37.30, 1e-12);
    EXPECT_NEAR(toDegreesMinutes(33.875), 33.525, 1e-12);  // 33 deg 52.5 min
}

}  // namespace
}  // namespace kelm
