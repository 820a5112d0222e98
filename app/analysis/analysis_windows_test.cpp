// The analysis windows of a chart: the balance page and the chain circle,
// their cells and points, their drawing, printing and opening from a chart
// window.

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analysis/analysis_test_charts.h"
#include "app/analysis/balance_window.h"
#include "app/analysis/chain_circle_layout.h"
#include "app/analysis/chain_circle_window.h"
#include "app/test_support/shell_fixture.h"
#include "app/wheel/chart_window.h"
#include "config/ui_texts.h"

namespace kelm {
namespace {

using testing::chartAt;

constexpr double kPointTolerance = 1e-3;  // device units

// Sun 10 (Aries), Moon 40 (Taurus), Mercury 20 (Aries), Venus 70 (Gemini),
// Mars 100 (Cancer), Jupiter 130 (Leo), Saturn 160 (Virgo), Uranus 190
// (Libra), Neptune 220 (Scorpio), Pluto 250 (Sagittarius); equal houses of 30
// degrees from 270, so that each body's house is its sign + 3: Sun and
// Mercury in house 4, Moon 5, Venus 6, Mars 7, Jupiter 8, Saturn 9, Uranus 10,
// Neptune 11, Pluto 12.
ChartRecord spreadChart(bool withHouses)
{
    ChartRecord chart = chartAt({10, 40, 20, 70, 100, 130, 160, 190, 220, 250}, withHouses);
    for (int house = 1; house <= 12; ++house) {
        chart.points.at(static_cast<std::size_t>(kFirstCusp + house - 1)) =
            std::fmod(270.0 + 30.0 * (house - 1), 360.0);
    }
    chart.name = "Spread";
    return chart;
}

// Sun and Moon in Leo, Mercury in Cancer, Venus in Gemini, Mars in Taurus;
// Jupiter .. Pluto in Sagittarius: two chains, the Sun's and Jupiter's, each
// centred on a planet in its own sign.
ChartRecord twoChainChart() { return chartAt({125, 130, 100, 70, 40, 250, 255, 260, 265, 245}); }

// Pixels of the image that differ from white.
int inkedPixels(const QImage& image, const QRect& region)
{
    int count = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                ++count;
            }
        }
    }
    return count;
}

QImage pageImage(const AnalysisPage& page, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    page.paintPage(painter, QRectF(0, 0, width, height), wheel::screenPaintStyle());
    painter.end();
    return image;
}

class AnalysisWindowTest : public testing::ShellTest {
protected:
    AnalysisWindowTest()
    {
        // The program's fonts, as the program installs them at start-up.
        copyShippedFiles({"atm.ttf", "daycour.ttf"});
        installProgramFonts();
        loadUiTexts(std::string(KELM_DIST_DIR) + "/kelmw.t");
        loadUiTexts(std::string(KELM_DIST_DIR) + "/menu.t");
    }

    ~AnalysisWindowTest() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<AnalysisPage*>(widget) != nullptr) {
                delete widget;
            }
        }
    }

    template <class Window>
    static std::vector<Window*> topLevelWindows()
    {
        std::vector<Window*> windows;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<Window*>(widget)) {
                windows.push_back(window);
            }
        }
        return windows;
    }
};

TEST_F(AnalysisWindowTest, BalanceCellsShowTheGlyphsOfTheirBodiesAndTheCounts)
{
    const BalanceWindow window(spreadChart(true));
    // The symbol font's glyphs: Sun ☉, Moon ☽, Mercury ☿, Venus ♀, Mars ♂,
    // Jupiter ♃, Saturn ♄, Uranus ♅, Neptune ♆, Pluto ♇.
    struct Case {
        int grid;
        int row;
        int column;
        const char* text;
    };
    const Case cases[] = {
        // Yang by sign: the odd signs hold Sun, Mercury (Aries), Venus
        // (Gemini), Jupiter (Leo), Uranus (Libra), Pluto (Sagittarius).
        {0, 0, 0, "☉☿♀♃/♅♇ 4/6"},
        {0, 1, 0, "☽♂♄/♆ 3/4"},
        // By house (sign + 3) the odd houses hold Moon 5, Mars 7, Saturn 9, Neptune 11.
        {0, 0, 1, "☽♂♄/♆ 3/4"},
        {0, 1, 1, "☉☿♀♃/♅♇ 4/6"},
        // Elements by sign: fire Aries, Leo, Sagittarius; earth Taurus, Virgo;
        // air Gemini, Libra; water Cancer, Scorpio.
        {1, 0, 0, "☉☿♃/♇ 3/4"},
        {1, 1, 0, "☽♄/ 2/2"},
        {1, 2, 0, "♀/♅ 1/2"},
        {1, 3, 0, "♂/♆ 1/2"},
        // Fire houses 1, 5, 9: Moon and Saturn.
        {1, 0, 1, "☽♄/ 2/2"},
        // Crosses by sign: cardinal Aries, Cancer, Libra; fixed Taurus, Leo,
        // Scorpio; mutable Gemini, Virgo, Sagittarius.
        {2, 0, 0, "☉☿♂/♅ 3/4"},
        {2, 1, 0, "☽♃/♆ 2/3"},
        {2, 2, 0, "♀♄/♇ 2/3"},
        // A shift by three houses keeps the cross.
        {2, 2, 1, "♀♄/♇ 2/3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(window.cellText(c.grid, c.row, c.column).toStdString(), c.text)
            << c.grid << " " << c.row << " " << c.column;
    }
    EXPECT_EQ(window.windowTitle().toStdString(), "Баланс стихий и крестов");
}

TEST_F(AnalysisWindowTest, WithoutHousesTheHouseCellsAreEmpty)
{
    const BalanceWindow window(spreadChart(false));
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(window.cellText(1, row, 1).toStdString(), "/ 0/0") << row;
    }
    EXPECT_EQ(window.cellText(1, 0, 0).toStdString(), "☉☿♃/♇ 3/4");
}

