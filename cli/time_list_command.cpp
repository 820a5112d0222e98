/*
 * Implements the eclipses, lunations and ingress-degree commands, which share one path. Each
 * command takes its own options first. takeListRange then takes the chart options and the range,
 * refuses leftovers, computes the chart and turns the local bounds into UT. The forecast search
 * gives the events, momentJson starts one JSON object per event, and print writes either the JSON
 * array or the titled text of the result window. This order matters because expectNoneLeft inside
 * takeListRange refuses any option not yet taken.
 */
#include "cli/time_list_command.h"

#include <cstdio>

#include "astro/calendar.h"
#include "cli/chart_command.h"
#include "forecast/time_lists.h"
#include "platform/text_format.h"

namespace kelm::cli {
namespace {

// The chart supplies the place and the zone correction used to move the bounds between local time
// and UT.
struct ListRange {
    ChartRecord chart;
    double start = 0.0;  // UT
    double end = 0.0;    // UT
    bool json = false;
};

// The chart options, --from, --to and --json, after the command's own
// options were taken; none when the chart cannot be computed.
std::optional<ListRange> takeListRange(Arguments& arguments, const char* command)
{
    const ChartOptions options = takeChartOptions(arguments);
    const PositionSwitches switches = takePositionSwitches(arguments);
    const auto from = arguments.takeOption("--from");
    const auto to = arguments.takeOption("--to");
    ListRange range;
    range.json = arguments.takeFlag("--json");
    arguments.expectNoneLeft();
    if (!from || !to) {
        throw UsageError(std::string(command) + ": --from DATE and --to DATE are needed");
    }
    const double fromLocal = readGivenMoment("--from", *from, false);
    const double toLocal = readGivenMoment("--to", *to, false);
    // Equal bounds are refused as well.
    if (toLocal <= fromLocal) {
        throw UsageError("--to: the range ends before it begins");
    }
    // Usage errors are raised before the chart is computed. A chart that cannot be computed gives
    // exit status 1 rather than 2.
    if (!computeRequestedChart(checkChartOptions(options), switches, range.chart)) {
        return std::nullopt;
    }
    // UT is local time plus the correction in days. Three hours east gives -0.125, so 01.01.2024
    // 00:00 local starts the search at 31.12.2023 21:00 UT.
    range.start = fromLocal + range.chart.gmtCorrection;
    range.end = toLocal + range.chart.gmtCorrection;
    return range;
}

std::string momentJson(const ListRange& range, double utJd, double longitude)
{
    // The object is left open so each caller can append its own members and the closing brace.
    // %.17g keeps the doubles exact, and the local text is UT minus the correction.
    return formatString("{\"ut\": %.17g, \"local\": \"%s\", \"longitude\": %.17g", utJd,
                        formatDateTime(utJd - range.chart.gmtCorrection).c_str(), longitude);
}

int print(const ListRange& range, int command, const std::string& text, const std::string& key,
          const std::vector<std::string>& items)
{
    // JSON puts one item on each line, and an empty list prints as "[]". Both forms return 0, even
    // when nothing is found.
    if (range.json) {
        std::string out = "{\"" + key + "\": [";
        for (std::size_t k = 0; k < items.size(); ++k) {
            out += (k ? ",\n  " : "\n  ") + items[k];
        }
        out += items.empty() ? "]}\n" : "\n]}\n";
        std::fputs(out.c_str(), stdout);
    } else {
        // The command number picks the title; the list text follows it unchanged.
        std::fputs((" " + timeListTitle(command, range.chart, range.start, range.end) + "\n" + text).c_str(), stdout);
    }
    return 0;
}

}  // namespace

int runEclipsesCommand(Arguments& arguments)
{
    const bool solarOnly = arguments.takeFlag("--solar");
    const bool lunarOnly = arguments.takeFlag("--lunar");
    if (solarOnly && lunarOnly) {
        throw UsageError("eclipses: --solar or --lunar, not both");
    }
    const auto range = takeListRange(arguments, "eclipses");
    if (!range) {
        return 1;
    }
    // With neither flag, both kinds are searched; --solar turns off lunar eclipses and --lunar
    // turns off solar ones.
    const std::vector<Eclipse> eclipses = eclipsesBetween(range->start, range->end, !lunarOnly, !solarOnly);
    std::vector<std::string> items;
    for (const Eclipse& e : eclipses) {
        items.push_back(momentJson(*range, e.utJd, e.longitude) +
                        formatString(", \"type\": \"%s\", \"class\": %d}",
                                     e.type == kSolarEclipse ? "solar" : "lunar", e.eclipseClass));
    }
    return print(*range, kEclipsesCommand, eclipseListText(eclipses, range->chart), "eclipses", items);
}

int runLunationsCommand(Arguments& arguments)
{
    const auto range = takeListRange(arguments, "lunations");
    if (!range) {
        return 1;
    }
    const std::vector<Lunation> lunations = lunationsBetween(range->chart, range->start, range->end);
    std::vector<std::string> items;
    for (const Lunation& l : lunations) {
        items.push_back(momentJson(*range, l.utJd, l.longitude) +
                        formatString(", \"phase\": \"%s\"}", l.phase == kFullMoon ? "full" : "new"));
    }
    return print(*range, kLunationsCommand, lunationListText(lunations, range->chart), "lunations", items);
}

int runIngressDegreeCommand(Arguments& arguments)
{
    // Taken and parsed before takeListRange, which would otherwise refuse it as a leftover. A
    // missing degree is a usage error before the range is examined.
    const auto degree = arguments.takeOption("--degree");
    if (!degree) {
        throw UsageError("ingress-degree: --degree LONGITUDE is needed");
    }
    const double longitude = parseNumber("--degree", *degree);
    const auto range = takeListRange(arguments, "ingress-degree");
    if (!range) {
        return 1;
    }
    const std::vector<TimedLongitude> entries = solarDegreeEntries(range->chart, longitude, range->start, range->end);
    std::vector<std::string> items;
    for (const TimedLongitude& e : entries) {
        items.push_back(momentJson(*range, e.utJd, e.longitude) + "}");
    }
    return print(*range, kSolarDegreeCommand, solarDegreeListText(entries, longitude, range->chart), "entries",
                 items);
}

}  // namespace kelm::cli
