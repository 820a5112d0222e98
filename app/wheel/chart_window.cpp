/*
 * Shows one chart, or a pair of charts with the second drawn inside the first, as a wheel in a
 * widget with a step tool bar above a WheelView that paints through paintChart. The window keeps
 * chart_, an optional second_ (a pair window's inner chart or a single window's base), the orb
 * file and the aspects computed from them. Menu choices go through handleCommand, which first
 * checks isCommandEnabled against chartWindowCommandIds. Every change to a chart, from a command,
 * a key, a tool bar move or a timer, ends in afterChartChange, which recomputes the aspects,
 * retitles, repaints and emits chartChanged. Printing reuses paintChart with the printer style.
 */
#include "app/wheel/chart_window.h"

#include <cmath>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMetaMethod>
#include <QPainter>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "analysis/analysis_command.h"
#include "analysis/fixed_stars.h"
#include "app/analysis/balance_window.h"
#include "app/analysis/chain_circle_window.h"
#include "app/dialogs/common/keyed_dialog.h"
#include "app/dialogs/forecast/combined_forecast_dialog.h"
#include "app/dialogs/reports/synastry_dialog.h"
#include "texts/chart_texts.h"
#include "app/frame/online_timer.h"
#include "app/frame/printer_settings.h"
#include "app/frame/qt_menus.h"
#include "app/frame/qt_text.h"
#include "app/frame/shell_state.h"
#include "app/frame/status_text.h"
#include "app/frame/window_host.h"
#include "app/frame/window_titles.h"
#include "app/wheel/wheel_geometry.h"
#include "app/wheel/wheel_painter.h"
#include "chart/chart.h"
#include "chart/chart_houses.h"
#include "chart/chart_state.h"
#include "chart/kind_change.h"
#include "chart/returns.h"
#include "astro/calendar.h"
#include "config/options.h"
#include "config/settings.h"
#include "config/ui_texts.h"
#include "db/chart_cards.h"
#include "db/orb_assignments.h"
#include "db/towns.h"
#include "platform/codepage.h"
#include "platform/messages.h"

namespace kelm {
namespace {

// Context menu key passed to makeContextMenu in makeWindowMenu.
constexpr const char* kChartWindowMenuKey = "MKART";
// Filled by fillUiText with the outer chart's name first, then the inner one's.
constexpr const char* kOverlayTitleFormat = "Наложение %s - %s";
// Dialog keys (their help sections) and captions.
constexpr const char* kChangeKindDialogKey = "VMet";
constexpr const char* kOrbFileDialogKey = "SmenOrb";
constexpr const char* kOrbFileCaption = "Файл орбисов";
constexpr const char* kOrbFilePrompt = "Файл орбисов карты:";
constexpr const char* kHouseSystemCaption = "Система домов";
constexpr const char* kMomentPromptFormat = "Момент карты, местное время (%1):";
// House systems run from 1 to this count; setHouseSystemOfCharts and changeHouseSystem ignore any
// other value, and the choice list is indexed from 0, so it holds the system minus one.
constexpr int kHouseSystemCount = 12;
// The wheel view is square at least this size and prefers kPreferredWheelSize.
constexpr int kMinimumWheelSize = 240;
// Room for a body and two stacked below it: the inner circle of a chart
// stepped through time then keeps its size but where four bodies meet.
constexpr int kSteadyBodyLevels = 3;
constexpr int kPreferredWheelSize = 560;

// Divisors turning the hours, minutes and seconds of a time step into days.
constexpr double kHoursPerDay = 24.0;
constexpr double kMinutesPerDay = 1440.0;
constexpr double kSecondsPerDay = 86400.0;

// The wheel area of the window: it paints the window's chart and opens the
// context menu.
class WheelView final : public QWidget {
public:
    // Parented to the window, so Qt deletes the view with it; the reference stays valid for the
    // view's whole life.
    explicit WheelView(ChartWindow& window) : QWidget(&window), window_(window)
    {
        // Qt does not erase the background before paintEvent, so covering the whole rectangle is
        // left to paintChart.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMinimumSize(kMinimumWheelSize, kMinimumWheelSize);
        // A right click emits customContextMenuRequested, which buildWindow connects to
        // showContextMenu.
        setContextMenuPolicy(Qt::CustomContextMenu);
    }

