// The chart window: time steps, the commands that change its chart, the
// overlay, saving the chart as a card, printing to PDF and the drawing.

#include "app/wheel/chart_window.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QPainter>
#include <QSet>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "astro/angles.h"
#include "astro/calendar.h"
#include "astro/ephemeris.h"
#include "app/dialogs/common/keyed_dialog.h"
#include "app/frame/status_text.h"
#include "chart/chart.h"
#include "chart/chart_state.h"
#include "app/frame/online_timer.h"
#include "app/frame/qt_menus.h"
#include "app/frame/window_host.h"
#include "app/wheel/wheel_geometry.h"
#include "config/menu.h"
#include "config/options.h"
#include "config/settings.h"
#include "config/ui_texts.h"
#include "db/chart_cards.h"
#include "testing/core_test.h"
#include "testing/swetest.h"

namespace kelm {
namespace {

// An orb set that sees a square between any two bodies: angle 90 with the
// orb 180 for bodies 1..16 (the cusps get the default 1.0); colour red,
// line type 1 (thick).
constexpr const char* kEverySquareOrbFile =
    "90 180 180 180 180 180 180 180 180 180 180 180 180 180 180 180 180 S 0 0 255 1\n";

constexpr double kJdTolerance = 1e-9;  // days; the moment is a sum of two doubles

class ChartWindowTest : public testing::CoreTest {
protected:
    ChartWindowTest()
    {
        initEphemeris();
        loadUiTexts(std::string(KELM_DIST_DIR) + "/kelmw.t");
        loadUiTexts(std::string(KELM_DIST_DIR) + "/menu.t");
        scratch_.writeFile("square.ao", kEverySquareOrbFile);
        currentChart() = natalChart("Current", 2000);
    }

    // 15.06.<year> 12:00 local time in Moscow (UT = local - 3 h), Placidus.
    static ChartRecord natalChart(const std::string& name, int year)
    {
        ChartRecord chart;
        chart.name = name;
        chart.place = "Moscow";
        chart.latitude = 55.45;
        chart.longitude = 37.35;
        chart.gmtCorrection = -0.125;
        chart.localJd = julianDayFromCalendar(CalendarDate{15, 6, year, 12, 0, 0});
        chart.utJd = chart.localJd + chart.gmtCorrection;
        chart.calcJd = chart.utJd;
        chart.houseSystem = 3;
        chart.lunarDay = -1;  // not needed here
        computeChart(chart, nullptr, 2);
        return chart;
    }

    static void pressKey(QWidget& widget, int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&widget, &press);
    }

    static std::string secondChartName(const ChartWindow& window)
    {
        const ChartRecord* second = window.secondChart();
        return second != nullptr ? second->name : std::string("<none>");
    }
    // The window's second chart, or a chart of kind 0 when it has none.
    static ChartRecord secondOf(const ChartWindow& window)
    {
        const ChartRecord* second = window.secondChart();
        ChartRecord none;
        none.chartKind = 0;
        return second != nullptr ? *second : none;
    }
    static int secondHouseSystem(const ChartWindow& window)
    {
        const ChartRecord* second = window.secondChart();
        return second != nullptr ? second->houseSystem : -1;
    }

    // Acts on the next modal dialog once it shows (the dialog is then
    // answered by the action; a dialog that never comes fails the test).
    static void onNextDialog(std::function<void(QDialog&)> action)
    {
        auto* timer = new QTimer;
        auto attempts = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, [timer, attempts, action] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog != nullptr) {
                timer->stop();
                timer->deleteLater();
                action(*dialog);
            } else if (++*attempts > 500) {
                timer->stop();
                timer->deleteLater();
                ADD_FAILURE() << "no dialog came";
            }
        });
        timer->start(10);
    }

    // Chooses the row of the dialog's list and presses OK.
    static std::function<void(QDialog&)> chooseRow(int row, std::string* title, int* rows)
    {
        return [row, title, rows](QDialog& dialog) {
            *title = dialog.objectName().toStdString() + ": " + dialog.windowTitle().toStdString();
            auto* list = dialog.findChild<QListWidget*>();
            *rows = list != nullptr ? list->count() : -1;
            if (list != nullptr) {
                list->setCurrentRow(row);
            }
            dialog.accept();
        };
    }

    static double presentLocalJdInTver()
    {
        return std::floor((presentUtJd() + 2.0 / 24.0) * 86400.0) / 86400.0;
    }

    static bool everyBodyPairIsASquare(const AspectMatrix& matrix)
    {
        for (int j = 1; j <= 16; ++j) {
            for (int k = j + 1; k <= 16; ++k) {
                if (matrix.at(j, k) != 90.0F) {
                    return false;
                }
            }
        }
        return true;
    }
};

