#include "cli/report_command.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <system_error>

#include "chart/chart_settings.h"
#include "cli/chart_command.h"
#include "cli/settings_command.h"
#include "config/settings.h"
#include "db/orb_assignments.h"
#include "platform/file_io.h"
#include "platform/platform.h"
#include "texts/catalog.h"
#include "texts/interpretation.h"

namespace kelm::cli {
namespace {

// The platform of kelmcli with the text window taken away: the shown report
// is kept for the command to print in its own form.
class ReportCapture final : public PlatformServices {
public:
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
    void showReport(const ShownReport& report) override { shown_ = report; }

    const std::optional<ShownReport>& shown() const { return shown_; }

private:
    PlatformServices& inner_;
    std::optional<ShownReport> shown_;
};

struct InstalledCapture {
    explicit InstalledCapture(ReportCapture& capture) : previous(platform()) { installPlatform(&capture); }
    ~InstalledCapture() { installPlatform(&previous); }
    InstalledCapture(const InstalledCapture&) = delete;
    InstalledCapture& operator=(const InstalledCapture&) = delete;
    PlatformServices& previous;
};

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string reportAsJson(const std::string& title, const std::string& text, const std::vector<KeyLookup>& keys)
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
    return json + "]}\n";
}

}  // namespace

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
    if (value.empty() || value.back() == ',') {
        throw UsageError("--sections: expected 'all' or bit numbers separated by commas: '" + value + "'");
    }
    return mask;
}

int runReportCommand(Arguments& arguments)
{
    const auto kindWord = arguments.takeLeadingWord();
    if (!kindWord || (*kindWord != "natal" && *kindWord != "child")) {
        throw UsageError(kindWord ? "report: expected natal or child: '" + *kindWord + "'"
                                  : "report: expected natal or child");
    }
    const ChartOptions chartOptions = takeChartOptions(arguments);
    const PositionSwitches switches = takePositionSwitches(arguments);
    const auto sex = arguments.takeOption("--sex");
    const auto sections = arguments.takeOption("--sections");
    const bool keys = arguments.takeFlag("--keys");
    const bool json = arguments.takeFlag("--json");
    arguments.expectNoneLeft();
    if (sex && *sex != "m" && *sex != "f") {
        throw UsageError("--sex: expected m or f: '" + *sex + "'");
    }
    NatalReportOptions options;
    options.sectionMask = sections ? parseSectionList(*sections) : kNatalSections;
    const ChartRequest request = checkChartOptions(chartOptions);

    std::error_code noFile;
    if (std::filesystem::exists(kSettingsFile, noFile)) {
        loadSettings();
    }
    ChartRecord chart;
    if (!computeRequestedChart(request, switches, chart)) {
        return 1;
    }
    if (sex) {
        chart.sex = *sex == "m" ? 0 : 1;
    }
    options.orbFile = orbFileForKind(kInterpretationOrbSlot);

    ReportCapture capture(platform());
    startKeyLog();
    std::optional<std::string> fileName;
    {
        InstalledCapture installed(capture);
        fileName = runInterpretation(*kindWord == "natal" ? kNatalInterpretation : kChildHoroscope, chart, options);
    }
    const std::vector<KeyLookup> lookups = takeKeyLog();
    if (!fileName || !capture.shown()) {
        return 1;
    }
    const auto text = readFileBytes(*fileName);
    std::filesystem::remove(*fileName, noFile);
    if (!text) {
        return 1;
    }
    if (keys) {
        for (const KeyLookup& lookup : lookups) {
            std::printf("%s\t%d\n", lookup.key.c_str(), lookup.found ? 1 : 0);
        }
    } else if (json) {
        std::fputs(reportAsJson(capture.shown()->title, *text, lookups).c_str(), stdout);
    } else {
        std::fwrite(text->data(), 1, text->size(), stdout);
    }
    return 0;
}

}  // namespace kelm::cli
