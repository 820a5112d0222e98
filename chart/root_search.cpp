#include "chart/root_search.h"

namespace kelm {
namespace {

constexpr int kMaxFalsePositionIterations = 100;
constexpr double kFullTurn = 360.0;

struct Bracket {
    double xa = 0.0;  // left of the wrap
    double fa = 0.0;  // f(xa) - 360: negative
    double xb = 0.0;  // right of the wrap
    double fb = 0.0;  // f(xb): small and non-negative
};

// The first step [x, x + step] over which f decreases, i.e. wraps.
bool bracketWrap(const std::function<double(double)>& f, double x0, double step, int maxSteps,
                 Bracket& bracket)
{
    double x = x0;
    double fx = f(x);
    for (int i = 0; i < maxSteps; ++i) {
        const double next = x + step;
        const double fNext = f(next);
        if (fNext < fx) {
            bracket = Bracket{x, fx - kFullTurn, next, fNext};
            return true;
        }
        x = next;
        fx = fNext;
    }
    return false;
}

}  // namespace

double findIncreasingAngleRoot(const std::function<double(double)>& f, double x0, double step,
                               double tolerance, int maxSteps)
{
    Bracket b;
    if (!bracketWrap(f, x0, step, maxSteps, b)) {
        return kNoRoot;
    }
    // Degrees and days share the tolerance: 0.0009 day stands for 0.000045 degree.
    const double closeEnoughBelowWrap = -0.05 * tolerance;
    for (int iteration = 0; iteration < kMaxFalsePositionIterations; ++iteration) {
        const double x = b.xa + (b.xb - b.xa) * b.fa / (b.fa - b.fb);
        const double fx = f(x);
        // Right of the wrap f has restarted from 0 and stays below fb; left of
        // it f is still close to 360.
        if (fx < b.fb) {
            b.xb = x;
            b.fb = fx;
        } else {
            b.xa = x;
            b.fa = fx - kFullTurn;
        }
        if (b.fa >= closeEnoughBelowWrap) {
            return b.xa;
        }
        if (b.xb - b.xa < tolerance) {
            break;
        }
    }
    return 0.5 * (b.xa + b.xb);
}

}  // namespace kelm