TEST_F(ChartWindowTest, TimeStepsMoveTheMomentByExactlyTheStep)
{
    // Step 1: 0 days 6 hours 30 minutes 0 seconds = 6.5/24 day;
    // step 2: 2 days 0 hours 0 minutes 90 seconds = 2 + 90/86400 days.
    programSettings().timeSteps = {0, 6, 30, 0, 2, 0, 0, 90};
    const double step1 = 6.5 / 24.0;
    const double step2 = 2.0 + 90.0 / 86400.0;
    EXPECT_NEAR(timeStepDays(1), step1, 1e-15);
    EXPECT_NEAR(timeStepDays(2), step2, 1e-15);

    ChartWindow window(natalChart("Test", 1990), "square.ao");
    const double startUt = window.chart().utJd;
    const double startLocal = window.chart().localJd;

    window.stepInTime(1, 1);
    EXPECT_NEAR(window.chart().utJd - startUt, step1, kJdTolerance);
    EXPECT_NEAR(window.chart().localJd - startLocal, step1, kJdTolerance);
    window.stepInTime(2, -1);
    EXPECT_NEAR(window.chart().utJd - startUt, step1 - step2, kJdTolerance);

    // The keys: "+" and "-" step 1, PageUp and PageDown step 2.
    pressKey(window, Qt::Key_Minus);
    EXPECT_NEAR(window.chart().utJd - startUt, -step2, kJdTolerance);
    pressKey(window, Qt::Key_PageUp);
    EXPECT_NEAR(window.chart().utJd - startUt, 0.0, kJdTolerance);
    pressKey(window, Qt::Key_PageDown);
    pressKey(window, Qt::Key_Plus);
    EXPECT_NEAR(window.chart().utJd - startUt, step1 - step2, kJdTolerance);

    // The matrix belongs to the moved chart: below the diagonal it holds the
    // separation of the Moon (row 2) and the Sun (column 1).
    const ChartRecord& moved = window.chart();
    EXPECT_NEAR(window.aspects().at(2, 1), separation(moved.points[2], moved.points[1]), 1e-4);
}

TEST_F(ChartWindowTest, AnimationStepsTheChartByStepOneOnTimerTwoUntilSwitchedOff)
{
    programSettings().animationDelayMs = 5;                // Zad
    programSettings().timeSteps = {2, 0, 0, 0, 1, 0, 0, 0};  // step 1: two days
    ChartWindow window(natalChart("Anna", 1990), "square.ao");
    const double start = window.chart().localJd;

    ASSERT_TRUE(window.handleCommand(kAnimationCommand));
    EXPECT_TRUE(window.isAnimated());
    EXPECT_EQ(WindowTimer::instance().periodMs(), 5);
    std::unique_ptr<QMenu> menu(window.makeWindowMenu());
    const QAction* item = findCommandAction(*menu, kAnimationCommand);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isChecked());
    for (int i = 0; i < 200 && window.chart().localJd < start + 6.0; ++i) {
        QTest::qWait(5);
    }
    ASSERT_GE(window.chart().localJd, start + 6.0);

    ASSERT_TRUE(window.handleCommand(kAnimationCommand));  // off again
    EXPECT_FALSE(window.isAnimated());
    const double stopped = window.chart().localJd;
    QTest::qWait(30);
    EXPECT_EQ(window.chart().localJd, stopped);
    // Whole steps only: a multiple of two days from the start.
    const double steps = (stopped - start) / 2.0;
    EXPECT_NEAR(steps, std::round(steps), 1e-9);
}

