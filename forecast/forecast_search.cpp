/*
 * Searches a time range for the moments and intervals where the angle between two moving points,
 * or between a moving point and a stored longitude, meets an aspect angle. Engine walks the range
 * in steps of h and keeps four chart samples, at t - h, t, t + h and t + 2h, in a ring that gains
 * one sample per step. Each window unwraps the longitudes, fits cubics, prunes the pairs whose
 * range reaches no target, and solves for the exact moments or the runs within orb. Exact roots
 * are refined by Hermite interpolation or by the real positions where the cubic is not trusted.
 * The found events are written to the file in time order per window, and in interval mode an event
 * reaching the window end stays open and is extended and rewritten when the next window continues
 * it.
 */
#include "forecast/forecast_search.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "astro/angles.h"
#include "astro/calendar.h"
#include "astro/cubic.h"
#include "astro/ephemeris.h"
#include "chart/chart.h"
#include "config/ui_texts.h"
#include "forecast/exact_time.h"
#include "platform/messages.h"

namespace kelm {
namespace {

// Where the polynomial through the samples is not trusted for the second and
// the real positions decide: below the first speed of the difference (degrees
// a day) always (near a station a tiny error of the position is a large one
// of the time); below the second when a body of the pair is within a few
// degrees of the Sun, where the bending of its light changes quickly.
constexpr double kStationDifferenceDegPerDay = 0.05;
constexpr double kSlowDifferenceDegPerDay = 0.5;
constexpr double kNearSunDeg = 5.0;
// How far a secant step may move a moment, and when it has settled (days).
constexpr double kSecantReach = 0.5;
constexpr double kSecantToleranceDays = 1e-7;
constexpr int kSecantEvaluations = 4;
// Two exact moments of one pair and angle closer than this are one (days):
// a root on the border of two steps is found by both.
constexpr double kSameMomentDays = 2e-5;
// How close an interval end must come to a window border to continue (days).
constexpr double kBorderMargin = 1e-5;
// An orb of zero is replaced by this, so an interval search still yields a run around each exact
// moment.
constexpr double kZeroOrb = 1e-8;
// The orb of every pair with the vertex, whatever the tables say.
constexpr double kVertexOrb = 1.0;
// The largest step failsHouseGuard allows for transit and converse searches of the non-body
// points.
constexpr double kHouseGuardStepDays = 0.01;
constexpr int kSamples = 4;

using PointRows = std::array<std::array<double, kSamples>, kLastMovingPoint + 1>;

// The range of values the cubic takes within the step (widened by what the
// root finder accepts beyond it): a value outside it has no root in the step,
// which spares most of the candidates their cubic.
struct CubicRange {
    double low = 0.0;
    double high = 0.0;
    // Both ends are included.
    bool holds(double value) const { return value >= low && value <= high; }
};

// The minimum and maximum of the endpoint values and of the turning points strictly inside (0, h),
// widened by the root finder's residual limit, by the step-root margin times a bound on the slope
// and by a relative 1e-9.
CubicRange rangeInStep(const SampleCubic& cubic)
{
    const double h = cubic.step;
    double low = std::min(cubic.y0, evaluateCubic(cubic, h));
    double high = std::max(cubic.y0, evaluateCubic(cubic, h));
    // The turning points: p'(tau) = c1 + 2 c2 tau + 3 c3 tau^2 = 0.
    const double a = 3.0 * cubic.c3;
    const double b = 2.0 * cubic.c2;
    const double c = cubic.c1;
    const auto take = [&](double tau) {
        if (tau > 0.0 && tau < h) {
            const double value = evaluateCubic(cubic, tau);
            low = std::min(low, value);
            high = std::max(high, value);
        }
    };
    // With no cubic term the derivative is linear and has at most one turning point.
    if (a != 0.0) {
        const double discriminant = b * b - 4.0 * a * c;
        if (discriminant >= 0.0) {
            const double root = std::sqrt(discriminant);
            take((-b - root) / (2.0 * a));
            take((-b + root) / (2.0 * a));
        }
    } else if (b != 0.0) {
        take(-c / b);
    }
    // Bounds |p'(tau)| over [0, h]: |c1 + 2 c2 tau + 3 c3 tau^2| is at most |c1| + |2 c2| h + |3
    // c3| h^2.
    const double slopes = std::fabs(c) + std::fabs(b) * h + std::fabs(a) * h * h;
    const double margin = kRootResidualLimit + 2.0 * kStepRootMargin * slopes + 1e-9 * (std::fabs(low) + std::fabs(high));
    return {low - margin, high + margin};
}

// The four samples of the step window [t, t + h], unwrapped per point, with
// each point's cubic and its range within the step.
struct Window {
    double t = 0.0;
    double h = 0.0;
    PointRows longitudes{};
    PointRows speeds{};
    // True only when all four samples of the point carry a speed.
    std::array<bool, kLastMovingPoint + 1> hasSpeeds{};
    std::array<SampleCubic, kLastMovingPoint + 1> cubics{};
    std::array<CubicRange, kLastMovingPoint + 1> reaches{};
};

// Removes jumps across 0 degrees: a step from above 270 to below 90 adds 360 to that sample and
// all later ones, so 359, 1, 3 becomes 359, 361, 363; a step the other way subtracts 360.
void unwrapPoint(const std::array<const MovingSample*, kSamples>& rows, int point, std::array<double, kSamples>& out)
{
    const auto p = static_cast<std::size_t>(point);
    for (std::size_t k = 0; k < kSamples; ++k) {
        out[k] = rows[k]->longitudes[p];
    }
    for (std::size_t k = 1; k < kSamples; ++k) {
        const double now = rows[k]->longitudes[p];
        const double before = rows[k - 1]->longitudes[p];
        double shift = 0.0;
        if (now < 90.0 && before > 270.0) {
            shift = 360.0;
        } else if (now > 270.0 && before < 90.0) {
            shift = -360.0;
        }
        for (std::size_t j = k; j < kSamples; ++j) {
            out[j] += shift;
        }
    }
}

// Fills points 1..kLastMovingPoint; index 0 of every row stays unused.
Window makeWindow(const std::array<const MovingSample*, kSamples>& rows, double t, double h)
{
    Window window;
    window.t = t;
    window.h = h;
    for (int point = 1; point <= kLastMovingPoint; ++point) {
        const auto p = static_cast<std::size_t>(point);
        unwrapPoint(rows, point, window.longitudes[p]);
        bool known = true;
        for (std::size_t k = 0; k < kSamples; ++k) {
            window.speeds[p][k] = rows[k]->speeds[p];
            known = known && rows[k]->hasSpeed[p];
        }
        window.hasSpeeds[p] = known;
        window.cubics[p] = cubicThroughSamples(window.longitudes[p], h);
        window.reaches[p] = rangeInStep(window.cubics[p]);
    }
    return window;
}

bool isOwnOrbPair(const SearchPair& pair)
{
    return pair.pairKind >= kFirstOwnOrbPairKind && pair.pairKind <= kLastOwnOrbPairKind;
}

// Points beyond the orb table get kDefaultOrb.
double tableOrb(const OrbEntry& entry, int point)
{
    return point >= 1 && point <= kOrbObjectCount ? static_cast<double>(entry.orbOf(point))
                                                   : static_cast<double>(kDefaultOrb);
}

// Own-orb pairs use their own orb; the others use the aspect's table entry for the moving point,
// and with two moving points (relationMode 0) the larger of both points' orbs; an aspect index
// past the table leaves 0, and 0 becomes kZeroOrb.
double orbOf(const ForecastSearch& search, const SearchPair& pair, std::size_t aspectIndex)
{
    double orb = 0.0;
    if (isOwnOrbPair(pair)) {
        orb = pair.ownOrb;
    } else if (aspectIndex < search.orbTable.size()) {
        const OrbEntry& entry = search.orbTable[aspectIndex];
        orb = tableOrb(entry, pair.movingPoint);
        if (search.relationMode == 0) {
            orb = std::max(orb, tableOrb(entry, pair.targetPoint));
        }
    }
    if (pair.movingPoint == kVertexPoint || pair.targetPoint == kVertexPoint) {
        orb = kVertexOrb;
    }
    return orb == 0.0 ? kZeroOrb : orb;
}

// The exact moments of one pair at one aspect angle, for the dedupe of the
// border of two steps.
struct LastExact {
    double angle = 0.0;
    double utJd = 0.0;
};

class Engine {
public:
    Engine(ForecastSearch& search, EventFileWriter& file, const MovingChartSource& source)
        : search_(search), file_(file), source_(source), lastExact_(search.pairs.size()),
          widen_(search.pairs.size(), 0.0)
    {
        // Every target modulo a turn, and how far beyond its cubic's range a
        // pair may still come within orb: a pair whose range meets none of
        // them is passed over at the cost of a comparison.
        targetOffsets_.push_back(0.0);
        for (const float angle : search.aspectAngles) {
            targetOffsets_.push_back(normalize360(static_cast<double>(angle)));
            targetOffsets_.push_back(normalize360(-static_cast<double>(angle)));
        }
        std::sort(targetOffsets_.begin(), targetOffsets_.end());
        for (std::size_t k = 0; k < search.pairs.size() && search.exactOnly == 0; ++k) {
            const std::size_t count = isOwnOrbPair(search.pairs[k]) ? 1 : search.aspectAngles.size();
            for (std::size_t index = 0; index < count; ++index) {
                widen_[k] = std::max(widen_[k], orbOf(search, search.pairs[k], index));
            }
        }
    }

