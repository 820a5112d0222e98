/*
 * Builds and prints the combined forecast for one chart. runCombinedForecast makes the chart the
 * current chart for its duration and opens the event file. It runs the transit search, then the
 * progression search (with the progressed Moon through the signs), then appends the computed
 * direction and eclipse events. Each later method runs only while nothing before it failed or was
 * cancelled. The file is then read back, stable-sorted and rewritten, and printCombinedForecast
 * prints the eclipse table, then each event's line, its times and optionally its catalog text
 * under combinedForecastKey.
 */
#include "forecast/combined_forecast.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "astro/angles.h"
#include "astro/bodies.h"
#include "astro/calendar.h"
#include "astro/ephemeris.h"
#include "astro/houses.h"
#include "chart/chart_state.h"
#include "config/options.h"
#include "config/settings.h"
#include "config/ui_texts.h"
#include "db/orb_assignments.h"
#include "forecast/forecast_report.h"
#include "platform/text_format.h"
#include "texts/catalog.h"
#include "texts/interpretation_tables.h"
#include "texts/report_text.h"

namespace kelm {

using namespace mean_lunation;
namespace {

constexpr int kHouseCount = 12;
// A times line wraps before its length would pass this many characters.
constexpr std::size_t kTimeLineWidth = 99;
// Moving points above this number get no ruler and house marks in movingMarks.
constexpr int kLastRulingPoint = 15;

bool selected(std::uint32_t mask, int point) { return point >= 1 && point <= 32 && ((mask >> (point - 1)) & 1U) != 0; }

// The current chart replaced by another one for as long as this lives.
class CurrentChartSwap {
public:
    // Copies the global current chart before overwriting it; the destructor writes the copy back,
    // so the chart is restored on every return path. Copying is deleted so only one restore can
    // happen.
    explicit CurrentChartSwap(const ChartRecord& chart) : saved_(currentChart()) { currentChart() = chart; }
    ~CurrentChartSwap() { currentChart() = saved_; }
    CurrentChartSwap(const CurrentChartSwap&) = delete;
    CurrentChartSwap& operator=(const CurrentChartSwap&) = delete;

private:
    ChartRecord saved_;
};

// The middle of house h (1..12) and the half width of the house.
struct HouseMiddle {
    double longitude = 0.0;
    double halfWidth = 0.0;
};

// The cusp of house h sits at kFirstCusp+h-1, and h % 12 wraps house 12's next cusp back to house
// 1. Normalizing measures the width forward across 0°: cusps 350 and 20 give width 30, middle 5,
// half width 15.
HouseMiddle houseMiddle(const ChartRecord& natal, int house)
{
    const double cusp = natal.points[static_cast<std::size_t>(kFirstCusp + house - 1)];
    const double next = natal.points[static_cast<std::size_t>(kFirstCusp + house % kHouseCount)];
    const double width = normalize360(next - cusp);
    return {normalize360(cusp + width / 2.0), width / 2.0};
}

// Point and target numbers are 1-based here but addPair takes 0-based indices. Callers pass a
// house or sign half width as the pair's own orb.
void addOwnOrbPair(ForecastSearch& search, int moving, int target, double longitude, double orb, int kind)
{
    addPair(search, moving - 1, target - 1, longitude, kind);
    search.pairs.back().ownOrb = orb;
}

// Fills what both searches share: the request's local range and offset, a step of 1.0 and the orb
// table. The aspect angle list is built entry by entry from that table, so both keep the same
// order.
ForecastSearch baseSearch(const CombinedForecastRequest& request, int movingKind, const std::vector<OrbEntry>& orbs)
{
    ForecastSearch search;
    search.rangeStart = request.rangeStart;
    search.rangeEnd = request.rangeEnd;
    search.timeOffset = request.timeOffset;
    search.step = 1.0;
    search.relationMode = 1;
    search.exactOnly = 0;
    search.movingKind = static_cast<std::int16_t>(movingKind);
    search.orbTable = orbs;
    for (const OrbEntry& entry : orbs) {
        search.aspectAngles.push_back(entry.angle);
    }
    return search;
}

// The pairs of one moving chart: its selected points against the natal
// targets and against the house middles.
struct MovingPart {
    std::uint32_t movingMask = 0;
    // Highest point number tried, so bits of movingMask above it are ignored.
    int lastPoint = 0;
    // Pair kinds stamped on the aspect pairs and the house pairs.
    std::uint8_t aspectKind = 0;
    std::uint8_t houseKind = 0;
    // Whether aspect pairs to natal targets and house pairs are added at all.
    bool aspects = false;
    bool houses = false;
};

// Each selected moving point enters the search's mask even when neither aspects nor houses are on.
// It then gets one pair per selected natal target 1..kLastNatalTarget at that target's natal
// longitude, and twelve house pairs at the house middles. For example, 2 moving points and 10
// targets with both kinds on give 2×(10+12)=44 pairs.
void addMovingPairs(ForecastSearch& search, const ChartRecord& chart, std::uint32_t natalMask, const MovingPart& part)
{
    for (int p = 1; p <= part.lastPoint; ++p) {
        if (!selected(part.movingMask, p)) {
            continue;
        }
        search.movingMask |= 1U << (p - 1);
        for (int t = 1; part.aspects && t <= kLastNatalTarget; ++t) {
            if (selected(natalMask, t)) {
                addPair(search, p - 1, t - 1, chart.points[static_cast<std::size_t>(t)], part.aspectKind);
            }
        }
        for (int h = 1; part.houses && h <= kHouseCount; ++h) {
            const HouseMiddle middle = houseMiddle(chart, h);
            addOwnOrbPair(search, p, h, middle.longitude, middle.halfWidth, part.houseKind);
        }
    }
}

// Runs one moving-chart part; false when it failed or was cancelled.
bool runPart(ForecastSearch& search, const ChartRecord& chart, EventFileWriter& file, const SearchProgress& progress,
             CombinedForecastRun& run)
{
    // An empty pair list is not searched and counts as success, so the following methods still
    // run.
    if (search.pairs.empty()) {
        return true;
    }
    // The search keeps a pointer to chart, which must outlive the search run.
    search.baseChart = &chart;
    const MovingChartSource source = movingChartSource(chart, nullptr, search.movingKind);
    const SearchOutcome outcome = runForecastSearch(search, file, source, progress);
    // Flags accumulate with ||, so a later part cannot clear an earlier failure or cancel.
    run.cancelled = run.cancelled || outcome.cancelled;
    run.failed = run.failed || outcome.chartFailed || outcome.writeFailed;
    return !outcome.cancelled && !outcome.chartFailed && !outcome.writeFailed;
}

// Points outside 1..kOrbObjectCount get orb 0, which makes a direction event of zero width.
double orbOfPoint(const OrbEntry& entry, int point)
{
    return point >= 1 && point <= kOrbObjectCount ? static_cast<double>(entry.orbOf(point)) : 0.0;
}

}  // namespace

// Each selected directed point advances one degree per tropical year from its natal longitude. Its
// arc over the range runs from d0 to d1, and every aspect point of a selected natal target that
// falls on that arc becomes one event, its moment interpolated along the range.
std::vector<ForecastEvent> directionEvents(const CombinedForecastRequest& request, const ChartRecord& natal)
{
    std::vector<ForecastEvent> events;
    const double start = request.utStart();
    const double end = request.utEnd();
    for (int p = 1; p <= kLastMovingPoint; ++p) {
        if (!selected(request.directedMask, p)) {
            continue;
        }
        const double natalLongitude = natal.points[static_cast<std::size_t>(p)];
        const double d0 = normalize360(natalLongitude + (start - natal.utJd) / kTropicalYear);
        const double d1 = normalize360(natalLongitude + (end - natal.utJd) / kTropicalYear);
        // An arc passing 0° ends below its start; adding 360 makes it increasing, e.g. d0 359.5
        // and d1 0.7 give 360.7.
        const bool wraps = d1 < d0;
        const double d1Unwrapped = wraps ? d1 + 360.0 : d1;
        // A zero-length or reversed arc is skipped, which also keeps the interpolation below from
        // dividing by zero.
        if (!(d1Unwrapped > d0)) {
            continue;
        }
        for (int t = 1; t <= kLastDirectionTarget; ++t) {
            if (!selected(request.natalMask, t)) {
                continue;
            }
            for (const OrbEntry& entry : request.directionOrbs) {
                const double a = static_cast<double>(entry.angle);
                // Conjunction and opposition have one exact point; any other angle is sought on
                // both sides, at target+a and target−a.
                const bool oneSided = a == 0.0 || a == 180.0;
                for (int side = 0; side < (oneSided ? 1 : 2); ++side) {
                    const double signedAngle = side == 0 ? a : -a;
                    double u = normalize360(natal.points[static_cast<std::size_t>(t)] + signedAngle);
                    // On a wrapped arc, a point below d0 lies past 0°, so it is lifted by 360 to
                    // compare with d1Unwrapped.
                    if (wraps && u < d0) {
                        u += 360.0;
                    }
                    if (u < d0 || u > d1Unwrapped) {
                        continue;
                    }
                    // Linear interpolation: with d0 10, d1 12 over a 730-day range, u 11 gives
                    // start+365.
                    const double v = start + (u - d0) * (end - start) / (d1Unwrapped - d0);
                    // The degree orb becomes days at one degree per year, so an orb of 1 spreads
                    // the event a tropical year each side.
                    const double spread = orbOfPoint(entry, p) * kTropicalYear;
                    ForecastEvent event;
                    event.start = v - spread;
                    event.end = v + spread;
                    event.addExactTime(v);
                    // Stored unsigned, so both sides of an aspect report the same angle.
                    event.angle = std::abs(signedAngle);
                    event.movingKind = kDirectionMovingKind;
                    event.movingPoint = static_cast<std::uint8_t>(p);
                    event.targetPoint = static_cast<std::uint8_t>(t);
                    event.pairKind = kPairDirection;
                    event.targetLongitude = natal.points[static_cast<std::size_t>(t)];
                    event.orb = orbOfPoint(entry, p);
                    events.push_back(event);
                }
            }
        }
    }
    return events;
}

std::vector<Eclipse> eclipsesOfRequest(const CombinedForecastRequest& request)
{
    const auto& w = request.eclipseWindows;
    // Each type is sought from the range start minus its before window to the range end plus its
    // after window. With the default solar windows, a 30-day range starting on day D searches
    // solar eclipses from D-180 to D+210.
    std::vector<Eclipse> eclipses = eclipsesBetween(kSolarEclipse, request.utStart() - w[0], request.utEnd() + w[1]);
    const std::vector<Eclipse> lunar = eclipsesBetween(kLunarEclipse, request.utStart() - w[2], request.utEnd() + w[3]);
    eclipses.insert(eclipses.end(), lunar.begin(), lunar.end());
    // Merges both lists by time; stable_sort keeps solar before lunar on equal times.
    std::stable_sort(eclipses.begin(), eclipses.end(),
                     [](const Eclipse& a, const Eclipse& b) { return a.utJd < b.utJd; });
    return eclipses;
}

namespace {

double eclipseLongitude(const Eclipse& eclipse)
{
    // The Sun's longitude for a solar eclipse and the Moon's for a lunar one, at the eclipse
    // moment.
    return bodyLongitude(eclipse.utJd, eclipse.type == kSolarEclipse ? kSun : kMoon);
}

}  // namespace

std::vector<ForecastEvent> eclipseEvents(const CombinedForecastRequest& request, const ChartRecord& natal,
                                         const std::vector<Eclipse>& eclipses)
{
    std::vector<ForecastEvent> events;
    for (const Eclipse& eclipse : eclipses) {
        const int f = eclipse.type;
        // Windows 0 and 1 belong to solar eclipses, 2 and 3 to lunar ones.
        const double before = request.eclipseWindows[static_cast<std::size_t>(f == kSolarEclipse ? 0 : 2)];
        const double after = request.eclipseWindows[static_cast<std::size_t>(f == kSolarEclipse ? 1 : 3)];
        const auto& orbs = f == kSolarEclipse ? request.solarEclipseOrbs : request.lunarEclipseOrbs;
        const double e = eclipseLongitude(eclipse);
        for (int i = 1; i <= kEclipseTargets; ++i) {
            if (!selected(request.natalMask, i)) {
                continue;
            }
            const double natalLongitude = natal.points[static_cast<std::size_t>(i)];
            // The orb arrays start at index 0 for natal point 1.
            const double orb = static_cast<double>(orbs[static_cast<std::size_t>(i - 1)]);
            for (const double angle : {0.0, 180.0}) {
                // Only targets up to kEclipseOppositionTargets are tested for opposition; the rest
                // are tested for conjunction only.
                if (angle != 0.0 && i > kEclipseOppositionTargets) {
                    continue;
                }
                const double distance = std::abs(signedDifference(e + angle, natalLongitude));
                // The test is strict, so a target with orb 0 never gets an eclipse event.
                if (!(distance < orb)) {
                    continue;
                }
                ForecastEvent event;
                // The event spans the eclipse's influence window around its moment, not the time
                // spent within orb.
                event.start = eclipse.utJd - before;
                event.end = eclipse.utJd + after;
                event.addExactTime(eclipse.utJd);
                event.flags = static_cast<std::uint8_t>(eclipse.eclipseClass);
                // movingPoint carries the eclipse type instead of a point number;
                // combinedForecastKey and eclipseSentence read it back that way.
                event.movingPoint = static_cast<std::uint8_t>(f);
                event.targetPoint = static_cast<std::uint8_t>(i);
                event.pairKind = kPairEclipse;
                event.angle = angle;
                event.targetLongitude = natalLongitude;
                event.orb = orb;
                events.push_back(event);
            }
        }
    }
    return events;
}

CombinedForecastRun runCombinedForecast(const CombinedForecastRequest& request, const ChartRecord& chart,
                                        const SearchProgress& progress)
{
    CombinedForecastRun run;
    // Keeps chart as the current chart until this function returns, on every path.
    const CurrentChartSwap swap(chart);
    EventFileWriter file;
    // Without the event file nothing runs; the run comes back failed with no events.
    if (!file.open(kEventFileName)) {
        run.failed = true;
        return run;
    }
    const std::uint32_t m = request.methods;
    bool going = true;
    if ((m & (kMethodTransits | kMethodTransitHouses)) != 0) {
        ForecastSearch search = baseSearch(request, kTransitMovingKind, request.transitOrbs);
        // Transiting points go up to kLastTransitingPoint, with aspect pairs and house pairs each
        // added only when their method bit is set.
        addMovingPairs(search, chart, request.natalMask, {request.transitMask, kLastTransitingPoint, kPairTransit,
                                                          kPairTransitHouse, (m & kMethodTransits) != 0,
                                                          (m & kMethodTransitHouses) != 0});
        going = runPart(search, chart, file, progress, run);
    }
    if (going && (m & (kMethodProgressions | kMethodProgressionHouses | kMethodMoonSigns)) != 0) {
        ForecastSearch search = baseSearch(request, kProgressionMovingKind, request.progressionOrbs);
        addMovingPairs(search, chart, request.natalMask,
                       {request.progressedMask, kLastMovingPoint, kPairProgression, kPairProgressionHouse,
                        (m & kMethodProgressions) != 0, (m & kMethodProgressionHouses) != 0});
        if ((m & kMethodMoonSigns) != 0) {
            // Sign pairs use twelve 30° zones centred on 15°, 45°, … 345°, each with a 15° own
            // orb. Their targets are sign numbers, not natal points.
            search.movingMask |= 1U << (kMoon - 1);
            for (int j = 0; j < kHouseCount; ++j) {
                addOwnOrbPair(search, kMoon, j + 1, j * 30.0 + 15.0, 15.0, kPairMoonSign);
            }
        }
        going = runPart(search, chart, file, progress, run);
    }
    if (going && (m & kMethodDirections) != 0) {
        // Directions and eclipses are computed rather than searched and are appended straight to
        // the same file; going turns false at the first failed append, which skips the rest.
        for (ForecastEvent event : directionEvents(request, chart)) {
            going = going && file.append(event);
        }
    }
    if (going && (m & kMethodEclipses) != 0) {
        // Kept for the report's eclipse table even when no eclipse falls on a natal point.
        run.eclipses = eclipsesOfRequest(request);
        for (ForecastEvent event : eclipseEvents(request, chart, run.eclipses)) {
            going = going && file.append(event);
        }
    }
    // The file is closed and read back even after a failed or cancelled part, so whatever was
    // written still comes back sorted.
    if (!file.close()) {
        run.failed = true;
    }
    std::optional<std::vector<ForecastEvent>> events = readEventFile(kEventFileName);
    if (!events) {
        run.failed = true;
        return run;
    }
    // stable_sort keeps the write order (transits, progressions, directions, eclipses) among
    // events that eventComesBefore ranks equal.
    std::stable_sort(events->begin(), events->end(), eventComesBefore);
    EventFileWriter sorted;
    bool written = sorted.open(kEventFileName);
    for (ForecastEvent& event : *events) {
        written = written && sorted.append(event);
    }
    // close comes first in the expression, so it runs even after a failed open or append.
    written = sorted.close() && written;
    run.failed = run.failed || !written;
    run.events = std::move(*events);
    return run;
}

namespace {

// Numbers up to 16 keep their number with letter 'p'; higher numbers take 'h' and are renumbered
// from 1, so 17 becomes h01.
char pointLetter(int point) { return point > kLastTransitingPoint ? 'h' : 'p'; }
int pointIndex(int point) { return point > kLastTransitingPoint ? point - kLastTransitingPoint : point; }

}  // namespace

// Builds each key from the pair kind, the moving and target numbers and the unsigned angle with
// three digits. For example, a transit of point 7 at 90° to point 1 gives p07p01a090, and a
// progressed point 3 through house 4 gives Rp03x04.
std::string combinedForecastKey(const ForecastEvent& event)
{
    const int moving = event.movingPoint;
    const int target = event.targetPoint;
    const double angle = std::abs(event.angle);
    switch (event.pairKind) {
    case kPairTransit:
        return formatString("%c%02d%c%02da%03.0f", pointLetter(moving), pointIndex(moving), pointLetter(target),
                            pointIndex(target), angle);
    case kPairProgression:
        return formatString("R%c%02d%c%02da%03.0f", pointLetter(moving), pointIndex(moving), pointLetter(target),
                            pointIndex(target), angle);
    case kPairDirection:
        return formatString("D%c%02d%c%02da%03.0f", pointLetter(moving), pointIndex(moving), pointLetter(target),
                            pointIndex(target), angle);
    case kPairTransitHouse:
        return formatString("%c%02dx%02d", pointLetter(moving), pointIndex(moving), target);
    case kPairProgressionHouse:
        return formatString("R%c%02dx%02d", pointLetter(moving), pointIndex(moving), target);
    case kPairMoonSign:
        // The moving part is written literally as Rp02, followed by the sign number.
        return formatString("Rp02z%02d", target);
    case kPairEclipse:
        // S or M for the eclipse type, + for conjunction and - for opposition, H or P for cusp or
        // point, then the index: a solar opposition to point 5 gives S-P05.
        return formatString("%c%c%c%02d", moving == kSolarEclipse ? 'S' : 'M', event.angle == 0.0 ? '+' : '-',
                            target > kLastTransitingPoint ? 'H' : 'P', pointIndex(target));
    default:
        // Unknown kinds yield an empty key.
        return {};
    }
}

namespace {

// The adjective ending of "натальн-" by case (0 nominative, 1 prepositional,
// 2 dative) and the point's gender.
constexpr int kNominative = 0;
constexpr int kPrepositional = 1;
constexpr int kDative = 2;

// Points 2, 4, 12, 14 and 15 take the feminine column, point 1 the neuter one only in the
// nominative, and every other point the masculine one. For example, the dative for point 4 gives
// ой. grammaticalCase must lie in 0..3.
std::string adjectiveEnding(int grammaticalCase, int point)
{
    static constexpr const char* kEndings[][3] = {
        {"ый", "ое", "ая"},  // nominative: masculine, neuter, feminine
        {"ом", "ом", "ой"},  // prepositional
        {"ому", "ому", "ой"},  // dative
        {"ым", "ым", "ой"},  // instrumental
    };
    const bool feminine = point == 2 || point == 4 || point == 12 || point == 14 || point == 15;
    const int gender = feminine ? 2 : (point == 1 && grammaticalCase == kNominative ? 1 : 0);
    return kEndings[grammaticalCase][gender];
}

// Holds references to the request and the chart, so it must not outlive them. The time precision
// and column width are read once from the options at construction.
class ForecastPrinter {
public:
    ForecastPrinter(const CombinedForecastRequest& request, const ChartRecord& chart)
        : request_(request), chart_(chart), precision_(optionByte(kOptTimePrecision)),
          column_(static_cast<std::size_t>(forecastTimeColumn(precision_)))
    {
    }

