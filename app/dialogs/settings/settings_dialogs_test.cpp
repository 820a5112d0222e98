// The settings dialogs, driven as a user would: each changes what the next
// chart computes or what the wheel draws, and the frame's commands reach them.

#include "app/dialogs/settings/settings_dialogs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "app/dialogs/common/line_input_dialog.h"
#include "app/dialogs/database/database_dialogs.h"
#include "app/dialogs/settings/export_program_dialog.h"
#include "app/frame/main_window.h"
#include "app/frame/status_line.h"
#include "app/test_support/settings_dialogs_test_support.h"
#include "app/test_support/shell_fixture.h"
#include "app/wheel/chart_window.h"
#include "app/wheel/wheel_geometry.h"
#include "app/wheel/wheel_painter.h"
#include "astro/angles.h"
#include "astro/calendar.h"
#include "astro/ephemeris.h"
#include "chart/chart.h"
#include "chart/chart_settings.h"
#include "chart/chart_state.h"
#include "config/options.h"
#include "config/settings.h"
#include "config/ui_texts.h"
#include "platform/codepage.h"
#include "testing/swetest.h"

namespace kelm {
namespace {

// References for the chart of 15.06.1990 12:00 Moscow time (09:00 UT) at
// 55°45' N, 37°35' E, from swetest 2.10.03:
//   swetest -b15.06.1990 -ut09:00:00 -pmt -fPl -head -edir/usr/share/libswe/ephe
//     mean Node 309.7045051, true Node 308.1201172
//   swetest -b15.06.1990 -ut09:00:00 -p -house37.583333333,55.75,P -fPl -head ...
//     house 2 192.2051193 (Placidus)
//   ... -house37.583333333,55.75,K ...
//     house 2 199.0659173 (Koch)
constexpr double kMeanNodeDeg = 309.7045051;
constexpr double kTrueNodeDeg = 308.1201172;
constexpr double kPlacidusCusp2Deg = 192.2051193;
constexpr double kKochCusp2Deg = 199.0659173;
constexpr double kPositionToleranceDeg = 1e-4;
constexpr int kCusp2Point = 18;
constexpr int kNorthNode = 11;

class SettingsDialogsTest : public testing::ShellTest {
protected:
    SettingsDialogsTest()
    {
        copyRuntimeSet();
        copyShippedFiles({"popa.ctl"});
        loadSettings();
        initEphemeris();
        currentChart() = moscowChart();
        platform_.messages.clear();
    }

    static ChartRecord moscowChart()
    {
        ChartRecord chart;
        chart.name = "Moscow";
        chart.place = "Moscow";
        chart.latitude = 55.45;   // 55°45'
        chart.longitude = 37.35;  // 37°35'
        chart.gmtCorrection = -0.125;
        chart.localJd = julianDayFromCalendar(CalendarDate{15, 6, 1990, 12, 0, 0});
        chart.utJd = chart.localJd + chart.gmtCorrection;
        chart.calcJd = chart.utJd;
        chart.houseSystem = 3;
        chart.lunarDay = -1;
        computeChart(chart, nullptr, kCurrentMomentChart);
        return chart;
    }

    static void pressOk(QDialog& dialog)
    {
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }

    static void typeInto(QSpinBox& field, const QString& text)
    {
        field.selectAll();
        QTest::keyClicks(&field, text);
    }

    static void typeInto(QLineEdit& field, const QString& text)
    {
        field.clear();
        QTest::keyClicks(&field, text);
    }

