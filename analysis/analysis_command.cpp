/*
 * Runs one analysis command as a report. The guards come first. Then openReport writes the chart
 * header and title and gives the file name. The command's generator prints into the open report,
 * and closeReport turns the file into a text window. The result is the file name, or nullopt.
 */
#include "analysis/analysis_command.h"

#include <cmath>

#include "analysis/dignities.h"
#include "analysis/fixed_stars.h"
#include "analysis/point_reports.h"
#include "analysis/structure_report.h"
#include "astro/angles.h"
#include "astro/houses.h"
#include "config/ui_texts.h"
#include "texts/report_writer.h"

namespace kelm {
namespace {

// Only a latitude whose absolute value is above this is refused; exactly 66 degrees still runs.
constexpr double kTattvaLatitudeLimitDeg = 66.0;

}  // namespace

// Lists exactly the commands that have a case in the generator switch of runAnalysisCommand, so
// the two lists must change together.
bool analysisCommandAvailable(int command)
{
    switch (command) {
    case kStructureCommand:
    case kFixedStarsCommand:
    case kAsteroidsCommand:
    case kTransneptunianCommand:
    case kDegreesCommand:
    case kMidpointsCommand:
    case kDignitiesCommand:
        return true;
    default:
        return false;
    }
}

// The command number selects the item, so the title follows the numbers written in the DAK entry.
std::string analysisTitle(int command) { return uiListItem(command, "DAK"); }

// An empty result leaves the window's tag unset (see runAnalysisCommand), so commands without a
// case here keep the window default.
std::string analysisTag(int command)
{
    switch (command) {
    case kSensitiveDegreesCommand: return "HBnd";
    case kStructureCommand: return "AstroS";
    case kFixedStarsCommand: return "StarSt";
    case kAsteroidsCommand: return "Aster";
    case kTransneptunianCommand: return "Trans";
    case kMidpointsCommand: return "Midp";
    case kTattvasCommand: return "Tatv";
    case kZodiacTableCommand: return "TZS";
    default: return {};
    }
}

std::optional<std::string> runAnalysisCommand(int command, const ChartRecord& chart, const AnalysisOptions& options)
{
    // Both guards run before openReport, so a refused command shows its warning and writes no
    // report file.
    if (command == kControlFileCommand && chart.houseSystem == kZodiacHouses) {
        uiWarning("dZ");
        return std::nullopt;
    }
    if (command == kTattvasCommand && std::fabs(toDecimalDegrees(chart.latitude)) > kTattvaLatitudeLimitDeg) {
        uiWarning("tatvp");
        return std::nullopt;
    }
    const std::string title = analysisTitle(command);
    std::string fileName;
    // openReport fills fileName; on failure nothing has been written and the caller gets nullopt.
    if (!openReport(fileName, reportChartHeader(chart, title))) {
        return std::nullopt;
    }
    switch (command) {
    case kStructureCommand: structureReport(chart, options.orbFile); break;
    case kFixedStarsCommand: fixedStarReport(chart); break;
    case kAsteroidsCommand: asteroidReport(chart); break;
    case kTransneptunianCommand: transneptunianReport(chart); break;
    case kDegreesCommand: degreeReport(chart); break;
    case kMidpointsCommand: midpointReport(chart); break;
    case kDignitiesCommand: dignityReport(chart); break;
    // Commands with no generator here fall through, leaving a report with only the header and
    // title.
    default: break;
    }
    ReportWindow window;
    window.fileName = fileName;
    window.title = title;
    const std::string tag = analysisTag(command);
    if (!tag.empty()) {
        window.tag = tag;
    }
    window.chart = chart;
    // The file name comes back from closeReport, which also opens the text window.
    return closeReport(window);
}

}  // namespace kelm
