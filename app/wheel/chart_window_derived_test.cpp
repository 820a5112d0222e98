// The charts a chart window makes from its charts, through their dialogs:
// composite and average, harmonic, thematic, relocated and geographic
// Midheaven charts, the Ascendant on a degree and the returns.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/chart/derived_chart_dialogs.h"
#include "app/frame/shell_state.h"
#include "app/test_support/shell_test_support.h"
#include "app/wheel/chart_window.h"
#include "astro/angles.h"
#include "astro/bodies.h"
#include "astro/ephemeris.h"
#include "chart/chart.h"
#include "chart/chart_state.h"
#include "chart/derived_charts.h"
#include "chart/returns.h"
#include "config/options.h"
#include "config/ui_texts.h"
#include "testing/core_test.h"
#include "testing/swetest.h"

namespace kelm {
namespace {

using testing::swetestAscendant;
using testing::swetestLongitude;

// 12.04.1985 07:30 in Moscow (UT 04:30, JD 2446167.6875), 55 deg 45 min N,
// 37 deg 36 min E; the partner 01.01.1990 12:00 in Moscow (UT 09:00).
constexpr double kNatalUtJd = 2446167.6875;

// Returns the active modal widget as the expected dialog type. It throws when a different dialog
// or none is up, so an answer aimed at the wrong dialog never touches widgets that are not there.
template <typename Dialog>
Dialog& modal()
{
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
        throw std::runtime_error("not the dialog expected");
    }
    return *dialog;
}

// The window's second chart, or a chart of kind 0 without a name.
ChartRecord secondOf(const ChartWindow& window)
{
    // Kind 0 marks that there is no second chart, so tests can compare fields without a null
    // check.
    ChartRecord none;
    none.chartKind = 0;
    const ChartRecord* second = window.secondChart();
    return second != nullptr ? *second : none;
}

// Each test starts with the ephemeris and texts loaded, the program's house setting at 3 and the
// natal chart as the current chart. Windows a test opens live in opened_ until the fixture is
// destroyed.
class DerivedChartWindowTest : public testing::CoreTest {
protected:
    DerivedChartWindowTest()
    {
        initEphemeris();
        loadUiTexts(std::string(KELM_DIST_DIR) + "/kelmw.t");
        // Matches houseSystem 3 of the charts built below.
        programOptions().houseSetting = 3;
        // These are local Julian days: 2446167.8125 minus the 0.125 correction gives kNatalUtJd,
        // 2446167.6875.
        natal_ = chartAt("Анна", 2446167.8125);
        partner_ = chartAt("Борис", 2447893.0);
        currentChart() = natal_;
    }

    ~DerivedChartWindowTest() override
    {
        // gtest evaluates the streamed message only when the check fails, so front() is read only
        // from a non-empty list.
        EXPECT_TRUE(user_.failures.empty()) << user_.failures.front();
    }

    static ChartRecord chartAt(const char* name, double localJd)
    {
        ChartRecord chart;
        chart.name = name;
        chart.place = "Москва";
        // Coordinates are in degrees and minutes: 55.45 is 55°45', that is 55.75, the value the
        // swetest calls below use.
        chart.latitude = 55.45;
        chart.longitude = 37.36;
        chart.gmtCorrection = -0.125;
        chart.localJd = localJd;
        // UT is local time minus three hours (0.125 day), the same difference as gmtCorrection.
        chart.utJd = localJd - 0.125;
        chart.houseSystem = 3;
        chart.lunarDay = -1;
        // The chart is computed with itself as its base.
        computeChart(chart, &chart, kNatalChart);
        return chart;
    }

    // The windows the window opens.
    void watch(ChartWindow& window)
    {
        // Takes ownership of every window the watched one opens, so they are deleted with the
        // fixture; lastOpened reads the newest.
        QObject::connect(&window, &ChartWindow::chartWindowOpened,
                         [this](ChartWindow* opened) { opened_.emplace_back(opened); });
    }

    ChartWindow& lastOpened()
    {
        // Throws rather than reading an empty vector when a command opened nothing.
        if (opened_.empty()) {
            throw std::runtime_error("no window opened");
        }
        return *opened_.back();
    }

