// The chart entry dialog, driven as a user drives it: typed fields, the
// buttons "Города...", "Сейчас" and "Сейчас OnLine", OK; the chart windows it
// opens through the main window, and the on-line chart that timer 2 keeps at
// the present moment.

#include "app/dialogs/chart/chart_entry_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "app/frame/main_window.h"
#include "app/frame/online_timer.h"
#include "app/test_support/shell_fixture.h"
#include "app/test_support/shell_test_support.h"
#include "app/wheel/chart_window.h"
#include "astro/calendar.h"
#include "astro/ephemeris.h"
#include "chart/chart.h"
#include "chart/chart_settings.h"
#include "chart/chart_state.h"
#include "chart/orb_set.h"
#include "config/settings.h"
#include "config/ui_texts.h"
#include "db/chart_cards.h"
#include "db/towns.h"

namespace kelm {
namespace {

// The Julian days compared in these tests come from adding two doubles, so exact equality is too
// strict; 1e-9 day is about 86 microseconds.
constexpr double kJdTolerance = 1e-9;        // days: sums of two doubles
// The Julian day of 1970-01-01 00:00 UT, the epoch that `QDateTime` counts milliseconds from.
constexpr double kUnixEpochJd = 2440587.5;

// Warnings that show what they name, so that a test sees the field and text.
const std::vector<std::string> kTestMessages = {
    "NoNum <%s|%s>",
    "OutRng <%s|%s..%s|%s>",
    "NoDate <%s>",
};

// The computer's time zone for the life of the object (the variable TZ).
class MachineZone {
public:
    // Records whether TZ existed, and its old value, before overwriting it, so the destructor can
    // put back exactly what was there. `tzset` makes the C library reread TZ at once, so
    // local-time conversions in the code under test see the new zone.
    explicit MachineZone(const char* zone)
        : had_(qEnvironmentVariableIsSet("TZ")), former_(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    // Unsets TZ when it was absent at construction instead of setting it to an empty value,
    // because an empty TZ is a different setting from none. `tzset` runs again so the restored
    // zone takes effect before the next test.
    ~MachineZone()
    {
        if (had_) {
            qputenv("TZ", former_);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }
    // Copying is removed because two copies would each restore TZ in their destructors.
    MachineZone(const MachineZone&) = delete;
    MachineZone& operator=(const MachineZone&) = delete;

private:
    // True when TZ was set at construction; it decides between restoring and unsetting.
    bool had_;
    // The old TZ value; it is only used when `had_` is true.
    QByteArray former_;
};

// Each test starts from a scratch runtime set with the shipped control and orb files, plus an
// extra orb file, now.ao. Because its name differs from 0.ao, the tests can tell which kinds fall
// back to the ORBFILE setting. The entry chart is seeded with a known chart, so the dialog's
// initial fields are predictable.
class ChartEntryTest : public testing::ShellTest {
protected:
    ChartEntryTest()
    {
        copyRuntimeSet();
        copyShippedFiles({"popa.ctl", "0.ao", "apnat1.ao", "apnat2.ao", "apnat3.ao", "apnat4.ao"});
        // The contents do not matter to the tests; only the file name is checked, so any orb file
        // distinct from 0.ao would do.
        scratch_.writeFile("now.ao", "90 8 8 S 0 0 -1 0\n");
        loadTexts({});
        loadSettings();
        // Kind 3 has no orb file of its own in abasa's card C.1, so it gets
        // the setting ORBFILE; kinds 2 and 4 keep 0.ao.
        programSettings().orbFile = "now.ao";
        // The ephemeris must be ready before OK, "Сейчас" or a timer tick computes chart points.
        initEphemeris();
        // Clears any on-line owner left by an earlier test, so `periodMs` and `owner` start from
        // nothing.
        resetWindowTimer();
        // Assigned after settings are loaded, so loading cannot overwrite it;
        // `OpensWithTheEntryChart` checks every field it fills.
        entryChart() = annasChart();
        // Setup may have produced messages; clearing them lets `warnings()` show only what the
        // test itself caused.
        platform_.messages.clear();
    }

    // Resets again on exit, so a window left on-line by one test cannot own the shared timer in
    // the next.
    ~ChartEntryTest() override { resetWindowTimer(); }

    // The UI texts: the given entries and the test messages first (the first
    // entry of a key wins), then the shipped files.
    static void loadTexts(const std::vector<std::string>& first)
    {
        // Starts from an empty text table, so texts loaded by an earlier call do not shadow the
        // entries given here.
        resetUiTexts();
        for (const std::string& entry : first) {
            appendUiTextEntry(entry);
        }
        // The test formats come after the caller's entries; since the first entry of a key wins, a
        // caller could still override one of them.
        for (const std::string& entry : kTestMessages) {
            appendUiTextEntry(entry);
        }
    }

    // 01.02.1985 03:04:05 local time in Moscow (UT = local - 3 h), a woman.
    static ChartRecord annasChart()
    {
        ChartRecord chart;
        chart.name = "Анна";
        chart.comment = "комментарий";
        chart.place = "МОСКВА";
        chart.latitude = 55.45;
        chart.longitude = 37.37;
        // The correction is kept in days, UT minus local time: Moscow, 3 hours east, gives -3/24 =
        // -0.125 day.
        chart.gmtCorrection = -3.0 / 24.0;
        chart.localJd = julianDayFromCalendar(CalendarDate{1, 2, 1985, 3, 4, 5});
        // Local 03:04:05 plus -0.125 day gives 00:04:05 UT on the same day, which the GMT fields
        // in `OpensWithTheEntryChart` show; the calculation moment equals UT.
        chart.utJd = chart.calcJd = chart.localJd + chart.gmtCorrection;
        chart.chartKind = 2;
        // Sex 1 is the one that checks the female button; the database card's "0" checks the male
        // button.
        chart.sex = 1;
        return chart;
    }

    // With the formats in `kTestMessages`, a warning reads like "<Поправка (час)|-7ч>": the field
    // caption, then the range if there is one, then the text that was refused.
    std::vector<std::string> warnings() const { return messageTexts(MessageKind::Warning); }

    // Types the text into the emptied field key by key (QTest's key clicks
    // know only ASCII).
    static void type(QLineEdit* field, const QString& text)
    {
        // Empties the field through the keyboard rather than `clear()`, so it passes through the
        // same edit signals as a user's typing and the dialog's dependent texts update.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        for (const QChar character : text) {
            // A key event with key code 0 and only text makes `QLineEdit` insert that text, which
            // lets Cyrillic characters through one at a time.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
            QApplication::sendEvent(field, &press);
        }
    }

    // Empty strings leave the fields empty; the on-line test uses this to show that the fields are
    // not read.
    static void typeMoment(const ChartEntryDialog& dialog, const QString& day, const QString& month,
                           const QString& year, const QString& hour, const QString& minute,
                           const QString& second)
    {
        const auto& c = dialog.controls();
        type(c.day, day);
        type(c.month, month);
        type(c.year, year);
        type(c.hour, hour);
        type(c.minute, minute);
        type(c.second, second);
    }

    static void selectKind(const ChartEntryDialog& dialog, int kind)
    {
        // Selects by the kind number stored as item data, not by row, so it still works when the
        // list lacks some kinds. An absent kind gives index -1 and clears the selection.
        dialog.controls().kind->setCurrentIndex(dialog.controls().kind->findData(kind));
    }

    // "Города..." with the search text, the first town of the list chosen;
    // the boxes that came.
    static std::vector<testing::AnsweredBox> lookUpTown(const ChartEntryDialog& dialog,
                                                        const QString& search)
    {
        // Answers two modal boxes in order: the first gets the search text typed into its line
        // edit and is confirmed; the second, the town list, is confirmed with its first town
        // selected. Callers check that the returned list has two boxes, proving both dialogs
        // appeared.
        testing::ModalAnswerer answerer;
        answerer.answer("OK", [search] {
            QApplication::activeModalWidget()->findChild<QLineEdit*>()->setText(search);
        });
        answerer.answer("OK");
        dialog.controls().towns->click();
        // Failures the answerer met, such as a box it could not find, become test failures here
        // instead of leaving a modal dialog open.
        for (const std::string& failure : answerer.failures) {
            ADD_FAILURE() << failure;
        }
        return answerer.boxes;
    }

    static ChartEntryDialog* modalEntryDialog()
    {
        // Returns null when the active modal widget is not an entry dialog, which the handlers
        // assert against.
        return qobject_cast<ChartEntryDialog*>(QApplication::activeModalWidget());
    }

    static ChartWindow* activeChartWindow(MainWindow& frame)
    {
        // `subWindowList` lists windows in creation order by default, so the last entry is the
        // window just opened.
        const auto windows = frame.windowArea()->subWindowList();
        return windows.isEmpty() ? nullptr : qobject_cast<ChartWindow*>(windows.back()->widget());
    }

    static std::string utf8Of(const QLineEdit* field) { return field->text().toStdString(); }

    static double systemUtJd()
    {
        // Milliseconds divided by 86,400,000 gives days: 0 ms gives 2440587.5, and one full day
        // gives 2440588.5.
        return kUnixEpochJd + static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 86400000.0;
    }

    // The moment the six fields of the dialog hold.
    static double fieldsMoment(const ChartEntryDialog& dialog)
    {
        // Each field is read with `toInt`, so an empty or non-numeric field counts as 0.
        const auto& c = dialog.controls();
        return julianDayFromCalendar(CalendarDate{c.day->text().toInt(), c.month->text().toInt(),
                                                  c.year->text().toInt(), c.hour->text().toInt(),
                                                  c.minute->text().toInt(), c.second->text().toInt()});
    }
};

TEST_F(ChartEntryTest, OpensWithTheEntryChart)
{
    ChartEntryDialog dialog(ChartEntryVariant::WithOnline);
    const auto& c = dialog.controls();
    EXPECT_EQ(dialog.objectName().toStdString(), "VV");
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Данные пользователя");
    EXPECT_EQ(c.kind->currentText().toStdString(), "Натальная карта[2]");
    EXPECT_EQ(dialog.chosenKind(), 2);
    EXPECT_EQ(c.orbFile->currentText().toStdString(), "0.ao");
    EXPECT_EQ(c.name->text().toStdString(), "Анна");
    const std::vector<std::string> moment{c.day->text().toStdString(),    c.month->text().toStdString(),
                                          c.year->text().toStdString(),   c.hour->text().toStdString(),
                                          c.minute->text().toStdString(), c.second->text().toStdString()};
    EXPECT_EQ(moment, (std::vector<std::string>{"01", "02", "1985", "03", "04", "05"}));
    // The correction field shows hours: -3/24 day appears as "-3.000".
    EXPECT_EQ(c.correction->text().toStdString(), "-3.000");
    EXPECT_EQ(c.latitude->text().toStdString(), " 55.45");
    EXPECT_EQ(c.longitude->text().toStdString(), " 37.37");
    EXPECT_EQ(c.place->text().toStdString(), "МОСКВА");
    EXPECT_EQ(c.comment->text().toStdString(), "комментарий");
    EXPECT_TRUE(c.female->isChecked());
    // 03:04:05 in Moscow is 00:04:05 in Greenwich.
    EXPECT_EQ(c.gmtDate->text().toStdString(), "01.02.1985");
    EXPECT_EQ(c.gmtTime->text().toStdString(), "00:04:05");
    EXPECT_EQ(c.onlineSeconds->text().toStdString(), "2");  // ZadLine's default
    EXPECT_TRUE(c.summerTime->text().isEmpty());

    // The kind's orb file follows the kind.
    selectKind(dialog, 3);
    EXPECT_EQ(c.orbFile->currentText().toStdString(), "now.ao");
    selectKind(dialog, 4);
    EXPECT_EQ(c.orbFile->currentText().toStdString(), "0.ao");
}

TEST_F(ChartEntryTest, OkWithATownOfTheReferenceTakesItsCorrectionWithSummerTime)
{
    ChartEntryDialog dialog(ChartEntryVariant::WithOnline);
    const auto& c = dialog.controls();
    // Kind 1 also falls back to ORBFILE, which the orb file checked after OK confirms.
    selectKind(dialog, 1);
    type(c.name, QStringLiteral("Тест"));
    typeMoment(dialog, "15", "06", "1990", "12", "00", "00");

    const auto boxes = lookUpTown(dialog, QStringLiteral("москва"));
    // One box for the search text and one for the list of towns found.
    ASSERT_EQ(boxes.size(), 2U);
    EXPECT_EQ(boxes[1].caption, "Выбор города");

    EXPECT_EQ(c.place->text().toStdString(), "МОСКВА");
    // Coordinates filled by the lookup have no leading space, unlike those filled from the entry
    // chart when the dialog opens.
    EXPECT_EQ(c.latitude->text().toStdString(), "55.45");
    EXPECT_EQ(c.longitude->text().toStdString(), "37.37");
    // Moscow's card: zone code 1 and the summer rule Europe/Moscow. In
    // popa.ctl code 1 is "1 3" with periods of other zones (up to 1930,
    // 31.03.1991-19.01.1992, 27.03.2011-26.10.2014), none covering
    // 15.06.1990, so the standard zone 3 gives -3. The rule has the line
    // "25.03.1990 30.09.1990 1": summer time with the shift 1, so -3 - 1 = -4.
    EXPECT_EQ(c.correction->text().toStdString(), "-4.00");
    EXPECT_EQ(c.summerTime->text().toStdString(), "Летнее время учтено");
    EXPECT_EQ(c.gmtDate->text().toStdString(), "15.06.1990");
    // 12:00 local with a -4 hour correction gives 08:00 UT.
    EXPECT_EQ(c.gmtTime->text().toStdString(), "08:00:00");

    // OK stores the result in `entered()` and accepts; the chart's points are computed by then.
    c.ok->click();
    ASSERT_TRUE(dialog.entered());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const ChartRecord& chart = dialog.entered()->chart;
    // swetest -b15.6.1990 -ut12:00:00 -fJ: 2448058.00 (the local moment as a
    // Julian day); UT is four hours earlier.
    EXPECT_NEAR(chart.localJd, 2448058.0, kJdTolerance);
    EXPECT_NEAR(chart.gmtCorrection, -4.0 / 24.0, kJdTolerance);
    EXPECT_NEAR(chart.utJd, 2448058.0 - 4.0 / 24.0, kJdTolerance);
    EXPECT_NEAR(chart.calcJd, chart.utJd, kJdTolerance);
    // swetest -b15.6.1990 -ut8:00:00 -p0 -fJPl -edir/usr/share/libswe/ephe:
    // 2448057.83333 Sun 83.9703704
    EXPECT_NEAR(chart.points[1], 83.9703704, 1e-6);
    EXPECT_EQ(chart.name, "Тест");
    EXPECT_EQ(chart.place, "МОСКВА");
    EXPECT_DOUBLE_EQ(chart.latitude, 55.45);
    EXPECT_DOUBLE_EQ(chart.longitude, 37.37);
    EXPECT_EQ(chart.chartKind, 1);
    EXPECT_EQ(chart.sex, 1);
    EXPECT_EQ(dialog.entered()->orbFile, "now.ao");  // kind 1: ORBFILE
    EXPECT_FALSE(dialog.entered()->online);
    // The entry chart keeps what was entered; the current chart is kind 2's.
    EXPECT_EQ(entryChart().name, "Тест");
    EXPECT_NE(currentChart().name, "Тест");
    EXPECT_TRUE(warnings().empty());
}

TEST_F(ChartEntryTest, NowFillsThePresentMomentAtThePlaceAndTheTransitKind)
{
    // The computer runs in New York time (UT - 5 h in winter, - 4 h in
    // summer), the chart's place is elsewhere: "Сейчас" shows the place's
    // local time, UT less the place's correction, whatever the computer's zone.
    const MachineZone newYork("EST5EDT");
    // Each case is a place name, the correction typed for it, and the offset the local fields must
    // show from UT.
    struct Case {
        const char* place;
        const char* correction;  // hours, UT minus local time
        double hoursAfterUt;     // the place's local time minus UT
    };
    const Case cases[] = {
        {"НОВОСИБИРСК", "-7.000", 7.0},
        {"МОСКВА", "-3.000", 3.0},
        {"КАТМАНДУ", "-5.75", 5.75},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.place);
        ChartEntryDialog dialog(ChartEntryVariant::WithOnline);
        const auto& c = dialog.controls();
        // Set in advance to show that "Сейчас" clears the summer-time note.
        c.summerTime->setText(QStringLiteral("Летнее время учтено"));
        type(c.place, QString::fromUtf8(test.place));
        type(c.correction, QString::fromUtf8(test.correction));
        // The UT moments just before and after the click bracket the moment the button reads from
        // the clock.
        const double before = systemUtJd();
        c.now->click();
        const double after = systemUtJd();

        EXPECT_EQ(c.name->text().toStdString(), "Сегодня");
        EXPECT_EQ(dialog.chosenKind(), 3);
        EXPECT_EQ(c.orbFile->currentText().toStdString(), "now.ao");
        EXPECT_TRUE(c.summerTime->text().isEmpty());
        EXPECT_EQ(c.correction->text().toStdString(), test.correction);  // the place's, kept
        // For Kathmandu the fields must show UT plus 5.75/24 = 0.2395833 day, whatever the New
        // York zone of the machine.
        const double moment = fieldsMoment(dialog);
        // The fields show the moment to the nearest second.
        constexpr double kSecond = 1.0 / 86400.0;
        EXPECT_GE(moment, before + test.hoursAfterUt / 24.0 - kSecond) << formatDateTime(moment);
        EXPECT_LE(moment, after + test.hoursAfterUt / 24.0 + kSecond) << formatDateTime(moment);
        // Greenwich is the correction away from the fields: the present UT.
        const double gmt = parseDateTime(utf8Of(c.gmtDate) + " " + utf8Of(c.gmtTime), false);
        EXPECT_GE(gmt, before - kSecond);
        EXPECT_LE(gmt, after + kSecond);
        EXPECT_TRUE(warnings().empty());
    }
}

TEST_F(ChartEntryTest, NowTakesTheCorrectionOfTheLookedUpTownAtThePresentMoment)
{
    // A town whose zone was 6 hours east up to 2010 and is 7 since; its
    // lookup at a moment of 2000 gives -6, "Сейчас" the -7 of today.
    scratch_.writeFile("popa.ctl", "@@ PopTime\n900 7 01.01.1900-01.01.2010 6\n");
    // A town card carrying zone code 900, so the lookup below finds it and resolves its correction
    // through that table.
    ASSERT_TRUE(saveTownCard({"Сдвиговск", "55.02", "82.56", "900", "", ""}));
    // A UTC machine zone keeps the computer's own offset out of the comparison.
    const MachineZone utc("UTC0");
    for (const bool online : {false, true}) {
        SCOPED_TRACE(online ? "Сейчас OnLine" : "Сейчас");
        ChartEntryDialog dialog(ChartEntryVariant::WithOnline);
        const auto& c = dialog.controls();
        typeMoment(dialog, "01", "06", "2000", "12", "00", "00");
        ASSERT_EQ(lookUpTown(dialog, QStringLiteral("сдвиг")).size(), 2U);
        // Looked up at a moment in 2000, inside the period with offset 6.
        EXPECT_EQ(c.correction->text().toStdString(), "-6.00");

        const double before = systemUtJd();
        (online ? c.nowOnline : c.now)->click();
        const double after = systemUtJd();
        EXPECT_EQ(c.correction->text().toStdString(), "-7.00");
        // "Сейчас OnLine" leaves its moment in the entered chart rather than in the fields.
        const double local = online ? dialog.entered()->chart.localJd : fieldsMoment(dialog);
        constexpr double kSecond = 1.0 / 86400.0;
        EXPECT_GE(local, before + 7.0 / 24.0 - kSecond);
        EXPECT_LE(local, after + 7.0 / 24.0 + kSecond);
        if (online) {
            EXPECT_NEAR(dialog.entered()->chart.gmtCorrection, -7.0 / 24.0, kJdTolerance);
        }
    }
    // Another place than the town's keeps the correction typed.
    ChartEntryDialog dialog(ChartEntryVariant::WithOnline);
    // A place name different from the looked-up town, so there is no town whose correction
    // "Сейчас" could take.
    type(dialog.controls().place, QStringLiteral("Дача"));
    type(dialog.controls().correction, QStringLiteral("-6"));
    dialog.controls().now->click();
    EXPECT_EQ(dialog.controls().correction->text().toStdString(), "-6");
    EXPECT_TRUE(warnings().empty());
}

TEST_F(ChartEntryTest, NowWithACorrectionThatIsNoNumberWarnsAndKeepsTheFields)
{
    ChartEntryDialog dialog(ChartEntryVariant::WithOnline);
    const auto& c = dialog.controls();
    // "-7ч" is not a number: the click must warn and leave every field as it was.
    type(c.correction, QStringLiteral("-7ч"));
    c.now->click();
    EXPECT_EQ(warnings(), std::vector<std::string>{"<Поправка (час)|-7ч>"});
    EXPECT_EQ(c.name->text().toStdString(), "Анна");
    EXPECT_EQ(c.year->text().toStdString(), "1985");
    EXPECT_EQ(c.correction->text().toStdString(), "-7ч");
}

TEST_F(ChartEntryTest, NowKeepsTheKindWhenTheListHasNoTransitKind)
{
    // A kind list without kind 3. Settings are reloaded after the texts, since the dialog reads
    // its kinds from them.
    loadTexts({"MetChet Карта момента[1]/Натальная карта[2]/Хорарная карта[4]"});
    loadSettings();
    ChartEntryDialog dialog(ChartEntryVariant::WithOnline);
    const auto& c = dialog.controls();
    ASSERT_EQ(c.kind->count(), 3);
    ASSERT_EQ(dialog.chosenKind(), 2);
    // Picks a different orb file first, so the test can show that "Сейчас" resets it to the file
    // of the kept kind.
    c.orbFile->setCurrentIndex(c.orbFile->findText(QStringLiteral("apnat1.ao")));
    c.now->click();
    EXPECT_EQ(dialog.chosenKind(), 2);
    EXPECT_EQ(c.orbFile->currentText().toStdString(), "0.ao");  // kind 2's again
    EXPECT_EQ(c.name->text().toStdString(), "Сегодня");
}

TEST_F(ChartEntryTest, GmtTextsFollowTheMomentAndTheCorrection)
{
    struct Case {
        const char* day;
        const char* hour;
        const char* minute;
        const char* correction;
        const char* gmtDate;
        const char* gmtTime;
    };
    // Each case gives the day, hour, minute and correction typed, then the GMT date and time
    // expected. Example: 20:00 with +5.5 hours gives 01:30 on 16.06.1990; an impossible date or a
    // correction that is not a number leaves both texts empty.
    const Case cases[] = {
        {"15", "12", "00", "-3", "15.06.1990", "09:00:00"},    // three hours east
        {"15", "01", "30", "-3", "14.06.1990", "22:30:00"},    // the day before in Greenwich
        {"15", "20", "00", "5.5", "16.06.1990", "01:30:00"},   // five and a half hours west
        {"31", "12", "00", "-3", "", ""},                      // 31 June: no moment
        {"15", "12", "00", "-3ч", "", ""},                     // no correction
    };
    // The level variant is used to show that it updates the GMT texts the same way.
    ChartEntryDialog dialog(ChartEntryVariant::ByLevel);
    const auto& c = dialog.controls();
    for (const Case& test : cases) {
        typeMoment(dialog, QString::fromUtf8(test.day), "06", "1990", QString::fromUtf8(test.hour),
                   QString::fromUtf8(test.minute), "00");
        type(c.correction, QString::fromUtf8(test.correction));
        EXPECT_EQ(c.gmtDate->text().toStdString(), test.gmtDate) << test.hour << " " << test.correction;
        EXPECT_EQ(c.gmtTime->text().toStdString(), test.gmtTime) << test.hour << " " << test.correction;
    }
    EXPECT_TRUE(warnings().empty());  // typing warns of nothing
}

TEST_F(ChartEntryTest, OkWithEmptyCoordinatesAndCorrectionTakesZero)
{
    ChartEntryDialog dialog(ChartEntryVariant::WithOnline);
    const auto& c = dialog.controls();
    c.latitude->clear();
    c.longitude->clear();
    c.correction->clear();
    c.ok->click();
    ASSERT_TRUE(dialog.entered());
    EXPECT_EQ(dialog.entered()->chart.latitude, 0.0);
    EXPECT_EQ(dialog.entered()->chart.longitude, 0.0);
    EXPECT_EQ(dialog.entered()->chart.gmtCorrection, 0.0);
    // With a zero correction, UT equals the local moment 01.02.1985 03:04:05.
    EXPECT_NEAR(dialog.entered()->chart.utJd, julianDayFromCalendar(CalendarDate{1, 2, 1985, 3, 4, 5}),
                kJdTolerance);
    EXPECT_TRUE(warnings().empty());
}

TEST_F(ChartEntryTest, OkRefusesWhatMakesNoChart)
{
    struct Case {
        const char* field;
        const char* text;
        std::string warning;
    };
    // Each case changes one field of an otherwise valid dialog and names the single warning
    // expected; dates are refused whole, other fields by caption and, where a range applies, the
    // range.
    const Case cases[] = {
        {"day", "31", "<31.02.1985>"},        // February has 28 days in 1985
        {"day", "29", "<29.02.1985>"},
        {"year", "0", "<01.02.0000>"},        // there is no year 0
        {"day", "ab", "<Дата (день)|ab>"},
        {"month", "", "<Дата (месяц)|>"},    // a date needs every part
        {"month", "13", "<Дата (месяц)|1..12|13>"},
        {"hour", "24", "<Время местное (час)|0..23|24>"},
        {"minute", "6x", "<Время местное (мин)|6x>"},
        {"correction", "25", "<Поправка (час)|-24..24|25>"},
        {"correction", "-3..5", "<Поправка (час)|-3..5>"},
        {"latitude", "91", "<Широта|-90..90|91>"},
        {"longitude", "1e999", "<Долгота|1e999>"},
        {"onlineSeconds", "0", "<Сек|1..32767|0>"},
    };
    for (const Case& test : cases) {
        // Cleared per case so each case sees only its own warning.
        platform_.messages.clear();
        const ChartRecord entry = entryChart();
        ChartEntryDialog dialog(ChartEntryVariant::WithOnline);
        // The fields' object names match the names in the cases, so `findChild` reaches the field
        // to change.
        type(dialog.findChild<QLineEdit*>(QString::fromUtf8(test.field)), QString::fromUtf8(test.text));
        dialog.controls().ok->click();
        EXPECT_EQ(warnings(), std::vector<std::string>{test.warning}) << test.field << " " << test.text;
        EXPECT_FALSE(dialog.entered()) << test.field;
        EXPECT_NE(dialog.result(), QDialog::Accepted) << test.field;
        // A refused OK must leave the entry chart as it was.
        EXPECT_EQ(entryChart().localJd, entry.localJd);
    }
    // The days dropped by the calendar reform of October 1582.
    platform_.messages.clear();
    ChartEntryDialog dialog(ChartEntryVariant::WithOnline);
    typeMoment(dialog, "10", "10", "1582", "12", "00", "00");
    dialog.controls().ok->click();
    EXPECT_EQ(warnings(), std::vector<std::string>{"<10.10.1582>"});
    EXPECT_FALSE(dialog.entered());
}

TEST_F(ChartEntryTest, ALongitudeBeyond180EastIsTheSamePlaceWestAndSurvivesTheSettings)
{
    struct Case {
        const char* typed;  // degrees.minutes
        double kept;        // the same place within -180..180
    };
    const Case cases[] = {
        {"200.30", -159.30},  // 360 - 200 deg 30 min = 159 deg 30 min west
        {"286.00", -74.00},   // New York as "Города..." shows it
        {"-74.00", -74.00},
        {"179.59", 179.59},
        {"-360", 0.0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.typed);
        ChartEntryDialog dialog(ChartEntryVariant::WithOnline);
        selectKind(dialog, 2);  // the natal chart: it becomes the current chart
        type(dialog.controls().longitude, QString::fromUtf8(test.typed));
        dialog.controls().ok->click();
        ASSERT_TRUE(dialog.entered());
        EXPECT_NEAR(dialog.entered()->chart.longitude, test.kept, 1e-9);
        EXPECT_NEAR(entryChart().longitude, test.kept, 1e-9);

        // The next start gives the place back.
        saveSettings();
        currentChart() = ChartRecord{};
        loadSettings();
        EXPECT_NEAR(currentChart().longitude, test.kept, 1e-9);
        EXPECT_EQ(currentChart().place, "МОСКВА");
        EXPECT_DOUBLE_EQ(currentChart().latitude, 55.45);
    }
    EXPECT_TRUE(warnings().empty());
}

TEST_F(ChartEntryTest, AWesternTownOfTheLookupIsKeptWestOfGreenwich)
{
    ChartEntryDialog dialog(ChartEntryVariant::WithOnline);
    const auto& c = dialog.controls();
    selectKind(dialog, 2);
    ASSERT_EQ(lookUpTown(dialog, QStringLiteral("нью-йорк")).size(), 2U);
    // New York's card holds 74 deg 00 min west (-74.00597 deg); the lookup
    // shows it as 360 deg minus that.
    EXPECT_EQ(c.place->text().toStdString(), "НЬЮ-ЙОРК");
    // 360.00 minus 74.00 gives 286.00; OK turns it back into -74.00.
    EXPECT_EQ(c.longitude->text().toStdString(), "286.00");
    c.ok->click();
    ASSERT_TRUE(dialog.entered());
    EXPECT_NEAR(dialog.entered()->chart.longitude, -74.00, 1e-9);
    saveSettings();
    currentChart() = ChartRecord{};
    loadSettings();
    EXPECT_EQ(currentChart().place, "НЬЮ-ЙОРК");
    EXPECT_NEAR(currentChart().longitude, -74.00, 1e-9);
    EXPECT_NEAR(currentChart().latitude, 40.43, 1e-9);  // 40.71427 deg = 40 deg 43 min
}

TEST_F(ChartEntryTest, TheSecondVariantTakesTheOrbFileOfTheLevel)
{
    ChartEntryDialog dialog(ChartEntryVariant::ByLevel);
    const auto& c = dialog.controls();
    // The level variant creates no on-line controls, so these pointers are null and no field with
    // that name exists.
    EXPECT_EQ(c.nowOnline, nullptr);
    EXPECT_EQ(c.onlineSeconds, nullptr);
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("onlineSeconds")), nullptr);
    ASSERT_EQ(c.level->count(), 4);
    // Row 2 of the level list selects apnat3.ao, so row 0 selects apnat1.ao.
    c.level->setCurrentIndex(2);
    c.ok->click();
    ASSERT_TRUE(dialog.entered());
    EXPECT_EQ(dialog.entered()->orbFile, "apnat3.ao");
    // This variant has no seconds field, so accepting it must leave the stored on-line period
    // alone.
    EXPECT_EQ(programSettings().onlineChartSeconds, 2);  // untouched
}

