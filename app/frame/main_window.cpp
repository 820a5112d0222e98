/*
 * Implements the frame: the MDI main window that holds chart, text and graphic-ephemeris windows.
 * It builds its menu bar from the main menu text and routes every command id through runCommand.
 * runCommand looks the id up in the command table and drops unknown or unavailable ids. By the
 * entry's target, it then sends the id either to a handler in the static frameHandlers map or to
 * the active subwindow of the matching type. Windows opened by the frame, by chart windows and by
 * reports all pass through addWindow. It makes their subwindow delete itself on close and
 * maximises it when option byte kOptMaximiseNewWindows is set. Closing goes through confirmClose,
 * which writes the settings before asking and cleans up only on yes.
 */
#include "app/frame/main_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <algorithm>
#include <filesystem>

#include "analysis/analysis_command.h"
#include "analysis/catalog_listing.h"
#include "analysis/fixed_stars.h"
#include "analysis/point_reports.h"
#include "app/dialogs/catalog/catalog_editor_dialog.h"
#include "app/dialogs/chart/chart_entry_dialog.h"
#include "app/dialogs/chart/town_dialogs.h"
#include "app/dialogs/database/database_dialogs.h"
#include "app/dialogs/reports/chart_text_dialogs.h"
#include "app/dialogs/forecast/combined_forecast_dialog.h"
#include "app/dialogs/forecast/forecast_dialog.h"
#include "app/dialogs/forecast/time_list_dialog.h"
#include "app/dialogs/forecast/graphic_ephemeris_window.h"
#include "app/dialogs/reports/interpretation_dialog.h"
#include "app/dialogs/reports/synastry_dialog.h"
#include "app/dialogs/settings/orb_dialogs.h"
#include "app/dialogs/settings/settings_dialogs.h"
#include "app/frame/command_table.h"
#include "app/frame/help_window.h"
#include "app/frame/overlay_command.h"
#include "app/frame/pair_chart_command.h"
#include "app/frame/printer_settings.h"
#include "app/frame/qt_menus.h"
#include "app/frame/qt_text.h"
#include "app/frame/shell_state.h"
#include "app/frame/status_line.h"
#include "app/frame/status_text.h"
#include "app/frame/window_titles.h"
#include "app/launch/program_fonts.h"
#include "app/launch/temporary_files.h"
#include "app/textwin/text_window.h"
#include "app/wheel/chart_window.h"
#include "chart/chart.h"
#include "chart/chart_settings.h"
#include "chart/chart_state.h"
#include "chart/orb_set.h"
#include "config/help.h"
#include "config/menu.h"
#include "config/options.h"
#include "config/settings.h"
#include "db/orb_assignments.h"
#include "platform/messages.h"
#include "texts/report_writer.h"

namespace kelm {
namespace {

// Frame commands of the analysis reports.
constexpr int kCurrentChartStarsCommand = 906;

// Pixels taken off the full screen height in placeOnScreen; a 1080-pixel screen gives at most
// 1055, and less if the available area is smaller.
constexpr int kScreenHeightReserve = 25;  // pixels the frame leaves free below it
// The status font's pixel size as a fraction of the status bar's hinted height; a 30-pixel hint
// gives 24 pixels.
constexpr double kStatusFontScale = 0.8;
// Looked up in the current working directory by openHelpProgram.
constexpr const char* kHelpProgram = "k9_help";

// A frame command that a member of the frame carries out.
template <void (MainWindow::*command)()>
void byMember(MainWindow& frame, int /*commandId*/)
{
    (frame.*command)();
}

}  // namespace

// area_ is created with the frame as its parent, so Qt deletes it with the frame; it becomes the
// central widget below.
MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), area_(new QMdiArea(this))
{
    setWindowTitle(qt(frameCaption()));
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(area_);
    // F1 anywhere in the frame runs kDialogHelpCommand through runCommand, so the same
    // availability check applies as for menu items; the frame's handler for that id opens the
    // general help.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { runCommand(kDialogHelpCommand); });
}

MainWindow::~MainWindow() = default;

