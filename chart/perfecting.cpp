#include "chart/perfecting.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "astro/angles.h"
#include "astro/bodies.h"
#include "astro/constants.h"
#include "astro/cubic.h"
#include "astro/ephemeris.h"
#include "config/options.h"

namespace kelm {
namespace {

constexpr double kDegreesPerSign = 30.0;
constexpr int kSignCount = 12;
// Within this many degrees of a sign boundary a body is stepped finely.
constexpr double kBoundaryZoneDeg = 2.0;
// Samples of the degree within the sign that differ by more than this have
// passed a boundary between them.
constexpr double kSignWrapJumpDeg = 15.0;
constexpr double kFullTurnDeg = 360.0;
// Aspect values further than this from the difference at the step start
// cannot be reached within one step.
constexpr double kAspectReachDeg = 90.0;
constexpr int kStationBisections = 12;

// Fine and coarse steps (days) of bodies 1..10.
constexpr std::array<SearchSteps, kLastPerfectingBody + 1> kSteps = {{
    {0.0, 0.0},
    {0.1, 1.0},    // Sun
    {0.05, 0.1},   // Moon
    {0.1, 0.5},    // Mercury
    {0.1, 0.5},    // Venus
    {0.5, 1.0},    // Mars
    {2.0, 8.0},    // Jupiter
    {5.0, 15.0},   // Saturn
    {10.0, 25.0},  // Uranus
    {10.0, 40.0},  // Neptune
    {10.0, 40.0},  // Pluto
}};

// How far (days) a sign change is looked for: about twice the longest stay of
// the body in one sign (the Moon 2.7 days, the Sun 31.5, Mercury some 70,
// Venus 140, Mars 220, Jupiter 400, Saturn 1200, Uranus 3000, Neptune 5800,
// Pluto 12000), so that only missing data ends a search without a result.
constexpr std::array<double, kLastPerfectingBody + 1> kHorizonDays = {
    0.0, 63.0, 6.0, 180.0, 300.0, 450.0, 800.0, 2500.0, 6000.0, 12000.0, 24000.0,
};

// Positions of the search, each computed once.
class PositionSampler {
public:
    // The position as the chart calculation gives it; none outside the
    // ephemeris' range or when the ephemeris cannot compute it.
    std::optional<BodyPosition> at(int body, double utJd)
    {
        if (!(utJd >= kFirstValidJd && utJd <= kLastValidJd)) {
            return std::nullopt;
        }
        const auto key = std::make_pair(body, utJd);
        if (const auto found = cache_.find(key); found != cache_.end()) {
            return found->second;
        }
        const std::optional<BodyPosition> position = compute(body, utJd);
        cache_.emplace(key, position);
        return position;
    }

    int calls() const { return calls_; }

private:
    std::optional<BodyPosition> compute(int body, double utJd)
    {
        ++calls_;
        const BodyPosition position = bodyPosition(utJd, body);
        // bodyPosition leaves every output at zero when it cannot compute the body.
        if (position.longitude == 0.0 && position.latitude == 0.0 && position.speed == 0.0) {
            return std::nullopt;
        }
        return position;
    }