TEST_F(ChartEntryTest, ACardFromTheDatabaseFillsEveryField)
{
    CardFields card{};
    card[kCardNameField] = "Борис";
    card[kCardDateField] = "07.08.1977";
    card[kCardTimeField] = "9:05";
    card[kCardLatitudeField] = "59.57";
    card[kCardLongitudeField] = "30.19";
    card[kCardPlaceField] = "САНКТ-ПЕТЕРБУРГ";
    card[kCardZoneField] = "-4.00";
    card[kCardCommentField] = "из базы";
    card[kCardSexField] = "0";
    card[kCardInitiationLevelField] = "1";

    // Creating the database makes it the current one, where "Из базы" looks.
    ASSERT_TRUE(createChartDatabase("people"));  // the current database now
    ASSERT_FALSE(writeChartCard({}, card).empty());

    ChartEntryDialog dialog(ChartEntryVariant::ByLevel);
    const auto& c = dialog.controls();
    c.summerTime->setText(QStringLiteral("Летнее время учтено"));
    testing::ModalAnswerer answerer;
    answerer.answer("Выбрать");  // the browser with its one card
    c.fromDatabase->click();
    // Expects exactly one card, selected with "Выбрать".
    ASSERT_TRUE(answerer.failures.empty()) << answerer.failures.front();
    EXPECT_EQ(c.name->text().toStdString(), "Борис");
    EXPECT_EQ(fieldsMoment(dialog), julianDayFromCalendar(CalendarDate{7, 8, 1977, 9, 5, 0}));
    // The card's time has no seconds, and the field still shows "00".
    EXPECT_EQ(c.second->text().toStdString(), "00");
    EXPECT_EQ(c.place->text().toStdString(), "САНКТ-ПЕТЕРБУРГ");
    EXPECT_EQ(c.correction->text().toStdString(), "-4.00");
    EXPECT_EQ(c.comment->text().toStdString(), "из базы");
    EXPECT_TRUE(c.male->isChecked());
    // Filling from a card clears the summer-time note set before.
    EXPECT_TRUE(c.summerTime->text().isEmpty());
    EXPECT_EQ(c.gmtDate->text().toStdString(), "07.08.1977");
    // 09:05 local with correction -4.00 gives 05:05 UT.
    EXPECT_EQ(c.gmtTime->text().toStdString(), "05:05:00");
    c.ok->click();
    ASSERT_TRUE(dialog.entered());
    // The card's initiation level 1 selects the second level row, whose file is apnat2.ao.
    EXPECT_EQ(dialog.entered()->orbFile, "apnat2.ao");
    EXPECT_DOUBLE_EQ(dialog.entered()->chart.latitude, 59.57);
    EXPECT_DOUBLE_EQ(dialog.entered()->chart.longitude, 30.19);
}

