/*
 * Tests for the graphical ephemeris window and its parameter dialog. They check stepping by the
 * range with the stored setting following each step, saving as PNG or SVG, the body mask and range
 * the dialog reads back, and the main frame opening the window and routing a window command to it.
 */
#include "app/dialogs/forecast/graphic_ephemeris_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/frame/main_window.h"
#include "app/test_support/shell_fixture.h"
#include "astro/calendar.h"
#include "astro/ephemeris.h"
#include "chart/chart_settings.h"
#include "chart/chart_state.h"
#include "config/settings.h"

namespace kelm {
namespace {

class GraphicEphemerisWindowTest : public testing::ShellTest {
protected:
    GraphicEphemerisWindowTest()
    {
        copyRuntimeSet();
        loadSettings();
        initEphemeris();
        platform_.messages.clear();
    }
};

TEST_F(GraphicEphemerisWindowTest, StepsByTheRangeAndKeepsTheParameters)
{
    // The seventh field is the body mask: 7 here selects three bodies, and 1 in the later tests
    // selects one.
    GraphicEphemerisParameters parameters = parseGraphicEphemeris("30 2 01.01.2024 01.03.2024 2005 3 7 32767");
    GraphicEphemerisWindow window(parameters, currentChart());
    ASSERT_EQ(window.curves().curves.size(), 3u);  // Sun, Moon, Mercury
    EXPECT_EQ(window.windowTitle(), QStringLiteral("01.01.2024-01.03.2024"));
    EXPECT_TRUE(window.runCommand(kEphemerisForwardCommand));
    // 2024 is a leap year, so 31 days of January and 29 of February make 60, and 01.03 plus 60
    // days is 30.04.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("01.03.2024-30.04.2024"));  // 60 days on
    EXPECT_EQ(programSettings().graphicEphemeris, "30 2 01.03.2024 30.04.2024 2005 3 7 32767");
    EXPECT_TRUE(window.runCommand(kEphemerisBackCommand));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("01.01.2024-01.03.2024"));
    // 3106 lies outside 3101..3105, so the window does not take it.
    EXPECT_FALSE(window.runCommand(3106));
    for (int id = kEphemerisParametersCommand; id <= kEphemerisSaveCommand; ++id) {
        EXPECT_TRUE(GraphicEphemerisWindow::handlesCommand(id)) << id;
    }
}

TEST_F(GraphicEphemerisWindowTest, SavesThePictureAsPngOrSvg)
{
    GraphicEphemerisWindow window(parseGraphicEphemeris("30 2 01.01.2024 01.03.2024 2005 3 1 32767"), currentChart());
    const QString png = QString::fromStdString((scratch_.path() / "ephemeris.png").string());
    const QString svg = QString::fromStdString((scratch_.path() / "ephemeris.svg").string());
    ASSERT_TRUE(window.savePicture(png));
    ASSERT_TRUE(window.savePicture(svg));
    const QImage image(png);
    EXPECT_EQ(image.width(), 1200);
    EXPECT_EQ(image.height(), 800);
    const std::string text = scratch_.readFile("ephemeris.svg");
    EXPECT_EQ(text.rfind("<?xml", 0), 0u);
    EXPECT_NE(text.find("class=\"curve\""), std::string::npos);
    // A path in a missing directory cannot be written, so savePicture must report false.
    EXPECT_FALSE(window.savePicture(QStringLiteral("/nonexistent/dir/e.png")));
}

TEST_F(GraphicEphemerisWindowTest, TheDialogTakesRangeAndBodies)
{
    GraphicEphemerisParameters parameters = parseGraphicEphemeris("30 2 01.01.2024 01.03.2024 2005 3 1 32767");
    GraphicEphemerisDialog dialog(parameters);
    // One box for each body, 16 in all.
    ASSERT_EQ(dialog.bodies().size(), 16u);
    EXPECT_TRUE(dialog.bodies()[0]->isChecked());
    EXPECT_FALSE(dialog.bodies()[1]->isChecked());
    dialog.bodies()[1]->setChecked(true);
    dialog.range()->setText(QStringLiteral("01.06.2024-01.07.2024"));
    const auto typed = dialog.parameters();
    ASSERT_TRUE(typed.has_value());
    // Boxes 0 and 1 set bits 0 and 1, giving 3.
    EXPECT_EQ(typed->bodyMask, 3u);
    EXPECT_DOUBLE_EQ(typed->startLocal, julianDayFromCalendar({1, 6, 2024, 0, 0, 0}));
    dialog.range()->setText(QStringLiteral("01.07.2024-01.06.2024"));
    // A reversed range gives no parameters.
    EXPECT_FALSE(dialog.parameters().has_value());
}

TEST_F(GraphicEphemerisWindowTest, TheMenuCommandOpensTheWindow)
{
    programSettings().graphicEphemeris = "30 2 01.01.2024 01.02.2024 2005 3 1 32767";
    MainWindow frame;
    // The command opens the window as the last MDI subwindow.
    ASSERT_TRUE(frame.runCommand(kGraphicEphemerisCommand));
    auto* area = frame.findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    ASSERT_FALSE(area->subWindowList().isEmpty());
    auto* window = qobject_cast<GraphicEphemerisWindow*>(area->subWindowList().back()->widget());
    ASSERT_NE(window, nullptr);
    area->setActiveSubWindow(area->subWindowList().back());
    // The frame passes the window command to the active subwindow.
    EXPECT_TRUE(frame.runCommand(kEphemerisForwardCommand));
    // 01.01-01.02 is 31 days long; a step forward gives 01.02 to 03.03 across 29 February.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("01.02.2024-03.03.2024"));
}

}  // namespace
}  // namespace kelm
