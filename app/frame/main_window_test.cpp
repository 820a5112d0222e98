/*
 * Drives the frame end to end inside the ShellTest fixture. Each test builds a MainWindow on the
 * scratch runtime set and checks close handling, command routing and greying, help windows, the
 * status line, window arrangement, overlay charts, the maximise option and the shared printer.
 * Before each test, the fixture copies the runtime files, loads the settings, installs the fonts
 * and starts the ephemeris. Modal dialogs are answered from QTimer::singleShot callbacks queued
 * before the command, since runCommand blocks in the dialog's event loop until a callback closes
 * it.
 */
#include "app/frame/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QListWidget>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <set>

#include "app/dialogs/forecast/graphic_ephemeris_window.h"
#include "app/dialogs/common/chart_pair_dialog.h"
#include "app/dialogs/common/keyed_dialog.h"
#include "app/frame/command_table.h"
#include "app/frame/help_window.h"
#include "app/frame/overlay_command.h"
#include "app/frame/printer_settings.h"
#include "app/frame/qt_menus.h"
#include "app/frame/status_line.h"
#include "app/frame/status_text.h"
#include "app/launch/program_fonts.h"
#include "app/test_support/shell_fixture.h"
#include "app/textwin/text_window.h"
#include "app/wheel/chart_window.h"
#include "astro/ephemeris.h"
#include "chart/chart_settings.h"
#include "chart/chart_state.h"
#include "config/options.h"
#include "config/settings.h"

namespace kelm {
namespace {

class MainWindowTest : public testing::ShellTest {
protected:
    MainWindowTest()
    {
        copyRuntimeSet();
        loadSettings();
        installProgramFonts();
        initEphemeris();
        // Messages from the set-up steps are cleared last, so checks on the platform's messages
        // see only those of the test itself.
        platform_.messages.clear();
    }

    // The help windows open now, newest last.
    static std::vector<HelpWindow*> helpWindows()
    {
        std::vector<HelpWindow*> windows;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // Only visible help windows count; closed ones can still exist until they are deleted.
            if (auto* help = qobject_cast<HelpWindow*>(widget); help != nullptr && help->isVisible()) {
                windows.push_back(help);
            }
        }
        return windows;
    }