TEST_F(ChartEntryTest, KindTwoBecomesTheCurrentChartInItsWindow)
{
    MainWindow frame;
    testing::ModalAnswerer answerer;
    // The handler runs while the dialog is modal, before the answerer presses OK.
    answerer.answer("OK", [] {
        ChartEntryDialog* dialog = modalEntryDialog();
        ASSERT_NE(dialog, nullptr);
        selectKind(*dialog, 2);
        type(dialog->controls().name, QStringLiteral("Копия"));
    });
    EXPECT_TRUE(frame.runCommand(kChartEntryCommand));
    ASSERT_TRUE(answerer.failures.empty()) << answerer.failures.front();
    ChartWindow* window = activeChartWindow(frame);
    ASSERT_NE(window, nullptr);
    // The title is the name padded with spaces, then the kind caption in brackets.
    EXPECT_EQ(window->windowTitle().toStdString(), "Копия      (Натальная карта)");
    EXPECT_EQ(window->orbFile(), "0.ao");
    EXPECT_FALSE(window->isOnline());
    EXPECT_EQ(currentChart().name, "Копия");
    EXPECT_EQ(currentChart().chartKind, 2);
    // The current chart takes the same computed points as the window shows.
    EXPECT_EQ(currentChart().points, window->chart().points);

    // Any other kind leaves the current chart alone; 420 takes the level's orbs.
    answerer.answer("OK", [] {
        selectKind(*modalEntryDialog(), 1);
        type(modalEntryDialog()->controls().name, QStringLiteral("Другая"));
    });
    // The level variant takes its orb file from the level row; row 0 gives apnat1.ao.
    EXPECT_TRUE(frame.runCommand(kChartEntryByLevelCommand));
    ASSERT_TRUE(answerer.failures.empty()) << answerer.failures.front();
    EXPECT_EQ(activeChartWindow(frame)->windowTitle().toStdString(), "Другая     (Карта момента)");
    EXPECT_EQ(activeChartWindow(frame)->orbFile(), "apnat1.ao");
    EXPECT_EQ(currentChart().name, "Копия");
}