TEST_F(ChartWindowTest, ViewsOfTheWindowAndTheAspectTableOfTheSettings)
{
    ChartWindow window(natalChart("Anna", 1990), "square.ao");
    ASSERT_TRUE(window.handleCommand(kDistributionViewCommand));
    EXPECT_TRUE(window.isDistributionView());
    std::unique_ptr<QMenu> menu(window.makeWindowMenu());
    EXPECT_TRUE(findCommandAction(*menu, kDistributionViewCommand)->isChecked());
    EXPECT_FALSE(findCommandAction(*menu, kWheelBySignsCommand)->isChecked());

    ASSERT_TRUE(window.handleCommand(kAspectTableViewCommand));  // one view at a time
    EXPECT_EQ(window.view(), ChartWindow::View::AspectTable);
    menu.reset(window.makeWindowMenu());
    EXPECT_TRUE(findCommandAction(*menu, kAspectTableViewCommand)->isChecked());
    EXPECT_FALSE(findCommandAction(*menu, kDistributionViewCommand)->isChecked());

    ASSERT_TRUE(window.handleCommand(kWheelBySignsCommand));  // back to the wheel
    EXPECT_FALSE(window.isDistributionView());
    EXPECT_EQ(window.view(), ChartWindow::View::Wheel);

    std::unique_ptr<ChartWindow> pair(window.makeOverlayWindow());
    EXPECT_FALSE(pair->isCommandEnabled(kDistributionViewCommand));

    // Option byte 15 puts the table beside the wheel views of every window:
    // the wheel's centre moves left of the area's centre.
    const QRectF area(0.0, 0.0, 800.0, 600.0);
    const auto centreX = [&area](const ChartWindow& shown) {
        for (const wheel::WheelItem& item : shown.wheelDrawing(area).items) {
            if (const auto* circle = std::get_if<wheel::CircleItem>(&item)) {
                return circle->centre.x;
            }
        }
        return -1.0;
    };
    EXPECT_DOUBLE_EQ(centreX(window), 400.0);
    programOptions().optionBytes[wheel::kOptAspectTable] = 1;
    EXPECT_LT(centreX(window), 400.0);
    EXPECT_LT(centreX(*pair), 400.0);
    programOptions().optionBytes[wheel::kOptAspectTable] = 0;
}

TEST_F(ChartWindowTest, AnalysisReportsOfTheWindowsChart)
{
    ChartWindow window(natalChart("Anna", 1990), "square.ao");
    for (const int command : {kStructureReportCommand, kDignityReportCommand, kMidpointReportCommand}) {
        ASSERT_TRUE(window.handleCommand(command)) << command;
    }
    ASSERT_EQ(platform_.shownReports.size(), 3U);
    EXPECT_EQ(platform_.shownReports[0].title, "Структура гороскопа");
    EXPECT_EQ(platform_.shownReports[0].tag, "AstroS");
    EXPECT_EQ(platform_.shownReports[1].title, "Достоинства и слабости планет");
    const std::string text = scratch_.readFile(platform_.shownReports[1].fileName);
    EXPECT_NE(text.find("\nИТОГО "), std::string::npos) << text;
    EXPECT_EQ(platform_.shownReports[2].tag, "Midp");
}

TEST_F(ChartWindowTest, ChangingTheOrbFileRecomputesTheMatrix)
{
    ChartWindow window(natalChart("Test", 1990), "missing.ao");
    EXPECT_EQ(window.aspects().at(1, 2), kNoAspect);
    window.changeOrbFile("square.ao");
    EXPECT_EQ(window.orbFile(), "square.ao");
    EXPECT_TRUE(everyBodyPairIsASquare(window.aspects()));

    // The name keeps at most 78 characters.
    window.changeOrbFile(std::string(100, 'x'));
    EXPECT_EQ(window.orbFile(), std::string(78, 'x'));
    EXPECT_EQ(window.aspects().at(1, 2), kNoAspect);
}

TEST_F(ChartWindowTest, ChangingTheKindComputesFromTheBaseWithTheKindsOrbFile)
{
    // No abasa in the working directory: the kind's orb file is ORBFILE.
    programSettings().orbFile = "square.ao";
    ChartRecord natal = natalChart("Test", 1990);
    ChartRecord base = natal;
    base.utJd -= 365.2421;  // one tropical year earlier
    ChartWindow window(natal, "missing.ao");
    window.setBaseChart(base);
    EXPECT_EQ(window.windowTitle().toStdString(), "Test       (Натальная карта)");

    window.changeKind(6);
    // A secondary progression one tropical year after its base is computed
    // one day after the base moment.
    EXPECT_EQ(window.chart().chartKind, 6);
    EXPECT_NEAR(window.chart().calcJd, base.utJd + 1.0, 1e-9);
    EXPECT_EQ(window.orbFile(), "square.ao");
    EXPECT_TRUE(everyBodyPairIsASquare(window.aspects()));
    EXPECT_EQ(window.windowTitle().toStdString(), "Test       (Вторичные прогрессии)");
}

