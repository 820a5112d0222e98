/*
 * Builds the degree-7 polynomial that matches four samples and their speeds, evaluates it and its
 * slope, and finds where it or a real function reaches a target. The constructor fills nodes_ and
 * coefficients_ once, and value and derivative only read them. hermiteRoot runs Newton's method on
 * that polynomial and stays within one step of its start. secantRoot refines a moment on a
 * caller's function. Both return none rather than a moment that has not settled.
 */
#include "forecast/exact_time.h"

#include <cmath>

namespace kelm {
namespace {

// Newton gives up after eight iterations. A tolerance of 1e-10 days is about 8.6 microseconds.
constexpr int kNewtonIterations = 8;
constexpr double kNewtonTolerance = 1e-10;  // unit of tau (days)

}  // namespace

SampleHermite::SampleHermite(const std::array<double, 4>& values, const std::array<double, 4>& speeds,
                             double step)
{
    // Divided differences over the nodes -h, -h, 0, 0, h, h, 2h, 2h: a
    // repeated node takes the derivative in place of the first difference.
    std::array<double, 8> f{};
    for (std::size_t k = 0; k < 4; ++k) {
        // k = 0..3 gives the nodes -h, 0, h, 2h; with step 1 that is -1, 0, 1, 2. The speeds must
        // be per unit of tau for the slopes to match these nodes.
        const double z = (static_cast<double>(k) - 1.0) * step;
        nodes_[2 * k] = z;
        nodes_[2 * k + 1] = z;
        f[2 * k] = values[k];
        f[2 * k + 1] = values[k];
    }
    std::array<double, 8> column = f;
    coefficients_[0] = column[0];
    for (std::size_t order = 1; order < 8; ++order) {
        std::array<double, 8> next{};
        for (std::size_t i = order; i < 8; ++i) {
            const double span = nodes_[i] - nodes_[i - order];
            // Only the first order meets a zero span, at odd i where a node repeats. There
            // speeds[i / 2] takes the place of the difference: i = 1 takes speeds[0] and i = 3
            // takes speeds[1].
            if (order == 1 && span == 0.0) {
                next[i] = speeds[i / 2];
            } else {
                next[i] = (column[i] - column[i - 1]) / span;
            }
        }
        column = next;
        // The top entry of each column is the divided difference over nodes 0..order, which is the
        // Newton coefficient of that order.
        coefficients_[order] = column[order];
    }
}

double SampleHermite::value(double tau) const
{
    double result = coefficients_[7];
    // Nested evaluation p = c0 + (t - x0)(c1 + (t - x1)(...)). Only nodes 0..6 enter, so nodes_[7]
    // is never read.
    for (int k = 6; k >= 0; --k) {
        result = result * (tau - nodes_[static_cast<std::size_t>(k)]) + coefficients_[static_cast<std::size_t>(k)];
    }
    return result;
}

double SampleHermite::derivative(double tau) const
{
    double result = coefficients_[7];
    double slope = 0.0;
    for (int k = 6; k >= 0; --k) {
        // Differentiates the nesting step by step. slope must take result before result is
        // updated; swapping the two lines would use the next level's value.
        slope = slope * (tau - nodes_[static_cast<std::size_t>(k)]) + result;
        result = result * (tau - nodes_[static_cast<std::size_t>(k)]) + coefficients_[static_cast<std::size_t>(k)];
    }
    return slope;
}

std::optional<double> hermiteRoot(const SampleHermite& hermite, double target, double tau0, double step)
{
    double tau = tau0;
    for (int iteration = 0; iteration < kNewtonIterations; ++iteration) {
        const double slope = hermite.derivative(tau);
        // A flat or non-finite slope gives no Newton step, so there is no answer.
        if (slope == 0.0 || !std::isfinite(slope)) {
            return std::nullopt;
        }
        const double delta = (hermite.value(tau) - target) / slope;
        tau -= delta;
        // A root more than one step from tau0 does not belong to these samples, so the search
        // fails instead of returning it.
        if (!std::isfinite(tau) || std::fabs(tau - tau0) > step) {
            return std::nullopt;
        }
        if (std::fabs(delta) < kNewtonTolerance) {
            return tau;
        }
    }
    // Eight iterations passed without a correction below the tolerance.
    return std::nullopt;
}

std::optional<double> secantRoot(const std::function<std::optional<double>(double)>& f, double target,
                                 double tau0, double slope0, double tolerance, int maxSteps)
{
    const auto first = f(tau0);
    if (!first || slope0 == 0.0 || !std::isfinite(slope0)) {
        return std::nullopt;
    }
    double tauA = tau0;
    double fa = *first - target;
    // Only one value is known at first, so the first step is a Newton step with the given slope.
    // For example, f - target = 0.5 with slope0 = 1 gives tauB = tau0 - 0.5.
    double tauB = tau0 - fa / slope0;
    // The evaluation at tau0 counts as the first, so at most maxSteps - 1 more follow.
    for (int k = 1; k < maxSteps; ++k) {
        if (std::fabs(tauB - tauA) < tolerance) {
            return tauB;
        }
        const auto value = f(tauB);
        if (!value) {
            return std::nullopt;
        }
        const double fb = *value - target;
        // Equal differences would make the secant divide by zero, so tauB is returned as it
        // stands.
        if (fb == fa) {
            return tauB;
        }
        // Where the line through (tauA, fa) and (tauB, fb) crosses zero.
        const double next = tauB - fb * (tauB - tauA) / (fb - fa);
        tauA = tauB;
        fa = fb;
        tauB = next;
        if (!std::isfinite(tauB)) {
            return std::nullopt;
        }
    }
    // Once the budget is spent, the last moment counts only if the last step was below the
    // tolerance.
    return std::fabs(tauB - tauA) < tolerance ? std::optional<double>(tauB) : std::nullopt;
}

}  // namespace kelm
