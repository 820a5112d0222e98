// The charts a chart window makes from its charts: composite and average,
// harmonic, thematic, relocated and geographic Midheaven charts, returns,
// and its chart moved so that the Ascendant is on a degree.

#include "app/dialogs/chart/derived_chart_dialogs.h"
#include "app/dialogs/chart/place_dialog.h"
#include "app/frame/qt_text.h"
#include "app/frame/shell_state.h"
#include "app/frame/window_titles.h"
#include "app/wheel/chart_window.h"
#include "astro/present_moment.h"
#include "chart/chart.h"
#include "chart/chart_state.h"
#include "chart/derived_charts.h"
#include "chart/returns.h"
#include "db/orb_assignments.h"
#include "db/towns.h"
#include "platform/messages.h"

namespace kelm {
namespace {

// Warning shown by openThematic when makeThematicChart cannot build the chart.
constexpr const char* kNoRisingMessage = "Планета не восходит на этой широте";
// Warning shown after the set-Ascendant dialog when setAscendantOf reports that the degree was not
// reached.
constexpr const char* kNoAscendantMessage = "Асцендент не достигает заданного градуса";

}  // namespace

// Builds the window with the orb file of the chart's kind and attaches the base chart only when
// one is given. It puts the caller's title in place of the standard one and hands the window to
// openWindow. Every open method here except openReturn ends in this one.
ChartWindow* ChartWindow::openDerivedWindow(const ChartRecord& chart, const ChartRecord* base,
                                            const std::string& title)
{
    auto* window = new ChartWindow(chart, orbFileForKind(chart.chartKind));
    if (base != nullptr) {
        window->setBaseChart(*base);
    }
    // Set before the title, so the window keeps the given title rather than one built from its
    // chart.
    window->standardTitle_ = false;
    window->setWindowTitle(qt(title));
    openWindow(window);
    return window;
}

ChartWindow* ChartWindow::openPairChart(bool composite, const std::optional<ChartPlace>& place)
{
    // Only a pair window has the two charts to combine; anywhere else nothing opens.
    if (!pair_) {
        return nullptr;
    }
    const ChartRecord chart =
        composite ? compositeChart(chart_, *second_, place) : averageChart(chart_, *second_, place);
    // The new window is counted when it is made: its number is the count + 1.
    const std::string title = pairChartWindowTitle(chartWindowsOpened() + 1, composite);
    // The second chart becomes the new window's base.
    return openDerivedWindow(chart, &*second_, title);
}

ChartWindow* ChartWindow::openHarmonic(int harmonic, bool keepHouses)
{
    const ChartRecord chart = harmonicChart(chart_, harmonic, keepHouses);
    // Takes the number from the built chart, not from the argument: the tests pass 0 and get
    // harmonic 2 in both the chart and the title.
    const std::string title = harmonicWindowTitle(chartWindowsOpened() + 1, chart.harmonic);
    // A pair window gives no base; a single window passes its second chart, which may be null.
    return openDerivedWindow(chart, pair_ ? nullptr : secondChart(), title);
}

ChartWindow* ChartWindow::openThematic(int bodyA, int bodyB, int choice)
{
    // Works on a copy, so when the chart cannot be made the window's own chart is untouched.
    ChartRecord chart = chart_;
    if (!makeThematicChart(chart, bodyA, bodyB, choice)) {
        showWarning(kNoRisingMessage);
        return nullptr;
    }
    // The second body appears in the title only for houses from the arc, giving for example "Moon
    // - Mars"; any other choice passes 0 and leaves it out.
    const std::string title =
        thematicWindowTitle(bodyA, choice == kThematicHousesFromArc ? bodyB : 0);
    return openDerivedWindow(chart, nullptr, title);
}

ChartWindow* ChartWindow::openPlaceChart(int kind, const ChartPlace& place)
{
    // Any kind other than kGeographicMidheavenChart gives a relocated chart.
    const ChartRecord chart = kind == kGeographicMidheavenChart
                                  ? geographicMidheavenChart(chart_, place)
                                  : relocatedChart(chart_, place);
    return openDerivedWindow(chart, pair_ ? nullptr : secondChart(), returnKindWindowTitle(kind));
}

ChartWindow* ChartWindow::openReturn(ChartRecord work)
{
    // work comes from prepareReturn, and findReturn fills it in place with the return moment,
    // searching by the quantity of its kind.
    const int kind = work.chartKind;
    if (!findReturn(work, returnQuantityOf(kind), rememberedTownCorrection)) {
        return nullptr;
    }
    // Opens a pair window with the return outside and the current chart as its second chart.
    auto* window = new ChartWindow(work, chart_, orbFileForKind(kind));
    window->setWindowTitle(qt(returnKindWindowTitle(kind)));
    openWindow(window);
    return window;
}

bool ChartWindow::setAscendantOf(int chartNumber, double targetLongitude)
{
    bool reached = false;
    // To move the second chart of a pair, it is set against chart_. Then chart_ is recomputed with
    // the moved chart as its base and keeps its own moment.
    if (pair_ && chartNumber == 2) {
        reached = setAscendant(*second_, targetLongitude, &chart_);
        computeChart(chart_, &*second_, chart_.chartKind);
    } else {
        // A single window's chart against its base (the current chart when
        // it has none); a pair window's against the inner chart.
        reached = setAscendant(chart_, targetLongitude, pair_ ? &*second_ : secondChart());
    }
    // Runs whether or not the degree was reached, so the window shows whatever state setAscendant
    // left.
    afterChartChange();
    return reached;
}

void ChartWindow::runDerivedChartDialog(int commandId)
{
    // Each case runs a modal dialog and acts only on Accepted; unknown ids do nothing.
    switch (commandId) {
    case kCompositeChartCommand:
    case kAverageChartCommand: {
        const bool composite = commandId == kCompositeChartCommand;
        PairChartDialog dialog(chart_, composite, this);
        if (dialog.exec() == QDialog::Accepted) {
            openPairChart(composite, dialog.place());
        }
        break;
    }
    case kHarmonicChartCommand: {
        HarmonicDialog dialog(this);
        if (dialog.exec() == QDialog::Accepted) {
            openHarmonic(dialog.harmonic(), dialog.keepHouses());
        }
        break;
    }
    case kThematicChartCommand: {
        ThematicDialog dialog(this);
        if (dialog.exec() == QDialog::Accepted) {
            openThematic(dialog.bodyA(), dialog.bodyB(), dialog.choice());
        }
        break;
    }
    case kRelocationChartCommand:
    case kGeographicMidheavenCommand: {
        PlaceDialog dialog(chart_, this);
        // An accepted dialog with no chosen place opens nothing.
        if (dialog.exec() == QDialog::Accepted && dialog.chosenPlace()) {
            openPlaceChart(commandId == kGeographicMidheavenCommand ? kGeographicMidheavenChart
                                                                    : kRelocatedChart,
                           *dialog.chosenPlace());
        }
        break;
    }
    case kSetAscendantCommand: {
        SetAscendantDialog dialog(chart_.ascendant, pair_, this);
        if (dialog.exec() == QDialog::Accepted &&
            !setAscendantOf(dialog.chartNumber(), dialog.target())) {
            showWarning(kNoAscendantMessage);
        }
        break;
    }
    case kReturnsCommand: {
        // gmtCorrection is in days, with local = UT - correction. With Moscow's -0.125 (three
        // hours) as in the tests, a present UT of x.5 gives a local time of x.625.
        const double presentLocal = presentUtJd() - chart_.gmtCorrection;
        ReturnDialog dialog(chart_, presentLocal, secondPlace(), this);
        if (dialog.exec() == QDialog::Accepted) {
            const ReturnRequest& request = dialog.request();
            // prepareReturn builds the working chart; openReturn returns null and opens no window
            // when no return is found.
            openReturn(prepareReturn(chart_, request.kind, request.fromLocalJd, request.point,
                                     request.place));
        }
        break;
    }
    default:
        break;
    }
}

}  // namespace kelm