void MainWindow::placeOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, the geometry is left as it is and lineUnit is not set.
    if (screen == nullptr) {
        return;
    }
    const QRect available = screen->availableGeometry();
    // Takes the smaller of the available height and the full height minus the reserve. On a
    // 1080-pixel screen with 1040 available, that is 1040; with all 1080 available, it is 1055.
    const int height = std::min(available.height(), screen->geometry().height() - kScreenHeightReserve);
    // Clamped to at least 1, so an odd screen never yields a zero or negative height.
    setGeometry(available.left(), available.top(), available.width(), std::max(height, 1));
    // lineUnit follows the full screen height, not the window height.
    setLineUnit(screen->geometry().height());
}

void MainWindow::buildMenuBar()
{
    // Clearing first lets buildMenuBar be called again without doubling the menus.
    menuBar()->clear();
    // Each menu action calls runCommand with its id, so availability and routing apply exactly as
    // they do for F1.
    fillMenuBar(*menuBar(), buildMenu(kMainMenuKey), [this](int id) { runCommand(id); });
    // The check mark is set after the rebuild, since the old actions are gone.
    showMaximiseNewWindowsChoice();
}

void MainWindow::showMaximiseNewWindowsChoice()
{
    // Finds the action by its command id; if the menu has no such item, nothing happens.
    if (QAction* action = findCommandAction(*menuBar(), kMaximiseNewWindowsCommand)) {
        action->setCheckable(true);
        action->setChecked(optionByte(kOptMaximiseNewWindows) != 0);
    }
}

void MainWindow::toggleMaximiseNewWindows()
{
    auto& bytes = programOptions().optionBytes;
    // Any non-zero value counts as set, and toggling writes only 0 or 1, so a stored 2 becomes 0.
    bytes[kOptMaximiseNewWindows] = bytes[kOptMaximiseNewWindows] != 0 ? 0 : 1;
    showMaximiseNewWindowsChoice();
}

void MainWindow::createStatusLine()
{
    // No status line is made when option byte kOptNoStatusLine is set. A second call does nothing,
    // so the widget and its timer are not duplicated.
    if (optionByte(kOptNoStatusLine) != 0 || statusLine_ != nullptr) {
        return;
    }
    statusLine_ = new StatusLine(statusBar());
    QFont font = statusLine_->font();
    // The pixel size is at least 1, even when the bar's size hint is still zero.
    font.setPixelSize(std::max(1, static_cast<int>(kStatusFontScale * statusBar()->sizeHint().height())));
    statusLine_->setFont(font);
    // Stretch 1 lets the status line take the bar's free width.
    statusBar()->addWidget(statusLine_, 1);
    connect(statusLine_, &StatusLine::clicked, this, [this] { openStatusLineChart(); });
    // The timer follows the current status-line interval; the tests show that an interval of 0
    // leaves it stopped.
    statusLine_->restartTimer();
}

ChartWindow* MainWindow::openChartWindow(const ChartRecord& chart, const std::string& orbFile,
                                         const std::string& title)
{
    // The window starts without a parent; addChartWindow hands it to the area, which reparents it
    // into a subwindow.
    auto* window = new ChartWindow(chart, orbFile);
    window->setWindowTitle(qt(title));
    addChartWindow(window);
    return window;
}

std::vector<ChartWindow*> MainWindow::chartWindows() const
{
    std::vector<ChartWindow*> windows;
    // Returns only subwindows whose widget is a ChartWindow, in the area's list order; text and
    // ephemeris windows are skipped.
    for (QMdiSubWindow* sub : area_->subWindowList()) {
        if (auto* window = qobject_cast<ChartWindow*>(sub->widget())) {
            windows.push_back(window);
        }
    }
    return windows;
}

void MainWindow::addChartWindow(ChartWindow* window)
{
    // The chart window itself deletes on close, in addition to its subwindow, which addWindow also
    // marks.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Windows that a chart window opens itself, such as an overlay, come back through this same
    // method. They get the same handling and can open further windows in turn.
    connect(window, &ChartWindow::chartWindowOpened, this, &MainWindow::addChartWindow);
    addWindow(window);
}

QWidget* MainWindow::openFirstChartWindow()
{
    const ChartRecord& chart = currentChart();
    // The first window uses the orb file of the current-moment chart kind, whatever the chart's
    // own kind.
    return openChartWindow(chart, orbFileForKind(kCurrentMomentChart), chartWindowTitle(chart));
}