    QSize sizeHint() const override { return QSize(kPreferredWheelSize, kPreferredWheelSize); }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        // Screen style (forPrinter false) at the widget's vertical logical DPI.
        window_.paintChart(painter, QRectF(rect()), false, logicalDpiY());
    }

private:
    ChartWindow& window_;
};


// The chart kinds the UI list MetChet offers, with their captions.
struct KindChoice {
    std::vector<int> kinds;
    std::vector<std::string> captions;
};

// Items whose split shows no bracket or a number of 0 or less are skipped, so kinds and captions
// stay parallel index by index; chooseKind maps the chosen caption row back to kinds by that
// index.
KindChoice chartKindChoice()
{
    KindChoice choice;
    for (const std::string& item : uiList("MetChet")) {
        const NumberedItem numbered = splitNumberedItem(item);
        if (numbered.hasBracket && numbered.number > 0) {
            choice.kinds.push_back(numbered.number);
            choice.captions.emplace_back(numbered.caption);
        }
    }
    return choice;
}

// The local time (Julian day) of the chart of another moment, asked with the
// moment offered filled in; nothing when the user cancels.
std::optional<double> askMoment(QWidget* parent, const ChartRecord& offered)
{
    // The same dialog key as the kind list of chooseKind.
    KeyedDialog dialog(kChangeKindDialogKey, parent);
    dialog.setObjectName(QStringLiteral("KindMoment"));
    dialog.setWindowTitle(qt(uiText("ChM")));
    auto* edit = new QLineEdit(qt(formatDateTime(offered.localJd)), &dialog);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    dialog.addHelpButton(buttons);
    // Starts at the offered moment and changes only on an accepted, valid entry.
    double localJd = offered.localJd;
    // Ok does not close the dialog by itself: the text is parsed first, and on a problem a warning
    // is shown and the dialog stays open for correction.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, edit, &localJd] {
        const GivenMoment given = readGivenDateTime(utf8(edit->text().trimmed()), true);
        if (!given.problem.empty()) {
            showWarning(given.problem);
            return;
        }
        localJd = given.localJd;
        dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    // The prompt names the place, or when it has no name, its latitude and longitude with two
    // decimals, e.g. "55.75 37.62".
    const QString where = offered.place.empty()
                              ? QStringLiteral("%1 %2").arg(offered.latitude, 0, 'f', 2).arg(
                                    offered.longitude, 0, 'f', 2)
                              : qt(offered.place);
    layout->addWidget(
        new QLabel(QString::fromUtf8(kMomentPromptFormat).arg(where), &dialog));
    layout->addWidget(edit);
    layout->addWidget(buttons);
    // Cancel or closing the dialog gives nothing, and chooseKind then changes nothing.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return localJd;
}

// Step 2 reads entries 4 to 7 of timeSteps, any other step entries 0 to 3, each group days, hours,
// minutes and seconds, with the same indexing as timeStepDays; the text ends the tool bar tips.
std::string stepText(int step)
{
    const auto& steps = programSettings().timeSteps;
    const std::size_t first = step == 2 ? 4 : 0;
    return std::to_string(steps[first]) + " д " + std::to_string(steps[first + 1]) + " ч " +
           std::to_string(steps[first + 2]) + " мин " + std::to_string(steps[first + 3]) + " с";
}

}  // namespace

// Built once; isCommandEnabled refuses any id not in this list, and makeWindowMenu walks it to
// disable and check menu actions.
const std::vector<int>& chartWindowCommandIds()
{
    static const std::vector<int> ids{
        kStructureReportCommand, kStarReportCommand, kAsteroidReportCommand, kTransneptunianReportCommand,
        kDegreeReportCommand, kMidpointReportCommand, kDignityReportCommand, kBalancePageCommand,
        kChainCircleCommand,
        kFirstChartHousesCommand, kSecondChartHousesCommand, kChangeKindCommand,
        kHarmonicChartCommand, kReturnsCommand, kRelocationChartCommand, kThematicChartCommand,
        kSetAscendantCommand, kGeographicMidheavenCommand, kCompositeChartCommand, kAverageChartCommand,
        kOverlayCurrentChartCommand, kSaveChartAsCardCommand, kChartTextsCommand, kPartnershipReportCommand,
        kPrintChartCommand,
        kAnimationCommand,
        kChangeOrbFileCommand, kWheelBySignsCommand, kWheelByHousesCommand, kAspectTableViewCommand,
        kDistributionViewCommand, kChartForecastCommand,
    };
    return ids;
}

