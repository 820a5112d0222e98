/*
 * Runs kelmcli forecast. It takes the chart options and forecast flags, fills a
 * CombinedForecastRequest, computes the natal chart, and passes both to runCombinedForecast. The
 * request's timeOffset comes from the natal chart's correction and is set before
 * loadCombinedForecastSettings receives the request. Events are written as JSON by forecastAsJson,
 * with UT days, local date texts and, with --texts, the catalog key and text. Otherwise they are
 * written as report text through the report sink. A failed chart or run returns 1 with nothing
 * printed on stdout.
 */
#include "cli/forecast_command.h"

#include <cstdio>
#include <utility>

#include "astro/calendar.h"
#include "cli/chart_command.h"
#include "config/ui_texts.h"
#include "forecast/forecast_commands.h"
#include "platform/text_format.h"
#include "texts/catalog.h"
#include "texts/report_writer.h"

namespace kelm::cli {
namespace {

// The --methods words and their method bits; forecastMethodsOfText ORs in the bit of each word
// found here.
constexpr std::pair<const char*, std::uint32_t> kMethodNames[] = {
    {"transits", kMethodTransits},
    {"progressions", kMethodProgressions},
    {"directions", kMethodDirections},
    {"transit-houses", kMethodTransitHouses},
    {"progression-houses", kMethodProgressionHouses},
    {"moon-signs", kMethodMoonSigns},
    {"eclipses", kMethodEclipses},
};

// %.17g prints enough digits for the double to read back as the same value.
std::string jsonNumber(double value) { return formatString("%.17g", value); }

std::string jsonText(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += formatString("\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string forecastAsJson(const CombinedForecastRequest& request, const CombinedForecastRun& run)
{
    // UT days become local date texts by subtracting timeOffset, the natal chart's correction.
    const auto local = [&](double ut) { return formatDateTime(ut - request.timeOffset); };
    std::string out = "{\"events\": [";
    bool first = true;
    // Texts are added only when they are asked for and the catalog opens; otherwise the events are
    // written without key and text.
    const bool texts = request.texts && openCatalog("gnoz");
    for (const ForecastEvent& e : run.events) {
        std::string exactUt;
        std::string exact;
        // Only the first exactCount entries of exactTimes are written; with 0 both exact lists are
        // empty.
        for (int k = 0; k < e.exactCount; ++k) {
            const double t = e.exactTimes[static_cast<std::size_t>(k)];
            exactUt += std::string(k ? ", " : "") + jsonNumber(t);
            exact += std::string(k ? ", " : "") + "\"" + local(t) + "\"";
        }
        out += std::string(first ? "" : ",") + "\n  {\"startUt\": " + jsonNumber(e.start) +
               ", \"endUt\": " + jsonNumber(e.end) + ", \"exactUt\": [" + exactUt + "], \"start\": \"" +
               local(e.start) + "\", \"end\": \"" + local(e.end) + "\", \"exact\": [" + exact +
               "], \"moving\": " + std::to_string(e.movingPoint) + ", \"target\": " + std::to_string(e.targetPoint) +
               ", \"angle\": " + jsonNumber(e.angle) + ", \"orb\": " + jsonNumber(e.orb) +
               ", \"pairKind\": " + std::to_string(e.pairKind);
        if (texts) {
            const std::string key = combinedForecastKey(e);
            std::string text;
            for (const std::string& line : lookupText(key)) {
                // Lines starting with '=' or '#' are left out; each kept line ends with a newline.
                if (!line.empty() && (line[0] == '=' || line[0] == '#')) {
                    continue;
                }
                text += line + "\n";
            }
            out += ", \"key\": " + jsonText(key) + ", \"text\": " + jsonText(text);
        }
        out += "}";
        first = false;
    }
    if (texts) {
        closeCatalog();
    }
    // An empty event list gives {"events": []} on one line.
    out += first ? "]}\n" : "\n]}\n";
    return out;
}

}  // namespace

// Splits on commas and requires every word to be a known method. An empty text, an empty word
// between commas or a trailing comma therefore throws. For example, "transits,eclipses" gives
// kMethodTransits | kMethodEclipses, and a repeated word changes nothing.
std::uint32_t forecastMethodsOfText(const std::string& text)
{
    std::uint32_t methods = 0;
    std::size_t at = 0;
    // The <= lets the text after the last comma, even an empty one, be read as a word.
    while (at <= text.size()) {
        std::size_t comma = text.find(',', at);
        if (comma == std::string::npos) {
            comma = text.size();
        }
        const std::string word = text.substr(at, comma - at);
        bool known = false;
        for (const auto& [name, bit] : kMethodNames) {
            if (word == name) {
                methods |= bit;
                known = true;
            }
        }
        if (!known) {
            throw UsageError("--methods: unknown method " + word);
        }
        at = comma + 1;
    }
    return methods;
}

int runForecastCommand(Arguments& arguments)
{
    const ChartOptions options = takeChartOptions(arguments);
    const PositionSwitches switches = takePositionSwitches(arguments);
    const auto from = arguments.takeOption("--from");
    const auto to = arguments.takeOption("--to");
    const auto methods = arguments.takeOption("--methods");
    const auto kinds = arguments.takeOption("--kinds");
    const bool texts = arguments.takeFlag("--texts");
    const bool houses = arguments.takeFlag("--houses");
    const bool json = arguments.takeFlag("--json");
    // Every option is taken before any is checked, so expectNoneLeft reports a stray argument
    // first.
    arguments.expectNoneLeft();
    if (!from || !to) {
        throw UsageError("forecast: --from DATE and --to DATE are needed");
    }
    CombinedForecastRequest request;
    request.rangeStart = readGivenMoment("--from", *from, false);
    request.rangeEnd = readGivenMoment("--to", *to, false);
    // The range must end strictly after it begins; equal moments are refused.
    if (request.rangeEnd <= request.rangeStart) {
        throw UsageError("--to: the range ends before it begins");
    }
    request.methods = methods ? forecastMethodsOfText(*methods) : kAllMethods;
    if (kinds) {
        const std::vector<double> numbers = numbersOfText(*kinds);
        if (numbers.size() != 3) {
            throw UsageError("--kinds: three chart kinds, for transits, progressions and directions");
        }
        for (std::size_t k = 0; k < 3; ++k) {
            const int kind = static_cast<int>(numbers[k]);
            // kind != numbers[k] refuses a fractional number such as 3.5, which the cast would cut
            // to 3.
            if (kind < 1 || kind > 24 || kind != numbers[k]) {
                throw UsageError("--kinds: chart kinds 1..24");
            }
            request.methodKinds[k] = kind;
        }
    }
    request.texts = texts;
    request.houseMarks = houses;

    const ChartRequest chartRequest = checkChartOptions(options);
    ChartRecord natal;
    if (!computeRequestedChart(chartRequest, switches, natal)) {
        return 1;
    }
    // The local times of the JSON output are derived from this natal correction.
    request.timeOffset = natal.gmtCorrection;
    loadCombinedForecastSettings(request);
    const CombinedForecastRun run = runCombinedForecast(request, natal);
    if (run.failed) {
        return 1;
    }
    if (json) {
        std::fputs(forecastAsJson(request, run).c_str(), stdout);
        return 0;
    }
    // The report text is buffered: the sink is reset, the title and forecast are written into it,
    // and the buffer is then printed on stdout.
    resetReportSink();
    printReportText(combinedForecastTitle(request) + "\n");
    printCombinedForecast(request, natal, run);
    std::fputs(takeBufferedReportText().c_str(), stdout);
    return 0;
}

}  // namespace kelm::cli