// A window of a natal chart turned into a transit and then a secondary
// progression: the natal chart stays the base, the planets are those of the
// moment asked for (reference: swetest at that moment).
TEST_F(ChartWindowTest, KindChangesKeepTheNatalBaseAndComputeTheMomentAskedFor)
{
    // The residence: Tver, two hours east (the status-line place).
    secondPlace().place = "Тверь";
    secondPlace().latitude = 56.51;
    secondPlace().longitude = 35.54;
    secondPlace().gmtCorrection = -2.0 / 24.0;
    const ChartRecord natal = natalChart("Test", 1990);
    ChartWindow window(natal, "square.ao");

    // The dialog offers the present moment in Tver; the user types
    // 01.03.2024 02:00:00, which is 00:00 UT (JD 2460370.5).
    std::string kindTitle;
    int rows = 0;
    QString offered;
    onNextDialog([&](QDialog& dialog) {
        chooseRow(2, &kindTitle, &rows)(dialog);  // the third item: kind 3, the transit
        onNextDialog([&offered](QDialog& moment) {
            auto* edit = moment.findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            offered = edit->text();
            edit->setText(QStringLiteral("01.03.2024 02:00:00"));
            auto* buttons = moment.findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            buttons->button(QDialogButtonBox::Ok)->click();
        });
    });
    const double before = presentLocalJdInTver();
    ASSERT_TRUE(window.handleCommand(kChangeKindCommand));
    const double after = presentLocalJdInTver();
    const double offeredJd = parseDateTime(offered.toStdString(), false);
    // The offered text is the moment rounded to the second, the bounds are cut
    // to the second: a second and a half either way, and never a tie decided
    // by the last bit of a Julian day.
    constexpr double kSecondAndAHalf = 1.5 / 86400.0;
    EXPECT_GE(offeredJd, before - kSecondAndAHalf) << offered.toStdString();
    EXPECT_LE(offeredJd, after + kSecondAndAHalf) << offered.toStdString();

    const double transitUt = 2460370.5;
    const ChartRecord& transit = window.chart();
    EXPECT_EQ(transit.chartKind, 3);
    EXPECT_NEAR(transit.utJd, transitUt, kJdTolerance);
    EXPECT_EQ(transit.place, "Тверь");
    const std::vector<double> planets = testing::swetestLongitudes(transitUt, "0123456789");
    ASSERT_EQ(planets.size(), 10U);
    for (int body = 1; body <= 10; ++body) {
        EXPECT_NEAR(transit.points[static_cast<std::size_t>(body)],
                    planets[static_cast<std::size_t>(body - 1)], 1e-5)
            << body;
    }
    EXPECT_EQ(secondOf(window).chartKind, 2);
    EXPECT_EQ(secondOf(window).utJd, natal.utJd);
    const std::vector<std::string> header = wheel::chartHeaderLines(transit);
    EXPECT_EQ(header[1], "01.03.2024 02:00:00");
    EXPECT_NE(std::find(header.begin(), header.end(), "База: Test 15.06.1990 12:00:00"),
              header.end());

    // On to the secondary progression for the same moment, from the natal
    // chart: a day per tropical year after the birth.
    window.changeKind(6);
    const double progressedUt = natal.utJd + (transitUt - natal.utJd) / 365.2421;
    EXPECT_EQ(window.chart().chartKind, 6);
    EXPECT_NEAR(window.chart().calcJd, progressedUt, kJdTolerance);
    EXPECT_NEAR(window.chart().points[1], testing::swetestLongitude(progressedUt, '0'), 1e-5);
    EXPECT_EQ(secondOf(window).utJd, natal.utJd);
    EXPECT_EQ(secondOf(window).chartKind, 2);

    // A step in time moves the progression, still from the natal chart.
    programSettings().timeSteps = {365, 0, 0, 0, 1, 0, 0, 0};
    window.stepInTime(1, 1);
    EXPECT_NEAR(window.chart().calcJd, natal.utJd + (transitUt + 365.0 - natal.utJd) / 365.2421,
                kJdTolerance);

    // Back to the natal kind: the natal chart itself.
    window.changeKind(2);
    EXPECT_NEAR(window.chart().utJd, natal.utJd, kJdTolerance);
    EXPECT_NEAR(window.chart().points[1], natal.points[1], 1e-12);
    EXPECT_EQ(secondOf(window).chartKind, 0);
}

