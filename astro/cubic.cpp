#include "astro/cubic.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelm {
namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
// A value within this many rounding units of the evaluation counts as zero:
// generous, because the coefficients of a fitted cubic carry the rounding of
// the fit as well.
constexpr double kZeroRoundingUnits = 64.0;
constexpr int kMaxRootIterations = 200;

struct Polynomial {
    double a0, a1, a2, a3;

    double value(double x) const { return ((a3 * x + a2) * x + a1) * x + a0; }
    double slope(double x) const { return (3.0 * a3 * x + 2.0 * a2) * x + a1; }
    // Bound of the rounding error of value(x).
    double roundingBound(double x) const
    {
        const double ax = std::fabs(x);
        return kZeroRoundingUnits * kEpsilon *
               (std::fabs(a0) + std::fabs(a1) * ax + std::fabs(a2) * ax * ax +
                std::fabs(a3) * ax * ax * ax);
    }
};

// The roots of the slope 3 a3 x^2 + 2 a2 x + a1, where the polynomial turns.
// The quadratic is solved in the form that keeps its small root accurate when
// a3 is tiny (the large one then runs off to a huge value, never to NaN).
CubicRoots turningPoints(const Polynomial& p)
{
    const double a = 3.0 * p.a3;
    const double b = 2.0 * p.a2;
    const double c = p.a1;
    CubicRoots turns;
    if (a == 0.0) {
        if (b != 0.0) {
            turns.add(-c / b);
        }
        return turns;
    }
    const double discriminant = b * b - 4.0 * a * c;
    if (discriminant < 0.0) {
        return turns;
    }
    const double q = -0.5 * (b + std::copysign(std::sqrt(discriminant), b));
    if (q == 0.0) {
        turns.add(0.0);  // b = c = 0: one turning point at 0
        return turns;
    }
    const double first = q / a;
    const double second = c / q;
    turns.add(std::min(first, second));
    if (second != first) {
        turns.add(std::max(first, second));
    }
    return turns;
}

// The root in [left, right], over which the polynomial is monotone and
// changes sign (valueAtLeft is not zero): Newton steps kept inside the
// bracket, bisection where a step would leave it.
double rootInMonotonePiece(const Polynomial& p, double left, double right, double valueAtLeft)
{
    const bool negativeAtLeft = valueAtLeft < 0.0;
    const double width = right - left;
    double x = 0.5 * (left + right);
    for (int iteration = 0; iteration < kMaxRootIterations; ++iteration) {
        const double value = p.value(x);
        if (value == 0.0) {
            return x;
        }
        if ((value < 0.0) == negativeAtLeft) {
            left = x;
        } else {
            right = x;
        }
        const double slope = p.slope(x);
        double next = slope != 0.0 ? x - value / slope : 0.5 * (left + right);
        if (!(next > left && next < right)) {
            next = 0.5 * (left + right);
        }
        if (std::fabs(next - x) <= 2.0 * kEpsilon * (std::fabs(x) + width)) {
            return next;
        }
        x = next;
    }
    return x;
}

bool allFinite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Where the chord from (0, y0) to (h, y1) meets the value.
CubicRoots chordRoot(const SampleCubic& cubic, double value)
{
    const double f0 = cubic.y0 - value;
    const double f1 = cubic.y1 - value;
    CubicRoots roots;
    if (f0 * f1 > 0.0) {
        return roots;
    }
    roots.add(f1 == f0 ? 0.5 * cubic.step : -cubic.step * f0 / (f1 - f0));
    return roots;
}

}  // namespace

SampleCubic cubicThroughSamples(double yBefore, double y0, double y1, double y2, double step)
{
    const double d1 = y1 - y0;
    const double d2 = y2 - y0;
    const double dm = yBefore - y0;
    SampleCubic cubic;
    cubic.step = step;
    cubic.y0 = y0;
    cubic.y1 = y1;
    cubic.c1 = (6.0 * d1 - d2 - 2.0 * dm) / (6.0 * step);
    cubic.c2 = (d1 + dm) / (2.0 * step * step);
    cubic.c3 = (d2 - 3.0 * d1 - dm) / (6.0 * step * step * step);
    return cubic;
}

double evaluateCubic(const SampleCubic& cubic, double tau)
{
    return ((cubic.c3 * tau + cubic.c2) * tau + cubic.c1) * tau + cubic.y0;
}

CubicRoots polynomialRootsInInterval(double a0, double a1, double a2, double a3, double lo,
                                     double hi, double zeroTolerance)
{
    CubicRoots roots;
    if (!allFinite({a0, a1, a2, a3, lo, hi}) || lo > hi) {
        return roots;
    }
    if (a1 == 0.0 && a2 == 0.0 && a3 == 0.0) {
        return roots;
    }
    const Polynomial p{a0, a1, a2, a3};

    // The interval cut where the polynomial turns: monotone pieces between
    // neighbouring breaks.
    std::array<double, 4> breaks{};
    std::size_t breakCount = 0;
    breaks[breakCount++] = lo;
    for (const double turn : turningPoints(p)) {
        if (turn > lo && turn < hi && turn != breaks[breakCount - 1]) {
            breaks[breakCount++] = turn;
        }
    }
    if (hi > lo) {
        breaks[breakCount++] = hi;
    }

    std::array<double, 4> values{};
    std::array<bool, 4> isZero{};
    for (std::size_t k = 0; k < breakCount; ++k) {
        values[k] = p.value(breaks[k]);
        isZero[k] = std::fabs(values[k]) <= p.roundingBound(breaks[k]) + zeroTolerance;
    }
    // A break that is a zero is a root (at a turning point: a double root);
    // a piece between two breaks that are not holds a root when the signs differ.
    for (std::size_t k = 0; k < breakCount; ++k) {
        if (isZero[k]) {
            roots.add(breaks[k]);
            continue;
        }
        const std::size_t next = k + 1;
        if (next < breakCount && !isZero[next] && (values[k] < 0.0) != (values[next] < 0.0)) {
            roots.add(rootInMonotonePiece(p, breaks[k], breaks[next], values[k]));
        }
    }
    return roots;
}

CubicRoots cubicRootsInStep(const SampleCubic& cubic, double value)
{
    const double h = cubic.step;
    if (!allFinite({h, cubic.y0, cubic.y1, cubic.c1, cubic.c2, cubic.c3, value}) || !(h > 0.0)) {
        return {};
    }
    const double lo = -kStepRootMargin;
    const double hi = h + kStepRootMargin;
    // The fit differences samples of this size: their rounding limits how
    // well a touching of the value can be told from a near miss.
    const double sampleRounding = kZeroRoundingUnits * kEpsilon *
                                  (std::fabs(cubic.y0) + std::fabs(cubic.y1) + std::fabs(value));
    CubicRoots kept;
    for (const double tau : polynomialRootsInInterval(cubic.y0 - value, cubic.c1, cubic.c2,
                                                      cubic.c3, lo, hi, sampleRounding)) {
        if (tau < hi && std::fabs(evaluateCubic(cubic, tau) - value) <= kRootResidualLimit) {
            kept.add(tau);
        }
    }
    return kept.empty() ? chordRoot(cubic, value) : kept;
}

}  // namespace kelm
