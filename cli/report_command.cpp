/*
 * Runs the interpretation, partnership, horary and analysis report generators from the command
 * line. Each run function takes its options from Arguments, checks that nothing is left, computes
 * one or two charts and passes a generator lambda to printCapturedReport. printCapturedReport
 * installs a ReportCapture as the platform for that call only, so the report the generator would
 * show in a window is kept. It then reads and deletes the report file the generator named, and
 * prints its bytes, its catalog key lookups, or JSON. runReportCommand picks the generator from
 * the leading word.
 */
#include "cli/report_command.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <system_error>

#include "analysis/analysis_command.h"
#include "analysis/dignities.h"
#include "analysis/structure_report.h"
#include "chart/chart_settings.h"
#include "chart/orb_set.h"
#include "chart/relocation.h"
#include "cli/chart_command.h"
#include "cli/new_place.h"
#include "cli/settings_command.h"
#include "cli/town_command.h"
#include "config/settings.h"
#include "db/orb_assignments.h"
#include "platform/file_io.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "texts/catalog.h"
#include "texts/chart_texts.h"
#include "texts/interpretation.h"
#include "texts/rulership_chains.h"
#include "texts/synastry_report.h"

namespace kelm::cli {
namespace {

// The platform of kelmcli with the text window taken away: the shown report
// is kept for the command to print in its own form.
class ReportCapture final : public PlatformServices {
public:
    // Forwards every platform service to the wrapped platform except showReport, which it records
    // instead of showing.
    explicit ReportCapture(PlatformServices& inner) : inner_(inner) {}

    void showMessage(MessageKind kind, const std::string& caption, const std::string& text) override
    {
        inner_.showMessage(kind, caption, text);
    }
    bool askYesNo(const std::string& caption, const std::string& question) override
    {
        return inner_.askYesNo(caption, question);
    }
    bool continueWithoutEphemerisFile(const std::string& fileName) override
    {
        return inner_.continueWithoutEphemerisFile(fileName);
    }
    [[noreturn]] void endProcess(int exitCode) override
    {
        inner_.endProcess(exitCode);
        std::exit(exitCode);  // not reached: the inner platform ends the process
    }
    // Only the latest report is kept; a later call replaces an earlier one.
    void showReport(const ShownReport& report) override { shown_ = report; }

    const std::optional<ShownReport>& shown() const { return shown_; }

private:
    PlatformServices& inner_;
    std::optional<ShownReport> shown_;
};

// Installs the capture for the lifetime of this object and reinstalls the platform that was
// current at construction when it is destroyed. That restore also runs when the generator throws.
// Copying is deleted so the restore happens exactly once.
struct InstalledCapture {
    explicit InstalledCapture(ReportCapture& capture) : previous(platform()) { installPlatform(&capture); }
    ~InstalledCapture() { installPlatform(&previous); }
    InstalledCapture(const InstalledCapture&) = delete;
    InstalledCapture& operator=(const InstalledCapture&) = delete;
    PlatformServices& previous;
};

// getline drops each newline and produces no empty element for a final newline. For example,
// "a\n\nb\n" gives "a", "", "b". A carriage return stays at the end of its line.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The numbers argument is already JSON and is appended raw, and only when it is non-empty.
std::string reportAsJson(const std::string& title, const std::string& text, const std::vector<KeyLookup>& keys,
                         const std::string& numbers)
{
    std::string json = "{\"title\":" + jsonString(title) + ",\"lines\":[";
    const std::vector<std::string> lines = splitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        json += (i ? "," : "") + jsonString(lines[i]);
    }
    json += "],\"keys\":[";
    for (std::size_t i = 0; i < keys.size(); ++i) {
        json += std::string(i ? "," : "") + "{\"key\":" + jsonString(keys[i].key) +
                ",\"found\":" + (keys[i].found ? "true" : "false") + "}";
    }
    json += "]";
    if (!numbers.empty()) {
        json += ",\"numbers\":" + numbers;
    }
    return json + "}\n";
}

}  // namespace