TEST_F(ChartWindowTest, CommandDialogsChangeTheChart)
{
    ChartWindow window(natalChart("Test", 1990), "missing.ao");
    std::string title;
    int rows = 0;

    // Change kind: the kinds of MetChet, the sixth item is kind 6; the
    // moment offered is taken as it is.
    onNextDialog([&title, &rows](QDialog& dialog) {
        chooseRow(5, &title, &rows)(dialog);
        onNextDialog([](QDialog& moment) { moment.accept(); });
    });
    ASSERT_TRUE(window.handleCommand(kChangeKindCommand));
    EXPECT_EQ(title, "VMet: Изменение метода построения карты");
    EXPECT_EQ(rows, 24);
    EXPECT_EQ(window.chart().chartKind, 6);

    // House system: the twelve systems of Hous1, the eighth is code 8.
    onNextDialog(chooseRow(7, &title, &rows));
    ASSERT_TRUE(window.handleCommand(kFirstChartHousesCommand));
    EXPECT_EQ(rows, 12);
    EXPECT_EQ(window.chart().houseSystem, 8);

    // Orb file: the one-line input of at most 78 characters.
    int maxLength = 0;
    onNextDialog([&maxLength](QDialog& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>();
        if (edit != nullptr) {
            maxLength = edit->maxLength();
            edit->setText(QStringLiteral("square.ao"));
        }
        dialog.accept();
    });
    ASSERT_TRUE(window.handleCommand(kChangeOrbFileCommand));
    EXPECT_EQ(maxLength, 78);
    EXPECT_EQ(window.orbFile(), "square.ao");
    EXPECT_TRUE(everyBodyPairIsASquare(window.aspects()));

    // Cancel changes nothing.
    onNextDialog([](QDialog& dialog) { dialog.reject(); });
    ASSERT_TRUE(window.handleCommand(kChangeKindCommand));
    EXPECT_EQ(window.chart().chartKind, 6);
}

TEST_F(ChartWindowTest, ChangingTheHouseSystemRecomputesTheHouses)
{
    ChartWindow window(natalChart("Test", 1990), "square.ao");
    window.changeHouseSystem(1, 8);  // zodiac houses: the cusps at 0, 30, ...
    EXPECT_EQ(window.chart().houseSystem, 8);
    EXPECT_NEAR(window.chart().points[18], 30.0, 1e-9);
    EXPECT_NEAR(window.chart().points[28], 330.0, 1e-9);
    window.changeHouseSystem(1, 13);  // no such system: nothing changes
    EXPECT_EQ(window.chart().houseSystem, 8);
}

TEST_F(ChartWindowTest, OverlayIsAPairWindowWithAspectsBetweenTheCharts)
{
    ChartWindow window(natalChart("Anna", 1990), "square.ao");
    EXPECT_FALSE(window.isCommandEnabled(kSecondChartHousesCommand));

    std::unique_ptr<ChartWindow> overlay;
    QObject::connect(&window, &ChartWindow::chartWindowOpened,
                     [&overlay](ChartWindow* made) { overlay.reset(made); });
    ASSERT_TRUE(window.handleCommand(kOverlayCurrentChartCommand));
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlay->isPairWindow());
    EXPECT_EQ(overlay->windowTitle().toStdString(), "Наложение Anna - Current");
    EXPECT_EQ(secondChartName(*overlay), "Current");
    EXPECT_TRUE(overlay->isCommandEnabled(kSecondChartHousesCommand));
    // Between two charts every cell is tested, below the diagonal too (row:
    // the second chart's Mars, column: the first chart's Sun).
    EXPECT_EQ(overlay->aspects().at(5, 1), 90.0F);

    // The house system of the second chart is the inner chart's.
    overlay->changeHouseSystem(2, 8);
    EXPECT_EQ(secondHouseSystem(*overlay), 8);
    EXPECT_EQ(overlay->chart().houseSystem, 3);
}

