// The chart window: time steps, the commands that change its chart, the
// overlay, saving the chart as a card, printing to PDF and the drawing.

#include "app/wheel/chart_window.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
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
#include "chart/chart.h"
#include "chart/chart_state.h"
#include "config/menu.h"
#include "config/settings.h"
#include "config/ui_texts.h"
#include "db/chart_cards.h"
#include "testing/core_test.h"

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

TEST_F(ChartWindowTest, CommandDialogsChangeTheChart)
{
    ChartWindow window(natalChart("Test", 1990), "missing.ao");
    std::string title;
    int rows = 0;

    // Change kind: the kinds of MetChet, the sixth item is kind 6.
    onNextDialog(chooseRow(5, &title, &rows));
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
    EXPECT_FALSE(window.handleCommand(2040));  // the harmonic chart comes later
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

}  // namespace
}  // namespace kelm
