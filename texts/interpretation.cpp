/*
 * Keeps the interpretation dialog's section choice for the run and drives one report from start to
 * end. runInterpretation checks the kind, opens the report file under the chart header and the
 * kind's title, lets the kind's generator print into it, and then closes it into a text window.
 * The generators write into the report opened here, so openReport has to come before them and
 * closeReport after them.
 */
#include "texts/interpretation.h"

#include "config/ui_texts.h"
#include "texts/relocation_report.h"
#include "texts/report_writer.h"

namespace kelm {
namespace {

std::optional<unsigned>& sectionChoice()
{
    // A function-local static: it is created on first use and lives for the whole run, and
    // resetInterpretationState empties it.
    static std::optional<unsigned> mask;
    return mask;
}

}  // namespace

std::optional<unsigned> chosenSectionMask() { return sectionChoice(); }
void setChosenSectionMask(unsigned mask) { sectionChoice() = mask; }
void resetInterpretationState() { sectionChoice().reset(); }

bool interpretationKindAvailable(int kind)
{
    return kind >= kNatalInterpretation && kind < kInterpretationKindCount;
}

std::string interpretationTitle(int kind) { return uiListItem(kind, "INTER"); }

std::optional<std::string> runInterpretation(int kind, const ChartRecord& chart, const NatalReportOptions& options,
                                             const std::optional<HoraryQuestion>& question)
{
    // Both checks come before openReport, so an unknown kind, or a horary kind without a question,
    // returns without creating a report file.
    if (!interpretationKindAvailable(kind) || (kind == kHoraryInterpretation && !question)) {
        return std::nullopt;
    }
    const std::string title = interpretationTitle(kind);
    std::string fileName;
    if (!openReport(fileName, reportChartHeader(chart, title))) {
        return std::nullopt;
    }
    if (kind == kNatalInterpretation) {
        natalReport(chart, options);
    } else if (kind == kChildHoroscope) {
        childReport(chart, options);
    } else if (kind == kRelocationInterpretation) {
        relocationReport(chart, options);
    } else if (kind == kHoraryInterpretation) {
        horaryReport(chart, *question);
    }
    ReportWindow window;
    window.fileName = fileName;
    window.title = title;
    window.tag = "INTER";
    window.chart = chart;
    return closeReport(window);
}

}  // namespace kelm
