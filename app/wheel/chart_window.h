#pragma once
// A chart window: one chart drawn as a wheel, or two charts (a pair window,
// the second inside the first), with the aspects of the window's orb file.
// The window carries out the commands of its context menu MKART that change
// its own chart (kind, orb file, house system), the overlay with the current
// chart, saving the chart as a card and printing; it steps its chart through
// time by the two steps of the settings (DelT); a return chart steps to its
// next or previous return instead.
//
// Keys: "+" (also "=", the same key without Shift) and "-" move the chart by
// the first step forward and back, PageUp and PageDown by the second step
// forward and back. The tool bar of the window has the same four moves. In a
// pair window the first (outer) chart moves; the inner one stays.

#include <QWidget>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/wheel/wheel_geometry.h"
#include "chart/aspects.h"
#include "chart/chart_record.h"
#include "chart/orb_set.h"
#include "chart/relocation.h"

class QAction;
class QMenu;
class QPainter;
class QPrinter;
class QRectF;
class QToolBar;

namespace kelm {

class WindowHost;
struct KindChange;

// The orb file name of a window holds at most this many characters.
inline constexpr std::size_t kWindowOrbFileMaxChars = 78;

// The chart-window commands (context menu MKART) the window carries out.
enum ChartWindowCommand : int {
    kStructureReportCommand = 2003,
    kStarReportCommand = 2004,
    kAsteroidReportCommand = 2005,
    kTransneptunianReportCommand = 2006,
    kDegreeReportCommand = 2008,
    kMidpointReportCommand = 2010,
    kFirstChartHousesCommand = 2021,
    kSecondChartHousesCommand = 2022,
    kHarmonicChartCommand = 2040,
    kReturnsCommand = 2041,
    kRelocationChartCommand = 2042,
    kChangeKindCommand = 2043,
    kThematicChartCommand = 2044,
    kSetAscendantCommand = 2045,
    kGeographicMidheavenCommand = 2047,
    kCompositeChartCommand = 2051,
    kAverageChartCommand = 2052,
    kOverlayCurrentChartCommand = 2046,
    kSaveChartAsCardCommand = 2048,
    kChartTextsCommand = 2049,
    kPartnershipReportCommand = 2050,
    kAnimationCommand = 2058,
    kPrintChartCommand = 2054,
    kChangeOrbFileCommand = 2057,
    kDignityReportCommand = 2061,
    kBalancePageCommand = 2062,
    kChainCircleCommand = 2063,
    kWheelBySignsCommand = 2100,
    kWheelByHousesCommand = 2101,
    kAspectTableViewCommand = 2102,
    kDistributionViewCommand = 2103,
};

// Every id above, ascending: the ids a chart window handles.
const std::vector<int>& chartWindowCommandIds();

// The length of time step 1 or 2 of the settings (DelT: days, hours,
// minutes, seconds each), in days.
double timeStepDays(int step);

// "Наложение %s - %s": the title of an overlay of the two charts' names.
std::string overlayWindowTitle(const ChartRecord& outer, const ChartRecord& inner);

class ChartWindow : public QWidget {
    Q_OBJECT
public:
    // A window showing one chart. Derived kinds are computed from the current
    // chart unless a base chart is given (setBaseChart).
    ChartWindow(const ChartRecord& chart, const std::string& orbFile, QWidget* parent = nullptr);
    // A pair window: the second chart drawn inside the first, with the
    // aspects between the two.
    ChartWindow(const ChartRecord& first, const ChartRecord& second, const std::string& orbFile,
                QWidget* parent = nullptr);
    ~ChartWindow() override;

    const ChartRecord& chart() const { return chart_; }
    // The second chart: the inner chart of a pair window or the base chart of
    // a single one; nullptr when there is none.
    const ChartRecord* secondChart() const { return second_ ? &*second_ : nullptr; }
    bool isPairWindow() const { return pair_; }
    const std::string& orbFile() const { return orbFile_; }
    const AspectMatrix& aspects() const { return aspects_; }

    // The chart derived kinds of this window are computed from.
    void setBaseChart(const ChartRecord& base);

    // The window's commands: true when the id was carried out (or its dialog
    // shown), false for ids the window does not carry out in its state.
    bool handleCommand(int commandId);
    bool isCommandEnabled(int commandId) const;

