/*
 * Finds a body's stations by sampling its speed one day apart and bisecting each change of sign.
 * stationList returns those stations in time order, which loopList relies on. loopList pairs each
 * retrograde station with the direct station after it. For each pair it steps through longitudes
 * to find where the point crosses the stations' longitudes, the shadow entry and exit, and refines
 * each crossing by sub-steps. The south node is the north node's position with its longitude
 * mirrored.
 */
#include "forecast/stations.h"

#include <algorithm>
#include <cmath>

#include "astro/angles.h"
#include "astro/bodies.h"
#include "astro/calendar.h"
#include "astro/ephemeris.h"

namespace kelm {
namespace {

// 1e-7 day is about 0.0086 s, under the hundredth of a second the header promises.
constexpr double kStationTolerance = 1e-7;  // days: a hundredth of a second
constexpr double kSubStepFraction = 0.005;  // of the search step
// The stationCapability value of points that can turn; every other value gives no stations.
constexpr int kCanTurn = 2;

BodyPosition positionOf(int point, double utJd)
{
    if (point == kSouthNode) {
        BodyPosition node = bodyPosition(utJd, kNorthNode);
        // Only the longitude is mirrored, and the speed stays the north node's, so stations of the
        // two nodes fall at the same moments.
        node.longitude = opposite(node.longitude);
        return node;
    }
    return bodyPosition(utJd, point);
}

double longitudeOf(int point, double utJd) { return positionOf(point, utJd).longitude; }

// The crossing of the target longitude inside [from, from + step]: sub-steps
// until the signed difference turns positive, then a linear interpolation.
double refineCrossing(int point, double target, double from, double step)
{
    const double subStep = step * kSubStepFraction;
    double before = signedDifference(longitudeOf(point, from), target);
    // With 0.005 of the step there are 200 sub-steps; the extra half sub-step keeps rounding in t
    // from dropping the last one, which ends at from + step.
    for (double t = from + subStep; t < from + step + 0.5 * subStep; t += subStep) {
        const double now = signedDifference(longitudeOf(point, t), target);
        if (now > 0.0) {
            // Interpolating between before and now: with before = -0.2 and now = 0.3, the zero
            // lies 0.3 / 0.5 = 0.6 of a sub-step back from t. Equal values would divide by zero,
            // so t is taken as it is.
            return now == before ? t : t - subStep * now / (now - before);
        }
        before = now;
    }
    // With no sign change inside the step, the end of the step stands as the crossing.
    return from + step;
}

}  // namespace

std::vector<StationRecord> stationList(int point, double start, double end)
{
    std::vector<StationRecord> stations;
    if (point < 1 || point > kBodyCount || stationCapability(point) != kCanTurn || !isJulianDayValid(start) ||
        !isJulianDayValid(end)) {
        return stations;
    }
    // The scan runs in either direction, and the final sort gives both directions the same order.
    const double direction = end >= start ? 1.0 : -1.0;
    double t = start;
    double speed = positionOf(point, t).speed;
    while (direction * (end - t) > 0.0) {
        // The last step is shortened so the scan lands exactly on end.
        const double next = direction > 0.0 ? std::min(t + 1.0, end) : std::max(t - 1.0, end);
        const double nextSpeed = positionOf(point, next).speed;
        if ((speed >= 0.0) != (nextSpeed >= 0.0)) {
            // Earlier and later moment of the bracket, and the speed at the earlier one.
            double early = std::min(t, next);
            double late = std::max(t, next);
            // forwardBefore is the speed's sign at the earlier moment. When scanning backwards
            // that moment is `next`, so nextSpeed is used. The bisection keeps `early` on that
            // side.
            const bool forwardBefore = (direction > 0.0 ? speed : nextSpeed) >= 0.0;
            while (late - early > kStationTolerance) {
                const double middle = 0.5 * (early + late);
                if ((positionOf(point, middle).speed >= 0.0) == forwardBefore) {
                    early = middle;
                } else {
                    late = middle;
                }
            }
            StationRecord station;
            station.utJd = 0.5 * (early + late);
            station.longitude = longitudeOf(point, station.utJd);
            station.direction = forwardBefore ? 1 : 0;
            stations.push_back(station);
        }
        t = next;
        speed = nextSpeed;
    }
    // A backward scan finds the stations latest first; sorting by moment restores time order.
    std::sort(stations.begin(), stations.end(),
              [](const StationRecord& a, const StationRecord& b) { return a.utJd < b.utJd; });
    return stations;
}

std::vector<StationRecord> withoutLeadingDirectStation(const std::vector<StationRecord>& stations)
{
    if (!stations.empty() && stations.front().direction == 0) {
        return {stations.begin() + 1, stations.end()};
    }
    return stations;
}

std::vector<LoopRecord> loopList(int point, const std::vector<StationRecord>& stations, double rangeStart,
                                 double rangeEnd, double step)
{
    std::vector<LoopRecord> loops;
    // Written as !(step > 0) so that a NaN step is rejected as well as zero and negative steps.
    if (!(step > 0.0)) {
        return loops;
    }
    const std::vector<StationRecord> turns = withoutLeadingDirectStation(stations);
    // The stations are taken two at a time from the first one left. A pair that is not retrograde
    // then direct is skipped without shifting the pairing by one.
    for (std::size_t k = 0; k + 1 < turns.size(); k += 2) {
        const StationRecord& retrograde = turns[k];
        const StationRecord& direct = turns[k + 1];
        if (retrograde.direction != 1 || direct.direction != 0) {
            continue;
        }
        LoopRecord loop;
        loop.retrogradeStation = retrograde.utJd;
        loop.directStation = direct.utJd;
        // Shadow entry: back from the retrograde station to the step in
        // which the point passed the direct station's longitude.
        loop.shadowEntry = rangeStart;
        // Stepping back from the retrograde station, the first moment at which the point lies
        // behind the direct station's longitude starts the step in which it crossed. If no such
        // moment lies within the range, the entry stays at rangeStart.
        for (double t = retrograde.utJd - step; t >= rangeStart; t -= step) {
            if (signedDifference(longitudeOf(point, t), direct.longitude) < 0.0) {
                loop.shadowEntry = refineCrossing(point, direct.longitude, t, step);
                break;
            }
        }
        // Shadow exit: on from the direct station until the point passes the
        // retrograde station's longitude.
        bool exited = false;
        // Only whole steps up to rangeEnd are tried, so a loop whose exit falls past the range end
        // is left out of the result.
        for (double t = direct.utJd; t + step <= rangeEnd; t += step) {
            if (signedDifference(longitudeOf(point, t + step), retrograde.longitude) > 0.0) {
                loop.shadowExit = refineCrossing(point, retrograde.longitude, t, step);
                exited = true;
                break;
            }
        }
        if (exited) {
            loops.push_back(loop);
        }
    }
    return loops;
}

}  // namespace kelm
