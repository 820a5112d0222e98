#include "app/dialogs/reports/interpretation_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QSpinBox>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "app/frame/main_window.h"
#include "app/test_support/shell_fixture.h"
#include "astro/ephemeris.h"
#include "chart/chart_settings.h"
#include "chart/chart_state.h"
#include "config/options.h"
#include "config/settings.h"
#include "texts/interpretation.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;

class InterpretationDialogTest : public testing::ShellTest {
protected:
    InterpretationDialogTest()
    {
        copyRuntimeSet();
        for (const auto& entry : fs::directory_iterator(KELM_DIST_DIR)) {
            if (entry.path().extension() == ".csr" || entry.path().extension() == ".ao") {
                fs::copy_file(entry.path(), scratch_.path() / entry.path().filename());
            }
        }
        loadSettings();
        initEphemeris();
        platform_.messages.clear();
    }

    static void runWithDialog(MainWindow& frame, int commandId, std::function<void(InterpretationDialog&)> use)
    {
        testing::runWithModalDialog<InterpretationDialog>(frame, commandId, std::move(use));
    }

    std::string lastReportText() const
    {
        if (platform_.shownReports.empty()) {
            return {};
        }
        return scratch_.readFile(platform_.shownReports.back().fileName);
    }
};

TEST_F(InterpretationDialogTest, TheNatalCommandOffersEverySectionFirstAndRunsTheReport)
{
    MainWindow frame;
    frame.show();
    ChartRecord anna = currentChart();
    anna.name = "Анна";
    ChartRecord boris = currentChart();
    boris.name = "Борис";
    frame.openChartWindow(anna, "0.ao", "Анна");
    frame.openChartWindow(boris, "0.ao", "Борис");

    runWithDialog(frame, kNatalInterpretationCommand, [](InterpretationDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Интерпретация"));
        EXPECT_EQ(dialog.kinds()->checkedId(), kNatalInterpretation);
        // The relocation and horary kinds need their own dialogs.
        EXPECT_FALSE(dialog.kinds()->button(kRelocationInterpretation)->isEnabled());
        EXPECT_FALSE(dialog.kinds()->button(kHoraryInterpretation)->isEnabled());
        EXPECT_TRUE(dialog.kinds()->button(kChildHoroscope)->isEnabled());
        ASSERT_NE(dialog.charts(), nullptr);
        EXPECT_EQ(dialog.charts()->count(), 2);
        EXPECT_EQ(dialog.charts()->currentIndex(), 1);  // the active window, the last opened
        for (int bit = 0; bit < kReportSectionCount; ++bit) {
            EXPECT_EQ(dialog.section(bit)->isChecked(), bit < 11) << bit;
        }
        dialog.charts()->setCurrentIndex(0);
        dialog.section(0)->setChecked(false);  // no introduction
        dialog.accept();
    });
    ASSERT_EQ(platform_.shownReports.size(), 1U);
    EXPECT_EQ(platform_.shownReports[0].title, "Интерпретация натальной карты");
    const std::string text = lastReportText();
    EXPECT_NE(text.find(" Анна "), std::string::npos);
    EXPECT_NE(text.find("НАТАЛЬНАЯ КАРТА"), std::string::npos);
    EXPECT_NE(text.find(" Солнце в"), std::string::npos);
    EXPECT_EQ(text.find("Перед Вами толкование"), std::string::npos);  // the introduction left out

    // The next time the dialog shows the sections chosen, for the child too.
    runWithDialog(frame, kChildHoroscopeCommand, [](InterpretationDialog& dialog) {
        EXPECT_EQ(dialog.kinds()->checkedId(), kChildHoroscope);
        EXPECT_FALSE(dialog.section(0)->isChecked());
        EXPECT_TRUE(dialog.section(1)->isChecked());
        dialog.accept();
    });
    ASSERT_EQ(platform_.shownReports.size(), 2U);
    EXPECT_EQ(platform_.shownReports[1].title, "Гороскоп ребенка");
    EXPECT_NE(lastReportText().find("Дорогие родители"), std::string::npos);

    // Cancel runs nothing and keeps the earlier choice.
    runWithDialog(frame, kNatalInterpretationCommand, [](InterpretationDialog& dialog) {
        dialog.section(0)->setChecked(true);
        dialog.reject();
    });
    EXPECT_EQ(platform_.shownReports.size(), 2U);
    EXPECT_EQ(chosenSectionMask(), kNatalSections & ~1U);
}

TEST_F(InterpretationDialogTest, TheCompositionCommandStoresTheChoicesOnly)
{
    MainWindow frame;
    frame.show();
    runWithDialog(frame, kInterpretationCompositionCommand, [](InterpretationDialog& dialog) {
        EXPECT_EQ(dialog.charts(), nullptr);
        EXPECT_FALSE(dialog.kinds()->button(0)->isVisibleTo(&dialog));
        dialog.section(4)->setChecked(false);
        dialog.justify()->setChecked(true);
        dialog.careerThreshold()->setValue(7);
        dialog.accept();
    });
    EXPECT_TRUE(platform_.shownReports.empty());
    EXPECT_EQ(chosenSectionMask(), kNatalSections & ~(1U << 4));
    EXPECT_TRUE(justifyTexts());
    EXPECT_EQ(optionByte(kOptCareerThreshold), 7);
}

TEST_F(InterpretationDialogTest, WithoutChartWindowsTheReportCommandsSaySo)
{
    MainWindow frame;
    frame.show();
    ASSERT_TRUE(frame.chartWindows().empty());
    EXPECT_TRUE(frame.runCommand(kNatalInterpretationCommand));
    ASSERT_EQ(messageTexts(MessageKind::Warning).size(), 1U);
    EXPECT_EQ(messageTexts(MessageKind::Warning)[0], "Нет открытых карт");
}

}  // namespace
}  // namespace kelm