    SearchOutcome run(const SearchProgress& progress);

private:
    void examinePair(const Window& window, std::size_t pairIndex, std::vector<ForecastEvent>& found);
    double refine(const Window& window, const SearchPair& pair, const SampleCubic& cubic,
                  const std::array<double, kSamples>& differences, const std::array<double, kSamples>* speeds,
                  double target, double tau) const;
    bool isRepeatedExact(std::size_t pairIndex, double angle, double utJd);
    void writeWindowEvents(std::vector<ForecastEvent>& found, double windowEnd);
    ForecastEvent eventOf(const SearchPair& pair, double angle, double orb) const;

    ForecastSearch& search_;
    EventFileWriter& file_;
    const MovingChartSource& source_;
    bool mayReachTarget(const CubicRange& reach, double widen) const;

    // One list per pair, holding the latest exact moment of each signed angle.
    std::vector<std::vector<LastExact>> lastExact_;
    std::vector<double> widen_;
    std::vector<double> targetOffsets_;
    // Events already written that reach the end of the last window, the only ones a following
    // window may extend.
    std::vector<ForecastEvent> open_;
    SearchOutcome outcome_;
};

// The event without times: the callers set start, end and exact times.
ForecastEvent Engine::eventOf(const SearchPair& pair, double angle, double orb) const
{
    ForecastEvent event;
    event.movingKind = static_cast<std::uint8_t>(search_.movingKind);
    event.movingPoint = pair.movingPoint;
    event.targetPoint = pair.targetPoint;
    event.pairKind = pair.pairKind;
    event.angle = angle;
    event.targetLongitude = pair.targetLongitude;
    event.orb = orb;
    event.pairSequence = pair.sequence;
    return event;
}

// A reach of 350..370 has from 350 and span 20; no offset lies in 350..370, but 0 + 360 does, so
// the wrap test accepts it.
bool Engine::mayReachTarget(const CubicRange& reach, double widen) const
{
    const double low = reach.low - widen;
    const double span = reach.high + widen - low;
    if (span >= 360.0) {
        return true;
    }
    const double from = normalize360(low);
    const auto next = std::lower_bound(targetOffsets_.begin(), targetOffsets_.end(), from);
    return (next != targetOffsets_.end() && *next <= from + span) || targetOffsets_.front() + 360.0 <= from + span;
}

// A moment within kSameMomentDays of the latest one for the same angle is a repeat; any other
// replaces it, so only the most recent moment per angle is compared.
bool Engine::isRepeatedExact(std::size_t pairIndex, double angle, double utJd)
{
    for (LastExact& last : lastExact_[pairIndex]) {
        if (last.angle == angle) {
            const bool repeated = std::fabs(utJd - last.utJd) < kSameMomentDays;
            last.utJd = repeated ? last.utJd : utJd;
            return repeated;
        }
    }
    lastExact_[pairIndex].push_back({angle, utJd});
    return false;
}

// Starts from the cubic root tau; with speeds a Hermite root near it replaces tau and its slope. A
// slope of at least 0.5 degree a day, or at least 0.05 with neither body of the pair near the Sun,
// keeps the result; otherwise a secant on the real positions is tried.
double Engine::refine(const Window& window, const SearchPair& pair, const SampleCubic& cubic,
                      const std::array<double, kSamples>& differences, const std::array<double, kSamples>* speeds,
                      double target, double tau) const
{
    const double h = window.h;
    double slope = cubic.c1 + tau * (2.0 * cubic.c2 + 3.0 * tau * cubic.c3);
    if (speeds != nullptr) {
        const SampleHermite hermite(differences, *speeds, h);
        if (const auto root = hermiteRoot(hermite, target, tau, h)) {
            tau = *root;
            slope = hermite.derivative(tau);
        }
    }
    const bool stored = search_.relationMode != 0;
    // Sample 1 is the one at t, the start of the step.
    const double sun = window.longitudes[kSun][1];
    const auto nearSun = [&](int point) {
        return point > kMoon && point <= kBodyCount &&
               separation(window.longitudes[static_cast<std::size_t>(point)][1], sun) < kNearSunDeg;
    };
    const bool trusted = std::fabs(slope) >= kSlowDifferenceDegPerDay ||
                         (std::fabs(slope) >= kStationDifferenceDegPerDay && !nearSun(pair.movingPoint) &&
                          (stored || !nearSun(pair.targetPoint)));
    if (trusted || !source_.pointLongitude) {
        return tau;
    }
    // The real difference of the pair, taken within half a turn of the target.
    const auto real = [&](double at) -> std::optional<double> {
        const auto moving = source_.pointLongitude(window.t + at, pair.movingPoint);
        if (!moving) {
            return std::nullopt;
        }
        double other = pair.targetLongitude;
        if (!stored) {
            const auto second = source_.pointLongitude(window.t + at, pair.targetPoint);
            if (!second) {
                return std::nullopt;
            }
            other = *second;
        }
        // Mapping the difference to within half a turn of the target keeps it continuous across 0
        // and 360.
        return target + signedDifference(*moving - other, target);
    };
    const auto settled = secantRoot(real, target, tau, slope, kSecantToleranceDays, kSecantEvaluations);
    // A secant root is accepted only when it stays within half a step of the starting moment;
    // otherwise the interpolated one stands.
    if (settled && std::fabs(*settled - tau) <= kSecantReach * h) {
        return *settled;
    }
    return tau;
}

// Points outside 1..kLastMovingPoint are skipped, and so is the target point unless the target is
// a stored longitude.
void Engine::examinePair(const Window& window, std::size_t pairIndex, std::vector<ForecastEvent>& found)
{
    const SearchPair& pair = search_.pairs[pairIndex];
    if (pair.movingPoint < 1 || pair.movingPoint > kLastMovingPoint) {
        return;
    }
    const bool stored = search_.relationMode != 0;
    if (!stored && (pair.targetPoint < 1 || pair.targetPoint > kLastMovingPoint)) {
        return;
    }
    const auto m = static_cast<std::size_t>(pair.movingPoint);
    const auto n = static_cast<std::size_t>(pair.targetPoint);
    // Against a stored longitude the pair's cubic is the moving point's, shifted.
    if (stored) {
        const CubicRange shifted{window.reaches[m].low - pair.targetLongitude,
                                 window.reaches[m].high - pair.targetLongitude};
        if (!mayReachTarget(shifted, widen_[pairIndex])) {
            return;
        }
    }
    std::array<double, kSamples> d{};
    std::array<double, kSamples> v{};
    for (std::size_t k = 0; k < kSamples; ++k) {
        d[k] = window.longitudes[m][k] - (stored ? pair.targetLongitude : window.longitudes[n][k]);
        v[k] = window.speeds[m][k] - (stored ? 0.0 : window.speeds[n][k]);
    }
    // Overwritten for every pair examined, so it holds the differences of the last pair that got
    // this far.
    search_.lastDifferences = d;
    const bool withSpeeds = window.hasSpeeds[m] && (stored || window.hasSpeeds[n]);
    const double lo = *std::min_element(d.begin(), d.end());
    const double hi = *std::max_element(d.begin(), d.end());
    // The whole turns the samples span: differences from -10 to 350 give turns -1 to 1.
    const int turnsHigh = std::max(0, static_cast<int>(std::ceil(hi / 360.0)));
    const int turnsLow = std::min(0, static_cast<int>(std::floor(lo / 360.0)));
    const SampleCubic cubic = cubicThroughSamples(d, window.h);
    const CubicRange reach = rangeInStep(cubic);
    // Pairs of two moving points are pruned only after the cubic of their difference is known.
    if (!stored && !mayReachTarget(reach, widen_[pairIndex])) {
        return;
    }

    const std::size_t angleCount = isOwnOrbPair(pair) ? 1 : search_.aspectAngles.size();
    for (std::size_t index = 0; index < angleCount; ++index) {
        const double angle = isOwnOrbPair(pair) ? 0.0 : static_cast<double>(search_.aspectAngles[index]);
        const double orb = orbOf(search_, pair, index);
        // 0 and 180 have one sign, since -0 is 0 and -180 is 180 modulo a turn.
        const int signs = (angle == 0.0 || angle == 180.0) ? 1 : 2;
        for (int s = 0; s < signs; ++s) {
            const double signedAngle = s == 0 ? angle : -angle;
            // Only the turns whose target the cubic can reach within the step
            // (or, in interval mode, come within orb of).
            const double widen = search_.exactOnly != 0 ? 0.0 : orb;
            const int firstTurn = std::max(turnsLow, static_cast<int>(std::ceil((reach.low - widen - signedAngle) / 360.0)));
            const int lastTurn = std::min(turnsHigh, static_cast<int>(std::floor((reach.high + widen - signedAngle) / 360.0)));
            for (int turn = firstTurn; turn <= lastTurn; ++turn) {
                const double x = turn * 360.0 + signedAngle;
                // Targets more than 90 degrees beyond the samples, or from the sample at t, are
                // skipped.
                if (x < lo - 90.0 || x > hi + 90.0 || std::fabs(d[1] - x) > 90.0) {
                    continue;
                }
                const bool exactInStep = reach.holds(x);
                // Exact mode needs the target inside the reach; interval mode needs the band
                // target ± orb to meet it.
                if (search_.exactOnly != 0 ? !exactInStep : (x + orb < reach.low || x - orb > reach.high)) {
                    continue;
                }
                const CubicRoots exact = exactInStep ? cubicRootsInStep(cubic, x) : CubicRoots{};
                const ForecastEvent prototype = eventOf(pair, signedAngle, orb);
                if (search_.exactOnly != 0) {
                    for (const double tau : exact) {
                        const double at = window.t + refine(window, pair, cubic, d, withSpeeds ? &v : nullptr, x, tau);
                        if (isRepeatedExact(pairIndex, signedAngle, at)) {
                            continue;
                        }
                        ForecastEvent event = prototype;
                        event.start = at;
                        event.end = at;
                        event.addExactTime(at);
                        found.push_back(event);
                    }
                    continue;
                }
                // Interval mode: the runs of the step within orb.
                std::vector<double> borders{0.0, window.h};
                for (const double edge : {x - orb, x + orb}) {
                    for (const double tau : cubicRootsInStep(cubic, edge)) {
                        borders.push_back(std::clamp(tau, 0.0, window.h));
                    }
                }
                std::sort(borders.begin(), borders.end());
                borders.erase(std::unique(borders.begin(), borders.end()), borders.end());
                std::size_t k = 0;
                while (k + 1 < borders.size()) {
                    const auto inOrb = [&](std::size_t j) {
                        return std::fabs(evaluateCubic(cubic, 0.5 * (borders[j] + borders[j + 1])) - x) <= orb;
                    };
                    if (!inOrb(k)) {
                        ++k;
                        continue;
                    }
                    std::size_t last = k;
                    while (last + 2 < borders.size() && inOrb(last + 1)) {
                        ++last;
                    }
                    ForecastEvent event = prototype;
                    const double runStart = borders[k];
                    const double runEnd = borders[last + 1];
                    event.start = window.t + runStart;
                    event.end = window.t + runEnd;
                    // These flags let writeWindowEvents join the run with the neighbouring
                    // windows' runs.
                    event.flags = static_cast<std::uint8_t>((std::fabs(runStart) <= kBorderMargin ? kBeginsAtWindowStart : 0) |
                                                            (std::fabs(runEnd - window.h) <= kBorderMargin ? kReachesWindowEnd : 0));
                    // Only the exact roots inside this run, refined and not repeated, are attached
                    // to it.
                    for (const double tau : exact) {
                        const double inside = std::clamp(tau, 0.0, window.h);
                        if (inside >= runStart && inside <= runEnd) {
                            const double at =
                                window.t + refine(window, pair, cubic, d, withSpeeds ? &v : nullptr, x, tau);
                            if (!isRepeatedExact(pairIndex, signedAngle, at)) {
                                event.addExactTime(at);
                            }
                        }
                    }
                    found.push_back(event);
                    k = last + 1;
                }
            }
        }
    }
}

// In interval mode an event starting at the window start extends the newest open event of the same
// pair sequence and angle that ended there, which is rewritten; any other event is appended as
// new, in eventComesBefore order. A failed append sets writeFailed and is not counted.
void Engine::writeWindowEvents(std::vector<ForecastEvent>& found, double windowEnd)
{
    std::vector<ForecastEvent> fresh;
    if (search_.exactOnly != 0) {
        fresh = std::move(found);
    } else {
        for (const ForecastEvent& event : found) {
            auto match = open_.rend();
            if ((event.flags & kBeginsAtWindowStart) != 0) {
                match = std::find_if(open_.rbegin(), open_.rend(), [&](const ForecastEvent& candidate) {
                    return candidate.pairSequence == event.pairSequence && candidate.angle == event.angle &&
                           std::fabs(candidate.end - event.start) <= kBorderMargin;
                });
            }
            if (match == open_.rend()) {
                fresh.push_back(event);
                continue;
            }
            ForecastEvent& continued = *match;
            continued.end = event.end;
            // The extended event keeps its own begin flag and takes the new part's end flag.
            continued.flags = static_cast<std::uint8_t>((continued.flags & kBeginsAtWindowStart) |
                                                        (event.flags & kReachesWindowEnd));
            for (int k = 0; k < event.exactCount; ++k) {
                continued.addExactTime(event.exactTimes[static_cast<std::size_t>(k)]);
            }
            if (!file_.rewrite(continued)) {
                outcome_.writeFailed = true;
            }
        }
    }
    std::sort(fresh.begin(), fresh.end(), eventComesBefore);
    for (ForecastEvent& event : fresh) {
        if (!file_.append(event)) {
            outcome_.writeFailed = true;
            continue;
        }
        ++outcome_.eventCount;
        if (search_.exactOnly == 0 && (event.flags & kReachesWindowEnd) != 0) {
            open_.push_back(event);
        }
    }
    // Only the events that reach the end of this window may continue.
    std::erase_if(open_, [&](const ForecastEvent& event) {
        return (event.flags & kReachesWindowEnd) == 0 || std::fabs(event.end - windowEnd) > kBorderMargin;
    });
}

// Shifts the range by timeOffset; a step that is not positive or a non-finite end returns an empty
// outcome. The step count is rounded up and at least 1: a range of 10 days with h = 1 gives 10
// steps.
SearchOutcome Engine::run(const SearchProgress& progress)
{
    const double start = search_.rangeStart + search_.timeOffset;
    const double end = search_.rangeEnd + search_.timeOffset;
    const double h = search_.step;
    if (!(h > 0.0) || !std::isfinite(start) || !std::isfinite(end)) {
        return outcome_;
    }
    const long steps = std::max(1L, static_cast<long>(std::ceil((end - start) / h)));
    std::array<MovingSample, kSamples> rows{};
    for (std::size_t k = 0; k < kSamples; ++k) {
        // The first window's samples are at start - h, start, start + h and start + 2h.
        if (!source_.sample(start + (static_cast<double>(k) - 1.0) * h, rows[k])) {
            outcome_.chartFailed = true;
            return outcome_;
        }
    }
    std::size_t oldest = 0;  // index of the sample at t - h
    long done = 0;
    std::vector<ForecastEvent> found;
    // t is computed as start + done * h instead of by repeated addition, so rounding errors do not
    // accumulate over many steps.
    for (double t = start; t < end; t = start + static_cast<double>(done) * h) {
        if (progress && !progress(done, steps)) {
            outcome_.cancelled = true;
            break;
        }
        const std::array<const MovingSample*, kSamples> ordered{
            &rows[oldest], &rows[(oldest + 1) % kSamples], &rows[(oldest + 2) % kSamples],
            &rows[(oldest + 3) % kSamples]};
        const Window window = makeWindow(ordered, t, h);
        found.clear();
        for (std::size_t pair = 0; pair < search_.pairs.size(); ++pair) {
            examinePair(window, pair, found);
        }
        writeWindowEvents(found, t + h);
        ++done;
        // Stops before sampling the next chart when the following window would start at or after
        // the end.
        if (start + static_cast<double>(done) * h >= end) {
            break;
        }
        // The oldest row becomes the newest: the chart at t + 3h.
        if (!source_.sample(t + 3.0 * h, rows[oldest])) {
            outcome_.chartFailed = true;
            break;
        }
        oldest = (oldest + 1) % kSamples;
    }
    // A completed or failed run reports full progress; a cancelled one does not.
    if (progress && !outcome_.cancelled) {
        progress(steps, steps);
    }
    return outcome_;
}

}  // namespace

// Indices 0-based become point numbers from 1; sequence is the 1-based position in pairs, the key
// writeWindowEvents uses to join runs across windows.
void addPair(ForecastSearch& search, int movingIndex, int targetIndex, double targetLongitude, int pairKind)
{
    SearchPair pair;
    pair.movingPoint = static_cast<std::uint8_t>(movingIndex + 1);
    pair.targetPoint = static_cast<std::uint8_t>(targetIndex + 1);
    pair.pairKind = static_cast<std::uint8_t>(pairKind);
    pair.targetLongitude = targetLongitude;
    pair.ownOrb = -1.0;
    search.pairs.push_back(pair);
    search.pairs.back().sequence = static_cast<std::int32_t>(search.pairs.size());
}

// Each sample call sets the time of one shared chart copy and recomputes it, so all copies of the
// returned source share that chart. Speeds are filled only for direct kinds and bodies, and
// pointLongitude exists only for direct kinds, giving the south node as the opposite of the north
// node.
MovingChartSource movingChartSource(const ChartRecord& templateChart, const ChartRecord* base, int kind)
{
    MovingChartSource source;
    const bool direct = kind >= kNatalChart && kind <= kLastDirectKind;
    auto chart = std::make_shared<ChartRecord>(templateChart);
    chart->chartKind = static_cast<std::int16_t>(kind);
    chart->lunarDay = -1;  // the search needs no lunar day
    // The base is copied once: the current chart must not change under the search.
    auto baseCopy = std::make_shared<ChartRecord>(base != nullptr ? *base : templateChart);
    const bool ownBase = base != nullptr;
    source.sample = [chart, baseCopy, ownBase, kind, direct](double utJd, MovingSample& sample) {
        if (!isJulianDayValid(utJd)) {
            return false;
        }
        chart->utJd = utJd;
        chart->localJd = utJd - chart->gmtCorrection;
        computeChart(*chart, ownBase ? baseCopy.get() : nullptr, kind);
        for (int point = 1; point <= kLastMovingPoint; ++point) {
            const auto p = static_cast<std::size_t>(point);
            sample.longitudes[p] = chart->points[p];
            const bool body = point <= kBodyCount;
            sample.hasSpeed[p] = direct && body;
            sample.speeds[p] = direct && body ? chart->speeds[p] : 0.0;
        }
        return true;
    };
    if (direct) {
        source.pointLongitude = [](double utJd, int point) -> std::optional<double> {
            if (point < 1 || point > kBodyCount || !isJulianDayValid(utJd)) {
                return std::nullopt;
            }
            if (point == kSouthNode) {
                return opposite(bodyLongitude(utJd, kNorthNode));
            }
            return bodyLongitude(utJd, point);
        };
    }
    return source;
}

SearchOutcome runForecastSearch(ForecastSearch& search, EventFileWriter& file, const MovingChartSource& source,
                                const SearchProgress& progress)
{
    Engine engine(search, file, source);
    return engine.run(progress);
}

// Earlier start first; at equal starts the higher moving point comes first.
bool eventComesBefore(const ForecastEvent& a, const ForecastEvent& b)
{
    if (a.start != b.start) {
        return a.start < b.start;
    }
    return a.movingPoint > b.movingPoint;
}

// True when the mask has any bit from kBodyCount through kLastMovingPoint - 1 set, the step
// exceeds 0.01 day and the moving kind is transit or converse.
bool failsHouseGuard(const ForecastSearch& search)
{
    const std::uint32_t fastPoints = ((1U << kLastMovingPoint) - 1U) & ~((1U << kBodyCount) - 1U);
    return (search.movingMask & fastPoints) != 0 && search.step > kHouseGuardStepDays &&
           (search.movingKind == kTransitChart || search.movingKind == kConverseChart);
}

// Shows both warnings and returns true when the guard fails; otherwise shows nothing and returns
// false.
bool refuseByHouseGuard(const ForecastSearch& search)
{
    if (!failsHouseGuard(search)) {
        return false;
    }
    showWarning(uiText("St1"));
    showWarning(uiText("St2"));
    return true;
}

}  // namespace kelm