QWidget* MainWindow::openStatusLineChart()
{
    // The chart is computed now, so it shows the present moment rather than the settings' chart;
    // its own kind picks the orb file.
    const ChartRecord chart = computeStatusLineChart();
    return openChartWindow(chart, orbFileForKind(chart.chartKind), chartWindowTitle(chart));
}

TextWindow* MainWindow::showReport(const ShownReport& report)
{
    // The text window gets the chart copy that the report writer kept for this report file, looked
    // up by file name.
    auto* window = new TextWindow(report, reportChart(report.fileName));
    // Reference links in the text open another text window through openTextFile; moment links open
    // a chart window for that moment.
    connect(window, &TextWindow::referenceActivated, this,
            [this](const QString& fileName) { openTextFile(utf8(fileName)); });
    connect(window, &TextWindow::momentActivated, this, [this](const ChartRecord& chart) {
        openChartWindow(chart, orbFileForKind(chart.chartKind), chartWindowTitle(chart));
    });
    addWindow(window);
    return window;
}

TextWindow* MainWindow::openTextFile(const std::string& fileName)
{
    ShownReport report;
    report.fileName = fileName;
    // The title is the file name without its directories; /tmp/a.txt gives a.txt.
    report.title = std::filesystem::path(fileName).filename().string();
    report.tag = kDefaultReportTag;
    return showReport(report);
}

