#pragma once
// Root of an increasing angle: f(x) in [0, 360) degrees grows with time and
// wraps from 360 to 0 at the root (returns, new moons, perfecting aspects).

#include <functional>

namespace kelm {

// The value of findIncreasingAngleRoot when no wrap lies within maxSteps steps.
inline constexpr double kNoRoot = -1.0;

// Steps forward from x0 (Julian day) by `step` days while f does not decrease;
// the wrap lies in the last step. Then at most 100 false-position iterations
// narrow that step until f is within 0.05 x tolerance degrees below 360 on the
// left side (that left end is returned) or the bracket is shorter than
// `tolerance` days (its midpoint is returned). kNoRoot when f has not wrapped
// after maxSteps steps.
double findIncreasingAngleRoot(const std::function<double(double)>& f, double x0, double step,
                               double tolerance, int maxSteps = 100000);

}  // namespace kelm