    static void closeHelpWindows()
    {
        for (HelpWindow* window : helpWindows()) {
            window->close();
        }
        // Processing events lets the deferred deletions of the closed windows happen before the
        // next check.
        QApplication::processEvents();
    }
};

TEST_F(MainWindowTest, CloseAnsweredNoKeepsTheProgramRunningWithTheSettingsWritten)
{
    MainWindow frame;
    frame.show();
    programSettings().textFontSize = 33;
    // The recorded platform answers the close question with no.
    platform_.yesNoAnswers = {false};

    // close returns false because closeEvent ignored the event.
    EXPECT_FALSE(frame.close());

    EXPECT_TRUE(frame.isVisible());
    ASSERT_EQ(platform_.questions.size(), 1u);
    // The platform records the question prefixed with its caption.
    EXPECT_EQ(platform_.questions[0], "Kelmar: Закончить Работу?");
    const std::string written = scratch_.readFile("kelm.ini");
    // The settings file was written before the question even though the answer was no; its lines
    // end with CR LF.
    EXPECT_NE(written.find("hT=33\r\n"), std::string::npos) << written;
    EXPECT_FALSE(textFontFamilies().isEmpty());  // the fonts stay installed
}

TEST_F(MainWindowTest, CloseAnsweredYesRemovesTheFontsAndWithOption23TheTemporaryFiles)
{
    // Tries both values of option 23 with fresh files and a fresh frame. The fonts are installed
    // again each round, since the previous yes removed them.
    for (const bool deleteTemporaries : {false, true}) {
        installProgramFonts();
        programOptions().optionBytes[kOptDeleteTemporaries] = deleteTemporaries ? 1 : 0;
        scratch_.writeFile("r0001.tmp", "report");
        scratch_.writeFile("0.aoj", "cache");
        std::filesystem::create_directory(scratch_.path() / "folder.tmp");
        MainWindow frame;
        frame.show();
        platform_.yesNoAnswers = {true};

        EXPECT_TRUE(frame.close());

        EXPECT_TRUE(textFontFamilies().isEmpty());
        EXPECT_EQ(std::filesystem::exists(scratch_.path() / "r0001.tmp"), !deleteTemporaries);
        EXPECT_EQ(std::filesystem::exists(scratch_.path() / "0.aoj"), !deleteTemporaries);
        // A directory named like a temporary file survives either way, and so does the settings
        // file.
        EXPECT_TRUE(std::filesystem::is_directory(scratch_.path() / "folder.tmp"));
        EXPECT_TRUE(std::filesystem::exists(scratch_.path() / "kelm.ini"));
    }
}

// Each available command of the table has its handler in the window that
// carries it out, and no window carries out a command the table greys.
TEST_F(MainWindowTest, EveryAvailableCommandHasItsHandler)
{
    // Checks both directions: an available entry needs a handler, and a greyed entry must have
    // none.
    const std::vector<int>& chartIds = chartWindowCommandIds();
    for (const CommandEntry& entry : commandTable()) {
        switch (entry.target) {
        case CommandTarget::Frame:
            EXPECT_EQ(MainWindow::handlesFrameCommand(entry.id), entry.available) << entry.id;
            break;
        case CommandTarget::ChartWindow:
            EXPECT_EQ(std::find(chartIds.begin(), chartIds.end(), entry.id) != chartIds.end(),
                      entry.available)
                << entry.id;
            break;
        case CommandTarget::TextWindow:
            EXPECT_EQ(TextWindow::handlesCommand(entry.id), entry.available) << entry.id;
            break;
        case CommandTarget::GraphicEphemerisWindow:
            EXPECT_EQ(GraphicEphemerisWindow::handlesCommand(entry.id), entry.available) << entry.id;
            break;
        }
    }
    // Every id that the chart window handles must be in the table and available, since
    // isCommandAvailable is false for unknown ids.
    for (const int id : chartIds) {
        EXPECT_TRUE(isCommandAvailable(id)) << id;
    }
}

TEST_F(MainWindowTest, MenuBarGreysTheCommandsOfLaterFeatures)
{
    MainWindow frame;
    frame.buildMenuBar();
    // These ids must be present and enabled in the built menu bar.
    for (const int id : {402, 501, 502, 503, 504, 601, 602, 901, 902, 920}) {
        const QAction* action = findCommandAction(*frame.menuBar(), id);
        ASSERT_NE(action, nullptr) << id;
        EXPECT_TRUE(action->isEnabled()) << id;
    }
    // Greyed items exist in the menu but are disabled, and runCommand refuses them even when
    // called directly.
    for (const int id : {210, 211, 811, 908}) {
        const QAction* action = findCommandAction(*frame.menuBar(), id);
        ASSERT_NE(action, nullptr) << id;
        EXPECT_FALSE(action->isEnabled()) << id;
        EXPECT_FALSE(frame.runCommand(id)) << id;
    }
}

TEST_F(MainWindowTest, HelpCommandsOpenTheGeneralHelpOverTheMainWindow)
{
    MainWindow frame;
    // A known geometry, so the expected position of the help window can be computed.
    frame.setGeometry(0, 40, 1000, 700);
    frame.show();
    frame.buildMenuBar();

    // Tries three routes: the menu item, the helper-program command with no helper in the scratch
    // directory, and F1. The F1 route needs the frame to be the active window to receive the key.
    for (const auto& open : std::vector<std::function<void()>>{
             [&] { findCommandAction(*frame.menuBar(), 601)->trigger(); },
             [&] { EXPECT_TRUE(frame.runCommand(602)); },  // no k9_help here: as 601
             [&] {
                 frame.activateWindow();
                 ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
                 QTest::keyClick(&frame, Qt::Key_F1);
             },
         }) {
        open();
        const auto windows = helpWindows();
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(windows[0]->windowTitle().toStdString(), "Руководство пользователя");
        EXPECT_FALSE(windows[0]->toPlainText().isEmpty());
        // From 35 % of the width, 0.65 of it wide, 80 below the top, 100 shorter.
        const QRect frameRect = frame.frameGeometry();
        // The left edge is the frame's left plus 35 % of its width. A frame rectangle 1000 wide at
        // left 0 and top 40 puts the window at (350, 120).
        EXPECT_EQ(windows[0]->pos(), QPoint(frameRect.left() + frameRect.width() * 35 / 100,
                                             frameRect.top() + 80));
        // Closed after each route, so the next route must open its own window.
        closeHelpWindows();
    }
}

TEST_F(MainWindowTest, TheHelpOfADialogIsTitledWithTheDialogsCaption)
{
    MainWindow frame;
    frame.show();
    // Its help button opens the help section of the dialog's key, DColor.
    KeyedDialog dialog("DColor", &frame);
    dialog.setWindowTitle(QStringLiteral("Цвета"));
    QDialogButtonBox* buttons = dialog.addStandardButtons();
    QPushButton* help = nullptr;
    for (QAbstractButton* button : buttons->buttons()) {
        // The help button is found among the standard buttons by its role.
        if (buttons->buttonRole(button) == QDialogButtonBox::HelpRole) {
            help = qobject_cast<QPushButton*>(button);
        }
    }
    ASSERT_NE(help, nullptr);
    help->click();
    auto windows = helpWindows();
    ASSERT_EQ(windows.size(), 1u);
    // The title comes from the dialog caption, while the window's key stays the internal one.
    EXPECT_EQ(windows[0]->windowTitle().toStdString(), "Цвета");
    EXPECT_EQ(windows[0]->key(), "DColor");
    EXPECT_FALSE(windows[0]->toPlainText().isEmpty());
    closeHelpWindows();

    // A dialog without a caption still names its help by the key.
    KeyedDialog untitled("Varg", &frame);
    // With no caption set, dialogCaption is empty, and the constructor falls back to the key.
    untitled.showHelp();
    windows = helpWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->windowTitle().toStdString(), "Varg");
    closeHelpWindows();
}