TEST_F(AnalysisWindowTest, TheTableOfAverageScores)
{
    // The chart whose scores are worked out by hand in the balance page's
    // own test: bodies 1..5 score 5 + 6 + 4 + 6 + 4 = 25 by sign (x 0.2 = 5.0)
    // and 3 + 3 + 4 + 2 + 6 = 18 by house (3.6).
    ChartRecord chart = chartAt({5, 95, 185, 35, 125, 65, 155, 245, 275, 215}, true);
    for (int house = 1; house <= 12; ++house) {
        chart.points.at(static_cast<std::size_t>(kFirstCusp + house - 1)) =
            std::fmod(270.0 + 30.0 * (house - 1), 360.0);
    }
    const QStringList lines = BalanceWindow(chart).averageLines();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0].toStdString(), "Средний балл");
    EXPECT_EQ(lines[2].toStdString(), "Личные       5.0     3.6");
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("Общий      ")));
}

TEST_F(AnalysisWindowTest, TheBalancePageIsDrawn)
{
    BalanceWindow window(spreadChart(false));
    window.resize(window.sizeHint());
    const QImage grabbed = window.grab().toImage();
    ASSERT_FALSE(grabbed.isNull());
    EXPECT_GT(inkedPixels(grabbed, grabbed.rect()), 2000);

    // Drawn into 681 x 516, the page of 45.4 x 34.4 units at u = 15: the
    // cells of the zodiac hold glyphs, those of the houses of a chart without
    // houses only "/" and "0/0".
    const QImage image = pageImage(window, 681, 516);
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 255));
    // Margin 15, row names 75 wide, cells 288 wide; the first row of the
    // first grid from y = 15 + 2 x 27 = 69 (below the name and the titles).
    // In a cell the glyph places of 21 begin at 6 from its left, after the
    // padding; places 2 to 4 lie within 40..88 from the left: Mercury, Venus
    // and Jupiter in the yang cell of the zodiac, nothing in that of the
    // houses (its "/" stands in place 1).
    const QRect zodiacGlyphs(90 + 40, 69 + 2, 48, 27 - 4);
    const QRect houseGlyphs(90 + 288 + 40, 69 + 2, 48, 27 - 4);
    EXPECT_GT(inkedPixels(image, zodiacGlyphs), 30);
    EXPECT_EQ(inkedPixels(image, houseGlyphs), 0);
    // The counts at the right of each cell.
    EXPECT_GT(inkedPixels(image, QRect(90 + 288 + 230, 69 + 2, 50, 27 - 4)), 10);
}

TEST_F(AnalysisWindowTest, PagesPrintIntoAPdfFile)
{
    BalanceWindow balance(spreadChart(true));
    ChainCircleWindow chains(twoChainChart());
    for (AnalysisPage* page : std::initializer_list<AnalysisPage*>{&balance, &chains}) {
        const QString fileName = QString::fromStdString((scratch_.path() / "page.pdf").string());
        ASSERT_TRUE(page->printToPdf(fileName));
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF"));
        EXPECT_GT(bytes.size(), 2000);
    }
    EXPECT_FALSE(balance.printToPdf(QStringLiteral("/nonexistent-directory/page.pdf")));
    const auto warnings = messageTexts(MessageKind::Warning);
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings.back(), "Не открывается файл /nonexistent-directory/page.pdf");
}

