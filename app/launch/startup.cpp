/*
 * Runs the start-up steps in one fixed order and supplies the program's own version of each step.
 * ProgramStartup keeps the lock and the frame alive for as long as it exists. The steps after
 * createFrame use frame_, so they rely on that order, and the settings come before the lock
 * because the refusal text AlrdU is a UI text.
 */
#include "app/launch/startup.h"

#include "app/frame/main_window.h"
#include "app/frame/shell_state.h"
#include "app/launch/export_program.h"
#include "app/launch/program_fonts.h"
#include "astro/ephemeris.h"
#include "chart/chart.h"
#include "chart/chart_settings.h"
#include "chart/chart_state.h"
#include "config/settings.h"
#include "config/ui_texts.h"
#include "platform/external_programs.h"
#include "platform/messages.h"

namespace kelm {

void runStartup(StartupSteps& steps)
{
    steps.loadSettings();
    steps.claimSingleInstance();
    steps.installFonts();
    steps.createFrame();
    steps.initEphemeris();
    steps.computeCurrentChart();
    steps.buildMenuBar();
    steps.openFirstChartWindow();
    steps.startStatusLine();
}

ProgramStartup::ProgramStartup(std::string lockPath) : lockPath_(std::move(lockPath)) {}

ProgramStartup::~ProgramStartup() = default;

void ProgramStartup::loadSettings()
{
    kelm::loadSettings();
    // This runs after the settings are read, so a NamRed from the file is kept and only an empty
    // one gets the default.
    fillDefaultExportProgram(programDirectory());
}

void ProgramStartup::claimSingleInstance()
{
    switch (lock_.acquire(lockPath_)) {
    case InstanceLockResult::Acquired:
        return;
    case InstanceLockResult::HeldByAnother:
        // Another copy holds the lock, so the fatal box ends this one here, before any window
        // exists.
        fatalError(uiText("AlrdU"));
    case InstanceLockResult::Unavailable:
        // Refusing to start because the check itself failed would lock the
        // user out for nothing; the journal keeps the reason.
        journal("Kelmar: no single-instance lock at %s", lockPath_.c_str());
        return;
    }
}

void ProgramStartup::installFonts() { installProgramFonts(); }

void ProgramStartup::createFrame()
{
    frame_ = std::make_unique<MainWindow>();
    frame_->placeOnScreen();
    frame_->show();
}

void ProgramStartup::initEphemeris() { kelm::initEphemeris(); }

void ProgramStartup::computeCurrentChart()
{
    ChartRecord& current = currentChart();
    // A lunar day of 0 asks computeChart to find it.
    current.lunarDay = 0;
    computeChart(current, nullptr, kCurrentMomentChart);
    // The entry chart starts as a copy of the freshly computed current chart.
    entryChart() = current;
}

void ProgramStartup::buildMenuBar() { frame_->buildMenuBar(); }

void ProgramStartup::openFirstChartWindow() { frame_->openFirstChartWindow(); }

void ProgramStartup::startStatusLine() { frame_->createStatusLine(); }

}  // namespace kelm