TEST_F(MainWindowTest, HelpProgramOfTheWorkingDirectoryIsStartedWhenPresent)
{
    // A shell script under the helper program's name writes a marker file when it runs.
    scratch_.writeFile("k9_help", "#!/bin/sh\necho started > k9_help.ran\n");
    // owner_all makes it executable for the owner, which openHelpProgram checks.
    std::filesystem::permissions(scratch_.path() / "k9_help", std::filesystem::perms::owner_all);
    MainWindow frame;
    frame.show();
    EXPECT_TRUE(frame.runCommand(kHelpProgramCommand));
    // Polls up to 3000 times at 10 ms, about 30 seconds, because the detached process runs on its
    // own.
    for (int i = 0; i < 3000 && scratch_.readFile("k9_help.ran").empty(); ++i) {
        QThread::msleep(10);
    }
    EXPECT_EQ(scratch_.readFile("k9_help.ran"), "started\n");
    EXPECT_TRUE(helpWindows().empty());  // the program instead of the help window
}

TEST_F(MainWindowTest, WindowCommandsArrangeAndCloseTheWindows)
{
    MainWindow frame;
    frame.show();
    scratch_.writeFile("a.txt", "first\n");
    scratch_.writeFile("b.txt", "second\n");
    frame.openTextFile("a.txt");
    frame.openTextFile("b.txt");
    // Each text file opens in its own subwindow.
    ASSERT_EQ(frame.windowArea()->subWindowList().size(), 2);
    const QMdiSubWindow* before = frame.windowArea()->activeSubWindow();
    EXPECT_TRUE(frame.runCommand(kNextWindowCommand));
    EXPECT_NE(frame.windowArea()->activeSubWindow(), before);
    EXPECT_TRUE(frame.runCommand(kCascadeWindowsCommand));
    EXPECT_TRUE(frame.runCommand(kTileWindowsCommand));
    EXPECT_TRUE(frame.runCommand(kCloseAllWindowsCommand));
    // Events are processed so that the closed subwindows are deleted and leave the list.
    QApplication::processEvents();
    EXPECT_TRUE(frame.windowArea()->subWindowList().isEmpty());
}