// Each item must be one or two digits within 0..kReportSectionCount-1; the length limit also keeps
// stoi from overflowing. For example, "0,1,2,6" gives 1+2+4+64 = 71. "06" reads as 6, and a
// repeated number sets the same bit again. An empty middle item, as in "1,,2", fails the digit
// test.
unsigned parseSectionList(const std::string& value)
{
    if (value == "all") {
        return kNatalSections;
    }
    unsigned mask = 0;
    std::istringstream items(value);
    std::string item;
    while (std::getline(items, item, ',')) {
        const bool digits = !item.empty() && item.size() <= 2 &&
                            item.find_first_not_of("0123456789") == std::string::npos;
        const int bit = digits ? std::stoi(item) : -1;
        if (bit < 0 || bit >= kReportSectionCount) {
            throw UsageError("--sections: expected 'all' or bit numbers 0.." +
                             std::to_string(kReportSectionCount - 1) + " separated by commas: '" + value + "'");
        }
        mask |= 1U << bit;
    }
    // getline yields no empty last item for "1," and no items at all for "". This check catches
    // both cases, which the loop would otherwise accept.
    if (value.empty() || value.back() == ',') {
        throw UsageError("--sections: expected 'all' or bit numbers separated by commas: '" + value + "'");
    }
    return mask;
}

