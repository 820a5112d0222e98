/*
 * Tests for the forecast search dialogs and their reports, run in a shell fixture that records the
 * reports shown and the messages raised. Each command 701..708 must open its own dialog with the
 * saved range and step. An accepted natal-aspect search must give a dated report and store the
 * typed values back into the settings. A Cancel on the progress window must stop a year-long
 * search and still report what it found. A double click on a dated report line must open the chart
 * of that line's moment.
 */
#include "app/dialogs/forecast/forecast_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QTimer>
#include <functional>

#include "app/frame/main_window.h"
#include "app/test_support/shell_fixture.h"
#include "app/textwin/text_window.h"
#include "astro/ephemeris.h"
#include "chart/chart.h"
#include "chart/chart_settings.h"
#include "chart/chart_state.h"
#include "config/settings.h"
#include "forecast/forecast_report.h"

namespace kelm {
namespace {

class ForecastDialogTest : public testing::ShellTest {
protected:
    // Every test starts from a fresh runtime set, settings and ephemeris, and the messages are
    // cleared so that assertions see only the test's own.
    ForecastDialogTest()
    {
        copyRuntimeSet();
        loadSettings();
        initEphemeris();
        platform_.messages.clear();
    }

    static void runWithDialog(MainWindow& frame, int commandId, std::function<void(ForecastDialog&)> use)
    {
        // use acts on the modal ForecastDialog that the command opens; accepting it lets the
        // command search, and rejecting it ends the command with no report, as the first test
        // checks.
        testing::runWithModalDialog<ForecastDialog>(frame, commandId, std::move(use));
    }