    std::size_t warningCount() const { return messageTexts(MessageKind::Warning).size(); }
};

TEST_F(SettingsDialogsTest, HouseSystemCommandSetsNewChartsAndRecomputesTheCurrentChart)
{
    ASSERT_NEAR(currentChart().points[kCusp2Point], kPlacidusCusp2Deg, kPositionToleranceDeg);
    MainWindow frame;
    // An open window takes the house system too (Moscow, Koch cusp 2 from the
    // same swetest listing as the current chart's: the current chart is Moscow).
    auto* window = static_cast<ChartWindow*>(frame.openChartWindow(moscowChart(), "none.ao", "Moscow"));
    ASSERT_NEAR(window->chart().points[kCusp2Point], kPlacidusCusp2Deg, kPositionToleranceDeg);
    testing::DialogScript script;
    int rows = 0;
    std::string key;
    script.then([&](QDialog& dialog) {
        key = dialog.objectName().toStdString();
        auto* list = dialog.findChild<QListWidget*>();
        rows = list->count();
        list->setCurrentRow(4);  // Koch, code 5
        pressOk(dialog);
    });
    ASSERT_TRUE(frame.runCommand(kHouseSystemCommand));

    EXPECT_EQ(key, kHouseSystemDialogKey);
    EXPECT_EQ(rows, 12);
    EXPECT_EQ(programOptions().houseSetting, 5);
    EXPECT_EQ(currentChart().houseSystem, 5);
    EXPECT_NEAR(currentChart().points[kCusp2Point], kKochCusp2Deg, kPositionToleranceDeg);
    EXPECT_EQ(window->chart().houseSystem, 5);
    EXPECT_NEAR(window->chart().points[kCusp2Point], kKochCusp2Deg, kPositionToleranceDeg);

    // Cancel changes nothing.
    HouseSystemDialog dialog;
    EXPECT_EQ(dialog.chosenSystem(), 5);
    dialog.list()->setCurrentRow(0);
    dialog.reject();
    EXPECT_EQ(programOptions().houseSetting, 5);
}

TEST_F(SettingsDialogsTest, TrueNodeReachesTheCurrentChartAndTheOpenChartWindows)
{
    ASSERT_NEAR(currentChart().points[kNorthNode], kMeanNodeDeg, kPositionToleranceDeg);
    MainWindow frame;
    auto* window = static_cast<ChartWindow*>(frame.openChartWindow(moscowChart(), "none.ao", "Moscow"));
    ASSERT_NEAR(window->chart().points[kNorthNode], kMeanNodeDeg, kPositionToleranceDeg);

    testing::DialogScript script;
    script.then([](QDialog& dialog) {
        auto& methods = static_cast<CalculationMethodsDialog&>(dialog);
        EXPECT_TRUE(methods.meanNodeButton()->isChecked());
        methods.trueNodeButton()->click();
        methods.journalBox()->click();
        pressOk(dialog);
    });
    ASSERT_TRUE(frame.runCommand(kCalculationMethodsCommand));

    EXPECT_EQ(optionByte(kOptTrueNode), 1);
    EXPECT_EQ(optionByte(kOptDebugJournal), 1);
    EXPECT_EQ(optionByte(kOptOsculatingApogee), 0);
    EXPECT_EQ(optionByte(kOptHeliocentric), 0);
    EXPECT_NEAR(currentChart().points[kNorthNode], kTrueNodeDeg, kPositionToleranceDeg);
    EXPECT_NEAR(window->chart().points[kNorthNode], kTrueNodeDeg, kPositionToleranceDeg);
    EXPECT_EQ(window->orbFile(), "none.ao");  // the window keeps its orb file

    // The other methods are bytes 1 and 2.
    CalculationMethodsDialog dialog;
    EXPECT_TRUE(dialog.trueNodeButton()->isChecked());
    dialog.osculatingApogeeButton()->click();
    dialog.heliocentricButton()->click();
    pressOk(dialog);
    EXPECT_EQ(optionByte(kOptOsculatingApogee), 1);
    EXPECT_EQ(optionByte(kOptHeliocentric), 1);
    EXPECT_TRUE(dialog.positionsChanged());
}

TEST_F(SettingsDialogsTest, BodyMasksDecideWhatIsShownAndWhatTakesPartInAspects)
{
    programOptions().maskP = 1023 | (1 << 20);  // a bit the dialog does not show stays
    programOptions().maskA = 1023;
    BodiesDialog dialog(kAspectBodiesCommand);
    EXPECT_EQ(dialog.objectName().toStdString(), kBodiesDialogKey);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Выбор планет и точек гороскопа");

    dialog.shownBox(2)->click();     // the Moon hidden
    EXPECT_FALSE(dialog.aspectBox(2)->isEnabled());
    dialog.shownBox(11)->click();    // the North Node shown ...
    EXPECT_TRUE(dialog.aspectBox(11)->isEnabled());
    dialog.aspectBox(3)->click();    // Mercury out of aspects
    dialog.shownBox(17)->click();    // the first lot (point 30)
    dialog.shownBox(19)->click();    // the Vertex line
    pressOk(dialog);

    // MaskP: bodies 1, 3..11 = 1023 - 2 + 1024 = 2045; lot 1 bit 16 = 65536;
    // Vertex bit 18 = 262144; bit 20 kept = 1048576.
    EXPECT_EQ(programOptions().maskP, 2045 + 65536 + 262144 + 1048576);
    // MaskA: 1023 without Mercury (bit 2 = 4) = 1019.
    EXPECT_EQ(programOptions().maskA, 1019);
    EXPECT_FALSE(isObjectShown(2));
    EXPECT_TRUE(isObjectShown(11));
    EXPECT_FALSE(takesPartInAspects(3));
    EXPECT_FALSE(takesPartInAspects(11));  // shown, but not in MaskA
    EXPECT_TRUE(takesPartInAspects(4));

    // The wheel places what the mask shows: no Moon, the node and the lot.
    std::vector<int> placed;
    for (const auto& point : wheel::shownPoints(currentChart(), wheel::wheelOptionsFromSettings().displayMask)) {
        placed.push_back(point.point);
    }
    EXPECT_EQ(placed, (std::vector<int>{1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 30}));
}

TEST_F(SettingsDialogsTest, TimeStepsAreTheStepsOfTheChartWindows)
{
    TimeStepDialog dialog;
    EXPECT_EQ(dialog.objectName().toStdString(), kTimeStepDialogKey);
    EXPECT_EQ(dialog.field(1, 0)->value(), 1);  // the default: 1 day, 1 day
    typeInto(*dialog.field(1, 0), "0");
    typeInto(*dialog.field(1, 1), "6");
    typeInto(*dialog.field(1, 2), "30");
    typeInto(*dialog.field(2, 3), "90");
    pressOk(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(programSettings().timeSteps, (std::array<std::int32_t, 8>{0, 6, 30, 0, 1, 0, 0, 90}));

    // Step 1 is 6 h 30 min = 6.5/24 day; step 2 is 1 day 90 s = 1 + 90/86400 day.
    ChartWindow window(moscowChart(), "none.ao");
    const double start = window.chart().utJd;
    window.stepInTime(1, 1);
    EXPECT_NEAR(window.chart().utJd - start, 6.5 / 24.0, 1e-9);
    window.stepInTime(2, -1);
    EXPECT_NEAR(window.chart().utJd - start, 6.5 / 24.0 - (1.0 + 90.0 / 86400.0), 1e-9);

    // A step of no time is refused; nothing changes and the dialog stays open.
    TimeStepDialog zero;
    for (int part = 0; part < 4; ++part) {
        typeInto(*zero.field(2, part), "0");
    }
    pressOk(zero);
    EXPECT_NE(zero.result(), QDialog::Accepted);
    EXPECT_EQ(messageTexts(MessageKind::Warning), std::vector<std::string>{uiText("Shag0")});
    EXPECT_EQ(programSettings().timeSteps[4], 1);
}

// The colour dialog starts from the colour the wheel draws the element in:
// the one chosen, else the standard one of the wheel, never plain black.
TEST_F(SettingsDialogsTest, TheColourDialogStartsFromTheColourTheWheelDraws)
{
    const auto drawn = [](wheel::ColourRole role, int body) {
        wheel::ItemColour item;
        item.role = role;
        item.body = body;
        return wheel::itemColour(item, wheel::screenPaintStyle());
    };
    programSettings().bodyColours[1] = 0x563412;       // the Moon: red 0x12, green 0x34, blue 0x56
    programSettings().drawingColours[12] = 0x00FF00;  // creative aspects: green
    struct Case {
        int row;
        QColor expected;
        const char* what;
    };
    const Case cases[] = {
        {0, drawn(wheel::ColourRole::Bodies, 1), "the Sun, standard"},
        {1, QColor(0x12, 0x34, 0x56), "the Moon, chosen"},
        {16 + 9, drawn(wheel::ColourRole::Conjunctions, 0), "conjunctions, standard"},
        {16 + 12, QColor(0, 255, 0), "creative aspects, chosen"},
    };
    ColoursDialog dialog;
    for (const Case& c : cases) {
        EXPECT_NE(c.expected, QColor(Qt::black)) << c.what;
        QColor shown;
        testing::DialogScript script;
        script.then([&shown](QDialog& colours) {
            shown = static_cast<QColorDialog&>(colours).currentColor();
            colours.reject();
        });
        dialog.list()->setCurrentRow(c.row);
        dialog.chooseButton()->click();
        EXPECT_EQ(shown, c.expected) << c.what;
    }

    // A colour set for all bodies in this dialog, not saved yet, is what the
    // Sun of standard colour is drawn in.
    dialog.list()->setCurrentRow(16 + 7);  // the eighth item of ColG: bodies
    dialog.setSelectedColour(0x0000FF);
    QColor shown;
    testing::DialogScript script;
    script.then([&shown](QDialog& colours) {
        shown = static_cast<QColorDialog&>(colours).currentColor();
        colours.reject();
    });
    dialog.list()->setCurrentRow(0);
    dialog.chooseButton()->click();
    EXPECT_EQ(shown, QColor(255, 0, 0));
}

TEST_F(SettingsDialogsTest, ColoursAreColorRefsWithRedInTheLowByte)
{
    ColoursDialog dialog;
    EXPECT_EQ(dialog.objectName().toStdString(), kColoursDialogKey);
    ASSERT_EQ(dialog.list()->count(), 16 + 18);  // bodies 1..16 and the items of ColG

    testing::DialogScript script;
    const auto pick = [](QColor colour) {
        return [colour](QDialog& shown) {
            auto* colours = qobject_cast<QColorDialog*>(&shown);
            ASSERT_NE(colours, nullptr);
            colours->setCurrentColor(colour);
            colours->accept();
        };
    };
    script.then(pick(QColor(255, 0, 0)));
    dialog.list()->setCurrentRow(0);  // the Sun
    dialog.chooseButton()->click();
    script.then(pick(QColor(0, 128, 255)));
    dialog.list()->setCurrentRow(16 + 9);  // the tenth item of ColG: conjunctions
    dialog.chooseButton()->click();
    dialog.list()->setCurrentRow(1);  // the Moon: set, then back to standard
    dialog.setSelectedColour(0x123456);
    dialog.standardButton()->click();
    EXPECT_TRUE(script.done());
    pressOk(dialog);

    // Red 255 in the low byte: 255. Red 0, green 128, blue 255:
    // 128 * 256 + 255 * 65536 = 16744448.
    EXPECT_EQ(programSettings().bodyColours[0], 255);
    EXPECT_EQ(programSettings().bodyColours[1], -1);
    EXPECT_EQ(programSettings().drawingColours[9], 16744448);
    EXPECT_EQ(programSettings().drawingColours[0], -1);

    // Cancel keeps the settings.
    ColoursDialog cancelled;
    cancelled.list()->setCurrentRow(0);
    cancelled.standardButton()->click();
    cancelled.reject();
    EXPECT_EQ(programSettings().bodyColours[0], 255);
}

TEST_F(SettingsDialogsTest, GraphicsOptionsSteerTheWheel)
{
    GraphicsDialog dialog;
    EXPECT_EQ(dialog.objectName().toStdString(), kGraphicsDialogKey);
    dialog.fromAriesButton()->click();
    dialog.byHousesButton()->click();  // by houses: from the Ascendant, no other choice
    EXPECT_TRUE(dialog.fromAscendantButton()->isChecked());
    EXPECT_FALSE(dialog.fromAriesButton()->isEnabled());
    dialog.directionBox()->setCurrentIndex(0);  // counter-clockwise
    dialog.aspectSymbolsBox()->click();
    dialog.aspectsToCuspsBox()->click();
    dialog.degreeNumbersBox()->click();
    dialog.bodyRingFillBox()->click();
    dialog.zodiacFillBox()->setCurrentIndex(2);
    dialog.houseFillBox()->setCurrentIndex(1);
    pressOk(dialog);

    const struct {
        std::size_t byte;
        int value;
    } expected[] = {{29, 1}, {28, 1}, {27, 0}, {4, 0}, {13, 1}, {49, 1}, {26, 1}, {14, 2}, {25, 1}};
    for (const auto& option : expected) {
        EXPECT_EQ(optionByte(option.byte), option.value) << "byte " << option.byte;
    }

    // By signs from the Ascendant, counter-clockwise: the Ascendant lies at
    // the left, screen angle 180 (a = 0, theta = 180 - a).
    GraphicsDialog bySigns;
    bySigns.bySignsButton()->click();
    pressOk(bySigns);
    const ChartRecord& chart = currentChart();
    wheel::AngleFrame frame = wheel::angleFrame(chart, wheel::wheelOptionsFromSettings());
    EXPECT_NEAR(wheel::screenAngle(frame, chart.points[17]), 180.0, 1e-9);

    // From 0 Aries, clockwise: theta = L, so 0 Aries lies at the right.
    GraphicsDialog fromAries;
    fromAries.fromAriesButton()->click();
    fromAries.directionBox()->setCurrentIndex(1);
    pressOk(fromAries);
    EXPECT_EQ(optionByte(28), 0);
    EXPECT_EQ(optionByte(27), 1);
    frame = wheel::angleFrame(chart, wheel::wheelOptionsFromSettings());
    EXPECT_NEAR(wheel::screenAngle(frame, 0.0), 0.0, 1e-9);
    EXPECT_NEAR(wheel::screenAngle(frame, 100.0), 100.0, 1e-9);
}

TEST_F(SettingsDialogsTest, FixedStarsAroundTheWheelAreSwitchedInTheGraphicsDialog)
{
    // A star catalog of two stars, their data lines as the shipped catalog
    // has them (from sefstars.txt).
    scratch_.writeFile("star.csr", utf8ToOem("@0\n"
                                             "@001\nРегул 10.13953083 11.9672088 -1.695039 0.55900 1.40 12 2149\n"
                                             "@002\nСпика 13.41988316 -11.1613195 -0.287776 -3.06700 0.97 -10 3672\n"));
    const ChartWindow window(currentChart(), "missing.ao");
    const QRectF area(0, 0, 600, 600);
    // The stars of a drawing: the "*" texts around the wheel, as screen
    // angles (degrees, y downwards) seen from the centre.
    const auto starAngles = [&] {
        std::vector<double> angles;
        const wheel::WheelDrawing drawing = window.wheelDrawing(area);
        for (const wheel::WheelItem& item : drawing.items) {
            if (const auto* text = std::get_if<wheel::TextItem>(&item); text != nullptr && text->text == "*") {
                angles.push_back(std::atan2(text->at.y - 300.0, text->at.x - 300.0) * 180.0 / std::numbers::pi);
            }
        }
        return std::pair{angles, drawing.layout.frame};
    };
    ASSERT_EQ(optionByte(wheel::kOptFixedStars), 0);
    EXPECT_TRUE(starAngles().first.empty());

    GraphicsDialog dialog;
    EXPECT_FALSE(dialog.fixedStarsBox()->isChecked());
    EXPECT_EQ(dialog.fixedStarsBox()->text().toStdString(), "Неподвижные звезды вокруг круга");
    dialog.fixedStarsBox()->click();
    pressOk(dialog);
    EXPECT_EQ(optionByte(wheel::kOptFixedStars), 1);

    // Regulus and Spica at the chart's moment (15.06.1990 09:00 UT), from
    //   swetest -b15.06.1990 -ut09:00:00 -pf -xfRegulus -fl -head -edir/usr/share/libswe/ephe
    // (and -xfSpica); the star positions leave out nutation and aberration,
    // within 0.03 degrees of swetest.
    const auto [angles, frame] = starAngles();
    ASSERT_EQ(angles.size(), 2U);
    const char* stars[] = {"Regulus", "Spica"};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::vector<double> reference =
            testing::swetestLongitudes(currentChart().calcJd, "f", std::string("-xf") + stars[i]);
        ASSERT_EQ(reference.size(), 1U) << stars[i];
        const double expected = wheel::screenAngle(frame, reference[0]);
        EXPECT_LT(separation(angles[i], expected), 0.05) << stars[i];
    }

    // Switched off again: no stars.
    GraphicsDialog off;
    EXPECT_TRUE(off.fixedStarsBox()->isChecked());
    off.fixedStarsBox()->click();
    pressOk(off);
    EXPECT_EQ(optionByte(wheel::kOptFixedStars), 0);
    EXPECT_TRUE(starAngles().first.empty());
}

TEST_F(SettingsDialogsTest, StatusLinePlaceAndPeriod)
{
    StatusLineDialog dialog;
    EXPECT_EQ(dialog.objectName().toStdString(), kStatusLineDialogKey);
    dialog.placeField()->setText(QStringLiteral("Тверь"));  // key clicks take ASCII only
    typeInto(*dialog.latitudeField(), "56,51");  // a comma is a decimal point too
    typeInto(*dialog.longitudeField(), "35.54");
    typeInto(*dialog.correctionField(), "-3");
    typeInto(*dialog.periodField(), "60");
    pressOk(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(secondPlace().place, "Тверь");
    EXPECT_DOUBLE_EQ(secondPlace().latitude, 56.51);
    EXPECT_DOUBLE_EQ(secondPlace().longitude, 35.54);
    EXPECT_DOUBLE_EQ(secondPlace().gmtCorrection, -0.125);  // -3 h
    EXPECT_EQ(programSettings().statusLineSeconds, 60);

    // Bad numbers: a warning, the dialog stays open, nothing changes.
    for (const char* latitude : {"91", "north", ""}) {
        StatusLineDialog bad;
        typeInto(*bad.latitudeField(), latitude);
        typeInto(*bad.placeField(), "Elsewhere");
        const std::size_t before = warningCount();
        pressOk(bad);
        if (std::string(latitude).empty()) {
            EXPECT_EQ(bad.result(), QDialog::Accepted);  // an empty field is 0
            EXPECT_EQ(secondPlace().latitude, 0.0);
            continue;
        }
        EXPECT_NE(bad.result(), QDialog::Accepted) << latitude;
        EXPECT_EQ(warningCount(), before + 1) << latitude;
        EXPECT_EQ(secondPlace().place, "Тверь") << latitude;
    }
}

TEST_F(SettingsDialogsTest, StatusLineCommandRestartsTheTimerAndFindsTowns)
{
    MainWindow frame;
    frame.createStatusLine();
    ASSERT_NE(frame.statusLine(), nullptr);
    EXPECT_FALSE(frame.statusLine()->timerRunning());  // AML 0: no live status line

    testing::DialogScript script;
    script.then([](QDialog& dialog) {
        auto& status = static_cast<StatusLineDialog&>(dialog);
        QTimer::singleShot(0, status.townButton(), &QPushButton::click);  // opens the town search
    });
    script.then([](QDialog& search) {  // DSTown: the beginning of the name
        auto* line = qobject_cast<LineInputDialog*>(&search);
        ASSERT_NE(line, nullptr);
        line->field()->setText(QStringLiteral("Тверь"));
        line->accept();
    });
    script.then([](QDialog& list) { list.accept(); });  // the first town found
    script.then([](QDialog& dialog) {                    // back in the status-line dialog
        auto& status = static_cast<StatusLineDialog&>(dialog);
        status.periodField()->setValue(30);
        pressOk(dialog);
    });
    ASSERT_TRUE(frame.runCommand(kStatusLineSettingsCommand));

    EXPECT_TRUE(frame.statusLine()->timerRunning());
    EXPECT_EQ(frame.statusLine()->timerIntervalMs(), 30000);
    EXPECT_FALSE(frame.statusLine()->text().isEmpty());
    // Tver keeps Moscow time, UT + 3 h all the year since 2014.
    EXPECT_EQ(QString::fromStdString(secondPlace().place).toUpper().toStdString(), "ТВЕРЬ");
    EXPECT_DOUBLE_EQ(secondPlace().gmtCorrection, -0.125);
    EXPECT_NEAR(secondPlace().latitude, 56.51, 0.011);  // 56.858 degrees = 56°51'
}

}  // namespace
}  // namespace kelm

namespace kelm {
namespace {

// The planet-arc direction moves every point by the progressed arc of the
// chosen body, so with Mars chosen the directed Mars is the progressed Mars
// (the secondary progression of the same moment) and the Sun moves by Mars's arc.
TEST_F(SettingsDialogsTest, PlanetArcBodyChosenDrivesTheNextPlanetArcChart)
{
    ChartRecord base = moscowChart();
    computeChart(base, &base, kNatalChart);
    const auto chartOfKind = [&base](int kind) {
        ChartRecord chart = base;
        chart.localJd = base.localJd + 30 * 365.25;
        chart.utJd = chart.calcJd = chart.localJd + chart.gmtCorrection;
        computeChart(chart, &base, kind);
        return chart;
    };

    MainWindow frame;
    testing::DialogScript script;
    std::string key;
    int rows = 0;
    script.then([&](QDialog& dialog) {
        key = dialog.objectName().toStdString();
        auto* list = dialog.findChild<QListWidget*>();
        rows = list->count();
        EXPECT_EQ(list->currentRow(), 1);  // the Moon of a fresh installation
        list->setCurrentRow(4);            // Mars
        pressOk(dialog);
    });
    ASSERT_TRUE(frame.runCommand(kPlanetArcBodyCommand));
    EXPECT_EQ(key, kPlanetArcBodyDialogKey);
    EXPECT_EQ(rows, 15);
    ASSERT_EQ(optionByte(kOptPlanetArcBody), 4);

    const ChartRecord directed = chartOfKind(kPlanetArcDirection);
    const ChartRecord progressed = chartOfKind(kSecondaryProgression);
    const double marsArcDeg = signedDifference(progressed.points[5], base.points[5]);
    EXPECT_NEAR(signedDifference(directed.points[5], progressed.points[5]), 0.0, 1e-6);
    EXPECT_NEAR(signedDifference(directed.points[1], base.points[1]), marsArcDeg, 1e-6);
}

// The program reports are passed to (NamRed): chosen in its dialog, and
// only a program that can be started is taken.
TEST_F(SettingsDialogsTest, ExportProgramIsChosenInItsDialogAndOnlyARunnableProgramIsTaken)
{
    const std::filesystem::path bin = scratch_.path() / "bin";
    std::filesystem::create_directories(bin);
    const std::filesystem::path writer = bin / "writer";
    const std::filesystem::path notes = bin / "notes.txt";
    std::ofstream(writer) << "#!/bin/sh\n";
    std::filesystem::permissions(writer, std::filesystem::perms::owner_all);
    std::ofstream(notes) << "text";
    programSettings().editorProgram = "";

    ExportProgramDialog dialog;
    EXPECT_EQ(dialog.objectName().toStdString(), kExportProgramDialogKey);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Программа для отчётов");
    const std::string refused[] = {"", "/нет/такой/программы", notes.string(), bin.string()};
    for (const std::string& program : refused) {
        platform_.messages.clear();
        dialog.programField()->setText(QString::fromStdString(program));
        pressOk(dialog);
        EXPECT_NE(dialog.result(), QDialog::Accepted) << program;
        ASSERT_EQ(platform_.messages.size(), 1U) << program;
        EXPECT_EQ(platform_.messages[0].text, "Не открывается файл " + program);
        EXPECT_EQ(programSettings().editorProgram, "");
    }

    // "Стандартная": the desktop's opener or the program's own editor.
    dialog.standardButton()->click();
    const std::string standard = dialog.programField()->text().toStdString();
    EXPECT_TRUE(standard.ends_with("/xdg-open") || standard.ends_with("/textvw")) << standard;

    std::vector<FileChoiceRequest> requests;
    setFileChooser([&](const FileChoiceRequest& request) {
        requests.push_back(request);
        return writer.string();
    });
    dialog.browseButton()->click();
    setFileChooser({});
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].kind, FileChoiceKind::OpenFile);
    EXPECT_EQ(dialog.programField()->text().toStdString(), writer.string());
    pressOk(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(programSettings().editorProgram, writer.string());

    // The command of the menu "Настройки" shows the program in use.
    MainWindow frame;
    testing::DialogScript script;
    script.then([&](QDialog& shown) {
        auto* exportDialog = qobject_cast<ExportProgramDialog*>(&shown);
        ASSERT_NE(exportDialog, nullptr);
        EXPECT_EQ(exportDialog->programField()->text().toStdString(), writer.string());
        exportDialog->programField()->setText(QStringLiteral("/bin/sh"));
        pressOk(shown);
    });
    ASSERT_TRUE(frame.runCommand(kExportProgramCommand));
    EXPECT_EQ(programSettings().editorProgram, "/bin/sh");
}

TEST_F(SettingsDialogsTest, OptionBytesWithoutADialogBeforeAreSetWhereAUserLooksForThem)
{
    auto& bytes = programOptions().optionBytes;
    bytes[kOptElectiveUntilStation] = 0;
    bytes[kOptTextFontFace] = 0;
    bytes[kOptDeleteTemporaries] = 0;
    bytes[kOptNoStatusLine] = 0;
    bytes[wheel::kOptAspectTable] = 0;

    // 21: perfecting aspects end at a station ("Методы вычислений").
    CalculationMethodsDialog methods;
    EXPECT_FALSE(methods.untilStationBox()->isChecked());
    methods.untilStationBox()->click();
    pressOk(methods);
    EXPECT_EQ(optionByte(kOptElectiveUntilStation), 1);

    // 22: the text windows' font, an item of Shr ("Графика"): the shipped list
    // is Day New / Courier New / Liberation Mono / DejaVu Sans Mono.
    GraphicsDialog graphics;
    ASSERT_EQ(graphics.textFontBox()->count(), 4);
    EXPECT_EQ(graphics.textFontBox()->currentText(), QStringLiteral("Day New"));
    graphics.textFontBox()->setCurrentIndex(3);
    EXPECT_FALSE(graphics.aspectTableBox()->isChecked());  // 15: the aspect table beside the wheel
    graphics.aspectTableBox()->click();
    pressOk(graphics);
    EXPECT_EQ(optionByte(wheel::kOptAspectTable), 1);
    EXPECT_EQ(optionByte(kOptTextFontFace), 3);
    EXPECT_EQ(programSettings().textFontFace, "DejaVu Sans Mono");

    // 23: report files deleted at exit (the dialog of the report program).
    ExportProgramDialog exportProgram;
    exportProgram.programField()->setText(QStringLiteral("/bin/sh"));
    EXPECT_FALSE(exportProgram.deleteTemporariesBox()->isChecked());
    exportProgram.deleteTemporariesBox()->click();
    pressOk(exportProgram);
    EXPECT_EQ(optionByte(kOptDeleteTemporaries), 1);

    // 38: no status line from the next start ("Строка состояния").
    StatusLineDialog statusLine;
    EXPECT_TRUE(statusLine.shownBox()->isChecked());
    statusLine.shownBox()->click();
    pressOk(statusLine);
    EXPECT_EQ(optionByte(kOptNoStatusLine), 1);
}

}  // namespace
}  // namespace kelm
