/*
 * Tests of the interpretation dialog driven through the main window's commands: each test opens
 * chart windows, runs a command, answers the modal dialog in a callback before the command
 * returns, and then checks the reports the test platform recorded and the stored choices. The
 * section mask kept by an accepted dialog is offered at the next opening, even for another report
 * kind, while a cancelled dialog leaves it unchanged. The composition command only stores its
 * choices, and with no chart window a report command warns instead of opening the dialog.
 */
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
#include "app/dialogs/reports/report_dialogs_fixture.h"
#include "astro/ephemeris.h"
#include "chart/chart_settings.h"
#include "chart/chart_state.h"
#include "config/options.h"
#include "config/settings.h"
#include "texts/interpretation.h"

namespace kelm {
namespace {

class InterpretationDialogTest : public testing::ReportDialogsTest {
protected:
    // Runs the command; the dialog it opens is handed to `use`, which
    // accepts or rejects it.
    static void runWithDialog(MainWindow& frame, int commandId, std::function<void(InterpretationDialog&)> use)
    {
        // The callback runs while the command is still inside the dialog's modal loop, so accept
        // or reject there decides what the command does next.
        testing::runWithModalDialog<InterpretationDialog>(frame, commandId, std::move(use));
    }
};

TEST_F(InterpretationDialogTest, TheNatalCommandOffersEverySectionFirstAndRunsTheReport)
{
    MainWindow frame;
    frame.show();
    frame.openChartWindow(named("Анна"), "0.ao", "Анна");
    frame.openChartWindow(named("Борис"), "0.ao", "Борис");

    runWithDialog(frame, kNatalInterpretationCommand, [](InterpretationDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Интерпретация"));
        EXPECT_EQ(dialog.kinds()->checkedId(), kNatalInterpretation);
        for (int kind = 0; kind < kInterpretationKindCount; ++kind) {
            EXPECT_TRUE(dialog.kinds()->button(kind)->isEnabled()) << kind;
        }
        ASSERT_NE(dialog.charts(), nullptr);
        EXPECT_EQ(dialog.charts()->count(), 2);
        EXPECT_EQ(dialog.charts()->currentIndex(), 1);  // the active window, the last opened
        for (int bit = 0; bit < kReportSectionCount; ++bit) {
            // On the first opening bits 0 to 10 are checked and no others; the final check of this
            // test shows they make up the natal sections.
            EXPECT_EQ(dialog.section(bit)->isChecked(), bit < 11) << bit;
        }
        // Choosing the first chart, Анна, makes the report name her rather than Борис, whose
        // window is active.
        dialog.charts()->setCurrentIndex(0);
        dialog.section(0)->setChecked(false);  // no introduction
        dialog.accept();
    });
    ASSERT_EQ(platform_.shownReports.size(), 1U);
    EXPECT_EQ(platform_.shownReports[0].title, "Интерпретация натальной карты");
    const std::string text = lastReportText();
    // Spaces on both sides keep the match to the name as a whole word.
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
        // Bit 0 is checked again and then cancelled, so the stored mask must still lack it.
        dialog.section(0)->setChecked(true);
        dialog.reject();
    });
    EXPECT_EQ(platform_.shownReports.size(), 2U);
    // The mask is still the one from the natal run, bit 0 cleared, which shows reject stored
    // nothing.
    EXPECT_EQ(chosenSectionMask(), kNatalSections & ~1U);
}

TEST_F(InterpretationDialogTest, TheCompositionCommandStoresTheChoicesOnly)
{
    MainWindow frame;
    frame.show();
    runWithDialog(frame, kInterpretationCompositionCommand, [](InterpretationDialog& dialog) {
        EXPECT_EQ(dialog.charts(), nullptr);
        // Without chart captions the kind buttons exist but are hidden.
        EXPECT_FALSE(dialog.kinds()->button(0)->isVisibleTo(&dialog));
        dialog.section(4)->setChecked(false);
        dialog.justify()->setChecked(true);
        dialog.careerThreshold()->setValue(7);
        dialog.accept();
    });
    EXPECT_TRUE(platform_.shownReports.empty());
    // No earlier choice exists in this test, so the box starts from the natal sections and only
    // bit 4 is removed from them.
    EXPECT_EQ(chosenSectionMask(), kNatalSections & ~(1U << 4));
    EXPECT_TRUE(justifyTexts());
    // The threshold is written to an option byte rather than kept in memory like the sections.
    EXPECT_EQ(optionByte(kOptCareerThreshold), 7);
}

TEST_F(InterpretationDialogTest, WithoutChartWindowsTheReportCommandsSaySo)
{
    MainWindow frame;
    frame.show();
    ASSERT_TRUE(frame.chartWindows().empty());
    // The command counts as handled even though it only shows a warning.
    EXPECT_TRUE(frame.runCommand(kNatalInterpretationCommand));
    ASSERT_EQ(messageTexts(MessageKind::Warning).size(), 1U);
    EXPECT_EQ(messageTexts(MessageKind::Warning)[0], "Нет открытых карт");
}

}  // namespace
}  // namespace kelm