    // Moves the chart by time step 1 or 2 (DelT), forward (+1) or back (-1),
    // against the window's base chart.
    void stepInTime(int step, int direction);
    // The window's operations without their dialogs.
    // Another kind (planKindChange): a natal chart stays the window's base
    // and a kind against a base gets the moment offered, the present one at
    // the residence unless the chart already is of another moment; the
    // window shows the new chart with the kind's orb file.
    void changeKind(int chartKind);
    // The same at a local time (Julian day) of the place offered. A pair
    // window computes its first chart from the inner one at its own moment.
    void changeKind(int chartKind, double localJd);
    // The window's charts (its base first) computed again with the
    // calculation settings in force, each with its own kind.
    void recomputeCharts();
    // Every chart of the window takes the house system, then recomputeCharts.
    void setHouseSystemOfCharts(int houseSystem);
    void changeOrbFile(const std::string& orbFile);
    // Chart 1 (the window's chart) or 2 (the inner chart of a pair window).
    void changeHouseSystem(int chartNumber, int houseSystem);
    // A new pair window of this chart and the current chart; the caller (or
    // the frame, through chartWindowOpened) shows it.
    ChartWindow* makeOverlayWindow() const;
    // The card key written, or empty (warnings shown).
    std::string saveAsCard() const;
    // Prints the wheel into a PDF file; false when the file cannot be written.
    bool printToPdf(const QString& fileName);
    // Draws the wheel and the headers into an area of any paint device.
    void paintChart(QPainter& painter, const QRectF& area, bool forPrinter, int dotsPerInch) const;
    // The drawing of the wheel in an area (device units).
    wheel::WheelDrawing wheelDrawing(const QRectF& area) const;
    // The context menu MKART in the window's state: commands it cannot carry
    // out disabled, the active wheel view checked. The caller owns it.
    QMenu* makeWindowMenu();

    // Charts made from the window's charts, each in a new window that the
    // frame places (chartWindowOpened) and that is returned. The composite
    // or average of a pair window's two charts at the place (none: their
    // middle place), titled with the running count of chart windows.
    ChartWindow* openPairChart(bool composite, const std::optional<ChartPlace>& place);
    ChartWindow* openHarmonic(int harmonic, bool keepHouses);
    // Nullptr when the rising moment was not found (a warning shown).
    ChartWindow* openThematic(int bodyA, int bodyB, int choice);
    // The relocated chart (kind 108) or the geographic Midheaven chart (104).
    ChartWindow* openPlaceChart(int kind, const ChartPlace& place);
    // The return found from the work record (prepareReturn) in a pair window
    // with the window's chart inside; nullptr when no return was found.
    ChartWindow* openReturn(ChartRecord work);
    // The chart moved in time until its Ascendant is on the degree: chart 1
    // (the window's chart) or 2 (a pair window's inner chart, the first being
    // computed against it again). False when the degree was not reached.
    bool setAscendantOf(int chartNumber, double targetLongitude);

    // On-line mode: every periodSeconds seconds timer 2 sets the chart to the
    // present moment at its place (showPresentMoment), until the window
    // closes or another window takes the timer.
    void startOnline(int periodSeconds);
    bool isOnline() const;

    // Animation (command 2058, a switch): timer 2 steps the chart forward by
    // time step 1 every Zad milliseconds, until the command again, another
    // window taking the timer, or the window closing.
    void toggleAnimation();
    bool isAnimated() const;

    // The views of "Вид изображения" besides the wheel by signs or by houses
    // (2100, 2101), which end them: the wheel with the table of its aspects
    // beside it (2102), and, in a one-chart window, the distribution by
    // degrees (2103): the wheel at 3/4 of its size with a line for each
    // degree outside it.
    enum class View { Wheel, AspectTable, Distribution };
    View view() const { return view_; }
    bool isDistributionView() const { return view_ == View::Distribution; }

public slots:
    // The chart at the present moment of its place, recomputed and redrawn.
    void showPresentMoment();

signals:
    // A new chart window made by a command of this one (the overlay), to be
    // placed among the windows of the frame.
    void chartWindowOpened(kelm::ChartWindow* window);
    // The chart (or its aspects) changed.
    void chartChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildWindow();
    void recomputeAspects();
    void afterChartChange();
    void showContextMenu(const QPoint& globalPosition);
    void chooseKind();
    void applyKindChange(const KindChange& change);
    void refreshStepTips();
    void chooseOrbFile();
    void chooseHouseSystem(int chartNumber);
    void openOverlay();
    // Shows a window this one opened among the windows of its window area.
    void showInWindowArea(QWidget* window);
    // Places a window made by a command among the frame's windows.
    void openWindow(ChartWindow* window);
    ChartWindow* openDerivedWindow(const ChartRecord& chart, const ChartRecord* base,
                                   const std::string& title);
    // The dialogs of the charts made from this one.
    void runDerivedChartDialog(int commandId);
    void print();
    bool printOn(QPrinter& printer);
    void setWheelByHouses(bool byHouses);

    ChartRecord chart_;
    std::optional<ChartRecord> second_;
    bool pair_ = false;
    bool standardTitle_ = false;  // "%-10.10s (%-.20s)", kept up to date with the kind
    std::string orbFile_;
    AspectMatrix aspects_{};
    std::vector<OrbEntry> orbSet_;
    QToolBar* toolBar_ = nullptr;
    std::vector<std::pair<QAction*, int>> stepActions_;  // the tool bar's moves and their step
    QWidget* wheelView_ = nullptr;
    View view_ = View::Wheel;
    // The fixed stars of the wheel (option byte 52) and the moment they are for.
    mutable std::vector<double> starCache_;
    mutable std::optional<double> starCacheJd_;
};

// For the settings dialogs: every open chart window of the frame computes
// its charts again after a calculation setting (nodes, Black Moon,
// heliocentric positions) changed.
void recomputeOpenCharts(const WindowHost& frame);
// Every open chart window takes the house system of the settings (HouseSet)
// for its charts and computes them again.
void applyHouseSettingToOpenCharts(const WindowHost& frame);

}  // namespace kelm