    ChartRecord natal_;
    ChartRecord partner_;
    testing::ModalAnswerer user_;
    // Declared last, so the opened windows are destroyed before user_ and the charts.
    std::vector<std::unique_ptr<ChartWindow>> opened_;
};

TEST_F(DerivedChartWindowTest, CompositeAndAverageOnlyInAPairWindow)
{
    ChartWindow single(natal_, "");
    EXPECT_FALSE(single.isCommandEnabled(kCompositeChartCommand));
    EXPECT_FALSE(single.isCommandEnabled(kAverageChartCommand));

    ChartWindow pair(natal_, partner_, "");
    watch(pair);
    // Read before the commands, because each new window raises the count: the composite gets count
    // + 1 and the average count + 2.
    const int count = chartWindowsOpened();
    // The middle-place box starts checked, and OK accepts that default.
    user_.answer("OK", [] { EXPECT_TRUE(modal<PairChartDialog>().middlePlaceBox()->isChecked()); });
    ASSERT_TRUE(pair.handleCommand(kCompositeChartCommand));
    ChartWindow& composite = lastOpened();
    EXPECT_EQ(composite.chart().chartKind, kCompositeChart);
    EXPECT_EQ(composite.windowTitle().toStdString(), "Карта " + std::to_string(count + 1) + ":Композит");
    EXPECT_EQ(secondOf(composite).name, "Борис");
    // The midpoint of the two Suns (about 22 and 281 degrees) on the shorter arc.
    const double sunA = swetestLongitude(kNatalUtJd, '0');
    const double sunB = swetestLongitude(partner_.utJd, '0');
    // With Suns near 22 and 281, (22 + 281) / 2 - 180 = -28.5, which is 331.5 on the circle. That
    // is the midpoint of the 101-degree arc through 0, not 151.5.
    EXPECT_LT(separation(composite.chart().points[kSun], (sunA + sunB) / 2.0 - 180.0), 1e-5);

    // Unchecking the box lets the typed place, coordinates and correction reach the average chart.
    user_.answer("OK", [] {
        auto& dialog = modal<PairChartDialog>();
        dialog.middlePlaceBox()->setChecked(false);
        dialog.placeField()->setText("Тверь");
        dialog.latitudeField()->setText("56.52");
        dialog.longitudeField()->setText("35.55");
        dialog.correctionField()->setText("-3");
    });
    ASSERT_TRUE(pair.handleCommand(kAverageChartCommand));
    ChartWindow& average = lastOpened();
    EXPECT_EQ(average.chart().chartKind, kAverageChart);
    EXPECT_EQ(average.chart().place, "Тверь");
    EXPECT_EQ(average.windowTitle().toStdString(), "Карта " + std::to_string(count + 2) + ":Средняя");
}

TEST_F(DerivedChartWindowTest, HarmonicZeroIsTheSecondAndKeepsTheHouseBox)
{
    ChartWindow window(natal_, "");
    watch(window);
    // A set option byte makes the dialog open with the house box checked. The answer unchecks it,
    // and the byte is then expected back as 0.
    programOptions().optionBytes[kOptHarmonicHouses] = 1;
    user_.answer("OK", [] {
        auto& dialog = modal<HarmonicDialog>();
        EXPECT_TRUE(dialog.housesBox()->isChecked());
        dialog.numberField()->setText("0");
        dialog.housesBox()->setChecked(false);
    });
    ASSERT_TRUE(window.handleCommand(kHarmonicChartCommand));
    const ChartRecord& harmonic = lastOpened().chart();
    EXPECT_EQ(harmonic.chartKind, kHarmonicChart);
    // The number 0 typed in the dialog becomes harmonic 2.
    EXPECT_EQ(harmonic.harmonic, 2);
    // Without kept houses the harmonic chart gets system 8, the zodiac houses with cusps at 0, 30
    // and so on.
    EXPECT_EQ(harmonic.houseSystem, 8);
    EXPECT_EQ(optionByte(kOptHarmonicHouses), 0);
    // The second harmonic doubles the natal longitude of Mars.
    EXPECT_NEAR(separation(harmonic.points[kMars], 2.0 * swetestLongitude(kNatalUtJd, '4')), 0.0,
                2e-5);
    EXPECT_NE(lastOpened().windowTitle().toStdString().find(": Гармоника 2"), std::string::npos);
}

TEST_F(DerivedChartWindowTest, ThematicChartFromTheMoon)
{
    ChartWindow window(natal_, "");
    watch(window);
    user_.answer("OK", [] {
        auto& dialog = modal<ThematicDialog>();
        dialog.firstList()->setCurrentRow(1);  // the Moon
        dialog.secondList()->setCurrentRow(4);  // Mars
        dialog.choiceButton(kThematicHousesFromBody)->setChecked(true);
    });
    ASSERT_TRUE(window.handleCommand(kThematicChartCommand));
    const ChartRecord& thematic = lastOpened().chart();
    // With houses from the body, the first cusp is exactly the Moon's natal longitude.
    EXPECT_EQ(thematic.points[kFirstCusp], natal_.points[kMoon]);
    EXPECT_EQ(lastOpened().windowTitle().toStdString(), "Тематическая карта: Луна");
    // The dialog stores both chosen bodies in option bytes.
    EXPECT_EQ(optionByte(kOptThematicBodyA), 1);
    EXPECT_EQ(optionByte(kOptThematicBodyB), 4);

    // Only the choice is set here. The Moon and Mars come back from the option bytes the first run
    // stored, as the title shows.
    user_.answer("OK", [] { modal<ThematicDialog>().choiceButton(kThematicHousesFromArc)->setChecked(true); });
    ASSERT_TRUE(window.handleCommand(kThematicChartCommand));
    EXPECT_EQ(lastOpened().windowTitle().toStdString(), "Тематическая карта: Луна - Марс");
}

TEST_F(DerivedChartWindowTest, RelocatedAndGeographicMidheavenCharts)
{
    ChartWindow window(natal_, "");
    watch(window);
    // Novosibirsk, 55°02' N 82°55' E, seven hours ahead of UT; both commands use it.
    const auto novosibirsk = [] {
        auto& dialog = modal<PlaceDialog>();
        dialog.placeField()->setText("Новосибирск");
        dialog.latitudeField()->setText("55.02");
        dialog.longitudeField()->setText("82.55");
        dialog.correctionField()->setText("-7");
    };
    user_.answer("OK", novosibirsk);
    ASSERT_TRUE(window.handleCommand(kRelocationChartCommand));
    const ChartRecord& relocated = lastOpened().chart();
    EXPECT_EQ(relocated.chartKind, kRelocatedChart);
    EXPECT_EQ(lastOpened().windowTitle().toStdString(), "Релокация");
    // swetest -house82.916667,55.033333,P at the natal moment.
    EXPECT_LT(separation(relocated.ascendant, swetestAscendant(kNatalUtJd, 82.9166667, 55.0333333)),
              1e-3);

    user_.answer("OK", novosibirsk);
    ASSERT_TRUE(window.handleCommand(kGeographicMidheavenCommand));
    EXPECT_EQ(lastOpened().chart().chartKind, kGeographicMidheavenChart);
    // The Midheaven lands on the place's longitude, 82°55' = 82.916667.
    EXPECT_NEAR(lastOpened().chart().midheaven, 82.0 + 55.0 / 60.0, 1e-9);
    EXPECT_EQ(lastOpened().windowTitle().toStdString(), "Карта с MC на долготе места");
}

TEST_F(DerivedChartWindowTest, AscendantOnADegreeOfEitherChart)
{
    ChartWindow pair(natal_, partner_, "");
    // 10 deg 20 min 30 sec of Scorpio = 220.341667.
    user_.answer("OK", [] {
        auto& dialog = modal<SetAscendantDialog>();
        // Index 7 is Scorpio when Aries is 0: 7 × 30 + 10 = 220, and 20'30" adds 20.5 / 60.
        dialog.signBox()->setCurrentIndex(7);
        dialog.degreesBox()->setValue(10);
        dialog.minutesBox()->setValue(20);
        dialog.secondsBox()->setValue(30);
        // Chooses chart number 2, the inner chart, so setAscendantOf moves the partner.
        dialog.secondChartButton()->setChecked(true);
    });
    ASSERT_TRUE(pair.handleCommand(kSetAscendantCommand));
    const ChartRecord inner = secondOf(pair);
    // The partner's moment has moved.
    EXPECT_NE(inner.utJd, partner_.utJd);
    // Moscow's 37°36' E and 55°45' N written in decimal degrees.
    EXPECT_LT(separation(swetestAscendant(inner.utJd, 37.6, 55.75), 220.0 + 20.5 / 60.0), 1e-3);
    EXPECT_EQ(pair.chart().utJd, natal_.utJd);  // the outer chart stays
}

TEST_F(DerivedChartWindowTest, SolarReturnOpensBesideTheNatalChartAndSteps)
{
    ChartWindow window(natal_, "");
    watch(window);
    user_.answer("OK", [] {
        auto& dialog = modal<ReturnDialog>();
        // Row 0 is the solar return, and the date is where the search starts.
        dialog.kindList()->setCurrentRow(0);
        dialog.dateField()->setText("01.01.2030");
    });
    ASSERT_TRUE(window.handleCommand(kReturnsCommand));
    ChartWindow& returns = lastOpened();
    ASSERT_TRUE(returns.isPairWindow());
    EXPECT_EQ(returns.chart().chartKind, kSolarReturn);
    EXPECT_EQ(secondOf(returns).name, "Анна");
    EXPECT_EQ(returns.windowTitle().toStdString(), "Соляр");
    const double natalSun = swetestLongitude(kNatalUtJd, '0');
    const double found = returns.chart().utJd;
    // The found moment puts the Sun back on its natal longitude.
    EXPECT_LT(separation(swetestLongitude(found, '0'), natalSun), 1e-4);
    // 12.04.2030 is JD 2462603.5 at 0h.
    EXPECT_NEAR(found, 2462603.5, 3.0);

    // Here a step moves by one return, about a tropical year, not by a configured time step. Step
    // 2 backwards then returns to the first return found.
    returns.stepInTime(1, +1);
    EXPECT_NEAR(returns.chart().utJd - found, 365.2422, 0.02);
    EXPECT_LT(separation(swetestLongitude(returns.chart().utJd, '0'), natalSun), 1e-4);
    returns.stepInTime(2, -1);
    EXPECT_NEAR(returns.chart().utJd, found, 1e-3);
}

}  // namespace
}  // namespace kelm
