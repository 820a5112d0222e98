#pragma once
// Root of an increasing angle: f(x) in [0, 360) grows with time and wraps from
// 360 to 0 at the root (returns, new moons, perfecting aspects).

#include <functional>

namespace kelm {

// Steps forward from x0 by `step` days until the wrap, then refines by false
// position to within `tolerance` days. Returns the moment of the wrap.
double findIncreasingAngleRoot(const std::function<double(double)>& f, double x0, double step,
                               double tolerance);

}  // namespace kelm