// Example: a step of 0 d 12 h 30 min 0 s gives 0.5 + 30/1440 ≈ 0.521 days. All four parts zero
// give 0, and stepInTime then does nothing.
double timeStepDays(int step)
{
    const auto& steps = programSettings().timeSteps;
    const std::size_t first = step == 2 ? 4 : 0;
    return steps[first] + steps[first + 1] / kHoursPerDay + steps[first + 2] / kMinutesPerDay +
           steps[first + 3] / kSecondsPerDay;
}

std::string overlayWindowTitle(const ChartRecord& outer, const ChartRecord& inner)
{
    return fillUiText(kOverlayTitleFormat, {outer.name, inner.name});
}

// ---- The window ----------------------------------------------------------------

ChartWindow::ChartWindow(const ChartRecord& chart, const std::string& orbFile, QWidget* parent)
    : QWidget(parent), chart_(chart), standardTitle_(true),
      orbFile_(utf8Truncate(orbFile, kWindowOrbFileMaxChars))
{
    // Runs before the window is built and titled.
    countChartWindow();
    buildWindow();
    setWindowTitle(qt(chartWindowTitle(chart_)));
    // A single window computes the aspects of its chart with itself.
    recomputeAspects();
}

// standardTitle_ keeps its default false here, so afterChartChange never replaces the overlay
// title with the one-chart title.
ChartWindow::ChartWindow(const ChartRecord& first, const ChartRecord& second,
                         const std::string& orbFile, QWidget* parent)
    : QWidget(parent), chart_(first), second_(second), pair_(true),
      orbFile_(utf8Truncate(orbFile, kWindowOrbFileMaxChars))
{
    countChartWindow();
    buildWindow();
    setWindowTitle(qt(overlayWindowTitle(chart_, *second_)));
    recomputeAspects();
}

ChartWindow::~ChartWindow() = default;

