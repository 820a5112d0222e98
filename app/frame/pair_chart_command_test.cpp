/*
 * Drives command 421 through MainWindow::runCommand in three cases: no chart windows, a shell
 * script as the viewer that records its arguments and directory, and a viewer path that does not
 * exist. The constructor copies the runtime files, loads settings and the ephemeris, and clears
 * the captured messages. The destructor kills any viewer still running and restores the default
 * program, so no test leaks a process or a path into the next. acceptChoice must be called before
 * runCommand, because the pair dialog blocks in its own event loop.
 */
#include "app/frame/pair_chart_command.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QThread>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "app/dialogs/common/chart_pair_dialog.h"
#include "app/frame/main_window.h"
#include "app/test_support/pair_chart_windows.h"
#include "app/test_support/shell_fixture.h"
#include "astro/ephemeris.h"
#include "chart/chart_settings.h"
#include "chart/chart_state.h"
#include "config/ui_texts.h"
#include "exchange/exchange_file.h"
#include "platform/file_io.h"

namespace kelm {
namespace {

class PairChartCommandTest : public testing::ShellTest {
protected:
    PairChartCommandTest()
    {
        copyRuntimeSet();
        loadSettings();
        initEphemeris();
        platform_.messages.clear();
    }
    ~PairChartCommandTest() override
    {
        endPairViewer();
        setPairViewerProgram("");
    }

    // A stand-in viewer: a script that records its arguments and working
    // directory, then stays for the given seconds.
    static std::string fakeViewer(int seconds)
    {
        const std::string path = (std::filesystem::current_path() / "fake-pairwin").string();
        // The script writes its arguments as the first line and appends its working directory.
        // exec sleep then keeps the process alive, so pairViewerRunning stays true for the given
        // seconds.
        std::ofstream(path) << "#!/bin/sh\necho \"$@\" > viewer-args\npwd >> viewer-args\nexec sleep " << seconds << "\n";
        // owner_all includes execute permission; without it the process could not start.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }

    static void acceptChoice(int innerRow)
    {
        // The 50 ms single shot fires inside the modal dialog's event loop that runCommand opens,
        // so the dialog is already the active modal widget.
        QTimer::singleShot(50, [innerRow] {
            auto* dialog = qobject_cast<ChartPairDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // Only the inner row is set; the outer choice is whatever the dialog selects by
            // default.
            dialog->innerList()->setCurrentRow(innerRow);
            dialog->accept();
        });
    }
};

TEST_F(PairChartCommandTest, WithoutChartWindowsNoKr)
{
    MainWindow frame;
    frame.show();
    EXPECT_TRUE(frame.runCommand(kPairChartCommand));
    ASSERT_EQ(platform_.messages.size(), 1U);
    EXPECT_EQ(platform_.messages[0].caption, "Предупреждение");
    EXPECT_EQ(platform_.messages[0].text, uiText("NoKr"));
    // The warning returns before any exchange file is written.
    EXPECT_FALSE(std::filesystem::exists(kExchangeFileName));
}

TEST_F(PairChartCommandTest, WritesTheFileStartsTheViewerAndRefusesASecond)
{
    MainWindow frame;
    testing::openAnnaAndBoris(frame);
    setPairViewerProgram(fakeViewer(30));

    acceptChoice(1);  // inner: Борис; outer: Анна
    EXPECT_TRUE(frame.runCommand(kPairChartCommand));
    EXPECT_TRUE(platform_.messages.empty());
    EXPECT_TRUE(pairViewerRunning());
    const ExchangeReading reading = readExchangeFile(kExchangeFileName);
    ASSERT_TRUE(reading.contents);
    EXPECT_EQ(reading.contents->charts[0].name, "Анна");  // CLIENT1DATA: the outer chart
    EXPECT_EQ(reading.contents->charts[1].name, "Борис");
    // The process starts asynchronously, so the test waits up to 100 × 20 ms = 2 s for the script
    // to write its file.
    for (int wait = 0; wait < 100 && !std::filesystem::exists("viewer-args"); ++wait) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    const std::string args = readFileBytes("viewer-args").value_or("");
    // rfind(..., 0) == 0 checks that the file begins with this exact line, so nHwnd with the
    // frame's id is the only argument.
    EXPECT_EQ(args.rfind("nHwnd=" + std::to_string(frame.winId()) + "\n", 0), 0U) << args;
    // The pwd line shows that the viewer runs in the test's working directory, where the exchange
    // file lies.
    EXPECT_NE(args.find(std::filesystem::current_path().string()), std::string::npos);

    // The viewer still runs: SVact, and no dialog, no new file.
    std::filesystem::remove(kExchangeFileName);
    // No dialog answer is scheduled, because the running viewer makes the command refuse before
    // the dialog opens.
    EXPECT_TRUE(frame.runCommand(kPairChartCommand));
    ASSERT_EQ(platform_.messages.size(), 1U);
    EXPECT_EQ(platform_.messages[0].text, uiText("SVact"));
    EXPECT_FALSE(std::filesystem::exists(kExchangeFileName));
}

TEST_F(PairChartCommandTest, AViewerThatCannotStart)
{
    MainWindow frame;
    frame.show();
    frame.openChartWindow(currentChart(), "a.ao", "Анна");
    // No file exists at this path, so waitForStarted fails.
    setPairViewerProgram((std::filesystem::current_path() / "no-such-viewer").string());
    acceptChoice(0);
    EXPECT_TRUE(frame.runCommand(kPairChartCommand));
    ASSERT_EQ(platform_.messages.size(), 1U);
    EXPECT_EQ(platform_.messages[0].caption, "Предупреждение");
    EXPECT_EQ(platform_.messages[0].text, "Error Create pairwin");
    EXPECT_TRUE(std::filesystem::exists(kExchangeFileName));  // the file stays written
    // The failed process was deleted and forgotten, so no viewer counts as running.
    EXPECT_FALSE(pairViewerRunning());
}

}  // namespace
}  // namespace kelm