TEST_F(ChartEntryTest, NowOnlineOpensAChartThatFollowsTheClock)
{
    MainWindow frame;
    testing::ModalAnswerer answerer;
    answerer.answer("Сейчас OnLine", [] {
        ChartEntryDialog* dialog = modalEntryDialog();
        ASSERT_NE(dialog, nullptr);
        type(dialog->controls().onlineSeconds, QStringLiteral("7"));
        // Empty fields would be refused by OK, but "Сейчас OnLine" does not read them.
        typeMoment(*dialog, "", "", "", "", "", "");  // the fields do not matter
    });
    const double before = systemUtJd();
    EXPECT_TRUE(frame.runCommand(kChartEntryCommand));
    const double after = systemUtJd();
    ASSERT_TRUE(answerer.failures.empty()) << answerer.failures.front();
    ChartWindow* window = activeChartWindow(frame);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->chart().name, "OnLine");
    EXPECT_EQ(window->chart().chartKind, 3);
    EXPECT_EQ(window->windowTitle().toStdString(), "OnLine     (Транзитная карта)");
    EXPECT_GE(window->chart().utJd, before - kJdTolerance);
    EXPECT_LE(window->chart().utJd, after + kJdTolerance);
    // The local moment keeps the entry chart's Moscow correction: UT plus 3 hours.
    EXPECT_NEAR(window->chart().localJd, window->chart().utJd + 3.0 / 24.0, kJdTolerance);
    EXPECT_TRUE(window->isOnline());
    // 7 seconds becomes a timer period of 7000 ms and is stored as the setting.
    EXPECT_EQ(WindowTimer::instance().periodMs(), 7000);
    EXPECT_EQ(programSettings().onlineChartSeconds, 7);
}

