#pragma once
// The frame: the main window with the area of chart and text windows, the
// menu bar of MMENU, the status line, the frame's commands, and the close
// question with the clean-up of shutdown.

#include <QMainWindow>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/frame/window_host.h"
#include "chart/chart_record.h"
#include "platform/platform.h"

class QMdiArea;
class QMdiSubWindow;

namespace kelm {

class ChartWindow;
class StatusLine;
class TextWindow;

inline constexpr const char* kCloseQuestion = "Закончить Работу?";
inline constexpr int kMaximiseNewWindowsCommand = 312;
// The title of the user's guide (command 601, F1 over the frame), as the help menu names it.
inline constexpr const char* kGeneralHelpCaption = "Руководство пользователя";

class MainWindow : public QMainWindow, public WindowHost {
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
    StatusLine* statusLine() const override { return statusLine_; }

    // What the dialogs ask of the frame (window_host.h).
    QWidget* dialogParent() override { return this; }
    ChartWindow* openChartWindow(const ChartRecord& chart, const std::string& orbFile,
                                 const std::string& title) override;
    std::vector<ChartWindow*> chartWindows() const override;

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
    void addChartWindow(ChartWindow* window) override;

    QMdiArea* windowArea() const { return area_; }

    // Shutdown before the frame closes: the settings are written, the user is
    // asked "Закончить Работу?" (caption Kelmar); on "yes" the fonts are
    // removed and, with option byte 23, the temporary files deleted. False
    // when the user keeps the program running.
    bool confirmClose();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // A frame command gets its id too, so that one runner serves all the
    // commands of a group of dialogs.
    using FrameHandler = void (*)(MainWindow& frame, int commandId);
    // The frame's part of the command table: the handler of each available
    // frame command.
    static const std::map<int, FrameHandler>& frameHandlers();

    void showGeneralHelp();
    // Command 312: new windows open maximised or not (option byte 30), shown
    // by the check mark of its menu item.
    void toggleMaximiseNewWindows();
    void showMaximiseNewWindowsChoice();
    void openTextFileChosen();
    void openHelpProgram();
    void cascadeWindows();
    void tileWindows();
    void activateNextWindow();
    void closeAllWindows();
    bool runChartWindowCommand(int commandId);
    bool runTextWindowCommand(int commandId);
    QMdiSubWindow* addWindow(QWidget* window);

    QMdiArea* area_ = nullptr;
    StatusLine* statusLine_ = nullptr;
};

}  // namespace kelm