namespace {

struct ReportOutput {
    bool keys = false;
    bool json = false;
};

ReportOutput takeReportOutput(Arguments& arguments)
{
    ReportOutput output;
    // Both flags may be given; printCapturedReport then prefers --keys.
    output.keys = arguments.takeFlag("--keys");
    output.json = arguments.takeFlag("--json");
    return output;
}

std::optional<int> takeSex(Arguments& arguments, const std::string& option)
{
    const auto sex = arguments.takeOption(option);
    if (sex && *sex != "m" && *sex != "f") {
        throw UsageError(option + ": expected m or f: '" + *sex + "'");
    }
    // Maps "m" to 0 and "f" to 1. An absent option gives nullopt, so the computed chart keeps its
    // own sex.
    return sex ? std::optional<int>(*sex == "m" ? 0 : 1) : std::nullopt;
}

// The chart of the request, of the sex given (else the chart's own).
bool computeChartOfSex(const ChartRequest& request, const PositionSwitches& switches, std::optional<int> sex,
                       ChartRecord& chart)
{
    if (!computeRequestedChart(request, switches, chart)) {
        return false;
    }
    // The override is applied after the chart is computed, replacing whatever sex the computation
    // stored.
    if (sex) {
        chart.sex = static_cast<std::uint8_t>(*sex);
    }
    return true;
}

// What every report on one chart takes: the chart, the position switches
// and --sex.
struct OneChartArguments {
    ChartOptions chart;
    PositionSwitches switches;
    std::optional<int> sex;
};

OneChartArguments takeOneChartArguments(Arguments& arguments)
{
    OneChartArguments taken;
    taken.chart = takeChartOptions(arguments);
    taken.switches = takePositionSwitches(arguments);
    taken.sex = takeSex(arguments, "--sex");
    return taken;
}

// The chart of the arguments, computed under the user's settings.
bool computeOneChart(const OneChartArguments& taken, ChartRecord& chart)
{
    // The options are checked before the settings are loaded, so a usage error never depends on
    // the settings file. The settings are loaded before the chart is computed.
    const ChartRequest request = checkChartOptions(taken.chart);
    loadSettingsIfPresent();
    return computeChartOfSex(request, taken.switches, taken.sex, chart);
}

// Runs the report with the text window taken away, then prints it (or its
// keys) and removes the report file.
int printCapturedReport(const ReportOutput& output, const std::function<std::optional<std::string>()>& write,
                        const std::string& numbers = {})
{
    // The capture wraps whichever platform is installed now. startKeyLog comes before the
    // generator so that the log holds only this report's lookups.
    ReportCapture capture(platform());
    startKeyLog();
    std::optional<std::string> fileName;
    {
        // The capture is installed only for the generator's call. Messages after this block go to
        // the previous platform again.
        InstalledCapture installed(capture);
        fileName = write();
    }
    // The key log is taken before any failure return, so it never stays open.
    const std::vector<KeyLookup> lookups = takeKeyLog();
    // Returns 1 if the generator named no file or never showed a report.
    if (!fileName || !capture.shown()) {
        return 1;
    }
    std::error_code noFile;
    const auto text = readFileBytes(*fileName);
    // The file is read before it is removed. A failed removal is ignored through the error code.
    std::filesystem::remove(*fileName, noFile);
    if (!text) {
        return 1;
    }
    // --keys takes priority over --json; with neither flag, the report file's bytes are copied
    // unchanged.
    if (output.keys) {
        for (const KeyLookup& lookup : lookups) {
            std::printf("%s\t%d\n", lookup.key.c_str(), lookup.found ? 1 : 0);
        }
    } else if (output.json) {
        std::fputs(reportAsJson(capture.shown()->title, *text, lookups, numbers).c_str(), stdout);
    } else {
        std::fwrite(text->data(), 1, text->size(), stdout);
    }
    return 0;
}

int runNatalReport(Arguments& arguments, int kind)
{
    const OneChartArguments chartArguments = takeOneChartArguments(arguments);
    const auto sections = arguments.takeOption("--sections");
    const ReportOutput output = takeReportOutput(arguments);
    arguments.expectNoneLeft();
    NatalReportOptions options;
    // The section list is parsed before the chart is computed, so a bad list fails without any
    // computation.
    options.sectionMask = sections ? parseSectionList(*sections) : kNatalSections;
    ChartRecord chart;
    if (!computeOneChart(chartArguments, chart)) {
        return 1;
    }
    // Natal and child reports use the interpretation slot's orb file, not the one for the chart's
    // kind.
    options.orbFile = orbFileForKind(kInterpretationOrbSlot);
    return printCapturedReport(output, [&] { return runInterpretation(kind, chart, options); });
}

int runRelocationReport(Arguments& arguments)
{
    const OneChartArguments chartArguments = takeOneChartArguments(arguments);
    const NewPlace newPlace = takeNewPlace(arguments);
    const ReportOutput output = takeReportOutput(arguments);
    arguments.expectNoneLeft();
    ChartRecord chart;
    if (!computeOneChart(chartArguments, chart)) {
        return 1;
    }
    // The place is resolved against the computed chart. Failure returns 1 without running the
    // generator.
    const auto place = resolveNewPlace(newPlace, chart);
    if (!place) {
        return 1;
    }
    // The chart is changed in place before the interpretation, so the report describes the
    // relocated chart.
    relocateChart(chart, *place);
    NatalReportOptions options;
    options.orbFile = orbFileForKind(kInterpretationOrbSlot);
    return printCapturedReport(output, [&] { return runInterpretation(kRelocationInterpretation, chart, options); });
}

unsigned parseSynastrySections(const std::string& value)
{
    const unsigned mask = parseSectionList(value);
    // Bits outside the partnership report's mask are rejected. "all" is mapped to
    // kAllSynastrySections rather than to the natal mask that parseSectionList returns for it.
    if (value != "all" && (mask & ~kAllSynastrySections) != 0) {
        throw UsageError("--sections: the partnership report has the bits 0.." +
                         std::to_string(kSynastrySectionCount - 1) + ": '" + value + "'");
    }
    return value == "all" ? kAllSynastrySections : mask;
}

int runSynastryReport(Arguments& arguments)
{
    const ChartOptions yourOptions = takeChartOptions(arguments);
    // The partner's options are the same options with the suffix "2".
    const ChartOptions partnerOptions = takeChartOptions(arguments, "2");
    const PositionSwitches switches = takePositionSwitches(arguments);
    const auto sex = takeSex(arguments, "--sex");
    const auto partnerSex = takeSex(arguments, "--sex2");
    const auto sections = arguments.takeOption("--sections");
    const auto orbs = arguments.takeOption("--orbs");
    const ReportOutput output = takeReportOutput(arguments);
    arguments.expectNoneLeft();
    // Only the partner's chart must name a moment here; both requests are then checked before the
    // settings load.
    if (!partnerOptions.date && !partnerOptions.now) {
        throw UsageError("the partner's chart needs --date2 or --now2");
    }
    if (orbs && orbs->empty()) {
        throw UsageError("--orbs: no file name");
    }
    SynastryOptions options;
    options.sectionMask = sections ? parseSynastrySections(*sections) : kAllSynastrySections;
    const ChartRequest yourRequest = checkChartOptions(yourOptions);
    const ChartRequest partnerRequest = checkChartOptions(partnerOptions);

    loadSettingsIfPresent();
    ChartRecord yours;
    ChartRecord partner;
    // Both charts use the same position switches. The partner's chart is not computed if the first
    // one fails.
    if (!computeChartOfSex(yourRequest, switches, sex, yours) ||
        !computeChartOfSex(partnerRequest, switches, partnerSex, partner)) {
        return 1;
    }
    // A --orbs value goes through orbFileName; otherwise the synastry slot's file is used.
    options.orbFile = orbs ? orbFileName(*orbs) : orbFileForKind(kSynastryOrbSlot);
    // A missing orb file is reported as a warning and returns 1 before the generator runs.
    if (!std::filesystem::exists(options.orbFile)) {
        showWarningF(kCannotOpenFile, options.orbFile.c_str());
        return 1;
    }
    return printCapturedReport(output, [&] { return runSynastry(yours, partner, options); });
}

// --- the analysis reports ------------------------------------------------------

template <typename T, std::size_t N>
std::string jsonArray(const std::array<T, N>& values, std::size_t from = 0)
{
    // Elements before from are skipped. For example, from = 1 on {a, b, c} gives "[b,c]"; this is
    // used for the arrays read from element 1.
    std::string json = "[";
    for (std::size_t i = from; i < N; ++i) {
        json += (i > from ? "," : "") + std::to_string(values[i]);
    }
    return json + "]";
}

std::string jsonList(const std::vector<int>& values)
{
    std::string json = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        json += (i ? "," : "") + std::to_string(values[i]);
    }
    return json + "]";
}

