#include "exchange/pair_placement.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelm {
namespace {

// Bodies 2..14 far from the bodies under test: first + k * step degrees.
std::array<PairBodyPosition, kPairBodyCount> spreadBodies(double first, double step)
{
    std::array<PairBodyPosition, kPairBodyCount> bodies{};
    for (int k = 2; k < kPairBodyCount; ++k) {
        bodies[static_cast<std::size_t>(k)].longitude = CAngle::fromArcSeconds(std::lround((first + (k - 2) * step) * 3600));
    }
    return bodies;
}

// Ring radius 1, symbols 0.1 wide: alpha = asin(0.1 / sqrt 2) = 4.054 deg.
constexpr double kRadius = 1.0;
constexpr double kSize = 0.1;

TEST(PairPlacement, ThreeBodiesWithinADegreeAreSpreadAndTightened)
{
    auto bodies = spreadBodies(150.0, 15.0);
    bodies[0].longitude = CAngle(100, 0, 0);
    bodies[1].longitude = CAngle(100, 30, 0);
    bodies[2].longitude = CAngle(101, 0, 0);
    bodies[3].longitude = CAngle(330, 0, 0);  // replaces the 165 of the spread (still alone)
    const auto placed = placeBodies(bodies, kRadius, kSize, false);
    ASSERT_TRUE(placed);
    // The middle one stays at the centre 100.5; the others come in by 1'
    // until the boxes (0.1 square) would overlap, and the last step is taken
    // back. Here the ring runs nearly along x: two points s apart are
    // 2 sin(s/2) |sin(mid)| apart in x, mid the angle between them; that is
    // 0.1 at s = 5.7829 deg below (mid 100.5 - s/2) and 5.8937 above (mid
    // 100.5 + s/2), solved by bisection.
    EXPECT_NEAR((*placed)[1].angleDeg, 100.5, 1e-9);
    const double lower = (*placed)[1].angleDeg - (*placed)[0].angleDeg;
    const double upper = (*placed)[2].angleDeg - (*placed)[1].angleDeg;
    EXPECT_GE(lower, 5.7829);
    EXPECT_LE(lower, 5.7829 + 1.0 / 60.0);
    EXPECT_GE(upper, 5.8937);
    EXPECT_LE(upper, 5.8937 + 1.0 / 60.0);
    // Lone bodies stay where they are.
    EXPECT_NEAR((*placed)[5].angleDeg, 195.0, 1e-9);
    EXPECT_NEAR((*placed)[5].x, std::cos(195.0 * std::acos(-1.0) / 180.0), 1e-9);
}

TEST(PairPlacement, AGroupAcrossAriesAndTheClockwiseWheel)
{
    auto bodies = spreadBodies(30.0, 20.0);
    bodies[0].longitude = CAngle(359, 30, 0);
    bodies[1].longitude = CAngle(0, 30, 0);
    for (const bool clockwise : {false, true}) {
        const auto placed = placeBodies(bodies, kRadius, kSize, clockwise);
        ASSERT_TRUE(placed);
        // Merged across 0 deg, centred on it; at 0 deg the ring runs along
        // y, so the boxes meet where 2 sin(s/2) = 0.1, s = 5.7320 deg (30"
        // steps on each side).
        const double below = 360.0 - (*placed)[0].angleDeg;
        const double above = (*placed)[1].angleDeg;
        EXPECT_NEAR(below, above, 1e-9);
        EXPECT_GE(below + above, 5.7320);
        EXPECT_LE(below + above, 5.7320 + 1.0 / 60.0);
        EXPECT_NEAR((*placed)[1].y, (clockwise ? -1.0 : 1.0) * std::sin(above * std::acos(-1.0) / 180.0), 1e-9);
    }
}

TEST(PairPlacement, TurnedPoints)
{
    // By hand: glRotate by 90 degrees about x takes y to z and z to -y; about
    // y it takes z to x and x to -z; about z it takes x to y. The turns apply
    // z first, then y, then x.
    struct Case {
        ViewTurn turn;
        double x, y, z;
        double shownX, shownY;
    };
    for (const Case& c : {
             Case{{90, 0, 0}, 0, 1, 0, 0, 0},
             Case{{90, 0, 0}, 0, 0, 1, 0, -1},
             Case{{0, 90, 0}, 1, 0, 0, 0, 0},
             Case{{0, 90, 0}, 0, 0, 1, 1, 0},
             Case{{0, 0, 90}, 1, 0, 0, 0, 1},
             Case{{90, 90, 0}, 1, 0, 0, 0, 1},  // y first: (0, 0, -1), then x: (0, 1, 0)
             Case{{60, 0, 0}, 0, 1, 0, 0, 0.5},
             Case{{0, 0, 0}, 0.3, -0.7, 2.0, 0.3, -0.7},
         }) {
        const auto [x, y] = turnedPoint(c.turn, c.x, c.y, c.z);
        EXPECT_NEAR(x, c.shownX, 1e-12) << c.turn.angleX << " " << c.turn.angleY << " " << c.turn.angleZ;
        EXPECT_NEAR(y, c.shownY, 1e-12) << c.turn.angleX << " " << c.turn.angleY << " " << c.turn.angleZ;
    }
}

TEST(PairPlacement, TighteningLooksAtTheTurnedRing)
{
    // Two bodies across 0 deg, spread 2 alpha = 8.108 deg apart, then pulled
    // together until their boxes meet on the screen. At 0 deg the ring runs
    // along y, the two points 2 sin(s/2) apart in y and level in x. Turned
    // 30 deg about x, y shrinks by cos 30 = 0.8660: the boxes meet where
    // 0.8660 * 2 sin(s/2) = 0.1, s = 6.6196 deg; turned about y, only x
    // shrinks and s stays 5.7320 deg as on the flat ring. The height of the
    // wheel's plane (z = 0.8) moves both points alike.
    auto bodies = spreadBodies(30.0, 20.0);
    bodies[0].longitude = CAngle(359, 30, 0);
    bodies[1].longitude = CAngle(0, 30, 0);
    struct Case {
        ViewTurn turn;
        double meet;
    };
    for (const Case& c : {Case{{30, 0, 0}, 6.6196}, Case{{0, 30, 0}, 5.7320}, Case{{-30, 0, 0}, 6.6196}}) {
        const RingProjection projection = [&c](double x, double y) { return turnedPoint(c.turn, x, y, 0.8); };
        const auto placed = placeBodies(bodies, kRadius, kSize, false, projection);
        ASSERT_TRUE(placed);
        const double spread = (*placed)[1].angleDeg + 360.0 - (*placed)[0].angleDeg;
        EXPECT_GE(spread, c.meet) << c.turn.angleX << " " << c.turn.angleY;
        EXPECT_LE(spread, c.meet + 1.0 / 60.0) << c.turn.angleX << " " << c.turn.angleY;
    }
    // Turned 60 deg about x the symbols overlap already at 2 alpha
    // (0.5 * 2 sin(4.054 deg) = 0.0707 < 0.1) and stay where the spread put them.
    const RingProjection steep = [](double x, double y) { return turnedPoint({60, 0, 0}, x, y, 0.8); };
    const auto placed = placeBodies(bodies, kRadius, kSize, false, steep);
    ASSERT_TRUE(placed);
    const double alpha = std::asin(kSize / (kRadius * std::sqrt(2.0))) * 180.0 / std::acos(-1.0);
    EXPECT_NEAR((*placed)[1].angleDeg + 360.0 - (*placed)[0].angleDeg, 2 * alpha, 1e-9);
}

TEST(PairPlacement, TooSmallARing)
{
    // 0.1 / (0.3 * sqrt 2) = 0.236 > sin 12 = 0.208.
    EXPECT_FALSE(placeBodies(spreadBodies(0.0, 24.0), 0.3, kSize, false));
    EXPECT_TRUE(placeBodies(spreadBodies(0.0, 24.0), 0.35, kSize, false));  // 0.202
}

TEST(PairPlacement, TheSmallestBodyRingOfTheSizeDialog)
{
    // 1.1 * 0.1 / (sqrt 2 * sin 12 deg) = 0.11 / (1.4142136 * 0.2079117) = 0.3741095;
    // the ring stops fitting at 0.3400996.
    EXPECT_NEAR(bodyRingMinimum(kSize), 0.3741095, 1e-7);
    EXPECT_TRUE(placeBodies(spreadBodies(0.0, 24.0), bodyRingMinimum(kSize), kSize, false));
    EXPECT_FALSE(placeBodies(spreadBodies(0.0, 24.0), 0.3400, kSize, false));
}

}  // namespace
}  // namespace kelm
