/*
 * Runs the eclipse, solar-degree and lunation lists. A dialog takes the local range and, for the
 * solar degree, the longitude. The range is moved to UT by the current chart's gmtCorrection, the
 * list text is computed and printed into a report, and closing the report shows it with dated
 * lines. The typed range becomes the saved search range only once the report window exists.
 */
#include "app/dialogs/forecast/time_list_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

#include "app/dialogs/forecast/forecast_dialog.h"
#include "app/frame/qt_text.h"
#include "app/frame/window_host.h"
#include "chart/chart_state.h"
#include "config/settings.h"
#include "config/ui_texts.h"
#include "forecast/forecast_report.h"
#include "forecast/time_lists.h"
#include "texts/report_writer.h"

namespace kelm {
namespace {

// The text of the list over the UT range.
std::string listText(int command, const ChartRecord& chart, double start, double end, double degree)
{
    // Any command other than the eclipse and solar-degree ones gives the lunation list.
    switch (command) {
    case kEclipsesCommand:
        return eclipseListText(eclipsesBetween(start, end), chart);
    case kSolarDegreeCommand:
        return solarDegreeListText(solarDegreeEntries(chart, degree, start, end), degree, chart);
    default:
        return lunationListText(lunationsBetween(chart, start, end), chart);
    }
}

}  // namespace

TimeListDialog::TimeListDialog(int command, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(qt(uiListItem(command, "FtK")));
    auto* form = new QFormLayout(this);
    // The dialog opens with the search range that the event searches also use.
    range_ = new QLineEdit(qt(programSettings().searchInterval), this);
    form->addRow(QStringLiteral("Интервал"), range_);
    if (command == kSolarDegreeCommand) {
        degree_ = new QLineEdit(QStringLiteral("0"), this);
        form->addRow(QStringLiteral("Долгота Солнца"), degree_);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void runTimeListCommand(WindowHost& host, int commandId)
{
    TimeListDialog dialog(commandId, host.dialogParent());
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const std::string rangeText = utf8(dialog.range()->text());
    // An invalid range closes the dialog without searching.
    const auto range = parseRangeText(rangeText);
    // A range that does not parse, or that is equal or reversed, ends the command without any
    // message.
    if (!range || range->second <= range->first) {
        return;
    }
    double degree = 0.0;
    if (dialog.degree() != nullptr) {
        bool ok = false;
        // A comma is taken as the decimal point, so "15,5" gives 15.5; text that does not parse
        // ends the command.
        degree = dialog.degree()->text().trimmed().replace(',', '.').toDouble(&ok);
        if (!ok) {
            return;
        }
    }
    const ChartRecord& chart = currentChart();
    // With a gmtCorrection of -0.125, local midnight becomes 21:00 UT on the day before.
    const double start = range->first + chart.gmtCorrection;
    const double end = range->second + chart.gmtCorrection;
    const std::string title = timeListTitle(commandId, chart, start, end);
    std::string fileName;
    // If the report cannot be opened, nothing is listed and nothing is saved.
    if (!openReport(fileName, reportChartHeader(chart, title))) {
        return;
    }
    printReport("%s", listText(commandId, chart, start, end, degree).c_str());
    ReportWindow window;
    window.fileName = fileName;
    window.title = title;
    window.chart = chart;
    window.lineKind = kDatedListingLineKind;
    // The range is stored only when closeReport returns a window, so a failed report leaves the
    // saved range as it was.
    if (closeReport(window).has_value()) {
        programSettings().searchInterval = rangeText;
    }
}

}  // namespace kelm
