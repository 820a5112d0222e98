/*
 * Walks forward through [fromUtJd, toUtJd] from fromUtJd. Each pass finds both bodies' sign stays
 * at t, bounds the window by the earlier stay end, and asks for a perfection inside it. A
 * perfection whose angle is wanted is recorded. t then jumps just past the event, or past the
 * window when there is none, so results come out in time order.
 */
#include "chart/elective.h"

#include <algorithm>

#include "chart/perfecting.h"
#include "config/options.h"

namespace kelm {
namespace {

// Past an exact moment or a window's end, so that the next search finds the
// next event and never the same one again.
constexpr double kPastEventDays = 1e-4;

}  // namespace

std::vector<ElectiveMoment> findElectiveMoments(int firstBody, int secondBody, double fromUtJd, double toUtJd,
                                                const std::vector<double>& angles, double stepDays)
{
    std::vector<ElectiveMoment> moments;
    const int low = std::min(firstBody, secondBody);
    const int high = std::max(firstBody, secondBody);
    // Unordered, equal or out-of-range bodies, or a non-positive step, give an empty list.
    if (low < 1 || high > kLastPerfectingBody || low == high || stepDays <= 0.0) {
        return moments;
    }
    // Read once, so every window in one search ends the same way.
    const bool untilStation = optionByte(kOptElectiveUntilStation) != 0;
    double t = fromUtJd;
    while (t <= toUtJd) {
        const SignStay lowStay = findSignStay(low, t, untilStation);
        const SignStay highStay = findSignStay(high, t, untilStation);
        if (!lowStay.located || !highStay.located) {
            // A stay that cannot be located ends the whole search, and the moments found so far
            // are returned.
            break;
        }
        const auto lowEnd = lowStay.windowEndJd();
        const auto highEnd = highStay.windowEndJd();
        if (!lowEnd || !highEnd) {
            t += stepDays;
            continue;
        }
        const double windowEnd = std::min(*lowEnd, *highEnd);
        const auto perfection = findPerfection(low, high, t, windowEnd);
        if (!perfection || perfection->utJd > toUtJd) {
            // The max keeps t moving forward even if the window ends before t.
            t = std::max(windowEnd, t) + kPastEventDays;
            continue;
        }
        // Angles are matched by exact equality with the listed values.
        if (std::find(angles.begin(), angles.end(), perfection->aspectDeg) != angles.end()) {
            ElectiveMoment moment;
            moment.first = low;
            moment.second = high;
            moment.aspectDeg = perfection->aspectDeg;
            // The later of the two sign entries; a body without a known entry counts as entering
            // at t.
            moment.beginUtJd = std::max(lowStay.entry ? lowStay.entry->utJd : t, highStay.entry ? highStay.entry->utJd : t);
            moment.exactUtJd = perfection->utJd;
            moments.push_back(moment);
        }
        t = perfection->utJd + kPastEventDays;
    }
    return moments;
}

}  // namespace kelm
