#include "astro/cubic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

namespace kelm {
namespace {

constexpr double kRootTolerance = 1e-10;

std::vector<double> asVector(const CubicRoots& roots) { return {roots.begin(), roots.end()}; }

void expectRoots(const CubicRoots& roots, std::initializer_list<double> expected, const char* what)
{
    const std::vector<double> found = asVector(roots);
    ASSERT_EQ(found.size(), expected.size()) << what;
    std::size_t k = 0;
    for (const double root : expected) {
        EXPECT_NEAR(found[k++], root, kRootTolerance) << what;
    }
}

TEST(CubicThroughSamplesTest, ReproducesTheCubicItWasSampledFrom)
{
    // p(tau) = 2 - 3 tau + 4 tau^2 - 8 tau^3 sampled with h = 0.5:
    // p(-0.5) = 2 + 1.5 + 1 + 1 = 5.5, p(0) = 2, p(0.5) = 2 - 1.5 + 1 - 1 = 0.5,
    // p(1) = 2 - 3 + 4 - 8 = -5.
    const SampleCubic cubic = cubicThroughSamples(5.5, 2.0, 0.5, -5.0, 0.5);
    EXPECT_DOUBLE_EQ(cubic.c1, -3.0);
    EXPECT_DOUBLE_EQ(cubic.c2, 4.0);
    EXPECT_DOUBLE_EQ(cubic.c3, -8.0);
    EXPECT_DOUBLE_EQ(cubic.y0, 2.0);
    EXPECT_DOUBLE_EQ(cubic.y1, 0.5);
    // Between the samples as well: p(0.25) = 2 - 0.75 + 0.25 - 0.125.
    EXPECT_DOUBLE_EQ(evaluateCubic(cubic, 0.25), 1.375);
    // The samples themselves come back.
    EXPECT_DOUBLE_EQ(evaluateCubic(cubic, -0.5), 5.5);
    EXPECT_DOUBLE_EQ(evaluateCubic(cubic, 1.0), -5.0);
}

TEST(CubicRootsInStepTest, FindsTheRootsOfCubicsWithKnownRoots)
{
    struct Case {
        const char* what;
        std::array<double, 4> samples;  // at -h, 0, h, 2h
        double step;
        double value;
        std::initializer_list<double> roots;
    };
    const Case cases[] = {
        // (tau - 0.2)(tau - 0.5)(tau - 0.9) = tau^3 - 1.6 tau^2 + 0.73 tau - 0.09:
        // p(-1) = -3.42, p(0) = -0.09, p(1) = 0.04, p(2) = 2.97.
        {"three distinct roots", {-3.42, -0.09, 0.04, 2.97}, 1.0, 0.0, {0.2, 0.5, 0.9}},
        // The same curve 300 degrees higher, searched for 300: the roots stay.
        {"three roots at an offset", {296.58, 299.91, 300.04, 302.97}, 1.0, 300.0, {0.2, 0.5, 0.9}},
        // (tau - 0.25)^2 (tau - 3): p(-1) = -6.25, p(0) = -0.1875, p(1) = -1.125,
        // p(2) = -3.0625. The double root is found once.
        {"double root", {-6.25, -0.1875, -1.125, -3.0625}, 1.0, 0.0, {0.25}},
        {"double root at an offset", {93.75, 99.8125, 98.875, 96.9375}, 1.0, 100.0, {0.25}},
        // (tau - 0.3)^2 (tau - 0.8): p(-1) = -3.042, p(0) = -0.072, p(1) = 0.098,
        // p(2) = 3.468.
        {"double root and a simple one", {-3.042, -0.072, 0.098, 3.468}, 1.0, 0.0, {0.3, 0.8}},
        // (tau - 0.5)(tau^2 + 1): one real root. p(-1) = -3, p(0) = -0.5,
        // p(1) = 1, p(2) = 7.5.
        {"one real root", {-3.0, -0.5, 1.0, 7.5}, 1.0, 0.0, {0.5}},
        // 2 (tau - 0.25)(tau - 0.75) = 2 tau^2 - 2 tau + 0.375: c3 = 0. Both
        // crossings, although the samples at 0 and h lie on the same side.
        {"quadratic (c3 = 0)", {4.375, 0.375, 0.375, 4.375}, 1.0, 0.0, {0.25, 0.75}},
        // The same parabola over a step of 0.5 day: tau = 0.125 and 0.375.
        // 8 (tau - 0.125)(tau - 0.375): p(-0.5) = 8 * 0.625 * 0.875 = 4.375, ...
        {"quadratic over half a day", {4.375, 0.375, 0.375, 4.375}, 0.5, 0.0, {0.125, 0.375}},
        // A line: 1 + tau.
        {"linear (c3 = c2 = 0)", {0.0, 1.0, 2.0, 3.0}, 1.0, 1.5, {0.5}},
        // A falling line over a step of 0.1 day: 10 - 5 tau.
        {"line over a short step", {10.5, 10.0, 9.5, 9.0}, 0.1, 9.8, {0.04}},
    };
    for (const Case& c : cases) {
        expectRoots(cubicRootsInStep(cubicThroughSamples(c.samples, c.step), c.value), c.roots,
                    c.what);
    }
}

TEST(CubicRootsInStepTest, KeepsRootsWithinTheMarginAndDropsRootsBeyondIt)
{
    // p(tau) = (tau - r)(tau^2 + 1) has the one real root r; h = 1. The
    // samples are written out from r by hand: p(t) = t^3 - r t^2 + t - r.
    const auto samplesFor = [](double r) {
        const auto p = [r](double t) { return t * t * t - r * t * t + t - r; };
        return std::array<double, 4>{p(-1.0), p(0.0), p(1.0), p(2.0)};
    };
    struct Case {
        double root;
        bool kept;
    };
    const Case cases[] = {
        {-3e-5, false}, {-5e-6, true}, {0.0, true}, {1.0, true}, {1.0 + 5e-6, true}, {1.0 + 3e-5, false},
    };
    for (const Case& c : cases) {
        const CubicRoots roots = cubicRootsInStep(cubicThroughSamples(samplesFor(c.root), 1.0), 0.0);
        if (c.kept) {
            ASSERT_EQ(roots.count, 1U) << c.root;
            EXPECT_NEAR(roots.front(), c.root, kRootTolerance) << c.root;
        } else {
            EXPECT_TRUE(roots.empty()) << c.root;
        }
    }
}

TEST(CubicRootsInStepTest, ChordDecidesWhenThePolynomialGivesNoRoot)
{
    // A record whose polynomial is the constant y0 but whose samples at 0 and
    // h straddle the value: the chord's crossing.
    SampleCubic inconsistent;
    inconsistent.step = 2.0;
    inconsistent.y0 = -1.0;
    inconsistent.y1 = 3.0;
    expectRoots(cubicRootsInStep(inconsistent, 0.0), {0.5}, "chord crossing");

    // Constant samples equal to the value: the middle of the step.
    expectRoots(cubicRootsInStep(cubicThroughSamples({5.0, 5.0, 5.0, 5.0}, 1.0), 5.0), {0.5},
                "flat at the value");
    EXPECT_TRUE(cubicRootsInStep(cubicThroughSamples({5.0, 5.0, 5.0, 5.0}, 1.0), 6.0).empty());
}

TEST(CubicRootsInStepTest, RefusesStepsAndSamplesItCannotUse)
{
    EXPECT_TRUE(cubicRootsInStep(cubicThroughSamples({0.0, 1.0, 2.0, 3.0}, 0.0), 1.5).empty());
    EXPECT_TRUE(cubicRootsInStep(cubicThroughSamples({0.0, 1.0, 2.0, 3.0}, -1.0), 1.5).empty());
    EXPECT_TRUE(
        cubicRootsInStep(cubicThroughSamples({0.0, std::nan(""), 2.0, 3.0}, 1.0), 1.5).empty());
}

TEST(PolynomialRootsInIntervalTest, DegenerateLeadingCoefficientsKeepTheLowerDegreeRoots)
{
    // 2 x^2 - 2 x + 0.375 has the roots 0.25 and 0.75; a tiny cubic term adds a
    // third root far away (near -2/a3) and must not disturb the two.
    for (const double a3 : {1e-18, -1e-18, 1e-300, -1e-300}) {
        expectRoots(polynomialRootsInInterval(0.375, -2.0, 2.0, a3, 0.0, 1.0), {0.25, 0.75},
                    "quadratic with a tiny cubic term");
    }
    // x - 0.5 with tiny x^2 and x^3 terms.
    expectRoots(polynomialRootsInInterval(-0.5, 1.0, 1e-300, 1e-300, 0.0, 1.0), {0.5},
                "line with tiny terms");
    // A steep cubic with a tiny constant: x^3 = 1e-30 at x = 1e-10.
    expectRoots(polynomialRootsInInterval(-1e-30, 0.0, 0.0, 1.0, -1.0, 1.0), {1e-10},
                "steep cubic");
    // Triple root: (x - 0.5)^3 = x^3 - 1.5 x^2 + 0.75 x - 0.125.
    expectRoots(polynomialRootsInInterval(-0.125, 0.75, -1.5, 1.0, 0.0, 1.0), {0.5}, "triple root");
    // A constant has no isolated roots.
    EXPECT_TRUE(polynomialRootsInInterval(0.0, 0.0, 0.0, 0.0, 0.0, 1.0).empty());
    EXPECT_TRUE(polynomialRootsInInterval(1.0, INFINITY, 0.0, 0.0, 0.0, 1.0).empty());
}

}  // namespace
}  // namespace kelm