void ChartWindow::buildWindow()
{
    // Strong focus lets the window receive the keys of keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    toolBar_ = new QToolBar(this);
    // Tool bar buttons take no focus, so after a click the keys keep reaching the window.
    toolBar_->setFocusPolicy(Qt::NoFocus);
    struct Move {
        const char* text;
        int step;
        int direction;
        const char* tip;
    };
    // The four moves: step 2 back, step 1 back, step 1 forward, step 2 forward; each tip is a
    // prefix to which refreshStepTips adds the current step length.
    const Move moves[] = {
        {"\u00AB", 2, -1, "Назад на шаг 2 (PageDown): "},
        {"\u2039", 1, -1, "Назад на шаг 1 (-): "},
        {"\u203A", 1, 1, "Вперед на шаг 1 (+): "},
        {"\u00BB", 2, 1, "Вперед на шаг 2 (PageUp): "},
    };
    for (const Move& move : moves) {
        QAction* action = toolBar_->addAction(QString::fromUtf8(move.text));
        // The prefix is kept in the action's data so the tip can be rebuilt whenever the step is
        // read again.
        action->setData(QString::fromUtf8(move.tip));
        stepActions_.emplace_back(action, move.step);
        connect(action, &QAction::triggered, this,
                [this, move] { stepInTime(move.step, move.direction); });
        // The steps can change in the settings while the window is open.
        connect(action, &QAction::hovered, this, &ChartWindow::refreshStepTips);
    }
    // First tips, before any hover.
    refreshStepTips();
    wheelView_ = new WheelView(*this);
    connect(wheelView_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { showContextMenu(wheelView_->mapToGlobal(position)); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    // Stretch 1: the wheel takes all the height the tool bar leaves.
    layout->addWidget(wheelView_, 1);
}

void ChartWindow::refreshStepTips()
{
    for (const auto& [action, step] : stepActions_) {
        action->setToolTip(action->data().toString() + qt(stepText(step)));
    }
}

// A pair window ignores this: its second_ is the inner chart and stays.
void ChartWindow::setBaseChart(const ChartRecord& base)
{
    if (!pair_) {
        second_ = base;
    }
}

// A pair window computes aspects between its two charts, a single one of its chart with itself;
// the orb set is read again from orbFile_ so a new orb file takes effect here.
void ChartWindow::recomputeAspects()
{
    const ChartRecord& second = pair_ ? *second_ : chart_;
    computeAspects(chart_, second, pair_, aspects_, orbFile_);
    orbSet_ = loadOrbSet(orbFile_, false);
}

// Only windows with the standard title are retitled, since the title follows the chart's kind.
void ChartWindow::afterChartChange()
{
    recomputeAspects();
    if (standardTitle_) {
        setWindowTitle(qt(chartWindowTitle(chart_)));
    }
    wheelView_->update();
    emit chartChanged();
}

// ---- Commands ------------------------------------------------------------------------

bool ChartWindow::isCommandEnabled(int commandId) const
{
    // Listed ids are enabled unless they need the other window type: distribution only in a single
    // window; partnership, composite, average and the second chart's houses only in a pair window.
    // Example: kSecondChartHousesCommand in a single window gives false.
    const auto& ids = chartWindowCommandIds();
    if (std::find(ids.begin(), ids.end(), commandId) == ids.end()) {
        return false;
    }
    if (commandId == kDistributionViewCommand) {
        return !pair_;
    }
    if (commandId == kPartnershipReportCommand || commandId == kCompositeChartCommand ||
        commandId == kAverageChartCommand) {
        return pair_;
    }
    return commandId != kSecondChartHousesCommand || pair_;
}

bool ChartWindow::handleCommand(int commandId)
{
    // A disabled id returns false before dispatch, so e.g. the composite command does nothing in a
    // single window.
    if (!isCommandEnabled(commandId)) {
        return false;
    }
    switch (commandId) {
    case kStructureReportCommand:
    case kStarReportCommand:
    case kAsteroidReportCommand:
    case kTransneptunianReportCommand:
    case kDegreeReportCommand:
    case kMidpointReportCommand:
    case kDignityReportCommand:
        // The seven reports share one call, each with the window's orb file.
        runAnalysisCommand(commandId, chart_, AnalysisOptions{orbFile_});
        break;
    case kBalancePageCommand:
        // showInWindowArea sets WA_DeleteOnClose, so the new window is deleted when closed.
        showInWindowArea(new BalanceWindow(chart_));
        break;
    case kChainCircleCommand:
        showInWindowArea(new ChainCircleWindow(chart_));
        break;
    case kFirstChartHousesCommand:
        chooseHouseSystem(1);
        break;
    case kSecondChartHousesCommand:
        chooseHouseSystem(2);
        break;
    case kChangeKindCommand:
        chooseKind();
        break;
    case kHarmonicChartCommand:
    case kReturnsCommand:
    case kRelocationChartCommand:
    case kThematicChartCommand:
    case kSetAscendantCommand:
    case kGeographicMidheavenCommand:
    case kCompositeChartCommand:
    case kAverageChartCommand:
        // These commands share runDerivedChartDialog, which tells them apart by id.
        runDerivedChartDialog(commandId);
        break;
    case kOverlayCurrentChartCommand:
        openOverlay();
        break;
    case kSaveChartAsCardCommand:
        saveAsCard();
        break;
    case kChartTextsCommand:
        runChartTexts(chart_, orbFile_);
        break;
    case kPartnershipReportCommand:
        // The inner chart is yours, the outer one the partner's.
        if (const ChartRecord* inner = secondChart()) {
            // Your chart (the inner one) goes first, the partner's (the window's chart) second.
            runSynastryCommand(*inner, chart_, orbFile_, this);
        }
        break;
    case kPrintChartCommand:
        print();
        break;
    case kChartForecastCommand:
        runCombinedForecastDialog(chart_, this);
        break;
    case kChangeOrbFileCommand:
        chooseOrbFile();
        break;
    case kAnimationCommand:
        toggleAnimation();
        break;
    case kWheelBySignsCommand:
        // Both wheel commands end the table and distribution views; setWheelByHouses repaints
        // every chart window.
        view_ = View::Wheel;
        setWheelByHouses(false);
        break;
    case kWheelByHousesCommand:
        view_ = View::Wheel;
        setWheelByHouses(true);
        break;
    case kAspectTableViewCommand:
        view_ = View::AspectTable;
        wheelView_->update();
        break;
    case kDistributionViewCommand:
        view_ = View::Distribution;
        wheelView_->update();
        break;
    default:
        return false;
    }
    return true;
}

QMenu* ChartWindow::makeWindowMenu()
{
    // Each chosen id goes to handleCommand, which checks its enabling again.
    QMenu* menu = makeContextMenu(kChartWindowMenuKey, this, [this](int id) { handleCommand(id); });
    for (const int id : chartWindowCommandIds()) {
        // Ids with no action in the menu are skipped.
        if (QAction* action = findCommandAction(*menu, id); action && !isCommandEnabled(id)) {
            action->setEnabled(false);
        }
    }
    // By houses is a global option byte, so it reads the same in every window; the two wheel items
    // are checked only while the plain wheel view is shown.
    const bool byHouses = optionByte(wheel::kOptWheelByHouses) != 0;
    const bool plain = view_ == View::Wheel;
    for (const auto& [id, active] : {std::pair{kWheelBySignsCommand, !byHouses && plain},
                                     std::pair{kWheelByHousesCommand, byHouses && plain},
                                     std::pair{kAspectTableViewCommand, view_ == View::AspectTable},
                                     std::pair{kDistributionViewCommand, view_ == View::Distribution},
                                     std::pair{kAnimationCommand, isAnimated()}}) {
        if (QAction* action = findCommandAction(*menu, id)) {
            action->setCheckable(true);
            action->setChecked(active);
        }
    }
    return menu;
}

void ChartWindow::showContextMenu(const QPoint& globalPosition)
{
    QMenu* menu = makeWindowMenu();
    menu->exec(globalPosition);
    // exec returns after the chosen command ran, so the menu can go at once.
    delete menu;
}

void ChartWindow::stepInTime(int step, int direction)
{
    // Return kinds use only the direction's sign; the step length plays no part.
    if (isReturnSearchKind(chart_.chartKind)) {
        // A return chart steps to the next or previous return.
        stepReturn(chart_, direction > 0, rememberedTownCorrection);
        afterChartChange();
        return;
    }
    // Direction ±1 times the step length in days; a zero length leaves the chart, title and signal
    // untouched.
    const double days = direction * timeStepDays(step);
    if (days == 0.0) {
        return;
    }
    // A pair window's inner chart is not its base.
    moveChart(chart_, days, pair_ ? nullptr : secondChart());
    afterChartChange();
}

void ChartWindow::changeKind(int chartKind)
{
    // A pair window takes the kind's orb file and recomputes its outer chart from the inner one at
    // its own moment, with no planning and no moment asked.
    if (pair_) {
        orbFile_ = utf8Truncate(orbFileForKind(chartKind), kWindowOrbFileMaxChars);
        computeChart(chart_, secondChart(), chartKind);
        afterChartChange();
        return;
    }
    // A single window plans with the present UT moment and the second place and applies the plan
    // with its offered moment.
    applyKindChange(planKindChange(chart_, secondChart(), chartKind, presentUtJd(), secondPlace()));
}

void ChartWindow::changeKind(int chartKind, double localJd)
{
    if (pair_) {
        changeKind(chartKind);  // the inner chart is the base; the moment stays
        return;
    }
    KindChange change =
        planKindChange(chart_, secondChart(), chartKind, presentUtJd(), secondPlace());
    // The given local time replaces the offered moment only when the plan asks for a moment;
    // otherwise it is ignored.
    if (change.asksMoment) {
        setKindChangeMoment(change, localJd);
    }
    applyKindChange(change);
}

void ChartWindow::applyKindChange(const KindChange& change)
{
    // The orb file follows the new kind, truncated like every orb file of the window.
    orbFile_ = utf8Truncate(orbFileForKind(change.kind), kWindowOrbFileMaxChars);
    chart_ = computeKindChange(change);
    // The base stays with the window while it shows another moment of it;
    // a chart standing for its own moment is the base itself again.
    if (change.asksMoment) {
        // second_ holds the base only while the chart stands for another moment of it; otherwise
        // it is cleared, and secondChart() then gives nullptr.
        second_ = change.base;
    } else {
        second_.reset();
    }
    afterChartChange();
}

void ChartWindow::recomputeCharts()
{
    if (second_) {
        // The base (or a pair window's inner chart) first: the chart is
        // computed from it.
        computeChart(*second_, pair_ ? nullptr : &*second_, second_->chartKind);
    }
    computeChart(chart_, pair_ ? nullptr : secondChart(), chart_.chartKind);
    afterChartChange();
}

void ChartWindow::setHouseSystemOfCharts(int houseSystem)
{
    // An out-of-range system is ignored with no recompute.
    if (houseSystem < 1 || houseSystem > kHouseSystemCount) {
        return;
    }
    // Both charts take the system, then everything is recomputed, not only the houses.
    chart_.houseSystem = static_cast<std::int16_t>(houseSystem);
    if (second_) {
        second_->houseSystem = static_cast<std::int16_t>(houseSystem);
    }
    recomputeCharts();
}

void ChartWindow::changeOrbFile(const std::string& orbFile)
{
    // afterChartChange reloads the orb set and recomputes the aspects with the new file.
    orbFile_ = utf8Truncate(orbFile, kWindowOrbFileMaxChars);
    afterChartChange();
}

void ChartWindow::changeHouseSystem(int chartNumber, int houseSystem)
{
    if (houseSystem < 1 || houseSystem > kHouseSystemCount) {
        return;
    }
    // Chart 2 means second_ only in a pair window; otherwise chart_ is changed, e.g. (2, 5) in a
    // single window sets chart_ to system 5.
    ChartRecord& target = chartNumber == 2 && pair_ ? *second_ : chart_;
    target.houseSystem = static_cast<std::int16_t>(houseSystem);
    // Only the houses are recomputed here, not the body positions.
    computeHouses(target);
    afterChartChange();
}

void ChartWindow::startOnline(int periodSeconds)
{
    // The period goes to the shared timer in milliseconds, e.g. 60 seconds as 60000.
    WindowTimer::instance().start(this, periodSeconds * 1000, TimerAction::OnlineChart,
                                  [this] { showPresentMoment(); });
}

bool ChartWindow::isOnline() const
{
    return WindowTimer::instance().heldBy(this, TimerAction::OnlineChart);
}

void ChartWindow::toggleAnimation()
{
    if (isAnimated()) {
        // While animated the shared timer is stopped.
        WindowTimer::instance().stop();
        return;
    }
    // The delay is at least 1 ms even when the setting is 0 or negative.
    const int delayMs = std::max<int>(programSettings().animationDelayMs, 1);
    WindowTimer::instance().start(this, delayMs, TimerAction::Animation, [this] { stepInTime(1, +1); });
}

bool ChartWindow::isAnimated() const { return WindowTimer::instance().heldBy(this, TimerAction::Animation); }

void ChartWindow::showPresentMoment()
{
    // The chart takes the present UT moment and is recomputed against its base, if it has one.
    setChartMoment(chart_, presentUtJd());
    computeChart(chart_, secondChart(), chart_.chartKind);
    afterChartChange();
}

ChartWindow* ChartWindow::makeOverlayWindow() const
{
    // The caller owns the new window: this chart outer, the chart currentChart returns inner, the
    // same orb file.
    return new ChartWindow(chart_, currentChart(), orbFile_);
}

std::string ChartWindow::saveAsCard() const { return saveChartAsCard(chart_); }

void ChartWindow::chooseKind()
{
    const KindChoice choice = chartKindChoice();
    // The current kind's position preselects its row.
    const auto current = std::find(choice.kinds.begin(), choice.kinds.end(), chart_.chartKind);
    const auto chosen =
        chooseFromList(this, kChangeKindDialogKey, qt(uiText("ChM")), choice.captions,
                       static_cast<int>(current - choice.kinds.begin()));
    if (!chosen) {
        return;
    }
    // The chosen row picks its kind through the parallel vectors of chartKindChoice.
    const int kind = choice.kinds[static_cast<std::size_t>(*chosen)];
    if (pair_) {
        changeKind(kind);
        return;
    }
    KindChange change = planKindChange(chart_, secondChart(), kind, presentUtJd(), secondPlace());
    if (change.asksMoment) {
        // The moment is asked with the plan's offered moment filled in; cancelling leaves the
        // window as it was.
        const std::optional<double> localJd = askMoment(this, change.moment);
        if (!localJd) {
            return;
        }
        setKindChangeMoment(change, *localJd);
    }
    applyKindChange(change);
}

void ChartWindow::chooseOrbFile()
{
    KeyedDialog dialog(kOrbFileDialogKey, this);
    dialog.setWindowTitle(QString::fromUtf8(kOrbFileCaption));
    auto* edit = new QLineEdit(qt(orbFile_), &dialog);
    // The edit's limit matches the truncation of every window orb file.
    edit->setMaxLength(static_cast<int>(kWindowOrbFileMaxChars));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    dialog.addHelpButton(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QString::fromUtf8(kOrbFilePrompt), &dialog));
    layout->addWidget(edit);
    layout->addWidget(buttons);
    // Cancel, or an empty or blank entry, keeps the current orb file.
    if (dialog.exec() == QDialog::Accepted && !edit->text().trimmed().isEmpty()) {
        changeOrbFile(utf8(edit->text().trimmed()));
    }
}

void ChartWindow::chooseHouseSystem(int chartNumber)
{
    const char* listKey = chartNumber == 2 ? "Hous2" : "Hous1";
    const ChartRecord& target = chartNumber == 2 && pair_ ? *second_ : chart_;
    const auto chosen = chooseFromList(this, listKey, QString::fromUtf8(kHouseSystemCaption),
                                       uiList(listKey), target.houseSystem - 1);
    if (chosen) {
        changeHouseSystem(chartNumber, *chosen + 1);
    }
}

void ChartWindow::openOverlay() { openWindow(makeOverlayWindow()); }

void ChartWindow::openWindow(ChartWindow* window)
{
    // When the frame listens to chartWindowOpened it places the window; with no listener the
    // signal alone would leave it unshown, so the window is shown here instead.
    if (isSignalConnected(QMetaMethod::fromSignal(&ChartWindow::chartWindowOpened))) {
        emit chartWindowOpened(window);
        return;
    }
    showInWindowArea(window);
}

void ChartWindow::showInWindowArea(QWidget* window)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Walks up the parents to the first QMdiArea; with none the window shows on its own.
    for (QWidget* ancestor = parentWidget(); ancestor != nullptr;
         ancestor = ancestor->parentWidget()) {
        if (auto* area = qobject_cast<QMdiArea*>(ancestor)) {
            QMdiSubWindow* frame = area->addSubWindow(window);
            frame->setAttribute(Qt::WA_DeleteOnClose);
            // The frame takes the window's first size, not its own default.
            frame->resize(frame->sizeHint());
            window->show();
            return;
        }
    }
    window->show();
}

