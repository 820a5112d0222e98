/*
 * Parses the arguments of kelmcli derive and runs one chart derivation, chosen by its first word
 * through the table in runDeriveCommand. Each run takes its leading words, its chart options and
 * its flags, and calls expectNoneLeft. It then checks the values, so the argument checks throw
 * UsageError before settings are loaded or a chart is computed. loadAndCompute or
 * computeGivenChart then computes the chart and writes a given --house into
 * programOptions().houseSetting for the derivation that follows. print writes the result as text
 * or JSON; a failed computation returns 1 without printing.
 */
#include "cli/derive_command.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>

#include "astro/calendar.h"
#include "chart/chart.h"
#include "chart/derived_charts.h"
#include "chart/relocation.h"
#include "chart/returns.h"
#include "cli/chart_command.h"
#include "cli/new_place.h"
#include "cli/town_command.h"
#include "config/options.h"
#include "config/settings.h"
#include "db/towns.h"

namespace kelm::cli {
namespace {

// Turns the town correction, taken in hours, into days for the ChartPlace: 3 hours become 0.125.
constexpr double kHoursPerDay = 24.0;


// The chart options of the command, checked before anything is loaded.
struct ChartArguments {
    ChartRequest request;
    PositionSwitches switches;
};

// With an empty suffix, takes the first chart's options and its position switches. With "2" it
// takes the second chart's options (--date2, --tz2, ...) and leaves its switches at their
// defaults, so a pair chart computes both charts with the first chart's switches.
ChartArguments takeChart(Arguments& arguments, const std::string& suffix = "")
{
    ChartArguments chart;
    chart.request = checkChartOptions(takeChartOptions(arguments, suffix));
    if (suffix.empty()) {
        chart.switches = takePositionSwitches(arguments);
    }
    return chart;
}

// The chart computed; --house also stands for the house setting of the
// charts made from it.
bool computeGivenChart(const ChartArguments& given, const PositionSwitches& switches, ChartRecord& chart)
{
    if (!computeRequestedChart(given.request, switches, chart)) {
        return false;
    }
    // Only an explicit --house is written to the program options. Without it, the setting already
    // loaded stays, and the charts derived afterwards take whatever house setting is left there.
    if (given.request.houseSystem) {
        programOptions().houseSetting = static_cast<std::int16_t>(*given.request.houseSystem);
    }
    return true;
}

// The last of the arguments: --json; nothing else may be left.
bool takeJsonLast(Arguments& arguments)
{
    // expectNoneLeft runs here, so each caller must take all its other options before calling
    // this.
    const bool json = arguments.takeFlag("--json");
    arguments.expectNoneLeft();
    return json;
}

// The settings of the working directory loaded and the chart computed; none
// when the system failed (its message shown).
std::optional<ChartRecord> loadAndCompute(const ChartArguments& given)
{
    // Settings are loaded before the computation so that it and the derivation work with them. The
    // chart is returned by value for the caller to change.
    loadSettingsIfPresent();
    ChartRecord chart;
    if (!computeGivenChart(given, given.switches, chart)) {
        return std::nullopt;
    }
    return chart;
}

int print(const ChartRecord& chart, bool json)
{
    // Always returns 0, because every failure is reported and returned before this point.
    std::fputs((json ? chartAsJson(chart) : chartAsText(chart)).c_str(), stdout);
    return 0;
}

// A town of the reference as the place of a chart at a UT moment.
std::optional<ChartPlace> townAsPlace(const std::string& name, double utJd)
{
    // When townForChart gives no town, no place is returned and the caller exits with 1.
    const std::optional<TownEntry> town = townForChart(name);
    if (!town) {
        return std::nullopt;
    }
    rememberTown(*town);
    const TownPlace found = townPlace(town->card, 0.0, true);
    return ChartPlace{found.place, found.latitude, found.longitude,
                      townCorrectionAtUt(utJd, town->card, true) / kHoursPerDay};
}

int runPairChart(const std::string& which, Arguments& arguments)
{
    const ChartArguments first = takeChart(arguments);
    const ChartArguments second = takeChart(arguments, "2");
    // --middle-place is read only to reject it beside --at-town. Without --at-town, place stays
    // empty either way, and the pair chart is made at the middle place.
    const bool middle = arguments.takeFlag("--middle-place");
    const auto atTown = arguments.takeOption("--at-town");
    const bool json = arguments.takeFlag("--json");
    arguments.expectNoneLeft();
    if (middle && atTown) {
        throw UsageError("--middle-place and --at-town exclude each other");
    }
    // Only the second chart's moment is required at this point.
    if (!second.request.options.date && !second.request.options.now) {
        throw UsageError("the second chart needs --date2 or --now2");
    }
    loadSettingsIfPresent();
    ChartRecord a;
    ChartRecord b;
    // The second chart is computed first, because each computeGivenChart call may overwrite
    // houseSetting; computing the first chart last leaves its --house in force when both charts
    // give one. If the second chart fails, the first is not computed and the command exits with 1.
    if (!computeGivenChart(second, first.switches, b) || !computeGivenChart(first, first.switches, a)) {
        return 1;
    }
    std::optional<ChartPlace> place;
    if (atTown) {
        // The town's correction is taken at the first chart's UT moment.
        place = townAsPlace(*atTown, a.utJd);
        if (!place) {
            return 1;
        }
    }
    // which is "composite" or "average" here, since the table in runDeriveCommand routes only
    // those two words to this function.
    return print(which == "composite" ? compositeChart(a, b, place) : averageChart(a, b, place),
                 json);
}

int runHarmonic(Arguments& arguments)
{
    // N is the leading word, before the chart options; a value of 0 passes the check below.
    const auto number = arguments.takeLeadingWord();
    if (!number) {
        throw UsageError("harmonic: the harmonic number N is missing");
    }
    const int harmonic = parseInteger("harmonic", *number);
    if (harmonic < 0) {
        throw UsageError("harmonic: must be 0 or more: '" + *number + "'");
    }
    const ChartArguments given = takeChart(arguments);
    const bool keepHouses = arguments.takeFlag("--keep-houses");
    const bool json = arguments.takeFlag("--json");
    arguments.expectNoneLeft();
    const std::optional<ChartRecord> computed = loadAndCompute(given);
    if (!computed) {
        return 1;
    }
    ChartRecord chart = *computed;
    // The test shows that without --keep-houses the house system is replaced, and with it the
    // given --house stays.
    return print(harmonicChart(chart, harmonic, keepHouses), json);
}

int readBody(const std::string& option, const std::string& text)
{
    const int body = parseInteger(option, text);
    // Accepts 1..kBodyCount only; for example, --body 17 ends in UsageError.
    if (body < 1 || body > kBodyCount) {
        throw UsageError(option + ": a body is 1..16: '" + text + "'");
    }
    return body;
}

int runThematic(Arguments& arguments)
{
    // All options are taken before any check, so takeJsonLast reports a leftover argument before a
    // missing --body or --choice is reported.
    const auto bodyText = arguments.takeOption("--body");
    const auto body2Text = arguments.takeOption("--body2");
    const auto choiceText = arguments.takeOption("--choice");
    const ChartArguments given = takeChart(arguments);
    const bool json = takeJsonLast(arguments);
    if (!bodyText || !choiceText) {
        throw UsageError("thematic: needs --body A and --choice 0|1|2");
    }
    const int bodyA = readBody("--body", *bodyText);
    const int choice = parseInteger("--choice", *choiceText);
    if (choice < 0 || choice >= kThematicChoiceCount) {
        throw UsageError("--choice: 0, 1 or 2: '" + *choiceText + "'");
    }
    // Choice kThematicHousesFromArc needs both bodies. The other choices use --body2 when it is
    // given and the Sun otherwise.
    if (choice == kThematicHousesFromArc && !body2Text) {
        throw UsageError("--choice 2 needs --body2");
    }
    const int bodyB = body2Text ? readBody("--body2", *body2Text) : kSun;
    const std::optional<ChartRecord> computed = loadAndCompute(given);
    if (!computed) {
        return 1;
    }
    ChartRecord chart = *computed;
    // A false result means body A was not brought onto the Ascendant; the command exits with 1 and
    // prints nothing on stdout.
    if (!makeThematicChart(chart, bodyA, bodyB, choice)) {
        std::fputs("kelmcli: the body did not come onto the Ascendant\n", stderr);
        return 1;
    }
    return print(chart, json);
}

int runNewPlace(const std::string& which, Arguments& arguments)
{
    const ChartArguments given = takeChart(arguments);
    // The new place is resolved only after the chart is computed, because resolveNewPlace is given
    // that chart.
    const NewPlace newPlace = takeNewPlace(arguments);
    const bool json = takeJsonLast(arguments);
    const std::optional<ChartRecord> computed = loadAndCompute(given);
    if (!computed) {
        return 1;
    }
    ChartRecord chart = *computed;
    const std::optional<ChartPlace> place = resolveNewPlace(newPlace, chart);
    if (!place) {
        return 1;
    }
    return print(which == "relocate" ? relocatedChart(chart, *place)
                                     : geographicMidheavenChart(chart, *place),
                 json);
}

int runSetAscendant(Arguments& arguments)
{
    const char* names[] = {"SIGN", "DEG", "MIN", "SEC"};
    const int limits[] = {12, 29, 59, 59};
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        // All four words must come before the chart options; a missing one is named, such as SEC
        // for set-asc 1 0 0.
        const auto word = arguments.takeLeadingWord();
        if (!word) {
            throw UsageError(std::string("set-asc: ") + names[i] + " is missing");
        }
        values[i] = parseInteger(names[i], *word);
        // SIGN's lower bound is 1 and the others' is 0. For example, 13 0 0 0 fails on SIGN and 1
        // 30 0 0 fails on DEG.
        if (values[i] < (i == 0 ? 1 : 0) || values[i] > limits[i]) {
            throw UsageError(std::string(names[i]) + ": out of range: '" + *word + "'");
        }
    }
    const ChartArguments given = takeChart(arguments);
    const bool json = takeJsonLast(arguments);
    const std::optional<ChartRecord> computed = loadAndCompute(given);
    if (!computed) {
        return 1;
    }
    ChartRecord chart = *computed;
    // The sign becomes zero-based: 8 10 0 0 (10 Scorpio) gives sign 7, and the test expects 7 x 30
    // + 10 = 220 degrees.
    const double target = signDegreeLongitude(values[0] - 1, values[1], values[2], values[3]);
    // The chart is both source and destination. On false the Ascendant did not reach the target
    // and the command exits with 1.
    if (!setAscendant(chart, target, &chart)) {
        std::fputs("kelmcli: the Ascendant did not come onto the degree\n", stderr);
        return 1;
    }
    return print(chart, json);
}

int returnKindOf(const std::string& word)
{
    // Names are looked up first. Any other word is read as a kind number and kept only if
    // isReturnSearchKind accepts it, so a word such as yearly ends in UsageError.
    static const std::map<std::string, int> kinds{
        {"solar", kSolarReturn},        {"monthly", kMonthlySolarReturn},
        {"lunar", kLunarReturn},        {"sun-point", kSunToPointReturn},
        {"full-moon", kFullMoonPhaseChart}, {"new-moon", kNewMoonPhaseChart},
        {"phase", kPhaseReturn},
    };
    if (const auto found = kinds.find(word); found != kinds.end()) {
        return found->second;
    }
    const int kind = parseInteger("return", word);
    if (!isReturnSearchKind(kind)) {
        throw UsageError("return: no return kind '" + word + "'");
    }
    return kind;
}

int runReturn(Arguments& arguments)
{
    const auto kindWord = arguments.takeLeadingWord();
    if (!kindWord) {
        throw UsageError("return: the kind is missing (solar, lunar, ...)");
    }
    const int kind = returnKindOf(*kindWord);
    const auto fromText = arguments.takeOption("--from");
    const auto pointText = arguments.takeOption("--point");
    const auto atTown = arguments.takeOption("--at-town");
    const ChartArguments given = takeChart(arguments);
    const bool json = takeJsonLast(arguments);
    if (!fromText) {
        throw UsageError("return: needs --from DATE");
    }
    const double fromLocalJd = readGivenMoment("--from", *fromText, true);
    // --point is required for sun-point and refused for every other kind, so point stays 0.0 only
    // where it is not used.
    if (kind == kSunToPointReturn && !pointText) {
        throw UsageError("return sun-point needs --point DD.MM");
    }
    if (kind != kSunToPointReturn && pointText) {
        throw UsageError("--point is for the return sun-point");
    }
    const double point = pointText ? parseNumber("--point", *pointText) : 0.0;
    const std::optional<ChartRecord> computed = loadAndCompute(given);
    if (!computed) {
        return 1;
    }
    ChartRecord natal = *computed;
    std::optional<ChartPlace> place;
    if (atTown) {
        // The town's correction is taken at the start of the search in UT: the local day plus the
        // natal correction, the reverse of forecast's ut - timeOffset.
        place = townAsPlace(*atTown, fromLocalJd + natal.gmtCorrection);
        if (!place) {
            return 1;
        }
    }
    // prepareReturn builds the search chart from the natal one. findReturn then searches for the
    // kind's quantity using rememberedTownCorrection, and a failed search exits with 1.
    ChartRecord work = prepareReturn(natal, kind, fromLocalJd, point, place);
    if (!findReturn(work, returnQuantityOf(kind), rememberedTownCorrection)) {
        return 1;
    }
    return print(work, json);
}

}  // namespace