    void print(const CombinedForecastRun& run);

private:
    std::string time(double utJd) const
    {
        // Turns UT back into local time by subtracting the offset, and fits it into one character
        // less than the column, leaving room for the separating space.
        return fitText(forecastTimeText(utJd - request_.timeOffset, precision_), column_ - 1);
    }
    std::string pointName(int point) const { return uiListEntry("NOB", point); }
    double movingLongitude(const ForecastEvent& event, double utJd) const;
    std::string rulerAndHouseMarks(int point) const;
    std::string movingMarks(const ForecastEvent& event) const;
    std::string targetMarks(const ForecastEvent& event) const;
    std::string eventLine(const ForecastEvent& event) const;
    std::string eclipseSentence(const ForecastEvent& event) const;
    void timesLine(const ForecastEvent& event) const;
    std::string eclipsePosition(const Eclipse& eclipse) const;

    const CombinedForecastRequest& request_;
    const ChartRecord& chart_;
    int precision_;
    std::size_t column_;
    std::vector<Eclipse> eclipses_;
};

// Directions are recomputed at one degree per tropical year from the natal position. Transits and
// progressions are sampled from a moving chart of the matching kind, and a failed sample yields
// 0°.
double ForecastPrinter::movingLongitude(const ForecastEvent& event, double utJd) const
{
    if (event.pairKind == kPairDirection) {
        return normalize360(chart_.points[event.movingPoint] + (utJd - chart_.utJd) / kTropicalYear);
    }
    const int kind = event.pairKind == kPairTransit || event.pairKind == kPairTransitHouse ? kTransitMovingKind
                                                                                           : kProgressionMovingKind;
    MovingSample sample;
    const MovingChartSource source = movingChartSource(chart_, &chart_, kind);
    if (!source.sample(utJd, sample)) {
        return 0.0;
    }
    return sample.longitudes[event.movingPoint];
}

// Adds У and the house number for every house whose cusp sign has this point as its modern ruler,
// then Д and the house the point stands in. For example, ruling cusps 2 and 9 while standing in
// house 5 gives "У2 У9 Д5 ". A house of 0 or less is left out.
std::string ForecastPrinter::rulerAndHouseMarks(int point) const
{
    std::string marks;
    for (int h = 1; h <= kHouseCount; ++h) {
        const int sign = signOf(chart_.points[static_cast<std::size_t>(kFirstCusp + h - 1)]);
        if (signRuler(sign, RulerSelector::Modern) == point) {
            marks += formatString("У%d ", h);
        }
    }
    const int house = houseOf(chart_.points[static_cast<std::size_t>(point)], chart_.cusps());
    if (house > 0) {
        marks += formatString("Д%d ", house);
    }
    return marks;
}

std::string ForecastPrinter::movingMarks(const ForecastEvent& event) const
{
    if (!request_.houseMarks || event.movingPoint > kLastRulingPoint) {
        return {};
    }
    // The ruler and house marks describe the same point's natal position.
    std::string marks = "(" + rulerAndHouseMarks(event.movingPoint);
    // The moving point's house at the start and, only if it differs, at the end, e.g. "(У2 Д5 5 6
    // )".
    const int first = houseOf(movingLongitude(event, event.start), chart_.cusps());
    const int last = houseOf(movingLongitude(event, event.end), chart_.cusps());
    marks += formatString("%d ", first);
    if (last != first) {
        marks += formatString("%d ", last);
    }
    return marks + ")";
}

std::string ForecastPrinter::targetMarks(const ForecastEvent& event) const
{
    if (!request_.houseMarks) {
        return {};
    }
    const int target = event.targetPoint;
    // A cusp target shows only its house number, its point number minus 16.
    if (target >= kFirstCusp && target < kFirstCusp + kHouseCount) {
        return formatString("( %d)", target - kLastTransitingPoint);
    }
    return "(" + rulerAndHouseMarks(target) + ")";
}

std::string ForecastPrinter::eclipseSentence(const ForecastEvent& event) const
{
    const char* stem = event.movingPoint == kSolarEclipse ? "Солнеч" : "Лун";
    const int target = event.targetPoint;
    // The four angular cusps count as points here and are named through the PLANu/PLANe lists
    // rather than as house vertices.
    const bool angle = target == kFirstCusp || target == kFirstCusp + 3 || target == kFirstCusp + 6 ||
                       target == kFirstCusp + 9;
    if (target >= kFirstCusp && !angle) {
        return formatString(" %sное затмение на вершине %d-го дома", stem, target - kLastTransitingPoint);
    }
    if (event.angle != 0.0) {
        return formatString(" %sное затмение в оппозиции к натальн%s %s", stem, adjectiveEnding(kDative, target).c_str(),
                            uiListEntry("PLANu", target).c_str());
    }
    return formatString(" %sное затмение на натальн%s %s", stem, adjectiveEnding(kPrepositional, target).c_str(),
                        uiListEntry("PLANe", target).c_str());
}

std::string ForecastPrinter::eclipsePosition(const Eclipse& eclipse) const
{
    return zodiacPositionText(eclipseLongitude(eclipse));
}

std::string ForecastPrinter::eventLine(const ForecastEvent& event) const
{
    const std::string moving = pointName(event.movingPoint);
    const std::string target = pointName(event.targetPoint);
    switch (event.pairKind) {
    case kPairTransit:
    case kPairProgression:
    case kPairDirection: {
        const char* method = event.pairKind == kPairTransit       ? "Транз."
                             : event.pairKind == kPairProgression ? "Прогр."
                                                                  : "Дирекц.";
        return formatString(" %s%s %s %5.1f с нат.%s %s\n", method, moving.c_str(), movingMarks(event).c_str(),
                            std::abs(event.angle), target.c_str(), targetMarks(event).c_str());
    }
    case kPairTransitHouse:
    case kPairProgressionHouse:
        return formatString(" %s%s %s проходит по дому %d\n",
                            event.pairKind == kPairTransitHouse ? "Транз." : "Прогр.", moving.c_str(),
                            movingMarks(event).c_str(), event.targetPoint);
    case kPairMoonSign:
        return formatString(" Прогр.Луна в%s\n", signInPrepositional(event.targetPoint).c_str());
    case kPairEclipse: {
        // Rebuilds the eclipse moment from the first exact time, falling back to the start;
        // eclipsePosition needs only the time and type.
        const double exact = event.exactCount > 0 ? event.exactTimes[0] : event.start;
        Eclipse eclipse;
        eclipse.utJd = exact;
        eclipse.type = event.movingPoint;
        return eclipseSentence(event) + formatString(" [%s] (%s)\n", uiListEntry("Etype", event.flags).c_str(),
                                                     eclipsePosition(eclipse).c_str());
    }
    default:
        return {};
    }
}

// Start, end, then each exact time, each in a column. A new line starts whenever the next column
// would pass kTimeLineWidth. For example, with 20-character columns, four fill 80 characters and a
// fifth would reach 100 > 99, so it wraps.
void ForecastPrinter::timesLine(const ForecastEvent& event) const
{
    std::vector<std::string> columns{time(event.start), time(event.end)};
    for (int k = 0; k < event.exactCount; ++k) {
        columns.push_back(time(event.exactTimes[static_cast<std::size_t>(k)]));
    }
    std::string line;
    for (const std::string& column : columns) {
        if (!line.empty() && line.size() + column_ > kTimeLineWidth) {
            printReportText(line + "\n");
            line.clear();
        }
        line += " " + column;
    }
    printReportText(line + "\n");
}

void ForecastPrinter::print(const CombinedForecastRun& run)
{
    for (const Eclipse& eclipse : run.eclipses) {
        // The class name takes 16 characters (not bytes: the names are UTF-8).
        printReportText(formatString(" %s %s=%s  (%s)\n", time(eclipse.utJd).c_str(),
                                     uiText(eclipse.type == kSolarEclipse ? "Secl" : "Mecl").c_str(),
                                     fitText(uiListEntry("Etype", eclipse.eclipseClass), 16).c_str(),
                                     eclipsePosition(eclipse).c_str()));
    }
    if (!run.eclipses.empty()) {
        printReportText("\n");
    }
    for (const ForecastEvent& event : run.events) {
        const std::string line = eventLine(event);
        // Events of kinds eventLine does not know are skipped entirely, times and text included.
        if (line.empty()) {
            continue;
        }
        printReportText(line);
        timesLine(event);
        if (request_.texts) {
            printText(combinedForecastKey(event));
        }
    }
}

}  // namespace

void printCombinedForecast(const CombinedForecastRequest& request, const ChartRecord& chart,
                           const CombinedForecastRun& run)
{
    // Texts need the "gnoz" catalog open; if it cannot be opened, the report goes on without
    // texts. With no events the catalog is not opened at all.
    const bool texts = request.texts && (run.events.empty() || openCatalogForReport("gnoz", &chart));
    CombinedForecastRequest effective = request;
    effective.texts = texts;
    ForecastPrinter(effective, chart).print(run);
    if (texts) {
        closeCatalog();
    }
}

std::string combinedForecastTitle(const CombinedForecastRequest& request)
{
    // Shows the range in local time, as typed.
    return formatString(" Прогноз %s - %s", formatDateTime(request.rangeStart).c_str(),
                        formatDateTime(request.rangeEnd).c_str());
}

CombinedForecastRequest savedCombinedForecastRequest(const ChartRecord& chart, double localStart, double localEnd)
{
    const ProgramSettings& settings = programSettings();
    CombinedForecastRequest request;
    request.rangeStart = localStart;
    request.rangeEnd = localEnd;
    request.timeOffset = chart.gmtCorrection;
    const auto& lp = settings.forecastSelection;
    request.natalMask = static_cast<std::uint32_t>(lp[0]);
    // Method bits above kAllMethods are dropped, and the 0xFFFF mask limits transits to points
    // 1..16.
    request.methods = static_cast<std::uint32_t>(lp[1]) & kAllMethods;
    request.transitMask = static_cast<std::uint32_t>(lp[2]) & 0xFFFFU;
    request.progressedMask = static_cast<std::uint32_t>(lp[3]);
    request.directedMask = static_cast<std::uint32_t>(lp[4]);
    const int options = optionByte(kOptForecastOptions);
    request.texts = (options & kForecastTextsBit) != 0;
    request.houseMarks = (options & kForecastHouseMarksBit) != 0;
    // Uses the default methodKinds of a fresh request to pick the orb sets.
    loadCombinedForecastSettings(request);
    return request;
}

void loadCombinedForecastSettings(CombinedForecastRequest& request)
{
    const ProgramSettings& settings = programSettings();
    request.transitOrbs = orbSetForKind(orbFileForKind(request.methodKinds[0]));
    request.progressionOrbs = orbSetForKind(orbFileForKind(request.methodKinds[1]));
    request.directionOrbs = orbSetForKind(orbFileForKind(request.methodKinds[2]));
    for (std::size_t k = 0; k < 4; ++k) {
        // The windows are stored as text; std::atof gives 0 for text that is not a number, which
        // shrinks that window to the eclipse moment itself.
        request.eclipseWindows[k] = std::atof(settings.eclipseWindows[k].c_str());
    }
    request.solarEclipseOrbs = settings.solarEclipseOrbs;
    request.lunarEclipseOrbs = settings.lunarEclipseOrbs;
}

}  // namespace kelm