TEST_F(MainWindowTest, StatusLineFollowsAml)
{
    ChartRecord& place = secondPlace();
    place.latitude = 55.45;
    place.longitude = 37.37;
    place.gmtCorrection = -0.125;

    // An interval of 0 seconds leaves the timer off and the text empty.
    programSettings().statusLineSeconds = 0;
    MainWindow frame;
    frame.createStatusLine();
    StatusLine* line = frame.statusLine();
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->timerRunning());
    EXPECT_TRUE(line->text().isEmpty());
    line->refresh();  // a tick with AML 0 computes nothing
    EXPECT_TRUE(line->text().isEmpty());

    programSettings().statusLineSeconds = 7;
    line->restartTimer();
    EXPECT_TRUE(line->timerRunning());
    // Seven seconds become a 7000 ms interval.
    EXPECT_EQ(line->timerIntervalMs(), 7000);
    // "hh:mm:ss ", three positions, and the Moon's events up to its next sign entry.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d  ☉\\d\\d.\\d\\d  ☽\\d\\d.\\d\\d  Asc\\d\\d.\\d\\d "
                                                  "(  ..? \\d\\d\\.\\d\\d \\d\\d:\\d\\d)*  > . \\d\\d\\.\\d\\d \\d\\d:\\d\\d$"))
                    .match(line->text())
                    .hasMatch())
        << line->text().toStdString();

    programSettings().statusLineSeconds = 0;
    // Setting 0 and restarting stops the timer and clears the text.
    line->restartTimer();
    EXPECT_FALSE(line->timerRunning());
    EXPECT_TRUE(line->text().isEmpty());
}

TEST_F(MainWindowTest, AClickOnTheStatusLineOpensThePresentChart)
{
    programSettings().statusLineSeconds = 60;
    MainWindow frame;
    frame.show();
    frame.createStatusLine();
    // The click makes the status line emit clicked, which the frame connects to
    // openStatusLineChart.
    QTest::mouseClick(frame.statusLine(), Qt::LeftButton);
    const auto windows = frame.windowArea()->subWindowList();
    ASSERT_EQ(windows.size(), 1);
    auto* chart = qobject_cast<ChartWindow*>(windows.front()->widget());
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->chart().chartKind, 1);
    EXPECT_NEAR(chart->chart().utJd, presentUtJd(), 1.0 / 24);  // within the hour: the present, not the settings' moment
}

TEST_F(MainWindowTest, ChartWindowCommandsGoToTheActiveChartWindow)
{
    MainWindow frame;
    frame.show();
    currentChart().lunarDay = 0;
    // With no chart window active, the command has nowhere to go and returns false.
    EXPECT_FALSE(frame.runCommand(kWheelByHousesCommand));  // no chart window
    frame.openFirstChartWindow();
    EXPECT_TRUE(frame.runCommand(kWheelByHousesCommand));
    EXPECT_FALSE(frame.runCommand(2001));  // greyed: a later feature
}