TEST_F(ChartEntryTest, TheOnlineChartIsRecomputedOnEachTickUntilItsWindowCloses)
{
    ChartRecord old = annasChart();
    // Computes the old chart first, so its points can be compared with the recomputed ones later.
    computeChart(old, nullptr, 3);
    ChartWindow first(old, "0.ao");
    ChartWindow second(old, "0.ao");
    QSignalSpy changes(&second, &ChartWindow::chartChanged);

    QSignalSpy released(&WindowTimer::instance(), &WindowTimer::ownerReleased);
    first.startOnline(5);
    EXPECT_TRUE(first.isOnline());
    EXPECT_EQ(WindowTimer::instance().periodMs(), 5000);
    // The timer has one owner, so starting `second` releases `first` and signals that release.
    second.startOnline(3);  // only one window can be on-line
    ASSERT_EQ(released.count(), 1);
    EXPECT_EQ(released.front().front().value<QObject*>(), &first);
    EXPECT_FALSE(first.isOnline());
    EXPECT_TRUE(second.isOnline());
    EXPECT_EQ(WindowTimer::instance().periodMs(), 3000);

    const double before = systemUtJd();
    // Ticks by hand instead of waiting for the period, so the test does not depend on timing.
    WindowTimer::instance().tick();
    const double after = systemUtJd();
    const ChartRecord& now = second.chart();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_GE(now.utJd, before - kJdTolerance);
    EXPECT_LE(now.utJd, after + kJdTolerance);
    EXPECT_NEAR(now.localJd, now.utJd + 3.0 / 24.0, kJdTolerance);  // Moscow: 3 h later
    EXPECT_EQ(now.calcJd, now.utJd);
    EXPECT_EQ(now.chartKind, 3);
    // Recomputing a copy of the new moment must give the same points the tick produced.
    ChartRecord expected = now;
    computeChart(expected, nullptr, 3);
    EXPECT_EQ(now.points, expected.points);
    EXPECT_NE(now.points[2], old.points[2]);  // the Moon has moved since 1985
    // The released window is no longer recomputed.
    EXPECT_EQ(first.chart().utJd, old.utJd);

    // Closing the owner stops the timer and clears its owner.
    second.close();
    EXPECT_FALSE(second.isOnline());
    EXPECT_FALSE(WindowTimer::instance().isActive());
    EXPECT_EQ(WindowTimer::instance().owner(), nullptr);
    const double stopped = second.chart().utJd;
    // A tick after the stop must leave the closed window's chart untouched.
    WindowTimer::instance().tick();
    EXPECT_EQ(second.chart().utJd, stopped);
}

TEST_F(ChartEntryTest, ADestroyedWindowStopsTheTimer)
{
    ChartRecord chart = annasChart();
    computeChart(chart, nullptr, 3);
    // Created on the heap so it can be destroyed while on-line, partway through the test.
    auto* window = new ChartWindow(chart, "0.ao");
    window->startOnline(2);
    ASSERT_TRUE(WindowTimer::instance().isActive());
    // The window's destruction alone must release and stop the shared timer.
    delete window;
    EXPECT_FALSE(WindowTimer::instance().isActive());
    EXPECT_EQ(WindowTimer::instance().owner(), nullptr);
    // Must not reach the deleted window, since the timer has no owner left.
    WindowTimer::instance().tick();  // reaches nothing
}

}  // namespace
}  // namespace kelm