// The map is a function-local static, built on the first call and shared afterwards. The lambdas
// capture nothing, so they convert to the plain function pointer FrameHandler. The group runners
// receive the id, which tells their commands apart.
const std::map<int, MainWindow::FrameHandler>& MainWindow::frameHandlers()
{
    // The dialogs get the frame as their window host (window_host.h).
    const FrameHandler chartEntry = [](MainWindow& frame, int id) { runChartEntryCommand(frame, id); };
    const FrameHandler database = [](MainWindow& frame, int id) { runDatabaseCommand(frame, id); };
    const FrameHandler settings = [](MainWindow& frame, int id) { runSettingsCommand(frame, id); };
    const FrameHandler interpretation = [](MainWindow& frame, int id) { runInterpretationCommand(frame, id); };
    const FrameHandler chartTexts = [](MainWindow& frame, int id) { runChartTextCommand(frame, id); };
    const FrameHandler forecast = [](MainWindow& frame, int id) { runForecastCommand(frame, id); };
    const FrameHandler timeList = [](MainWindow& frame, int id) { runTimeListCommand(frame, id); };
    // Ids that share a runner, such as all the database ids, are told apart inside the runner by
    // the id it receives. kDialogHelpCommand and kGeneralHelpCommand both open the general help.
    // The forecast ids are offsets from kFirstForecastCommand.
    static const std::map<int, FrameHandler> handlers = {
        {kDialogHelpCommand, byMember<&MainWindow::showGeneralHelp>},
        {kOpenTextFileCommand, byMember<&MainWindow::openTextFileChosen>},
        {kCascadeWindowsCommand, byMember<&MainWindow::cascadeWindows>},
        {kTileWindowsCommand, byMember<&MainWindow::tileWindows>},
        {kNextWindowCommand, byMember<&MainWindow::activateNextWindow>},
        {kCloseAllWindowsCommand, byMember<&MainWindow::closeAllWindows>},
        {kGeneralHelpCommand, byMember<&MainWindow::showGeneralHelp>},
        {kHelpProgramCommand, byMember<&MainWindow::openHelpProgram>},
        {kChartEntryCommand, chartEntry},
        {kChartEntryByLevelCommand, chartEntry},
        {kTownReferenceCommand, [](MainWindow& frame, int) { openTownReference(frame.dialogParent()); }},
        {kOpenDatabaseCommand, database},
        {kDatabaseListCommand, database},
        {kChooseDatabaseFileCommand, database},
        {kCreateDatabaseCommand, database},
        {kImportKelmar8Command, database},
        {kImportVexCommand, database},
        {kViewDatabaseCommand, database},
        {kImportSelectionCommand, database},
        {kChooseDatabaseDirectoryCommand, database},
        {kShownBodiesCommand, settings},
        {kAspectBodiesCommand, settings},
        {kHouseSystemCommand, settings},
        {kPlanetArcBodyCommand, settings},
        {kGraphicsSettingsCommand, settings},
        {kCalculationMethodsCommand, settings},
        {kTimeStepCommand, settings},
        {kColoursCommand, settings},
        {kOrbBlocksCommand, [](MainWindow& frame, int) { runOrbEditor(frame); }},
        {kStatusLineSettingsCommand, settings},
        {kCatalogEditorCommand, [](MainWindow& frame, int) { runCatalogEditor(frame.dialogParent()); }},
        {kMaximiseNewWindowsCommand, byMember<&MainWindow::toggleMaximiseNewWindows>},
        {kPrinterSettingsCommand, [](MainWindow& frame, int) { runPrinterSettings(frame.dialogParent()); }},
        {kOverlayChosenChartsCommand, [](MainWindow& frame, int id) { runOverlayCommand(frame, id); }},
        {kOverlayChosenChartsByLevelCommand, [](MainWindow& frame, int id) { runOverlayCommand(frame, id); }},
        {kPairChartCommand, [](MainWindow& frame, int) { runPairChartCommand(frame, frame.winId()); }},
        {kExportProgramCommand, settings},
        {kNatalInterpretationCommand, interpretation},
        {kChildHoroscopeCommand, interpretation},
        {kRelocationInterpretationCommand, interpretation},
        {kHoraryInterpretationCommand, interpretation},
        {kChartTextsChosenCommand, chartTexts},
        {kPlanetBrowserCommand, chartTexts},
        {kAspectBrowserCommand, chartTexts},
        {kChartTextsActiveCommand, chartTexts},
        {kElectiveCommand, chartTexts},
        {kHoraryChartCommand, chartTexts},
        {kHoraryActiveCommand, chartTexts},
        {kPartnershipCommand, [](MainWindow& frame, int) { runPartnershipCommand(frame); }},
        {kInterpretationCompositionCommand, interpretation},
        // The fixed stars of the current chart; the listings of the star,
        // asteroid and degree catalogs (double-click edits the entry of a
        // line) and of the transneptunian points, at the current chart's moment.
        {kCurrentChartStarsCommand, [](MainWindow&, int) { runAnalysisCommand(kFixedStarsCommand, currentChart()); }},
        {kStarListingCommand, [](MainWindow&, int) { starCatalogListing(currentChart().calcJd); }},
        {kAsteroidListingCommand, [](MainWindow&, int) { asteroidCatalogListing(currentChart().calcJd); }},
        {kTransneptunianListingCommand, [](MainWindow&, int) { transneptunianListing(currentChart().calcJd); }},
        {kDegreeListingCommand, [](MainWindow&, int) { degreeCatalogListing(); }},
        {kFirstForecastCommand + kMutualAspects, forecast},
        {kFirstForecastCommand + kChosenPointAspects, forecast},
        {kFirstForecastCommand + kNatalAspects, forecast},
        {kFirstForecastCommand + kIngresses, forecast},
        {kFirstForecastCommand + kLongitudeAspects, forecast},
        {kFirstForecastCommand + kLoops, forecast},
        {kFirstForecastCommand + kLoopAspects, forecast},
        {kFirstForecastCommand + kReturns, forecast},
        {kForecastReportCommand, [](MainWindow& frame, int) { runForecastReportCommand(frame); }},
        {kEclipsesCommand, timeList},
        {kSolarDegreeCommand, timeList},
        {kLunationsCommand, timeList},
        {kGraphicEphemerisCommand,
         [](MainWindow& frame, int) {
             // The graphic ephemeris window takes the parsed settings text and the current chart.
             // It goes through addWindow, not addChartWindow, so chartWindows never lists it.
             frame.addWindow(new GraphicEphemerisWindow(parseGraphicEphemeris(programSettings().graphicEphemeris),
                                                        currentChart()));
         }},
    };
    return handlers;
}

// Checks only the map, not the command table, so an id can have a handler here and still be
// greyed; the tests compare the two.
bool MainWindow::handlesFrameCommand(int commandId) { return frameHandlers().contains(commandId); }