    std::map<std::pair<int, double>, std::optional<BodyPosition>> cache_;
    int calls_ = 0;
};

int signOf(double longitudeDeg)
{
    return static_cast<int>(std::floor(longitudeDeg / kDegreesPerSign)) % kSignCount;
}

double degreeInSign(double longitudeDeg) { return std::fmod(longitudeDeg, kDegreesPerSign); }

int wrapSign(int sign) { return ((sign % kSignCount) + kSignCount) % kSignCount; }

// The Sun and the Moon never turn; the planets do.
bool canTurn(int body) { return body >= kMercury; }

// Whether a body at this degree of its sign is stepped finely. A body that
// never turns can only meet the boundary ahead of it in the run's direction.
bool inBoundaryZone(double degree, bool turns, int direction)
{
    const bool nearEnd = degree >= kDegreesPerSign - kBoundaryZoneDeg;
    const bool nearStart = degree <= kBoundaryZoneDeg;
    if (turns) {
        return nearEnd || nearStart;
    }
    return direction > 0 ? nearEnd : nearStart;
}

// Degrees within the sign made continuous over a boundary the samples pass:
// the samples near 30 become the small negative degrees before 0.
std::array<double, 4> unwrapSignDegrees(std::array<double, 4> degrees)
{
    bool passesBoundary = false;
    for (std::size_t k = 1; k < degrees.size(); ++k) {
        passesBoundary =
            passesBoundary || std::fabs(degrees[k] - degrees[k - 1]) > kSignWrapJumpDeg;
    }
    if (passesBoundary) {
        for (double& degree : degrees) {
            if (degree > kSignWrapJumpDeg) {
                degree -= kDegreesPerSign;
            }
        }
    }
    return degrees;
}

// Longitudes made continuous over 0/360 (a later sample below 90 after one
// above 270 gains a turn, the reverse loses one).
std::array<double, 4> unwrapLongitudes(const std::array<double, 4>& longitudes)
{
    std::array<double, 4> unwrapped = longitudes;
    double turns = 0.0;
    for (std::size_t k = 1; k < longitudes.size(); ++k) {
        if (longitudes[k] < 90.0 && longitudes[k - 1] > 270.0) {
            turns += kFullTurnDeg;
        } else if (longitudes[k] > 270.0 && longitudes[k - 1] < 90.0) {
            turns -= kFullTurnDeg;
        }
        unwrapped[k] = longitudes[k] + turns;
    }
    return unwrapped;
}

// Where a run through the boundary zone ended.
struct ZoneRun {
    enum Outcome { Crossed, LeftZone, Failed } outcome = Failed;
    double utJd = 0.0;  // the crossing, or where the zone was left
};

// Steps a body by its fine step (signed: the run's direction) from `start`,
// where it is within the boundary zone, until the cubic through four samples
// of its degree within the sign crosses a boundary, or the body leaves the
// zone, or the search passes `limit` days from `origin`. A crossing before
// `origin` (possible in the first step only) belongs to the other run.
ZoneRun runThroughZone(PositionSampler& sampler, int body, double origin, double start,
                       double fineStep, double limit)
{
    const int direction = fineStep > 0.0 ? 1 : -1;
    const double h = std::fabs(fineStep);
    const bool turns = canTurn(body);
    std::array<double, 4> degrees{};
    for (int k = 0; k < 4; ++k) {
        const auto position = sampler.at(body, start + (k - 1) * fineStep);
        if (!position) {
            return {};
        }
        degrees[static_cast<std::size_t>(k)] = degreeInSign(position->longitude);
    }
    for (long step = 0;; ++step) {
        const double t = start + static_cast<double>(step) * fineStep;
        if (std::fabs(t - origin) > limit) {
            return {};
        }
        const SampleCubic cubic = cubicThroughSamples(unwrapSignDegrees(degrees), h);
        for (const double tau : cubicRootsInStep(cubic, 0.0)) {
            const double crossing = t + direction * tau;
            if (direction * (crossing - origin) >= 0.0) {
                return {ZoneRun::Crossed, crossing};
            }
        }
        const double next = t + fineStep;
        if (!inBoundaryZone(degrees[2], turns, direction)) {
            return {ZoneRun::LeftZone, next};
        }
        const auto newest = sampler.at(body, start + static_cast<double>(step + 3) * fineStep);
        if (!newest) {
            return {};
        }
        std::rotate(degrees.begin(), degrees.begin() + 1, degrees.end());
        degrees[3] = degreeInSign(newest->longitude);
    }
}

// The first moment from `origin` on (backwards for direction -1) at which the
// body crosses a sign boundary; none when the data run out or the horizon is
// passed. Coarse steps cannot pass a boundary from outside the zone at
// geocentric speeds; a faster body (heliocentric Mercury moves up to 6.4
// degrees a day) may, and a coarse step that lands in another sign is then
// searched finely from its start.
std::optional<double> findBoundaryCrossing(PositionSampler& sampler, int body, double origin,
                                           int direction)
{
    const SearchSteps steps = perfectingSteps(body);
    const double limit = kHorizonDays.at(static_cast<std::size_t>(body));
    const bool turns = canTurn(body);
    const auto atOrigin = sampler.at(body, origin);
    if (!atOrigin) {
        return std::nullopt;
    }
    const int originSign = signOf(atOrigin->longitude);
    double start = origin;  // where the current coarse run began
    long coarseSteps = 0;
    for (;;) {
        const double t = start + static_cast<double>(coarseSteps) * direction * steps.coarse;
        if (std::fabs(t - origin) > limit) {
            return std::nullopt;
        }
        const auto position = sampler.at(body, t);
        if (!position) {
            return std::nullopt;
        }
        double fineStart = t;
        if (signOf(position->longitude) != originSign) {
            fineStart = t - direction * steps.coarse;
        } else if (!inBoundaryZone(degreeInSign(position->longitude), turns, direction)) {
            ++coarseSteps;
            continue;
        }
        const ZoneRun run =
            runThroughZone(sampler, body, origin, fineStart, direction * steps.fine, limit);
        if (run.outcome != ZoneRun::LeftZone) {
            return run.outcome == ZoneRun::Crossed ? std::optional<double>(run.utJd) : std::nullopt;
        }
        start = run.utJd;
        coarseSteps = 0;
    }
}

// The sign change at the crossing of a body that is in `sign` on the side of
// the crossing the run came from.
std::optional<SignChange> signChangeAt(PositionSampler& sampler, int body, double crossingJd,
                                       int sign, int direction)
{
    const auto position = sampler.at(body, crossingJd);
    if (!position) {
        return std::nullopt;
    }
    const int moving = position->speed >= 0.0 ? 1 : -1;
    SignChange change;
    change.utJd = crossingJd;
    if (direction > 0) {
        change.signLeft = sign;
        change.signEntered = wrapSign(sign + moving);
    } else {
        change.signLeft = wrapSign(sign - moving);
        change.signEntered = sign;
    }
    return change;
}

// The first station of the body within (origin, endJd): steps by the fine
// step watching the sign of the speed, then halves the step where it changes
// twelve times and takes the middle of the last bracket.
std::optional<double> findFirstStation(PositionSampler& sampler, int body, double origin,
                                       double endJd)
{
    const double h = perfectingSteps(body).fine;
    auto previous = sampler.at(body, origin);
    if (!previous) {
        return std::nullopt;
    }
    for (long step = 1;; ++step) {
        const double left = origin + static_cast<double>(step - 1) * h;
        if (left >= endJd) {
            return std::nullopt;
        }
        const double right = origin + static_cast<double>(step) * h;
        const auto current = sampler.at(body, right);
        if (!current) {
            return std::nullopt;
        }
        if ((previous->speed >= 0.0) != (current->speed >= 0.0)) {
            double a = left;
            double b = right;
            const bool directAtLeft = previous->speed >= 0.0;
            for (int i = 0; i < kStationBisections; ++i) {
                const double middle = 0.5 * (a + b);
                const auto atMiddle = sampler.at(body, middle);
                if (!atMiddle) {
                    return std::nullopt;
                }
                ((atMiddle->speed >= 0.0) == directAtLeft ? a : b) = middle;
            }
            const double station = 0.5 * (a + b);
            return station < endJd ? std::optional<double>(station) : std::nullopt;
        }
        previous = current;
    }
}

SignStay signStay(PositionSampler& sampler, int body, double utJd, bool untilStation)
{
    SignStay stay;
    const auto now = sampler.at(body, utJd);
    if (!now) {
        return stay;
    }
    stay.located = true;
    stay.sign = signOf(now->longitude);
    if (const auto exitJd = findBoundaryCrossing(sampler, body, utJd, 1)) {
        stay.exit = signChangeAt(sampler, body, *exitJd, stay.sign, 1);
    }
    if (const auto entryJd = findBoundaryCrossing(sampler, body, utJd, -1)) {
        stay.entry = signChangeAt(sampler, body, *entryJd, stay.sign, -1);
    }
    if (untilStation && canTurn(body) && stay.exit) {
        stay.stationJd = findFirstStation(sampler, body, utJd, stay.exit->utJd);
    }
    return stay;
}

struct AspectHit {
    double tau = 0.0;        // days after the step start
    double aspectDeg = 0.0;  // 0..180
};

// The earliest moment within the step at which the cubic of the longitude
// differences (four samples, continuous) meets an aspect angle.
std::optional<AspectHit> earliestAspectInStep(const std::array<double, 4>& differences, double h)
{
    const double lo = *std::min_element(differences.begin(), differences.end());
    const double hi = *std::max_element(differences.begin(), differences.end());
    const int turnsBelow = std::min(0, static_cast<int>(std::floor(lo / kFullTurnDeg)));
    const int turnsAbove = std::max(0, static_cast<int>(std::ceil(hi / kFullTurnDeg)));
    const SampleCubic cubic = cubicThroughSamples(differences, h);
    std::optional<AspectHit> earliest;
    for (const double angle : kPerfectingAspectAngles) {
        // 0 and 180 are their own opposites; the others are tried as +a and -a.
        const int sides = angle == 0.0 || angle == 180.0 ? 1 : 2;
        for (int side = 0; side < sides; ++side) {
            const double signedAngle = side == 0 ? angle : -angle;
            for (int n = turnsBelow; n <= turnsAbove; ++n) {
                const double value = n * kFullTurnDeg + signedAngle;
                if (value < lo - kAspectReachDeg || value > hi + kAspectReachDeg ||
                    std::fabs(differences[1] - value) > kAspectReachDeg) {
                    continue;
                }
                const CubicRoots roots = cubicRootsInStep(cubic, value);
                if (!roots.empty() && (!earliest || roots.front() < earliest->tau)) {
                    earliest = AspectHit{roots.front(), angle};
                }
            }
        }
    }
    return earliest;
}

std::optional<Perfection> searchPerfection(PositionSampler& sampler, int first, int second,
                                           double utJd, double windowEndJd)
{
    const double h = std::min(perfectingSteps(first).fine, perfectingSteps(second).fine);
    if (!(h > 0.0) || !std::isfinite(utJd) || !std::isfinite(windowEndJd) ||
        !(windowEndJd > utJd)) {
        return std::nullopt;
    }
    std::array<double, 4> firstLongitudes{};
    std::array<double, 4> secondLongitudes{};
    const auto sampleAt = [&](long k, std::size_t slot) {
        const double t = utJd + static_cast<double>(k) * h;
        const auto a = sampler.at(first, t);
        const auto b = sampler.at(second, t);
        if (!a || !b) {
            return false;
        }
        firstLongitudes[slot] = a->longitude;
        secondLongitudes[slot] = b->longitude;
        return true;
    };
    for (long k = 0; k < 4; ++k) {
        if (!sampleAt(k - 1, static_cast<std::size_t>(k))) {
            return std::nullopt;
        }
    }
    const long steps = static_cast<long>(std::ceil((windowEndJd - utJd) / h));
    for (long step = 0; step < steps; ++step) {
        const std::array<double, 4> a = unwrapLongitudes(firstLongitudes);
        const std::array<double, 4> b = unwrapLongitudes(secondLongitudes);
        const std::array<double, 4> differences = {a[0] - b[0], a[1] - b[1], a[2] - b[2],
                                                   a[3] - b[3]};
        if (const auto hit = earliestAspectInStep(differences, h)) {
            const double when = utJd + static_cast<double>(step) * h + hit->tau;
            if (when > windowEndJd) {
                return std::nullopt;
            }
            return Perfection{first, second, hit->aspectDeg, when};
        }
        std::rotate(firstLongitudes.begin(), firstLongitudes.begin() + 1, firstLongitudes.end());
        std::rotate(secondLongitudes.begin(), secondLongitudes.begin() + 1, secondLongitudes.end());
        if (!sampleAt(step + 3, 3)) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The matrix of the window: perfecting angles above the diagonal, separations
// on and below it.
AspectMatrix perfectingMatrix(const ChartRecord& chart, const PerfectingAspects& result,
                              PositionSampler& sampler)
{
    std::array<double, kAspectObjectCount + 1> longitudes{};
    for (std::size_t object = 1; object < longitudes.size(); ++object) {
        longitudes[object] = chart.points[object];
    }
    for (int body = 1; body <= kLastPerfectingBody; ++body) {
        if (const auto position = sampler.at(body, result.utJd)) {
            longitudes[static_cast<std::size_t>(body)] = position->longitude;
        }
    }
    AspectMatrix matrix;
    for (int row = 1; row <= kAspectObjectCount; ++row) {
        for (int column = 1; column <= kAspectObjectCount; ++column) {
            const double apart = separation(longitudes[static_cast<std::size_t>(row)],
                                            longitudes[static_cast<std::size_t>(column)]);
            matrix.at(row, column) = column <= row ? static_cast<float>(apart) : kNoAspect;
        }
    }
    for (const Perfection& perfection : result.perfections) {
        matrix.at(perfection.first, perfection.second) = static_cast<float>(perfection.aspectDeg);
    }
    return matrix;
}

}  // namespace

SearchSteps perfectingSteps(int body)
{
    if (body < 1 || body > kLastPerfectingBody) {
        return {};
    }
    return kSteps[static_cast<std::size_t>(body)];
}

SignStay findSignStay(int body, double utJd, bool untilStation)
{
    if (body < 1 || body > kLastPerfectingBody) {
        return {};
    }
    PositionSampler sampler;
    return signStay(sampler, body, utJd, untilStation);
}

std::optional<Perfection> findPerfection(int first, int second, double utJd, double windowEndJd)
{
    if (first < 1 || second > kLastPerfectingBody || first >= second) {
        return std::nullopt;
    }
    PositionSampler sampler;
    return searchPerfection(sampler, first, second, utJd, windowEndJd);
}

PerfectingAspects findPerfectingAspects(const ChartRecord& chart)
{
    PerfectingAspects result;
    result.utJd = chart.calcJd;
    PositionSampler sampler;
    const bool untilStation = optionByte(kOptElectiveUntilStation) != 0;
    for (int body = 1; body <= kLastPerfectingBody; ++body) {
        result.signs[static_cast<std::size_t>(body)] =
            signStay(sampler, body, result.utJd, untilStation);
    }
    for (int first = 1; first < kLastPerfectingBody; ++first) {
        const auto firstEnd = result.signs[static_cast<std::size_t>(first)].windowEndJd();
        for (int second = first + 1; second <= kLastPerfectingBody; ++second) {
            const auto secondEnd = result.signs[static_cast<std::size_t>(second)].windowEndJd();
            if (!firstEnd || !secondEnd) {
                continue;
            }
            if (const auto perfection = searchPerfection(sampler, first, second, result.utJd,
                                                         std::min(*firstEnd, *secondEnd))) {
                result.perfections.push_back(*perfection);
            }
        }
    }
    result.matrix = perfectingMatrix(chart, result, sampler);
    result.ephemerisCalls = sampler.calls();
    return result;
}

}  // namespace kelm