void ChartWindow::setWheelByHouses(bool byHouses)
{
    auto& bytes = programOptions().optionBytes;
    // The option bytes are global; choosing houses also sets the from-Ascendant byte, and going
    // back to signs leaves that byte as it is.
    bytes[wheel::kOptWheelByHouses] = byHouses ? 1 : 0;
    if (byHouses) {
        bytes[wheel::kOptWheelFromAscendant] = 1;
    }
    // The option belongs to every chart window, so all of them are redrawn.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* window = qobject_cast<ChartWindow*>(widget)) {
            window->wheelView_->update();
        }
    }
}

// ---- Drawing and printing ------------------------------------------------------------

void ChartWindow::paintChart(QPainter& painter, const QRectF& area, bool forPrinter,
                             int dotsPerInch) const
{
    const wheel::WheelDrawing drawing = wheelDrawing(area);
    const wheel::PaintStyle style =
        forPrinter ? wheel::printPaintStyle(dotsPerInch) : wheel::screenPaintStyle();
    wheel::paintWheel(painter, drawing, style, area);
}

wheel::WheelDrawing ChartWindow::wheelDrawing(const QRectF& area) const
{
    wheel::WheelInput input;
    input.chart = &chart_;
    input.second = pair_ ? &*second_ : nullptr;
    input.aspects = &aspects_;
    input.orbSet = orbSet_;
    // Half sizes are truncated to whole device units.
    input.halfWidth = static_cast<int>(area.width() / 2.0);
    input.halfHeight = static_cast<int>(area.height() / 2.0);
    input.centre = wheel::WheelPoint{area.center().x(), area.center().y()};
    input.options = wheel::wheelOptionsFromSettings();
    input.steadyBodyLevels = kSteadyBodyLevels;
    if (input.options.fixedStars) {
        // The stars move by precession only: read the catalog again when
        // the moment has moved by a day.
        if (!starCacheJd_ || std::fabs(*starCacheJd_ - chart_.calcJd) > 1.0) {
            starCache_ = catalogStarLongitudes(chart_.calcJd);
            starCacheJd_ = chart_.calcJd;
        }
        input.fixedStarLongitudes = starCache_;
    }
    // The distribution values are computed only in a single window's distribution view.
    if (view_ == View::Distribution && !pair_) {
        input.degreeValues = wheel::degreeDistribution(chart_, orbSet_, programOptions().maskA);
    }
    // The table shows in its own view, and in the wheel views of every window
    // when the settings ask for it (option byte 15).
    input.aspectTable = view_ == View::AspectTable ||
                        (view_ == View::Wheel && optionByte(wheel::kOptAspectTable) != 0);
    return wheel::buildWheel(input);
}

