/*
 * Runs the chart-text, browser, horary and elective dialogs through the main window and checks the
 * reports and chart windows they produce, as recorded by the test platform. Modal dialogs are
 * driven by DialogSteps scripts, each checked afterwards with done(); reports are read back
 * through lastReportText. Each test starts with its own copy of the asp-p data.
 */
#include "app/dialogs/reports/chart_text_dialogs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "app/dialogs/reports/report_dialogs_fixture.h"
#include "app/frame/main_window.h"
#include "app/wheel/chart_window.h"
#include "astro/present_moment.h"

namespace kelm {
namespace {

class ChartTextDialogsTest : public testing::ReportDialogsTest {
protected:
    ChartTextDialogsTest()
    {
        // Copies the distributed asp-p data into this test's scratch directory before each test.
        std::filesystem::copy(std::filesystem::path(KELM_DIST_DIR) / "asp-p", scratch_.path() / "asp-p");
    }

    // Finds a dialog's button by exact caption, or null; the tests click it directly, so a renamed
    // caption ends the test instead of giving a clean failure.
    static QPushButton* button(QWidget& dialog, const QString& caption)
    {
        for (QPushButton* candidate : dialog.findChildren<QPushButton*>()) {
            if (candidate->text() == caption) {
                return candidate;
            }
        }
        return nullptr;
    }
};

TEST_F(ChartTextDialogsTest, ChartTextsOfTheActiveWindowAndOfAChosenOne)
{
    MainWindow frame;
    frame.show();
    frame.openChartWindow(named("Анна"), "0.ao", "Анна");
    // Борис is opened last and so is the active window, which is why the active-window command
    // reports on Борис.
    ChartWindow* boris = frame.openChartWindow(named("Борис", 3650.0), "0.ao", "Борис");

    EXPECT_TRUE(frame.runCommand(kChartTextsActiveCommand));
    ASSERT_EQ(platform_.shownReports.size(), 1U);
    EXPECT_EQ(platform_.shownReports[0].title, "Тексты по карте");
    EXPECT_NE(lastReportText().find(" Борис "), std::string::npos);
    EXPECT_NE(lastReportText().find(" Aspect "), std::string::npos);

    // 423 asks which chart when there are several.
    testing::DialogSteps steps({[](QWidget& widget) {
        EXPECT_EQ(widget.windowTitle(), QStringLiteral("Выбор карты"));
        auto* list = widget.findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        // Row 1 is Борис, the active one; choosing row 0 makes the next report be about Анна.
        EXPECT_EQ(list->currentRow(), 1);  // the active window
        list->setCurrentRow(0);
        qobject_cast<QDialog*>(&widget)->accept();
    }});
    EXPECT_TRUE(frame.runCommand(kChartTextsChosenCommand));
    EXPECT_TRUE(steps.done());
    EXPECT_NE(lastReportText().find(" Анна "), std::string::npos);

    // The chart window's own command.
    EXPECT_TRUE(boris->handleCommand(kChartTextsCommand));
    EXPECT_NE(lastReportText().find(" Борис "), std::string::npos);
}

TEST_F(ChartTextDialogsTest, TheBrowsersShowTheTextOfTheChosenItems)
{
    PlanetBrowserDialog planets;
    // Rows 7 and 3 give the title checked below, "Хирон, Рак".
    planets.planets()->setCurrentRow(7);  // Chiron
    planets.signs()->setCurrentRow(3);    // Cancer
    button(planets, QStringLiteral("Планета в знаке"))->click();
    ASSERT_EQ(platform_.shownReports.size(), 1U);
    EXPECT_EQ(platform_.shownReports[0].title, "Планета в знаке: Хирон, Рак");
    const std::string text = lastReportText();
    EXPECT_FALSE(text.starts_with(" Kelmar"));  // no header
    EXPECT_GT(text.size(), 100U);
    button(planets, QStringLiteral("О знаке"))->click();
    EXPECT_EQ(platform_.shownReports.size(), 2U);

    AspectBrowserDialog aspects;
    aspects.aspects()->setCurrentRow(5);  // 90 Квадрат
    aspects.planets()->setCurrentRow(7);  // Chiron
    button(aspects, QStringLiteral("Аспект планеты"))->click();
    EXPECT_EQ(platform_.shownReports.size(), 3U);
}

TEST_F(ChartTextDialogsTest, TheHoraryJudgmentAsksTheQuestionFirst)
{
    MainWindow frame;
    frame.show();
    frame.openChartWindow(named("Вопрос"), "0.ao", "Вопрос");
    testing::DialogSteps steps({[](QWidget& widget) {
        auto* dialog = qobject_cast<HoraryQuestionDialog*>(&widget);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Хорарная Астрология"));
        // Subject index 4 with object index 1 must give object house 6, which the report then
        // names as "(дом 6)".
        dialog->subjects()->setCurrentIndex(4);  // the fifth house
        dialog->objects()->setCurrentIndex(1);   // the second from it
        ASSERT_TRUE(dialog->question().has_value());
        EXPECT_EQ(objectHouse(*dialog->question()), 6);
        dialog->accept();
    }});
    EXPECT_TRUE(frame.runCommand(kHoraryActiveCommand));
    EXPECT_TRUE(steps.done());
    ASSERT_EQ(platform_.shownReports.size(), 1U);
    EXPECT_EQ(platform_.shownReports[0].title, "Хорарная астрология");
    EXPECT_NE(lastReportText().find("(дом 6)"), std::string::npos);

    // Cancelled: no report.
    testing::DialogSteps cancel({[](QWidget& widget) { qobject_cast<QDialog*>(&widget)->reject(); }});
    // A cancelled question still counts as a handled command, but adds no report.
    EXPECT_TRUE(frame.runCommand(kHoraryActiveCommand));
    EXPECT_EQ(platform_.shownReports.size(), 1U);
}

TEST_F(ChartTextDialogsTest, TheHoraryChartAndTheElectiveMomentsOpenChartWindows)
{
    MainWindow frame;
    frame.show();
    EXPECT_TRUE(frame.runCommand(kHoraryChartCommand));
    ASSERT_EQ(frame.chartWindows().size(), 1U);
    // The horary chart is the present moment, allowed to differ by up to one hour.
    EXPECT_NEAR(frame.chartWindows()[0]->chart().utJd, presentUtJd(), 1.0 / 24.0);

    ElectiveDialog dialog(frame);
    dialog.fromField()->setText(QStringLiteral("01.01.2024"));
    dialog.toField()->setText(QStringLiteral("31.12.2024"));
    dialog.firstBody()->setCurrentIndex(3);   // Venus
    dialog.secondBody()->setCurrentIndex(4);  // Mars
    ASSERT_TRUE(dialog.search());
    ASSERT_FALSE(dialog.found().empty());
    EXPECT_EQ(dialog.found()[0].aspectDeg, 0.0);  // the conjunction of 22.02.2024
    EXPECT_EQ(dialog.moments()->count(), static_cast<int>(dialog.found().size()));
    dialog.openMoment(0);
    ASSERT_EQ(frame.chartWindows().size(), 2U);
    EXPECT_NEAR(frame.chartWindows()[1]->chart().utJd, dialog.found()[0].exactUtJd, 1e-6);

    // 31.02.2024 is refused: search() fails and the warning quotes the date as typed.
    dialog.toField()->setText(QStringLiteral("31.02.2024"));
    EXPECT_FALSE(dialog.search());
    ASSERT_FALSE(messageTexts(MessageKind::Warning).empty());
    EXPECT_NE(messageTexts(MessageKind::Warning).back().find("31.02.2024"), std::string::npos);
}

}  // namespace
}  // namespace kelm
