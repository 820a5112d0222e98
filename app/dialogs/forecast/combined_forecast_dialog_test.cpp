/*
 * Tests the combined forecast dialog through command 905 on a MainWindow. runWithModalDialog hands
 * the open dialog to a lambda. The fixture gives each test the runtime set, a few shipped files,
 * loaded settings and an initialized ephemeris. The first test checks the saved choices and
 * "Выбрать все". The second checks that a run gives a dated report and keeps the choices, and the
 * third that an invalid date shows no report.
 */
#include "app/dialogs/forecast/combined_forecast_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/frame/main_window.h"
#include "app/test_support/shell_fixture.h"
#include "astro/ephemeris.h"
#include "chart/chart.h"
#include "chart/chart_settings.h"
#include "chart/chart_state.h"
#include "config/options.h"
#include "config/settings.h"
#include "forecast/forecast_report.h"

namespace kelm {
namespace {

class CombinedForecastDialogTest : public testing::ShellTest {
protected:
    CombinedForecastDialogTest()
    {
        copyRuntimeSet();
        copyShippedFiles({"0.ao", "apnat1.ao", "apnat2.ao", "apnat3.ao", "apnat4.ao"});
        loadSettings();
        initEphemeris();
        // Messages from the setup are cleared so that a test sees only its own.
        platform_.messages.clear();
    }
};

TEST_F(CombinedForecastDialogTest, OpensWithTheSavedChoicesAndSelectsAllPoints)
{
    programSettings().forecastBegin = "01.01.2024";
    programSettings().forecastEnd = "01.03.2024";
    // Word 1 holds the method bits. Transits and eclipses map to boxes 0 and 6, which the lambda
    // expects checked.
    programSettings().forecastSelection[1] = static_cast<std::int32_t>(kMethodTransits | kMethodEclipses);
    programOptions().optionBytes[kOptForecastOptions] = kForecastHouseMarksBit;
    // In days: -0.125 × 24 = -3 hours, shown as "-3.000".
    currentChart().gmtCorrection = -0.125;  // three hours east
    MainWindow frame;
    testing::runWithModalDialog<CombinedForecastDialog>(frame, kForecastReportCommand, [](CombinedForecastDialog& d) {
        EXPECT_EQ(d.key(), "Gnoz");
        ASSERT_EQ(d.methods().size(), 7u);
        EXPECT_TRUE(d.methods()[0]->isChecked());
        EXPECT_FALSE(d.methods()[1]->isChecked());
        EXPECT_TRUE(d.methods()[6]->isChecked());
        EXPECT_EQ(d.pointGroups()[0].size(), 31u);
        EXPECT_EQ(d.pointGroups()[1].size(), 16u);
        EXPECT_EQ(d.pointGroups()[2].size(), 29u);
        EXPECT_EQ(d.pointGroups()[3].size(), 29u);
        EXPECT_EQ(d.kinds()[0]->currentData().toInt(), 3);
        EXPECT_EQ(d.kinds()[1]->currentData().toInt(), 6);
        EXPECT_EQ(d.kinds()[2]->currentData().toInt(), 11);
        EXPECT_FALSE(d.texts()->isChecked());
        EXPECT_TRUE(d.houseMarks()->isChecked());
        EXPECT_EQ(d.begin()->text(), QStringLiteral("01.01.2024"));
        EXPECT_EQ(d.offset()->text(), QStringLiteral("-3.000"));
        for (QCheckBox* box : d.pointGroups()[0]) {
            box->setChecked(false);
        }
        // The group's only push button is "Выбрать все". After every box is cleared, one click
        // sets all 31 bits, giving 0x7FFFFFFF.
        d.pointGroups()[0].front()->parentWidget()->findChild<QPushButton*>()->click();
        EXPECT_EQ(d.values().request.natalMask, 0x7FFFFFFFU);
        d.reject();
    });
}

TEST_F(CombinedForecastDialogTest, RunsIntoADatedReportAndKeepsTheChoices)
{
    computeChart(currentChart(), nullptr, 1);
    MainWindow frame;
    testing::runWithModalDialog<CombinedForecastDialog>(frame, kForecastReportCommand, [](CombinedForecastDialog& d) {
        for (std::size_t k = 0; k < d.methods().size(); ++k) {
            d.methods()[k]->setChecked(k == 0);  // transits
        }
        for (std::size_t k = 0; k < d.pointGroups()[1].size(); ++k) {
            // Box 1 is bit 1, so the transit mask is 2; storeCombinedForecastValues puts that in
            // word 2, which is checked below.
            d.pointGroups()[1][k]->setChecked(k == 1);  // the Moon
        }
        d.texts()->setChecked(true);
        d.begin()->setText(QStringLiteral("01.01.2024"));
        d.end()->setText(QStringLiteral("15.01.2024"));
        d.accept();
    });
    ASSERT_EQ(platform_.shownReports.size(), 1u);
    // The report must use the dated line kind, whose lines open the chart of their moment.
    EXPECT_EQ(platform_.shownReports.back().lineKind, kDatedListingLineKind);
    const std::string text = scratch_.readFile(platform_.shownReports.back().fileName);
    EXPECT_NE(text.find(" Транз.Луна"), std::string::npos) << text;
    EXPECT_EQ(programSettings().forecastSelection[1], static_cast<std::int32_t>(kMethodTransits));
    EXPECT_EQ(programSettings().forecastSelection[2], 2);
    EXPECT_EQ(programSettings().forecastEnd, "15.01.2024");
    EXPECT_EQ(optionByte(kOptForecastOptions) & kForecastTextsBit, kForecastTextsBit);
}

TEST_F(CombinedForecastDialogTest, AnInvalidDateComputesNothing)
{
    MainWindow frame;
    testing::runWithModalDialog<CombinedForecastDialog>(frame, kForecastReportCommand, [](CombinedForecastDialog& d) {
        d.methods()[0]->setChecked(true);
        // "01.01" has no year and fails parsing. runCombinedForecastDialog then returns before any
        // search or report.
        d.begin()->setText(QStringLiteral("01.01"));
        d.end()->setText(QStringLiteral("15.01.2024"));
        d.accept();
    });
    EXPECT_TRUE(platform_.shownReports.empty());
}

}  // namespace
}  // namespace kelm