std::string balanceJson(const BalanceCounts& counts, const std::vector<int>& synthetic)
{
    return "{\"crosses\":" + jsonArray(counts.crosses) + ",\"elements\":" + jsonArray(counts.elements) +
           ",\"axes\":" + jsonArray(counts.axes) + ",\"zones\":" + jsonArray(counts.zones) +
           ",\"syntheticSigns\":" + jsonList(synthetic) + "}";
}

// The counters, scores, decans and chains of the structure report.
std::string structureNumbers(const ChartRecord& chart)
{
    const StructureFacts facts = structureFacts(chart);
    std::string json = "{\"septener\":" + balanceJson(facts.septener, facts.syntheticSeptener) +
                       ",\"all\":" + balanceJson(facts.all, facts.syntheticAll) +
                       ",\"scores\":" + jsonArray(facts.all.score, 1) + ",\"decans\":" + jsonArray(facts.all.decans, 1) +
                       ",\"chains\":[";
    const ChartSummary summary = summarizeChart(chart);
    // Elements 1..kPlanetCount hold each planet's sign. Element 0 and any element above
    // kPlanetCount stay 0.
    std::array<int, kMaxChainBodies + 1> signs{};
    for (int body = 1; body <= kPlanetCount; ++body) {
        signs[static_cast<std::size_t>(body)] = summary.sign.at(static_cast<std::size_t>(body));
    }
    // There are four selectors. Odd ones build chains over kPlanetCount bodies and even ones over
    // 7.
    for (int selector = 0; selector < 4; ++selector) {
        const auto rulers = static_cast<RulerSelector>(selector);
        const RulershipChains chains = buildRulershipChains(rulers, selector & 1 ? kPlanetCount : 7, signs);
        json += std::string(selector ? "," : "") + "{\"selector\":" + std::to_string(selector) +
                ",\"chainOf\":" + jsonList(std::vector<int>(chains.chainOf.begin() + 1,
                                                             chains.chainOf.begin() + 1 + chains.bodyCount)) +
                ",\"centres\":[";
        for (std::size_t c = 0; c < chains.centres.size(); ++c) {
            // Each centre is listed as its rulership cycle.
            json += (c ? "," : "") + jsonList(rulershipCycle(chains.centres[c], rulers, signs));
        }
        json += "]}";
    }
    return json + "]}";
}

// P, M and P - M of each planet, and the totals.
std::string dignityNumbers(const ChartRecord& chart)
{
    const PlanetaryRulers rulers = planetaryRulers(chart);
    const auto scores = dignityScores(chart, rulers);
    std::string json = "{\"dayRuler\":" + std::to_string(rulers.dayRuler) +
                       ",\"hourRuler\":" + std::to_string(rulers.hourRuler) + ",\"planets\":[";
    // The sums run over planets 1..kPlanetCount, and the grand total is plus minus minus.
    int plus = 0, minus = 0;
    for (int l = 1; l <= kPlanetCount; ++l) {
        const DignityScore& score = scores[static_cast<std::size_t>(l)];
        json += std::string(l > 1 ? "," : "") + "{\"body\":" + std::to_string(l) +
                ",\"plus\":" + std::to_string(score.plus) + ",\"minus\":" + std::to_string(score.minus) +
                ",\"total\":" + std::to_string(score.total()) + "}";
        plus += score.plus;
        minus += score.minus;
    }
    return json + "],\"plus\":" + std::to_string(plus) + ",\"minus\":" + std::to_string(minus) +
           ",\"total\":" + std::to_string(plus - minus) + "}";
}

