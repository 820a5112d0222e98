/*
 * Tests of the commands that open several modal dialogs in a row: DialogSteps answers each one in
 * the order the command opens it, and done() confirms every step ran. They cover the partnership
 * command through the pair choice, a pair window whose inner chart is read as yours, a
 * single-chart window that refuses the partnership command, and the relocation report through the
 * place dialog. A last test shows the place dialog refusing an out-of-range latitude and staying
 * open.
 */
#include "app/dialogs/reports/synastry_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <deque>
#include <functional>

#include "app/dialogs/chart/place_dialog.h"
#include "app/dialogs/common/chart_pair_dialog.h"
#include "app/dialogs/reports/interpretation_dialog.h"
#include "app/dialogs/reports/report_dialogs_fixture.h"
#include "app/frame/main_window.h"
#include "app/wheel/chart_window.h"
#include "texts/interpretation.h"

namespace kelm {
namespace {

using SynastryDialogTest = testing::ReportDialogsTest;

TEST_F(SynastryDialogTest, ThePartnershipCommandAsksForTwoChartsThenTheParts)
{
    MainWindow frame;
    frame.show();
    frame.openChartWindow(named("Анна", 0.0), "0.ao", "Анна");
    // Борис's chart is moved 3650 days later, so the two charts differ.
    frame.openChartWindow(named("Борис", 3650.0), "0.ao", "Борис");

    testing::DialogSteps steps({
        [](QWidget& widget) {
            auto* pair = qobject_cast<ChartPairDialog*>(&widget);
            ASSERT_NE(pair, nullptr);
            pair->innerList()->setCurrentRow(0);  // yours: Анна
            pair->outerList()->setCurrentRow(1);  // the partner: Борис
            pair->accept();
        },
        [](QWidget& widget) {
            auto* dialog = qobject_cast<SynastryDialog*>(&widget);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Партнерство, совместимость"));
            EXPECT_EQ(dialog->sectionMask(), kAllSynastrySections);  // everything the first time
            // Bit 2 is the partner's expectations in the caption order.
            dialog->section(2)->setChecked(false);
            dialog->accept();
        },
    });
    EXPECT_TRUE(frame.runCommand(kPartnershipCommand));
    EXPECT_TRUE(steps.done());
    ASSERT_EQ(platform_.shownReports.size(), 1U);
    EXPECT_EQ(platform_.shownReports[0].title, "Партнерство, совместимость");
    const std::string text = lastReportText();
    EXPECT_NE(text.find(" Ваши данные:     Анна "), std::string::npos);
    EXPECT_NE(text.find(" Данные партнера: Борис "), std::string::npos);
    EXPECT_NE(text.find(" Ваша выделенная планета - "), std::string::npos);
    // The stored mask lacks only that one bit, so the accepted choice was remembered.
    EXPECT_EQ(chosenSynastryMask(), kAllSynastrySections & ~kSynastryPartnerExpectations);
}

TEST_F(SynastryDialogTest, APairWindowReadsItsInnerChartAsYours)
{
    MainWindow frame;
    frame.show();
    // Анна is passed second and is expected as yours, the inner chart.
    auto* pair = new ChartWindow(named("Борис", 3650.0), named("Анна", 0.0), "0.ao");
    frame.addChartWindow(pair);
    testing::DialogSteps steps({[](QWidget& widget) {
        auto* dialog = qobject_cast<SynastryDialog*>(&widget);
        ASSERT_NE(dialog, nullptr);
        dialog->accept();
    }});
    // A pair window needs no pair choice, so the only step is the partnership dialog.
    EXPECT_TRUE(pair->handleCommand(kPartnershipReportCommand));
    EXPECT_TRUE(steps.done());
    EXPECT_NE(lastReportText().find(" Ваши данные:     Анна "), std::string::npos);

    // A window of one chart has no partnership report.
    ChartWindow* single = frame.openChartWindow(named("Анна", 0.0), "0.ao", "Анна");
    // The single-chart window does not handle the command and returns false.
    EXPECT_FALSE(single->handleCommand(kPartnershipReportCommand));
}

TEST_F(SynastryDialogTest, TheRelocationCommandAsksForThePlaceThenReports)
{
    MainWindow frame;
    frame.show();
    frame.openChartWindow(named("Анна", 0.0), "0.ao", "Анна");
    // Relocation opens the interpretation dialog on its kind first, then the place dialog.
    testing::DialogSteps steps({
        [](QWidget& widget) {
            auto* dialog = qobject_cast<InterpretationDialog*>(&widget);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->kinds()->checkedId(), kRelocationInterpretation);
            dialog->accept();
        },
        [](QWidget& widget) {
            auto* place = qobject_cast<PlaceDialog*>(&widget);
            ASSERT_NE(place, nullptr);
            place->placeField()->setText(QStringLiteral("Омск"));
            place->latitudeField()->setText(QStringLiteral("54.59"));
            place->longitudeField()->setText(QStringLiteral("73.22"));
            place->correctionField()->setText(QStringLiteral("-6"));
            place->accept();
        },
    });
    EXPECT_TRUE(frame.runCommand(kRelocationInterpretationCommand));
    EXPECT_TRUE(steps.done());
    ASSERT_EQ(platform_.shownReports.size(), 1U);
    // The report header repeats the place and its coordinates as typed.
    EXPECT_NE(lastReportText().find(" Карта переезда в Омск (LAT=54.59, LONG=73.22):"), std::string::npos);
}

TEST_F(SynastryDialogTest, APlaceWithABadFieldIsRefusedAndTheDialogStays)
{
    const ChartRecord chart = named("Анна", 0.0);
    PlaceDialog dialog(chart);
    // A latitude of 95 lies outside the range the place dialog accepts.
    dialog.latitudeField()->setText(QStringLiteral("95"));
    dialog.accept();
    // Lets posted events run before the results are checked.
    QApplication::processEvents();
    EXPECT_FALSE(dialog.chosenPlace().has_value());
    // A result of 0 is QDialog::Rejected, so the refused OK did not close the dialog as accepted.
    EXPECT_EQ(dialog.result(), 0);
    ASSERT_FALSE(messageTexts(MessageKind::Warning).empty());
    // The warning names the field that was refused.
    EXPECT_NE(messageTexts(MessageKind::Warning)[0].find("Широта"), std::string::npos);
}

}  // namespace
}  // namespace kelm