bool MainWindow::runCommand(int commandId)
{
    // Unknown and greyed ids are refused before any routing. A greyed id run directly therefore
    // does nothing and returns false.
    const CommandEntry* entry = findCommand(commandId);
    if (entry == nullptr || !entry->available) {
        return false;
    }
    switch (entry->target) {
    case CommandTarget::Frame: {
        // A frame-target id without a handler returns false instead of failing.
        const auto handler = frameHandlers().find(commandId);
        if (handler == frameHandlers().end()) {
            return false;
        }
        handler->second(*this, commandId);
        return true;
    }
    // Window commands go only to the active subwindow, and only when it is of the matching type.
    // With a text window active, a chart command returns false.
    case CommandTarget::ChartWindow:
        return runChartWindowCommand(commandId);
    case CommandTarget::TextWindow:
        return runTextWindowCommand(commandId);
    case CommandTarget::GraphicEphemerisWindow: {
        QMdiSubWindow* active = area_->activeSubWindow();
        auto* window = active != nullptr ? qobject_cast<GraphicEphemerisWindow*>(active->widget()) : nullptr;
        return window != nullptr && window->runCommand(commandId);
    }
    }
    // Reached when the target is none of the four cases handled above.
    return false;
}

bool MainWindow::runChartWindowCommand(int commandId)
{
    QMdiSubWindow* active = area_->activeSubWindow();
    auto* window = active != nullptr ? qobject_cast<ChartWindow*>(active->widget()) : nullptr;
    return window != nullptr && window->handleCommand(commandId);
}

bool MainWindow::runTextWindowCommand(int commandId)
{
    QMdiSubWindow* active = area_->activeSubWindow();
    auto* window = active != nullptr ? qobject_cast<TextWindow*>(active->widget()) : nullptr;
    return window != nullptr && window->runCommand(commandId);
}

void MainWindow::showGeneralHelp()
{
    // The fixed caption becomes the title, so the dialog-caption lookup of openHelpWindow is not
    // used.
    openHelpWindow(kGeneralHelpKey, this, QString::fromUtf8(kGeneralHelpCaption));
}

void MainWindow::openTextFileChosen()
{
    // A cancelled dialog returns an empty name, and nothing opens.
    const QString file = QFileDialog::getOpenFileName(this, QString(), QDir::currentPath());
    if (!file.isEmpty()) {
        openTextFile(utf8(file));
    }
}

void MainWindow::openHelpProgram()
{
    // The helper program is taken from the current working directory, not from the executable's
    // directory.
    const QString program = QDir::current().absoluteFilePath(QString::fromUtf8(kHelpProgram));
    const QFileInfo info(program);
    // It must be an executable regular file and must start detached. If any of these steps fails,
    // the built-in general help opens instead.
    if (info.isFile() && info.isExecutable() && QProcess::startDetached(program, {})) {
        return;
    }
    showGeneralHelp();
}

void MainWindow::cascadeWindows() { area_->cascadeSubWindows(); }

void MainWindow::tileWindows() { area_->tileSubWindows(); }

void MainWindow::activateNextWindow() { area_->activateNextSubWindow(); }

// The closed subwindows are marked delete-on-close, so Qt deletes them later from the event loop.
void MainWindow::closeAllWindows() { area_->closeAllSubWindows(); }

QMdiSubWindow* MainWindow::addWindow(QWidget* window)
{
    QMdiSubWindow* frame = area_->addSubWindow(window);
    // Every subwindow deletes itself when closed, whatever its widget.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    if (optionByte(kOptMaximiseNewWindows) != 0) {
        // showMaximized on the subwindow also shows its widget. Otherwise the widget is shown in a
        // normal-size subwindow.
        frame->showMaximized();
    } else {
        window->show();
    }
    return frame;
}

bool MainWindow::confirmClose()
{
    // The settings are written before the question, so they are saved even when the user answers
    // no.
    saveSettings();
    if (!askYesNo(kProductName, kCloseQuestion)) {
        return false;
    }
    // Fonts and temporary files are cleaned up only after yes, because on no the program keeps
    // running.
    removeProgramFonts();
    if (optionByte(kOptDeleteTemporaries) != 0) {
        // The error_code overload does not throw when the working directory cannot be read.
        std::error_code error;
        deleteTemporaryFiles(std::filesystem::current_path(error));
    }
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the frame open, and QWidget::close then returns false.
    if (!confirmClose()) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace kelm
