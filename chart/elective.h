#pragma once
// Elective moments: within a span of time, the moments when a perfecting
// aspect between two chosen bodies begins (both bodies stand in the signs in
// which the aspect will be exact) and when it becomes exact. Built on the
// perfecting aspects of the elective mode (chart/perfecting.h), whose windows
// end at a sign change, or with option byte 21 at a station.

#include <vector>

namespace kelm {

struct ElectiveMoment {
    int first = 0;          // the lower body number
    int second = 0;
    double aspectDeg = 0.0;
    double beginUtJd = 0.0; // the later of the two sign entries
    double exactUtJd = 0.0;
};

// The perfections of the two bodies (1..10, different) exact within
// [fromUtJd, toUtJd] whose angle is one of `angles`, in time order. When a
// body's sign change cannot be found, the search steps on by stepDays.
std::vector<ElectiveMoment> findElectiveMoments(int firstBody, int secondBody, double fromUtJd, double toUtJd,
                                                const std::vector<double>& angles, double stepDays);

}  // namespace kelm