int runAnalysisReport(Arguments& arguments, int command)
{
    const OneChartArguments chartArguments = takeOneChartArguments(arguments);
    const ReportOutput output = takeReportOutput(arguments);
    arguments.expectNoneLeft();
    ChartRecord chart;
    if (!computeOneChart(chartArguments, chart)) {
        return 1;
    }
    AnalysisOptions options;
    // Analysis reports take the orb file for the chart's kind.
    options.orbFile = orbFileForKind(chart.chartKind);
    std::string numbers;
    // Numbers are computed only for JSON output and only for the structure and dignity reports.
    // For all other cases the string stays empty, and the JSON has no "numbers" key.
    if (output.json && command == kStructureCommand) {
        numbers = structureNumbers(chart);
    } else if (output.json && command == kDignitiesCommand) {
        numbers = dignityNumbers(chart);
    }
    return printCapturedReport(output, [&] { return runAnalysisCommand(command, chart, options); }, numbers);
}

int runChartTextsReport(Arguments& arguments)
{
    const OneChartArguments chartArguments = takeOneChartArguments(arguments);
    const auto orbs = arguments.takeOption("--orbs");
    const ReportOutput output = takeReportOutput(arguments);
    arguments.expectNoneLeft();
    // An empty --orbs value is refused before any chart is computed.
    if (orbs && orbs->empty()) {
        throw UsageError("--orbs: no file name");
    }
    ChartRecord chart;
    if (!computeOneChart(chartArguments, chart)) {
        return 1;
    }
    // As in the chart's window: the orb file of its kind.
    const std::string orbFile = orbs ? orbFileName(*orbs) : orbFileForKind(chart.chartKind);
    return printCapturedReport(output, [&] { return runChartTexts(chart, orbFile); });
}

int takeHouseNumber(Arguments& arguments, const std::string& option)
{
    // Both house options are required; a missing one is a usage error naming the option.
    const auto value = arguments.takeOption(option);
    if (!value) {
        throw UsageError("horary: " + option + " N (1..12) is needed");
    }
    const int number = parseInteger(option, *value);
    // Parsed numbers outside 1..12 are rejected, quoting the value as given.
    if (number < 1 || number > 12) {
        throw UsageError(option + ": outside 1..12: '" + *value + "'");
    }
    return number;
}

int runHoraryReport(Arguments& arguments)
{
    const OneChartArguments chartArguments = takeOneChartArguments(arguments);
    HoraryQuestion question;
    // The subject is taken before the object, so a command missing both reports --subject first.
    question.subject = takeHouseNumber(arguments, "--subject");
    question.object = takeHouseNumber(arguments, "--object");
    const ReportOutput output = takeReportOutput(arguments);
    arguments.expectNoneLeft();
    ChartRecord chart;
    if (!computeOneChart(chartArguments, chart)) {
        return 1;
    }
    NatalReportOptions options;
    // Horary reports use the interpretation slot's orb file, as natal reports do.
    options.orbFile = orbFileForKind(kInterpretationOrbSlot);
    return printCapturedReport(output,
                               [&] { return runInterpretation(kHoraryInterpretation, chart, options, question); });
}

}  // namespace

int runReportCommand(Arguments& arguments)
{
    static const std::pair<const char*, int> kAnalysisReports[] = {
        {"structure", kStructureCommand},   {"dignities", kDignitiesCommand},
        {"stars", kFixedStarsCommand},      {"degrees", kDegreesCommand},
        {"asteroids", kAsteroidsCommand},   {"transneptunian", kTransneptunianCommand},
        {"midpoints", kMidpointsCommand},
    };
    // The leading word may be missing; the error at the end then omits the quoted word.
    const auto kindWord = arguments.takeLeadingWord();
    if (kindWord == "natal") {
        return runNatalReport(arguments, kNatalInterpretation);
    }
    if (kindWord == "child") {
        return runNatalReport(arguments, kChildHoroscope);
    }
    if (kindWord == "relocation") {
        return runRelocationReport(arguments);
    }
    if (kindWord == "synastry") {
        return runSynastryReport(arguments);
    }
    if (kindWord == "chart-texts") {
        return runChartTextsReport(arguments);
    }
    if (kindWord == "horary") {
        return runHoraryReport(arguments);
    }
    // The analysis reports are matched by a linear scan of the table; any word not matched ends in
    // the usage error.
    for (const auto& [word, command] : kAnalysisReports) {
        if (kindWord == word) {
            return runAnalysisReport(arguments, command);
        }
    }
    const std::string expected = "report: expected natal, child, relocation, synastry, chart-texts, horary, structure, "
                                 "dignities, stars, degrees, asteroids, transneptunian or midpoints";
    throw UsageError(kindWord ? expected + ": '" + *kindWord + "'" : expected);
}

}  // namespace kelm::cli