    std::string lastReportText() const
    {
        // Empty text when no report was shown, so a test without a report fails on its own
        // expectations instead of reading past the list.
        return platform_.shownReports.empty() ? std::string() : scratch_.readFile(platform_.shownReports.back().fileName);
    }
};

TEST_F(ForecastDialogTest, EachCommandOpensItsDialogWithTheSavedValues)
{
    programSettings().searchInterval = "01.03.2024-01.04.2024";
    programSettings().searchStep = "0.5";
    MainWindow frame;
    // The commands are consecutive from kFirstForecastCommand, one for each search type
    // 0..kForecastTypeCount-1.
    for (int type = 0; type < kForecastTypeCount; ++type) {
        runWithDialog(frame, kFirstForecastCommand + type, [type](ForecastDialog& dialog) {
            EXPECT_EQ(dialog.key(), forecastDialogKey(type));
            EXPECT_EQ(dialog.range()->text(), QStringLiteral("01.03.2024-01.04.2024"));
            EXPECT_EQ(dialog.step()->text(), QStringLiteral("0.5"));
            // Ingresses, loops and returns have no aspect field, so aspects() stays null for them.
            EXPECT_EQ(dialog.aspects() != nullptr, type != kIngresses && type != kLoops && type != kReturns) << type;
            // Only the two loop searches get loop-point boxes, nine of them.
            EXPECT_EQ(dialog.loopPoints().size(), type == kLoops || type == kLoopAspects ? 9u : 0u);
            dialog.reject();
        });
    }
    EXPECT_TRUE(platform_.shownReports.empty());
}

TEST_F(ForecastDialogTest, NatalAspectsRunIntoADatedReportAndKeepTheValues)
{
    MainWindow frame;
    runWithDialog(frame, kFirstForecastCommand + kNatalAspects, [](ForecastDialog& dialog) {
        dialog.range()->setText(QStringLiteral("01.01.2024-01.02.2024"));
        dialog.step()->setText(QStringLiteral("1.0"));
        dialog.aspects()->setText(QStringLiteral("0 90 180"));
        for (std::size_t k = 0; k < dialog.movingPoints().size(); ++k) {
            dialog.movingPoints()[k]->setChecked(k == 1);  // the Moon
        }
        for (std::size_t k = 0; k < dialog.targets().size(); ++k) {
            dialog.targets()[k]->setChecked(k == 0);  // the natal Sun
        }
        dialog.accept();
    });
    ASSERT_EQ(platform_.shownReports.size(), 1u);
    EXPECT_EQ(platform_.shownReports.back().lineKind, kDatedListingLineKind);
    const std::string text = lastReportText();
    // The Moon passes every point of the zodiac about once in 27.3 days: in a
    // month it meets the natal Sun at 0, 90, -90 and 180 degrees.
    int lines = 0;
    // Each match of the Moon's name in the report text counts as one event line.
    for (std::size_t at = text.find("Луна"); at != std::string::npos; at = text.find("Луна", at + 1)) {
        ++lines;
    }
    EXPECT_GE(lines, 4) << text;
    EXPECT_LE(lines, 5) << text;
    EXPECT_EQ(programSettings().searchInterval, "01.01.2024-01.02.2024");
    EXPECT_EQ(programSettings().aspectAngles, "0 90 180");
    // 2 is 1 << 1, the mask of the one moving box that was checked, at index 1.
    EXPECT_EQ(programSettings().forecastSelection[5], 2);
}

TEST_F(ForecastDialogTest, CancelStopsTheSearchAndReportsWhatWasFound)
{
    ForecastRequest request;
    request.type = kNatalAspects;
    // JD 2460310.5 is midnight at the start of 1 January 2024, so the range runs 365 days from
    // there.
    request.rangeStart = 2460310.5;
    request.rangeEnd = 2460310.5 + 365.0;
    request.movingMask = 2;
    request.natalMask = 1;
    // Cancel once a twentieth of the range is searched: some three weeks in
    // which the Moon meets the natal Sun several times.
    QTimer canceller;
    QObject::connect(&canceller, &QTimer::timeout, [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(widget);
            // The timer polls the top-level widgets and cancels the progress window once its value
            // reaches a twentieth of its maximum.
            if (progress != nullptr && progress->value() >= progress->maximum() / 20) {
                progress->cancel();
            }
        }
    });
    canceller.start(20);
    // A year of the Moon at a step of a minute: far longer than the cancel.
    request.step = 1.0 / 1440.0;
    ASSERT_TRUE(runForecastReport(request, currentChart(), nullptr));
    ASSERT_EQ(platform_.shownReports.size(), 1u);
    const std::string text = lastReportText();
    EXPECT_NE(text.find(".01.2024 "), std::string::npos) << text;
    // The title names the whole range; the list ends some weeks into it.
    EXPECT_EQ(text.find(".03.2024 ", text.find(" Метод")), std::string::npos) << text;
}

TEST_F(ForecastDialogTest, ADoubleClickOnADatedLineOpensTheChartOfItsMoment)
{
    ShownReport report;
    report.fileName = "r0001.tmp";
    report.lineKind = kDatedListingLineKind;
    scratch_.writeFile(report.fileName, " Метод - Транзиты\n 02.01.2024 13:38:55 Луна  Солнце  90\n");
    ChartRecord natal = currentChart();
    // -0.125 of a day is three hours; the moment's UT is its local time plus this correction.
    natal.gmtCorrection = -0.125;
    TextWindow window(report, natal);
    std::optional<ChartRecord> opened;
    QObject::connect(&window, &TextWindow::momentActivated, [&](const ChartRecord& chart) { opened = chart; });
    window.activateLine(0);
    EXPECT_FALSE(opened.has_value());
    window.activateLine(1);
    ASSERT_TRUE(opened.has_value());
    // 02.01.2024 13:38:55 local, three hours east of Greenwich.
    EXPECT_NEAR(opened->localJd, 2460312.0 + (1.0 * 3600 + 38 * 60 + 55) / 86400.0, 1e-8);
    EXPECT_NEAR(opened->utJd, opened->localJd - 0.125, 1e-8);
    EXPECT_EQ(opened->chartKind, kTransitChart);
}

}  // namespace
}  // namespace kelm