TEST_F(MainWindowTest, TwoChosenChartsAreOverlaidInANewPairWindow)
{
    MainWindow frame;
    frame.show();
    ChartRecord anna = currentChart();
    anna.name = "Анна";
    ChartRecord boris = currentChart();
    boris.name = "Борис";
    boris.localJd += 3650.0;
    // Boris is 3650 days later. His UT and calculation days are derived from local time plus the
    // correction, so the record stays consistent.
    boris.utJd = boris.calcJd = boris.localJd + boris.gmtCorrection;
    frame.openChartWindow(anna, "a.ao", "Анна");
    frame.openChartWindow(boris, "b.ao", "Борис");

    // Inner (left): Борис; outer (right): Анна.
    QTimer::singleShot(50, [] {
        auto* dialog = qobject_cast<ChartPairDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Выбор карт для наложения и синастрий"));
        ASSERT_EQ(dialog->innerList()->count(), 2);
        EXPECT_EQ(dialog->innerList()->currentRow(), 0);  // the first preselected
        dialog->innerList()->setCurrentRow(1);
        dialog->accept();
    });
    EXPECT_TRUE(frame.runCommand(kOverlayChosenChartsCommand));
    const std::vector<ChartWindow*> windows = frame.chartWindows();
    // The two opened charts plus the new pair window, which comes last in the list.
    ASSERT_EQ(windows.size(), 3U);
    const ChartWindow* pair = windows.back();
    ASSERT_NE(pair, nullptr);
    EXPECT_TRUE(pair->isPairWindow());
    EXPECT_EQ(pair->chart().name, "Анна");
    const ChartRecord* inner = pair->secondChart();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->name, "Борис");
    EXPECT_EQ(pair->orbFile(), "b.ao");  // the inner chart's
    EXPECT_EQ(pair->windowTitle(), QStringLiteral("Наложение Анна - Борис"));

    // Cancelled: nothing opens.
    QTimer::singleShot(50, [] { QApplication::activeModalWidget()->close(); });
    // Closing the dialog cancels it. runCommand still returns true because the command ran, but no
    // window is added.
    EXPECT_TRUE(frame.runCommand(kOverlayChosenChartsCommand));
    EXPECT_EQ(frame.chartWindows().size(), 3U);
}

TEST_F(MainWindowTest, NewWindowsFullScreenIsToggledAndShownByItsCheckMark)
{
    MainWindow frame;
    frame.show();
    // The option starts cleared, so the first toggle sets it.
    programOptions().optionBytes[kOptMaximiseNewWindows] = 0;
    frame.buildMenuBar();
    QAction* item = findCommandAction(*frame.menuBar(), kMaximiseNewWindowsCommand);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_FALSE(item->isChecked());

    ASSERT_TRUE(frame.runCommand(kMaximiseNewWindowsCommand));
    EXPECT_EQ(optionByte(kOptMaximiseNewWindows), 1);
    EXPECT_TRUE(item->isChecked());
    frame.openChartWindow(currentChart(), "0.ao", "Полный экран");
    // A window opened while the option is set comes up maximised through addWindow.
    EXPECT_TRUE(frame.windowArea()->subWindowList().back()->isMaximized());

    ASSERT_TRUE(frame.runCommand(kMaximiseNewWindowsCommand));
    EXPECT_EQ(optionByte(kOptMaximiseNewWindows), 0);
    EXPECT_FALSE(item->isChecked());
}

TEST_F(MainWindowTest, PrinterSettingsWorkOnThePrinterEveryPrintoutUses)
{
    MainWindow frame;
    frame.show();
    QPrinter* shown = nullptr;
    // The page setup dialog is read while it is open, to capture which printer it edits.
    QTimer::singleShot(50, [&shown] {
        auto* dialog = qobject_cast<QPageSetupDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = dialog->printer();
        dialog->accept();
    });
    EXPECT_TRUE(frame.runCommand(kPrinterSettingsCommand));
    // The dialog works on the single printer that programPrinter returns.
    EXPECT_EQ(shown, &programPrinter());
    // Kept while the program runs: the same printer, with what was set on it.
    programPrinter().setPageOrientation(QPageLayout::Landscape);
    EXPECT_EQ(programPrinter().pageLayout().orientation(), QPageLayout::Landscape);
}

}  // namespace
}  // namespace kelm