TEST_F(ChartWindowTest, HandlesExactlyItsMenuCommands)
{
    // Every id the window carries out is an entry of its context menu.
    std::vector<int> menuIds;
    for (const MenuEntry& entry : buildContextMenu("MKART")) {
        if (entry.kind == MenuEntryKind::Command) {
            menuIds.push_back(entry.commandId);
        }
        for (const MenuEntry& child : entry.children) {
            menuIds.push_back(child.commandId);
        }
    }
    for (const int id : chartWindowCommandIds()) {
        EXPECT_NE(std::find(menuIds.begin(), menuIds.end(), id), menuIds.end()) << id;
    }
    ChartWindow window(natalChart("Test", 1990), "square.ao");
    EXPECT_FALSE(window.handleCommand(2001));  // a later feature
    EXPECT_FALSE(window.handleCommand(kCompositeChartCommand));  // only with two charts
    EXPECT_FALSE(window.handleCommand(kSecondChartHousesCommand));
    EXPECT_FALSE(window.isCommandEnabled(2001));
}

TEST_F(ChartWindowTest, SavesTheChartAsACardOfTheCurrentDatabase)
{
    ASSERT_TRUE(createChartDatabase("mine"));
    ChartWindow window(natalChart("Test", 1990), "square.ao");
    const std::string key = window.saveAsCard();
    ASSERT_FALSE(key.empty());
    const auto card = readChartCard(key);
    ASSERT_TRUE(card.has_value());
    EXPECT_EQ(card->at(kCardNameField), "Test");
    EXPECT_EQ(card->at(kCardDateField), "15.06.1990");
    EXPECT_EQ(card->at(kCardTimeField), "12:00:00");
    EXPECT_EQ(card->at(kCardZoneField), "-3.00");
}

TEST_F(ChartWindowTest, PrintsToAPdfFile)
{
    ChartWindow window(natalChart("Test", 1990), "square.ao");
    const QString fileName = QString::fromStdString((scratch_.path() / "wheel.pdf").string());
    ASSERT_TRUE(window.printToPdf(fileName));
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_GT(bytes.size(), 2000);

    EXPECT_FALSE(window.printToPdf(QStringLiteral("/nonexistent-directory/wheel.pdf")));
    const auto warnings = messageTexts(MessageKind::Warning);
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings.back(), "Не открывается файл /nonexistent-directory/wheel.pdf");
}

TEST_F(ChartWindowTest, DrawsTheWheelWithItsAxesAndColours)
{
    // A 600 x 600 area: b = 300, R = 270; the Ascendant (option bytes 27 and
    // 28 as installed: clockwise from the Ascendant) lies to the right of the
    // centre, its thick line reaching 17R/16 = 286 beyond R.
    ChartWindow window(natalChart("Test", 1990), "square.ao");
    QImage image(600, 600, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        window.paintChart(painter, QRectF(0, 0, 600, 600), false, 96);
    }
    const QRgb background = qRgb(255, 255, 255);
    EXPECT_EQ(image.pixel(2, 598), background);  // a corner below the header
    EXPECT_NE(image.pixel(300 + 278, 300), background);  // on the Ascendant's arrow
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            colours.insert(image.pixel(x, y));
        }
    }
    EXPECT_GT(colours.size(), 50);  // signs, bodies, aspects and anti-aliasing
}

TEST_F(ChartWindowTest, InnerCircleKeepsItsSizeWhileTheChartStepsThroughTime)
{
    // 01.01.2000 12:00 UT at 0 N 0 E, stepped by a day 40 times: the Moon
    // meets and leaves other bodies (within 5 degrees they stack), which
    // moved the inner circle between 191, 170 and 149 of a 600 x 600 area.
    programSettings().timeSteps = {1, 0, 0, 0, 1, 0, 0, 0};
    ChartRecord chart;
    chart.lunarDay = -1;
    computeChart(chart, &chart, 2);
    ChartWindow window(chart, "square.ao");
    const QRectF area(0, 0, 600, 600);
    const int first = window.wheelDrawing(area).layout.first.bodies.ringInner;
    for (int day = 1; day <= 40; ++day) {
        window.stepInTime(1, 1);
        EXPECT_EQ(window.wheelDrawing(area).layout.first.bodies.ringInner, first) << day;
    }
}

