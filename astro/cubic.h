#pragma once
// The cubic through four equally spaced samples and the moments within one
// step at which it takes a value: the interpolation every search uses between
// its ephemeris samples (sign exits and perfecting aspects, the forecast event
// search).
//
// A search samples a quantity y (degrees, or any unit) one step h apart at
// t - h, t, t + h and t + 2h and asks where within [t, t + h] y takes a value.
// With tau the time after t (the unit of h, days) the cubic is
//
//   p(tau) = y0 + c1 tau + c2 tau^2 + c3 tau^3,
//
//   d1 = y1 - y0,  d2 = y2 - y0,  dm = y-1 - y0,
//   c1 = (6 d1 - d2 - 2 dm) / (6h),  c2 = (d1 + dm) / (2h^2),  c3 = (d2 - 3 d1 - dm) / (6h^3),
//
// the one cubic through the four samples. The step h is positive. A search
// that runs backwards in time passes its samples in its own order (y-1 at
// t + |h|, y1 at t - |h|, y2 at t - 2|h|) with the positive step; tau then
// counts the time before t. The cubic of the reversed samples is p(-tau), so
// nothing else changes.

#include <array>
#include <cstddef>

namespace kelm {

// How far a root may lie outside [0, h] and still belong to the step (unit of
// h), and how far the cubic may miss the value at a root it keeps (unit of y).
inline constexpr double kStepRootMargin = 1e-5;
inline constexpr double kRootResidualLimit = 1e-5;

struct SampleCubic {
    double step = 0.0;  // h > 0: the spacing of the samples
    double y0 = 0.0;    // the sample at tau = 0: p(0)
    double y1 = 0.0;    // the sample at tau = h: the end of the chord fallback
    double c1 = 0.0;    // per unit of h
    double c2 = 0.0;    // per unit of h squared
    double c3 = 0.0;    // per unit of h cubed
};

// Up to four moments (three for a true cubic; four only when the polynomial
// is flat at zero within rounding), ascending.
struct CubicRoots {
    std::array<double, 4> values{};
    std::size_t count = 0;

    const double* begin() const { return values.data(); }
    const double* end() const { return values.data() + count; }
    bool empty() const { return count == 0; }
    double front() const { return values[0]; }
    void add(double value)
    {
        if (count < values.size()) {
            values[count++] = value;
        }
    }
};

// The cubic through the samples at -h, 0, h and 2h.
SampleCubic cubicThroughSamples(double yBefore, double y0, double y1, double y2, double step);
inline SampleCubic cubicThroughSamples(const std::array<double, 4>& samples, double step)
{
    return cubicThroughSamples(samples[0], samples[1], samples[2], samples[3], step);
}

// p(tau).
double evaluateCubic(const SampleCubic& cubic, double tau);

// The moments tau of the step at which the cubic equals `value`: every real
// root with -kStepRootMargin <= tau < h + kStepRootMargin whose residual
// |p(tau) - value| is at most kRootResidualLimit, ascending (a double root
// once). The polynomial is solved at its true degree, so a vanishing c3 (or
// c3 and c2) gives the roots of the quadratic (or the line). When no root
// survives, the chord between the samples at 0 and h decides: no root when
// y0 - value and y1 - value have the same sign, else the chord's crossing
// (h/2 when both are zero). Empty for a step that is not positive or
// samples that are not finite.
CubicRoots cubicRootsInStep(const SampleCubic& cubic, double value);

// Every real root of a0 + a1 x + a2 x^2 + a3 x^3 within [lo, hi], ascending.
// Any of the coefficients may be zero (a quadratic, a line); a constant has
// no isolated roots and gives none. A root where the polynomial only touches
// zero (a double root) is found once: the extremes of the polynomial are
// checked against zero within the rounding of its evaluation plus
// zeroTolerance (the uncertainty of a0 the caller knows of, such as the
// rounding of the samples a fitted cubic came from). Empty when a coefficient
// or a bound is not finite.
CubicRoots polynomialRootsInInterval(double a0, double a1, double a2, double a3, double lo,
                                     double hi, double zeroTolerance = 0.0);

}  // namespace kelm