int runDeriveCommand(Arguments& arguments)
{
    const auto which = arguments.takeLeadingWord();
    if (!which) {
        throw UsageError("derive: composite, average, harmonic, thematic, relocate, geo-mc, "
                         "set-asc or return");
    }
    using Run = int (*)(const std::string&, Arguments&);
    // Built once. The captureless lambdas convert to Run, and the pair and new-place runs receive
    // the word itself so they can choose between their two charts.
    static const std::map<std::string, Run> commands{
        {"composite", runPairChart},
        {"average", runPairChart},
        {"harmonic", [](const std::string&, Arguments& given) { return runHarmonic(given); }},
        {"thematic", [](const std::string&, Arguments& given) { return runThematic(given); }},
        {"relocate", runNewPlace},
        {"geo-mc", runNewPlace},
        {"set-asc", [](const std::string&, Arguments& given) { return runSetAscendant(given); }},
        {"return", [](const std::string&, Arguments& given) { return runReturn(given); }},
    };
    if (const auto found = commands.find(*which); found != commands.end()) {
        return found->second(*which, arguments);
    }
    // An unknown word is a usage error, like a missing one; the test expects exit status 2 for
    // both.
    throw UsageError("derive: no such chart '" + *which + "'");
}

}  // namespace kelm::cli
