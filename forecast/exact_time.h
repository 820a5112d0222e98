#pragma once
// Exact moments between the samples of a search: the interpolation through
// four samples one step apart that also uses the speeds sampled with them,
// and the correction of a moment on the real position of the moving point.
//
// The cubic through the four values alone (astro/cubic.h) can be minutes off
// where a body is slow (near a station a small error of the position is a
// large error of the time) and wherever its path bends within a step. Every
// sample of a transit chart carries the daily speeds of the bodies as well,
// so the one polynomial of degree 7 that takes the four values and the four
// speeds at -h, 0, h and 2h (Hermite interpolation) follows the path far more
// closely for no further ephemeris call. Where even that cannot give the
// moment to the second (near a station), a secant step or two on the real
// difference settles it.

#include <array>
#include <functional>
#include <optional>

namespace kelm {

// The polynomial of degree 7 through (tau, y, y') at tau = -h, 0, h, 2h, in
// Newton's form over the doubled nodes.
class SampleHermite {
public:
    SampleHermite(const std::array<double, 4>& values, const std::array<double, 4>& speeds, double step);
    // The value and the derivative (per unit of h) at tau.
    double value(double tau) const;
    double derivative(double tau) const;

private:
    std::array<double, 8> nodes_{};
    std::array<double, 8> coefficients_{};
};

// Newton's method on the polynomial for p(tau) = target from tau0; none when
// it does not settle within a few iterations or runs out of
// [tau0 - step, tau0 + step].
std::optional<double> hermiteRoot(const SampleHermite& hermite, double target, double tau0, double step);

// Secant steps on a real function f(tau) (degrees) for f = target, starting at
// tau0 with the slope estimate slope0 (degrees per unit of tau), until a step
// is below `tolerance` or `maxSteps` evaluations were spent. None when f
// cannot be evaluated or the steps do not settle.
std::optional<double> secantRoot(const std::function<std::optional<double>(double)>& f, double target,
                                 double tau0, double slope0, double tolerance, int maxSteps);

}  // namespace kelm
