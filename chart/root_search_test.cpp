#include "chart/root_search.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelm {
namespace {

double wrapped(double degrees)
{
    const double r = std::fmod(degrees, 360.0);
    return r < 0.0 ? r + 360.0 : r;
}

struct AngleCase {
    const char* name;
    double ratePerDay;    // degrees per day at the root
    double wobble;        // amplitude of a periodic term, degrees
    double root;          // where the angle passes 0 (mod 360)
    double start;
    double step;
};

// f(x) = rate (x - root) + wobble sin(x - root): increasing, 0 at the root,
// with the next wrap one turn later.
TEST(RootSearchTest, FindsTheFirstWrapAfterTheStart)
{
    const AngleCase cases[] = {
        {"Sun-like, root 40 days ahead", 0.9856, 0.0, 1040.0, 1000.0, 5.0},
        {"Moon-like with a varying rate", 13.2, 5.0, 17.3, 0.0, 5.0},
        {"start just after a root: one turn later", 12.19, 0.0, 3.0 + 360.0 / 12.19, 3.001, 5.0},
        {"root on a step boundary", 2.0, 0.5, 20.0, 0.0, 5.0},
    };
    for (const AngleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto f = [&c](double x) {
            return wrapped(c.ratePerDay * (x - c.root) + c.wobble * std::sin(x - c.root));
        };
        const double tolerance = 0.0009;
        const double found = findIncreasingAngleRoot(f, c.start, c.step, tolerance);
        // The left end is taken once it is within 0.05 x tolerance degrees of
        // the wrap; otherwise the midpoint of a bracket shorter than the tolerance.
        EXPECT_NEAR(found, c.root, tolerance);
    }
}

TEST(RootSearchTest, LeftEndIsTakenWithinTheAngleTolerance)
{
    // Rate 1 degree per day: the stop rule on the angle (0.000045 degree)
    // is met before the bracket gets shorter than 0.0009 day.
    const double root = 12.345;
    const auto f = [root](double x) { return wrapped(x - root); };
    const double found = findIncreasingAngleRoot(f, 0.0, 5.0, 0.0009);
    EXPECT_LE(found, root);
    EXPECT_GE(found, root - 0.000045 - 1e-12);
}

TEST(RootSearchTest, NoWrapWithinTheStepLimitGivesNoRoot)
{
    const auto neverWraps = [](double x) { return 10.0 + 0.001 * x; };
    EXPECT_EQ(findIncreasingAngleRoot(neverWraps, 0.0, 5.0, 0.0009, 1000), kNoRoot);
}

}  // namespace
}  // namespace kelm
