/*
 * Runs the catalog command: the words become a catalog name, a key and an optional chart that
 * carries only the sex, then a report file and the catalog are opened, the text of the key is
 * printed and the closed report is shown. The calls must come in order: openReport,
 * openCatalogForReport, countText before printLookedUpText, and closeCatalog before closeReport.
 * Each early exit closes the catalog if it was opened and abandons the report. The report file is
 * removed after showing, whether or not showing succeeded.
 */
#include "cli/catalog_command.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "chart/chart_record.h"
#include "chart/chart_settings.h"
#include "cli/arguments.h"
#include "cli/chart_command.h"
#include "cli/town_command.h"
#include "config/settings.h"
#include "texts/catalog.h"
#include "texts/report_writer.h"

namespace kelm::cli {
namespace {

struct CatalogRequest {
    std::string name;
    std::string key;
    std::optional<ChartRecord> chart;  // a chart of the given sex, or none
};

// Takes the words by value so the --sex pair can be erased before the positional check, which lets
// --sex stand anywhere: {"cat","--sex","m","k"} leaves {"cat","k"} and a chart with sex 0. Any
// other word starting with -- is refused, then exactly two words must remain.
CatalogRequest readRequest(std::vector<std::string> words)
{
    CatalogRequest request;
    const auto sex = std::find(words.begin(), words.end(), "--sex");
    if (sex != words.end()) {
        if (std::next(sex) == words.end()) {
            throw UsageError("--sex needs a value");
        }
        const std::string value = *std::next(sex);
        if (value != "m" && value != "f") {
            throw UsageError("--sex: expected m or f: '" + value + "'");
        }
        // A default chart is made only to carry the sex: m becomes 0 and f becomes 1.
        request.chart.emplace();
        request.chart->sex = value == "m" ? 0 : 1;
        words.erase(sex, std::next(sex, 2));
    }
    for (const std::string& word : words) {
        if (word.starts_with("--")) {
            throw UsageError("unknown argument " + word);
        }
    }
    if (words.size() != 2) {
        throw UsageError(words.size() < 2 ? "catalog: expected 'NAME KEY'"
                                          : "unknown argument " + words[2]);
    }
    request.name = words[0];
    request.key = words[1];
    return request;
}


}  // namespace

int runCatalogCommand(const std::vector<std::string>& words)
{
    const CatalogRequest request = readRequest(words);
    // Settings are read only after every argument has been checked, so a bad argument throws
    // before anything is loaded.
    loadSettingsIfPresent();

    std::string fileName;
    if (!openReport(fileName, request.name + " " + request.key)) {
        return 1;
    }
    if (!openCatalogForReport(request.name, request.chart ? &*request.chart : nullptr)) {
        abandonReport();
        return 1;
    }
    // An absent key is not an error: the catalog is closed and the report abandoned, giving exit 0
    // and no output.
    if (countText(request.key) == 0) {
        closeCatalog();
        abandonReport();
        return 0;
    }
    printLookedUpText();
    closeCatalog();
    // The platform of kelmcli shows a closed report on standard output.
    ReportWindow window;
    window.fileName = fileName;
    window.title = request.name;
    const auto shown = closeReport(window);
    std::error_code error;
    // The error_code overload keeps a failed removal from throwing; the exit status depends only
    // on whether the report was shown.
    std::filesystem::remove(fileName, error);
    return shown ? 0 : 1;
}

}  // namespace kelm::cli
