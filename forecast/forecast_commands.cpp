/*
 * Turns a forecast request into a search: its angles, its exact-only or interval mode, its orb
 * table and the pairs of points each type needs. It then runs that search into the event file and
 * reads the events back. runForecastRequest builds the search first, then applies the house guard.
 * The loop types then get their stations and loops, and only after that is the file opened. The
 * events come from disk after close, so the caller sees what the file holds. The same file also
 * parses typed point lists and free numbers.
 */
#include "forecast/forecast_commands.h"

#include <cmath>
#include <cstdlib>

#include "astro/bodies.h"
#include "chart/chart.h"
#include "forecast/stations.h"
#include "platform/messages.h"

namespace kelm {
namespace {

constexpr int kNoStationPair0 = 10;  // zero-based: the North and the South Node
constexpr int kNoStationPair1 = 15;
constexpr int kFirstCuspIndex = kFirstCusp - 1;  // zero-based
constexpr int kOppositeHouses = 6;

// An index of 32 or more would shift past the mask, so such a point counts as unselected.
bool selected(std::uint32_t mask, int index) { return index < 32 && ((mask >> index) & 1U) != 0; }

bool isNodePair(int i, int j)
{
    return (i == kNoStationPair0 && j == kNoStationPair1) || (i == kNoStationPair1 && j == kNoStationPair0);
}

}  // namespace

ForecastSearch buildForecastSearch(const ForecastRequest& request, const ChartRecord& natal)
{
    ForecastSearch search;
    search.rangeStart = request.rangeStart;
    search.rangeEnd = request.rangeEnd;
    search.step = request.step;
    const int type = request.type;
    // The loop types always move the natal kind and search one point: loopPoint 3 gives the mask
    // 1U << 2 = 4.
    const bool loopKind = type == kLoops || type == kLoopAspects;
    search.movingKind = static_cast<std::int16_t>(loopKind ? kNatalChart : request.movingKind);
    search.movingMask = loopKind ? 1U << (request.loopPoint - 1) : request.movingMask;
    search.targetMask = type == kChosenPointAspects ? request.secondMask
                        : type == kIngresses        ? request.signMask
                                                    : request.natalMask;
    // 0 for the two types whose pairs are both moving (kPairTwoMoving below), 1 for all others.
    search.relationMode = type == kMutualAspects || type == kChosenPointAspects ? 0 : 1;

    // Ingresses and returns look only for the meeting itself, at angle 0.
    const bool angleZeroOnly = type == kIngresses || type == kReturns;
    // Interval mode needs the orb set and a type that is neither angle-zero-only nor a loop type;
    // every other case searches exact moments only.
    const bool intervals = request.useOrbSet && !angleZeroOnly && !loopKind;
    search.exactOnly = intervals ? 0 : 1;
    if (angleZeroOnly) {
        search.aspectAngles = {0.0F};
    } else if (intervals) {
        // In interval mode the orb set supplies the angles, and the request's aspectAngles are
        // ignored.
        search.orbTable = request.orbSet;
        for (const OrbEntry& entry : request.orbSet) {
            search.aspectAngles.push_back(entry.angle);
        }
    } else {
        for (const double angle : request.aspectAngles) {
            search.aspectAngles.push_back(static_cast<float>(angle));
        }
    }

    switch (type) {
    case kMutualAspects:
        // j starts above i, so each unordered pair is taken once. The pair of nodes is skipped,
        // and so is a cusp with the cusp six houses on.
        for (int i = 0; i < kLastMovingPoint; ++i) {
            for (int j = i + 1; j < kLastMovingPoint; ++j) {
                if (!selected(request.movingMask, i) || !selected(request.movingMask, j) || isNodePair(i, j) ||
                    (i >= kFirstCuspIndex && j == i + kOppositeHouses)) {
                    continue;
                }
                addPair(search, i, j, 0.0, kPairTwoMoving);
            }
        }
        break;
    case kChosenPointAspects:
        // The pairs are ordered here, so a point chosen in both masks gives both (i, j) and (j,
        // i). (j - i) % 6 is 0 for negative multiples too, so cusps six or twelve houses apart are
        // skipped both ways round.
        for (int i = 0; i < kLastMovingPoint; ++i) {
            for (int j = 0; j < kLastMovingPoint; ++j) {
                if (!selected(request.movingMask, i) || !selected(request.secondMask, j) || i == j ||
                    isNodePair(i, j) ||
                    (i >= kFirstCuspIndex && j >= kFirstCuspIndex && (j - i) % kOppositeHouses == 0)) {
                    continue;
                }
                addPair(search, i, j, 0.0, kPairTwoMoving);
            }
        }
        break;
    case kNatalAspects:
    case kLoopAspects:
        for (int i = 0; i < kLastMovingPoint; ++i) {
            for (int j = 0; j < kLastNatalTarget; ++j) {
                if (selected(search.movingMask, i) && selected(request.natalMask, j)) {
                    // natal.points is indexed by the 1-based point number, hence j + 1.
                    addPair(search, i, j, natal.points[static_cast<std::size_t>(j + 1)], kPairStoredLongitude);
                }
            }
        }
        break;
    case kIngresses:
        for (int i = 0; i < kLastMovingPoint; ++i) {
            for (int sign = 0; sign < 12; ++sign) {
                if (selected(request.movingMask, i) && selected(request.signMask, sign)) {
                    // Sign s is targeted at 30 * s degrees; sign 3 gives 90.
                    addPair(search, i, sign, 30.0 * sign, kPairStoredLongitude);
                }
            }
        }
        break;
    case kLongitudeAspects: {
        // Longitudes beyond kMaxFixedLongitudes are dropped.
        const std::size_t count = std::min<std::size_t>(request.longitudes.size(), kMaxFixedLongitudes);
        search.fixedLongitudes.assign(request.longitudes.begin(), request.longitudes.begin() + static_cast<long>(count));
        for (int i = 0; i < kLastMovingPoint; ++i) {
            for (std::size_t k = 0; k < count; ++k) {
                if (selected(request.movingMask, i)) {
                    // The target number is the longitude's place in fixedLongitudes, and its value
                    // is copied from the search's own list.
                    addPair(search, i, static_cast<int>(k), search.fixedLongitudes[k], kPairStoredLongitude);
                }
            }
        }
        break;
    }
    case kReturns:
        // Only the first kBodyCount points can return, and each is paired with itself at its natal
        // longitude.
        for (int i = 0; i < kBodyCount; ++i) {
            if (selected(request.movingMask, i)) {
                addPair(search, i, i, natal.points[static_cast<std::size_t>(i + 1)], kPairStoredLongitude);
            }
        }
        break;
    // kLoops gets no pairs; its run returns before any search.
    default:
        break;
    }
    return search;
}

ForecastRun runForecastRequest(const ForecastRequest& request, const ChartRecord& natal,
                               const SearchProgress& progress, const std::string& eventFileName)
{
    ForecastRun run;
    ForecastSearch search = buildForecastSearch(request, natal);
    // Set before the guard, so a refused run still reports its mode.
    run.exactOnly = search.exactOnly != 0;
    if (refuseByHouseGuard(search)) {
        run.refused = true;
        return run;
    }
    if (request.type == kLoops || request.type == kLoopAspects) {
        // Loops are taken from the stations just found. kLoops returns before the event file is
        // opened, so an earlier file stays as it was.
        run.stations = stationList(request.loopPoint, request.rangeStart, request.rangeEnd);
        run.loops = loopList(request.loopPoint, run.stations, request.rangeStart, request.rangeEnd, request.step);
        if (request.type == kLoops) {
            return run;
        }
    }
    EventFileWriter file;
    if (!file.open(eventFileName)) {
        showWarningF("Не открывается файл %s", eventFileName.c_str());
        // events stays empty (none), so the caller cannot mistake an old file for this run.
        return run;
    }
    const MovingChartSource source = movingChartSource(natal, nullptr, search.movingKind);
    run.outcome = runForecastSearch(search, file, source, progress);
    if (!file.close()) {
        // A failed write or close is reported, but the file is still read back. A damaged file
        // then reads as none.
        run.outcome.writeFailed = true;
    }
    run.events = readEventFile(eventFileName);
    return run;
}

std::optional<std::uint32_t> parsePointList(const std::string& text, int limit)
{
    std::uint32_t mask = 0;
    std::size_t at = 0;
    // The test is <=, so the part after the last comma is parsed too. An empty text or a trailing
    // comma leaves an empty part, and that gives none.
    while (at <= text.size()) {
        std::size_t comma = text.find(',', at);
        if (comma == std::string::npos) {
            comma = text.size();
        }
        const std::string part = text.substr(at, comma - at);
        const std::size_t dash = part.find('-');
        char* end = nullptr;
        // strtol skips leading spaces, so " 3" is accepted, but a trailing space leaves *end on it
        // and is refused.
        const long first = std::strtol(part.c_str(), &end, 10);
        long last = first;
        if (dash != std::string::npos) {
            // With a dash, the first number must end exactly at it. "-3" reads as minus three,
            // ending past the dash, and "a-3" reads no digits; both are refused.
            if (end != part.c_str() + dash) {
                return std::nullopt;
            }
            const char* second = part.c_str() + dash + 1;
            last = std::strtol(second, &end, 10);
            if (end == second) {
                return std::nullopt;
            }
        }
        // Also catches a part without digits, such as "x": end stays at its start, so *end is not
        // '\0'.
        if (part.empty() || *end != '\0' || first < 1 || last > limit || first > last) {
            return std::nullopt;
        }
        for (long n = first; n <= last; ++n) {
            // "1,2,5-7" sets bits 0, 1, 4, 5 and 6, giving 115.
            mask |= 1U << (n - 1);
        }
        // After the last part comma equals the size, so at passes it and the loop ends.
        at = comma + 1;
    }
    return mask;
}

std::vector<double> numbersOfText(const std::string& text)
{
    std::vector<double> numbers;
    const char* p = text.c_str();
    while (*p != '\0') {
        char* end = nullptr;
        // strtod takes a sign as part of the number, so "1-2" gives 1 and -2. A character that
        // starts no number is skipped one at a time.
        const double value = std::strtod(p, &end);
        if (end != p) {
            // Infinities and NaNs that strtod accepts are dropped.
            if (std::isfinite(value)) {
                numbers.push_back(value);
            }
            p = end;
        } else {
            ++p;
        }
    }
    return numbers;
}

}  // namespace kelm