TEST(ChainCircleLayout, PlacesOnTheCircleAndArrowsToTheRulers)
{
    // The entries of twoChainChart in order: Moon, Mercury, Venus, Mars, Sun
    // (chain 1, the Sun on the cycle), Saturn, Uranus, Neptune, Pluto, Jupiter.
    // The Moon (place 0) points at the Sun (place 4); the Sun and Jupiter
    // are in their own signs and have no arrow.
    const std::vector<ChainCircleEntry> entries = chainCircle(twoChainChart());
    const ChainCircleLayout layout = chainCircleLayout(entries, 0.0, 0.0, 400.0, 400.0);
    // 400 x 400: centre (200, 200), radius 0.7 x 200 = 140.
    EXPECT_DOUBLE_EQ(layout.radius, 140.0);
    ASSERT_EQ(layout.places.size(), 10U);
    EXPECT_NEAR(layout.places[0].x, 340.0, kPointTolerance);
    EXPECT_NEAR(layout.places[0].y, 200.0, kPointTolerance);
    // Place 1 at 36 degrees: (200 + 140 cos 36, 200 - 140 sin 36).
    EXPECT_NEAR(layout.places[1].x, 313.262, kPointTolerance);
    EXPECT_NEAR(layout.places[1].y, 117.710, kPointTolerance);

    ASSERT_EQ(layout.arrows.size(), 8U);
    const ChainArrow& moon = layout.arrows[0];
    EXPECT_EQ(moon.from, 0);
    EXPECT_EQ(moon.to, 4);
    // Arrows at 0.9 x 140 = 126: the tail at 0 degrees (326, 200), the tip at
    // 144 degrees (200 - 126 cos 36, 200 - 126 sin 36) = (98.064, 125.939).
    EXPECT_NEAR(moon.tail.x, 326.0, kPointTolerance);
    EXPECT_NEAR(moon.tail.y, 200.0, kPointTolerance);
    EXPECT_NEAR(moon.tip.x, 98.064, kPointTolerance);
    EXPECT_NEAR(moon.tip.y, 125.939, kPointTolerance);
    // The chord runs back from the tip at 18 degrees below the x axis (the
    // chord of 0 and 144 degrees is perpendicular to the bisector at 72);
    // the head's strokes of 126 / 8 = 15.75 at 8 and 28 degrees:
    // (98.064 + 15.75 cos 8, 125.939 + 15.75 sin 8), (.. cos 28, .. sin 28).
    EXPECT_NEAR(moon.headLeft.x, 113.661, kPointTolerance);
    EXPECT_NEAR(moon.headLeft.y, 128.131, kPointTolerance);
    EXPECT_NEAR(moon.headRight.x, 111.970, kPointTolerance);
    EXPECT_NEAR(moon.headRight.y, 133.333, kPointTolerance);
    for (const ChainArrow& arrow : layout.arrows) {
        EXPECT_NE(arrow.from, 4);  // the Sun
        EXPECT_NE(arrow.from, 9);  // Jupiter
    }
}

TEST_F(AnalysisWindowTest, TheChainCircleIsDrawn)
{
    ChainCircleWindow window(twoChainChart());
    EXPECT_EQ(window.size(), QSize(400, 400));
    EXPECT_EQ(window.windowTitle().toStdString(), "Цепочки по владению");
    const QImage image = window.grab().toImage();
    ASSERT_EQ(image.size(), QSize(400, 400));
    // The glyph of place 0 (the Moon) around (340, 200), the middle of the
    // Moon's arrow around (212, 163), and nothing at the centre.
    EXPECT_GT(inkedPixels(image, QRect(326, 186, 28, 28)), 10);
    EXPECT_GT(inkedPixels(image, QRect(208, 159, 8, 8)), 0);
    EXPECT_EQ(inkedPixels(image, QRect(190, 190, 20, 20)), 0);
}

TEST_F(AnalysisWindowTest, ChartWindowCommandsOpenTheWindowsInItsWindowArea)
{
    QMdiArea area;
    auto* chartWindow = new ChartWindow(spreadChart(true), "missing.ao");
    area.addSubWindow(chartWindow);
    area.resize(1200, 900);
    area.show();
    ASSERT_TRUE(chartWindow->isCommandEnabled(kBalancePageCommand));
    ASSERT_TRUE(chartWindow->handleCommand(kBalancePageCommand));
    ASSERT_TRUE(chartWindow->handleCommand(kChainCircleCommand));
    const QList<QMdiSubWindow*> windows = area.subWindowList();
    ASSERT_EQ(windows.size(), 3);
    auto* balance = qobject_cast<BalanceWindow*>(windows[1]->widget());
    auto* chains = qobject_cast<ChainCircleWindow*>(windows[2]->widget());
    ASSERT_NE(balance, nullptr);
    ASSERT_NE(chains, nullptr);
    EXPECT_EQ(balance->chart().name, "Spread");
    EXPECT_EQ(chains->size(), QSize(400, 400));
    EXPECT_TRUE(windows[2]->testAttribute(Qt::WA_DeleteOnClose));

    // Without a window area the window stands on its own.
    ChartWindow alone(twoChainChart(), "missing.ao");
    ASSERT_TRUE(alone.handleCommand(kChainCircleCommand));
    EXPECT_EQ(topLevelWindows<ChainCircleWindow>().size(), 1U);
}

}  // namespace
}  // namespace kelm