bool ChartWindow::printToPdf(const QString& fileName)
{
    // printOn gives false when beginPrintout or ending the painter fails.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    return printOn(printer);
}

void ChartWindow::print()
{
    // An option byte decides whether the print dialog is shown; no printer means nothing is
    // printed.
    if (QPrinter* printer = printerForPrintout(this, optionByte(wheel::kOptPrintDialog) != 0)) {
        printOn(*printer);
    }
}

bool ChartWindow::printOn(QPrinter& printer)
{
    QPainter painter;
    if (!beginPrintout(painter, printer, windowTitle())) {
        return false;
    }
    // printedWheelArea places the wheel on the page from its device pixel size and the printer
    // resolution, which also goes to the print style.
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const wheel::WheelArea area =
        wheel::printedWheelArea(page.width(), page.height(), printer.resolution());
    paintChart(painter, QRectF(area.left, area.top, area.width, area.height), true,
               printer.resolution());
    return painter.end();
}

// ---- Keys ----------------------------------------------------------------------------

void ChartWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:  // "+" without Shift
        stepInTime(1, 1);
        break;
    case Qt::Key_Minus:
        stepInTime(1, -1);
        break;
    case Qt::Key_PageUp:
        stepInTime(2, 1);
        break;
    case Qt::Key_PageDown:
        stepInTime(2, -1);
        break;
    default:
        // Other keys go to QWidget and are not accepted here.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

// ---- The open chart windows -----------------------------------------------------------

void recomputeOpenCharts(const WindowHost& frame)
{
    for (ChartWindow* window : frame.chartWindows()) {
        // Each window recomputes its base first, then its chart, and redraws.
        window->recomputeCharts();
    }
}

void applyHouseSettingToOpenCharts(const WindowHost& frame)
{
    for (ChartWindow* window : frame.chartWindows()) {
        // Every window takes the same house system from the program options and recomputes fully;
        // an out-of-range value changes none.
        window->setHouseSystemOfCharts(programOptions().houseSetting);
    }
}

}  // namespace kelm
