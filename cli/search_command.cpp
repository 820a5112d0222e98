/*
 * Runs a forecast search from the command line and prints its events as the result-window text or
 * as JSON. runSearchCommand takes every option before calling expectNoneLeft, so a stray argument
 * fails before any value is checked or any chart is computed. Argument faults are thrown as
 * UsageError. The --from and --to moments are read as the natal chart's local time and shifted to
 * UT by its gmtCorrection only once that chart is computed. searchAsJson subtracts the same
 * correction again to print local date texts beside the UT numbers.
 */
#include "cli/search_command.h"

#include <cstdio>
#include <map>

#include "astro/calendar.h"
#include "chart/orb_set.h"
#include "cli/chart_command.h"
#include "db/orb_assignments.h"
#include "forecast/forecast_report.h"
#include "platform/text_format.h"

namespace kelm::cli {
namespace {

// Sign numbers for --targets under the ingress type run 1..12.
constexpr int kSignCount = 12;

// "stations" and "loops" both map to kLoops, so the two words give the same request; the map is
// built once, on first use.
const std::map<std::string, int>& searchTypes()
{
    static const std::map<std::string, int> types = {
        {"mutual", kMutualAspects},   {"between", kChosenPointAspects}, {"natal", kNatalAspects},
        {"ingress", kIngresses},      {"longitudes", kLongitudeAspects}, {"stations", kLoops},
        {"loops", kLoops},            {"loop-aspects", kLoopAspects},   {"returns", kReturns},
    };
    return types;
}

// An absent option keeps the request's default mask (fallback). A text that parsePointList
// rejects, or one that parses to an empty mask, is a usage error naming the option and the range
// 1..limit.
std::uint32_t pointList(const std::string& option, const std::optional<std::string>& text, int limit,
                        std::uint32_t fallback)
{
    if (!text) {
        return fallback;
    }
    const auto mask = parsePointList(*text, limit);
    if (!mask || *mask == 0) {
        throw UsageError(option + ": not a list of numbers 1.." + std::to_string(limit) + ": " + *text);
    }
    return *mask;
}

// %.17g prints enough digits for a double to read back unchanged, so Julian days such as
// 2460312.06869626 keep sub-second precision in the JSON.
std::string jsonNumber(double value) { return formatString("%.17g", value); }
// Subtracting gmtCorrection turns a UT Julian day back into the natal chart's local time;
// runSearchCommand adds the same value to go the other way.
std::string localText(const ChartRecord& natal, double utJd) { return formatDateTime(utJd - natal.gmtCorrection); }

}  // namespace

// first tracks whether an event has been written. Commas then go only between objects, and the
// closing bracket moves to its own line only after at least one event. A null or empty event list
// gives "[]".
std::string searchAsJson(const ForecastRequest& request, const ChartRecord& natal, const ForecastRun& run)
{
    std::string out = "{\"type\": " + std::to_string(request.type) + ", \"events\": [";
    bool first = true;
    if (run.events) {
        for (const ForecastEvent& e : *run.events) {
            std::string exactUt;
            std::string exact;
            // Only the first exactCount entries of exactTimes are used. Each exact moment appears
            // twice, as a UT number and as a local text, in the same order.
            for (int k = 0; k < e.exactCount; ++k) {
                const double t = e.exactTimes[static_cast<std::size_t>(k)];
                exactUt += std::string(k ? ", " : "") + jsonNumber(t);
                exact += std::string(k ? ", " : "") + "\"" + localText(natal, t) + "\"";
            }
            out += std::string(first ? "" : ",") + "\n  {\"startUt\": " + jsonNumber(e.start) +
                   ", \"endUt\": " + jsonNumber(e.end) + ", \"exactUt\": [" + exactUt + "], \"start\": \"" +
                   localText(natal, e.start) + "\", \"end\": \"" + localText(natal, e.end) + "\", \"exact\": [" +
                   exact + "], \"moving\": " + std::to_string(e.movingPoint) +
                   ", \"target\": " + std::to_string(e.targetPoint) + ", \"angle\": " + jsonNumber(e.angle) +
                   ", \"orb\": " + jsonNumber(e.orb) + ", \"pairKind\": " + std::to_string(e.pairKind) + "}";
            first = false;
        }
    }
    out += first ? "]" : "\n]";
    // Only the loop types add station and loop arrays; every other type ends after its events.
    if (request.type == kLoops || request.type == kLoopAspects) {
        out += ",\n\"stations\": [";
        for (std::size_t k = 0; k < run.stations.size(); ++k) {
            const StationRecord& s = run.stations[k];
            out += std::string(k ? ", " : "") + "\n  {\"ut\": " + jsonNumber(s.utJd) + ", \"local\": \"" +
                   localText(natal, s.utJd) + "\", \"longitude\": " + jsonNumber(s.longitude) +
                   ", \"direction\": \"" + (s.direction == 1 ? "R" : "D") + "\"}";
        }
        out += "],\n\"loops\": [";
        for (std::size_t k = 0; k < run.loops.size(); ++k) {
            const LoopRecord& l = run.loops[k];
            out += std::string(k ? ", " : "") + "\n  {\"shadowEntryUt\": " + jsonNumber(l.shadowEntry) +
                   ", \"shadowExitUt\": " + jsonNumber(l.shadowExit) +
                   ", \"retrogradeStationUt\": " + jsonNumber(l.retrogradeStation) +
                   ", \"directStationUt\": " + jsonNumber(l.directStation) + ", \"shadowEntry\": \"" +
                   localText(natal, l.shadowEntry) + "\", \"shadowExit\": \"" + localText(natal, l.shadowExit) + "\"}";
        }
        out += "]";
    }
    out += "}\n";
    return out;
}

int runSearchCommand(Arguments& arguments)
{
    // The type must be the first word after "search"; a missing or unknown word stops the command
    // before any option is read.
    const auto typeWord = arguments.takeLeadingWord();
    if (!typeWord || searchTypes().count(*typeWord) == 0) {
        throw UsageError("search: TYPE must be mutual, between, natal, ingress, longitudes, stations, loops, "
                         "loop-aspects or returns");
    }
    const ChartOptions options = takeChartOptions(arguments);
    const PositionSwitches switches = takePositionSwitches(arguments);
    const auto from = arguments.takeOption("--from");
    const auto to = arguments.takeOption("--to");
    const auto step = arguments.takeOption("--step");
    const auto kind = arguments.takeOption("--kind");
    const auto points = arguments.takeOption("--points");
    const auto targets = arguments.takeOption("--targets");
    const auto aspects = arguments.takeOption("--aspects");
    const bool orbSet = arguments.takeFlag("--orb-set");
    const auto point = arguments.takeOption("--point");
    const auto longitudes = arguments.takeOption("--longitudes");
    const bool json = arguments.takeFlag("--json");
    arguments.expectNoneLeft();
    // This check comes after expectNoneLeft, so an unknown option is reported ahead of a missing
    // range.
    if (!from || !to) {
        throw UsageError("search: --from DATE and --to DATE are needed");
    }

    ForecastRequest request;
    request.type = searchTypes().at(*typeWord);
    const double fromLocal = readGivenMoment("--from", *from, false);
    const double toLocal = readGivenMoment("--to", *to, false);
    // Both ends are local and later get the same shift, so comparing them here is the same as
    // comparing the UT range. An equal end counts as empty and is refused.
    if (toLocal <= fromLocal) {
        throw UsageError("--to: the range ends before it begins");
    }
    if (step) {
        request.step = parseNumber("--step", *step);
        // Written as !(step > 0) so that NaN is refused along with zero and negative steps.
        if (!(request.step > 0.0)) {
            throw UsageError("--step: must be above 0");
        }
    }
    if (kind) {
        request.movingKind = parseInteger("--kind", *kind);
        // The moving chart kind stays at the request's default unless --kind names 1..24; it also
        // chooses the orb file for --orb-set below.
        if (request.movingKind < 1 || request.movingKind > 24) {
            throw UsageError("--kind: a chart kind 1..24");
        }
    }
    // Returns accept moving points up to kBodyCount, every other type up to kLastMovingPoint.
    const int movingLimit = request.type == kReturns ? kBodyCount : kLastMovingPoint;
    request.movingMask = pointList("--points", points, movingLimit, request.movingMask);
    // --targets fills a different mask per type: the second selection for between, the sign mask
    // for ingress, and the natal mask for every other type.
    if (request.type == kChosenPointAspects) {
        request.secondMask = pointList("--targets", targets, kLastMovingPoint, request.secondMask);
    } else if (request.type == kIngresses) {
        request.signMask = pointList("--targets", targets, kSignCount, request.signMask);
    } else {
        request.natalMask = pointList("--targets", targets, kLastNatalTarget, request.natalMask);
    }
    if (aspects) {
        // numbersOfText must yield at least one angle. --longitudes is not checked here; an empty
        // list is refused below only for the longitudes type.
        request.aspectAngles = numbersOfText(*aspects);
        if (request.aspectAngles.empty()) {
            throw UsageError("--aspects: no angle in " + *aspects);
        }
    }
    if (point) {
        request.loopPoint = parseInteger("--point", *point);
        bool offered = false;
        // The loop point must be one of kLoopPoints; any other number is a usage error.
        for (const int p : kLoopPoints) {
            offered = offered || p == request.loopPoint;
        }
        if (!offered) {
            throw UsageError("--point: one of 3..10 or 13");
        }
    }
    if (longitudes) {
        request.longitudes = numbersOfText(*longitudes);
    }
    if (request.type == kLongitudeAspects && request.longitudes.empty()) {
        throw UsageError("--longitudes: the longitudes are needed for the type longitudes");
    }

    // The chart is computed only after every argument check has passed. A chart that cannot be
    // computed gives exit code 1, not the usage code.
    const ChartRequest chartRequest = checkChartOptions(options);
    ChartRecord natal;
    if (!computeRequestedChart(chartRequest, switches, natal)) {
        return 1;
    }
    // gmtCorrection is in days, since localText subtracts it from a UT Julian day. With --tz 0 the
    // range is unchanged.
    request.rangeStart = fromLocal + natal.gmtCorrection;
    request.rangeEnd = toLocal + natal.gmtCorrection;
    if (orbSet) {
        request.useOrbSet = true;
        // The orb set comes from the orb file of movingKind, which is the default kind unless
        // --kind was given.
        request.orbSet = orbSetForKind(orbFileForKind(request.movingKind));
    }
    const ForecastRun run = runForecastRequest(request, natal);
    if (run.refused) {
        return 1;
    }
    // A loops search may find no events and still print its stations; any other type without an
    // event list ends with exit code 1.
    if (request.type != kLoops && !run.events) {
        return 1;
    }
    if (json) {
        std::fputs(searchAsJson(request, natal, run).c_str(), stdout);
    } else {
        std::fputs((" " + forecastReportTitle(request, natal) + "\n" + forecastReportText(request, natal, run)).c_str(),
                   stdout);
    }
    return 0;
}

}  // namespace kelm::cli
