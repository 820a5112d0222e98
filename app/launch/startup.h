#pragma once
// Start-up of the main program, step by step in its fixed order:
//   1. the settings and the UI texts (loadSettings); an empty NamRed gets
//      the default export program (app/launch/export_program.h);
//   2. the single-instance check: a second copy ends here with the fatal
//      box of the UI text AlrdU (exit code 1), before any window exists;
//   3. the program's two fonts from the working directory;
//   4. the frame, placed on the screen;
//   5. the ephemeris;
//   6. the current chart (lunar day wanted, kind 2) and its copy, the entry chart;
//   7. the menu bar from MMENU;
//   8. the first chart window, for the current chart;
//   9. the status line with timer 1 (unless option byte 38 is set).
// The steps are virtual so that a test can watch them happen in order.

#include <memory>
#include <string>

#include "app/launch/single_instance.h"

namespace kelm {

class MainWindow;

class StartupSteps {
public:
    virtual ~StartupSteps() = default;
    virtual void loadSettings() = 0;
    virtual void claimSingleInstance() = 0;
    virtual void installFonts() = 0;
    virtual void createFrame() = 0;
    virtual void initEphemeris() = 0;
    virtual void computeCurrentChart() = 0;
    virtual void buildMenuBar() = 0;
    virtual void openFirstChartWindow() = 0;
    virtual void startStatusLine() = 0;
};

// Runs the steps in the order above.
void runStartup(StartupSteps& steps);

// The program's own steps. The frame and the single-instance lock live as
// long as this object.
class ProgramStartup : public StartupSteps {
public:
    explicit ProgramStartup(std::string lockPath);
    ~ProgramStartup() override;

    void loadSettings() override;
    void claimSingleInstance() override;
    void installFonts() override;
    void createFrame() override;
    void initEphemeris() override;
    void computeCurrentChart() override;
    void buildMenuBar() override;
    void openFirstChartWindow() override;
    void startStatusLine() override;

    MainWindow* mainWindow() const { return frame_.get(); }

private:
    std::string lockPath_;
    SingleInstanceLock lock_;
    std::unique_ptr<MainWindow> frame_;
};

}  // namespace kelm