// The frame as the settings dialogs see it, holding the test's windows.
class WindowList final : public WindowHost {
public:
    explicit WindowList(std::vector<ChartWindow*> windows) : windows_(std::move(windows)) {}
    QWidget* dialogParent() override { return nullptr; }
    ChartWindow* openChartWindow(const ChartRecord&, const std::string&, const std::string&) override
    {
        return nullptr;
    }
    void addChartWindow(ChartWindow*) override {}
    std::vector<ChartWindow*> chartWindows() const override { return windows_; }
    StatusLine* statusLine() const override { return nullptr; }

private:
    std::vector<ChartWindow*> windows_;
};

TEST_F(ChartWindowTest, SettingsApplyToEveryOpenChartAndHeliocentricIsInTheHeader)
{
    ChartWindow single(natalChart("Anna", 1990), "square.ao");
    std::unique_ptr<ChartWindow> pair(single.makeOverlayWindow());
    const WindowList frame({&single, pair.get()});

    // Heliocentric positions: Mars of every chart as swetest gives it
    // heliocentrically (swetest -bj<utJd> -ut -p4 -fl -head -hel).
    programOptions().optionBytes[kOptHeliocentric] = 1;
    recomputeOpenCharts(frame);
    for (const ChartRecord& chart : {single.chart(), pair->chart(), secondOf(*pair)}) {
        const std::vector<double> mars = testing::swetestLongitudes(chart.utJd, "4", "-hel");
        ASSERT_EQ(mars.size(), 1U);
        EXPECT_NEAR(chart.points[5], mars[0], 1e-5) << chart.name;
        EXPECT_TRUE(chart.heliocentric) << chart.name;
        const std::vector<std::string> header = wheel::chartHeaderLines(chart);
        EXPECT_EQ(header.back(), "гелиоцентрическая") << chart.name;
    }

    // The house system of the settings: equal houses in every open chart.
    programOptions().houseSetting = 6;
    applyHouseSettingToOpenCharts(frame);
    for (const ChartRecord& chart : {single.chart(), pair->chart(), secondOf(*pair)}) {
        EXPECT_EQ(chart.houseSystem, 6) << chart.name;
        EXPECT_NEAR(separation(chart.points[18], chart.points[17]), 30.0, 1e-9) << chart.name;
    }
}

TEST_F(ChartWindowTest, StepButtonsTellTheStepInForceAndTheMenuChecksTheWheelView)
{
    programSettings().timeSteps = {1, 0, 0, 0, 1, 0, 0, 0};
    ChartWindow window(natalChart("Test", 1990), "square.ao");
    // The steps change in the settings while the window is open.
    programSettings().timeSteps = {0, 2, 0, 0, 3, 0, 0, 0};
    auto* toolBar = window.findChild<QToolBar*>();
    ASSERT_NE(toolBar, nullptr);
    const QList<QAction*> moves = toolBar->actions();
    ASSERT_EQ(moves.size(), 4);
    for (QAction* move : moves) {
        move->hover();
    }
    EXPECT_EQ(moves[0]->toolTip().toStdString(), "Назад на шаг 2 (PageDown): 3 д 0 ч 0 мин 0 с");
    EXPECT_EQ(moves[1]->toolTip().toStdString(), "Назад на шаг 1 (-): 0 д 2 ч 0 мин 0 с");

    for (const bool byHouses : {false, true}) {
        ASSERT_TRUE(window.handleCommand(byHouses ? kWheelByHousesCommand : kWheelBySignsCommand));
        std::unique_ptr<QMenu> menu(window.makeWindowMenu());
        QAction* bySigns = findCommandAction(*menu, kWheelBySignsCommand);
        QAction* byHousesAction = findCommandAction(*menu, kWheelByHousesCommand);
        ASSERT_NE(bySigns, nullptr);
        ASSERT_NE(byHousesAction, nullptr);
        EXPECT_TRUE(bySigns->isCheckable());
        EXPECT_EQ(bySigns->isChecked(), !byHouses);
        EXPECT_EQ(byHousesAction->isChecked(), byHouses);
    }
}

TEST_F(ChartWindowTest, TheForecastCommandOpensTheForecastDialogForTheWindowsChart)
{
    ChartWindow window(natalChart("Anna", 1990), "square.ao");
    std::string key;
    onNextDialog([&key](QDialog& dialog) {
        if (auto* keyed = qobject_cast<KeyedDialog*>(&dialog)) {
            key = keyed->key();
        }
        dialog.reject();
    });
    ASSERT_TRUE(window.handleCommand(2060));
    EXPECT_EQ(key, "Gnoz");
}

}  // namespace
}  // namespace kelm
