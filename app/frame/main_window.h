#pragma once
// The frame: the main window with the area of chart and text windows, the
// menu bar of MMENU, the status line, the frame's commands, and the close
// question with the clean-up of shutdown.

#include <QMainWindow>
#include <map>
#include <optional>
#include <string>

#include "chart/chart_record.h"
#include "platform/platform.h"

class QMdiArea;
class QMdiSubWindow;

namespace kelm {

class ChartWindow;
class StatusLine;
class TextWindow;

inline constexpr const char* kCloseQuestion = "Закончить Работу?";

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Placed at the top left of the available screen, as wide as it and 25
    // pixels less high than the screen (never higher than the available
    // area); sets lineUnit from the screen height.
    void placeOnScreen();

    // The menu bar from the menu text MMENU.
    void buildMenuBar();

    // The status line with timer 1, unless option byte 38 is set.
    void createStatusLine();
    StatusLine* statusLine() const { return statusLine_; }

    // A chart window for a copy of the chart, with its title and orb file.
    QWidget* openChartWindow(const ChartRecord& chart, const std::string& orbFile,
                             const std::string& title);
    // The first chart window: the current chart, titled by name and kind,
    // with the orb file of chart kind 2.
    QWidget* openFirstChartWindow();
    // The chart of the present moment at the status-line place in a chart window.
    QWidget* openStatusLineChart();

    // A text window for the report (the chart copy kept by the report writer).
    TextWindow* showReport(const ShownReport& report);
    // A text window for a file of the working directory or elsewhere.
    TextWindow* openTextFile(const std::string& fileName);

    // Carries out a command of the command table. False when the id has no
    // entry, is unavailable, or belongs to a window that is not there.
    bool runCommand(int commandId);
    // Whether the frame itself carries out the id (its handler exists).
    static bool handlesFrameCommand(int commandId);

    // Places a chart window among the windows (also those a chart window
    // opens itself, such as its overlay).
    void addChartWindow(ChartWindow* window);

    QMdiArea* windowArea() const { return area_; }

    // Shutdown before the frame closes: the settings are written, the user is
    // asked "Закончить Работу?" (caption Kelmar); on "yes" the fonts are
    // removed and, with option byte 23, the temporary files deleted. False
    // when the user keeps the program running.
    bool confirmClose();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    using FrameHandler = void (MainWindow::*)();
    // The frame's part of the command table: the handler of each available
    // frame command.
    static const std::map<int, FrameHandler>& frameHandlers();

    void showGeneralHelp();
    void openTextFileChosen();
    void openHelpProgram();
    void cascadeWindows();
    void tileWindows();
    void activateNextWindow();
    void closeAllWindows();
    // Commands 200, 420 (app/dialogs/chart/chart_entry_dialog.h) and 407 (app/dialogs/chart/town_dialogs.h).
    void enterChart();
    void enterChartByLevel();
    void showTownReference();
    // Commands 401, 403-406, 408, 409, 418 and 419 (app/dialogs/database/database_dialogs.h).
    void openChartDatabase();
    void showDatabaseList();
    void chooseDatabaseAndBrowse();
    void createNewDatabase();
    void importKelmar8Database();
    void importVexDatabase();
    void viewChartDatabase();
    void importCardSelection();
    void chooseDatabaseFolder();
    // Commands 301, 302, 304-308, 315 (app/dialogs/settings/settings_dialogs.h) and 309 (app/dialogs/settings/orb_dialogs.h).
    void chooseShownBodies();
    void chooseAspectBodies();
    void chooseHouseSystemSetting();
    void choosePlanetArcBody();
    void editGraphicsSettings();
    void editCalculationMethods();
    void editTimeSteps();
    void editColours();
    void editOrbSets();
    void editStatusLineSettings();
    bool runChartWindowCommand(int commandId);
    bool runTextWindowCommand(int commandId);
    QMdiSubWindow* addWindow(QWidget* window);

    QMdiArea* area_ = nullptr;
    StatusLine* statusLine_ = nullptr;
};

}  // namespace kelm
