// The orb-set editor and its dialogs, driven as a user would; what they did
// is read back from the orb files and from abasa.

#include "app/dialogs/settings/orb_dialogs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

#include "app/dialogs/common/line_input_dialog.h"
#include "app/frame/main_window.h"
#include "app/test_support/settings_dialogs_test_support.h"
#include "app/test_support/shell_fixture.h"
#include "app/wheel/chart_window.h"
#include "app/wheel/wheel_geometry.h"
#include "app/wheel/wheel_painter.h"
#include "astro/calendar.h"
#include "astro/ephemeris.h"
#include "chart/chart.h"
#include "chart/chart_settings.h"
#include "chart/orb_set.h"
#include "config/settings.h"
#include "config/ui_texts.h"
#include "db/orb_assignments.h"

namespace kelm {
namespace {

// One orb file line as the system writes it with the decimals of a fresh
// installation (angles 0, orbs 3): "%7.0f", 22 x " %6.3f", " S 0 0 -1 0".
std::string orbLine(int angleDeg, double bodyOrbDeg, double cuspOrbDeg)
{
    // Each field printed here fits in well under 32 characters, and snprintf truncates rather than
    // writing past the buffer.
    char text[32];
    // "%7d" of a whole number gives the same text as "%7.0f" of it: 90 becomes five spaces and
    // "90".
    std::snprintf(text, sizeof text, "%7d", angleDeg);
    std::string line = text;
    // The 22 stored orbs are objects 1..22: bodies 1..16 take the body orb and cusps 17..22 the
    // cusp orb. For example, 10.0 becomes " 10.000" and 2.0 becomes "  2.000".
    for (int object = 1; object <= 22; ++object) {
        std::snprintf(text, sizeof text, " %6.3f", object <= 16 ? bodyOrbDeg : cuspOrbDeg);
        line += text;
    }
    // The trailing fields are as the system writes them for a new entry; the save in the decimals
    // test ends its line with the same text.
    return line + " S 0 0 -1 0\n";
}

// Each test starts from the runtime set with the settings loaded and no messages recorded. The
// working directory holds t.ao, and t.ao is the ORBFILE of the settings.
class OrbDialogsTest : public testing::ShellTest {
protected:
    OrbDialogsTest()
    {
        copyRuntimeSet();
        loadSettings();
        // Messages from loading are dropped, so warnings() holds only what the test itself caused.
        platform_.messages.clear();
        // Two entries: 0° with body orbs 10 and cusp orbs 2, and 90° with body orbs 8 and cusp
        // orbs 2.
        scratch_.writeFile("t.ao", orbLine(0, 10.0, 2.0) + orbLine(90, 8.0, 2.0));
        // The editor's constructor opens this file, so it is set before any OrbEditorDialog is
        // built; the first test checks that the file box shows t.ao.
        programSettings().orbFile = "t.ao";
    }

    // This is every warning text since the fixture cleared the messages. Tests compare its size
    // before and after an action to count one warning per refused text.
    std::vector<std::string> warnings() const { return messageTexts(MessageKind::Warning); }

    static QString listText(const OrbEditorDialog& editor, int row)
    {
        return editor.entryList()->item(row)->text();
    }

    static void typeAngle(OrbEditorDialog& editor, const QString& text)
    {
        // Clearing first means an empty text is typed as "" and not appended to the shown angle.
        editor.angleField()->clear();
        QTest::keyClicks(editor.angleField(), text);
        // Return is what commits the typed angle, so each call makes one attempt that is either
        // accepted or warned about.
        QTest::keyClick(editor.angleField(), Qt::Key_Return);
    }

    static void typeOrb(OrbEditorDialog& editor, int object, const QString& text)
    {
        // Row object − 1 holds the object, as orbTable() states, so object 2 (the Moon) is row 1.
        editor.orbTable()->item(object - 1, 0)->setText(text);  // what a finished cell edit does
    }

    // The action that types the text into a one-line input and presses OK.
    static testing::DialogScript::Action answerLine(const QString& text, std::string* seen = nullptr)
    {
        // The DialogScript runs this action on the dialog that opens modally, once per then(). The
        // text is captured by value and seen as a pointer, so the caller's string outlives the
        // dialog.
        return [text, seen](QDialog& dialog) {
            auto* line = qobject_cast<LineInputDialog*>(&dialog);
            // If the dialog is not a LineInputDialog, this assertion returns from the action
            // before anything is typed.
            ASSERT_NE(line, nullptr);
            if (seen != nullptr) {
                *seen = line->objectName().toStdString() + "|" + line->windowTitle().toStdString() + "|" +
                        line->findChild<QLabel*>()->text().toStdString() + "|" + line->text();
            }
            line->field()->setText(text);
            // Accepting after setting the field hands the text to whichever editor slot opened the
            // input.
            line->accept();
        };
    }
};

TEST_F(OrbDialogsTest, NewAspectWithAnExistingAngleIsRefusedAndANewOneIsSaved)
{
    OrbEditorDialog editor;
    EXPECT_EQ(editor.objectName().toStdString(), kOrbEditorDialogKey);
    ASSERT_TRUE(editor.editor().has_value());
    EXPECT_EQ(editor.fileBox()->currentText().toStdString(), "t.ao");
    ASSERT_EQ(editor.entryList()->count(), 2);
    // The list shows each angle with the settings' 0 angle decimals, so 90° shows as "90".
    EXPECT_EQ(listText(editor, 1).toStdString(), "90");

    testing::DialogScript script;
    std::string seen;
    // 90° already exists in t.ao, so this text must be refused with a warning and leave the editor
    // unmodified.
    script.then(answerLine(QStringLiteral("90(2)"), &seen));
    editor.newAspectButton()->click();
    // The aspect input comes prefilled with the example "45(1.5)": the angle, then the orb for
    // every object in parentheses.
    EXPECT_EQ(seen, "NewAsp|Новый Аспект|Аспект (Орбис)|45(1.5)");
    EXPECT_EQ(warnings(), std::vector<std::string>{"Аспект с таким углом уже есть в блоке орбисов"});
    EXPECT_EQ(editor.entryList()->count(), 2);
    EXPECT_FALSE(editor.isModified());

    script.then(answerLine(QStringLiteral("45(1.5)")));
    editor.newAspectButton()->click();
    ASSERT_EQ(editor.entryList()->count(), 3);
    // A new entry is appended and selected, so its orb table is the one shown at row 0.
    EXPECT_EQ(editor.entryList()->currentRow(), 2);
    EXPECT_EQ(listText(editor, 2).toStdString(), "45");
    EXPECT_EQ(editor.orbTable()->item(0, 0)->text().toStdString(), "1.500");
    EXPECT_TRUE(editor.isModified());

    // Texts that are no aspect: a warning each, nothing added.
    for (const char* text : {"sextile", "400", "50(-1)", "50(200)"}) {
        const std::size_t before = warnings().size();
        script.then(answerLine(QString::fromUtf8(text)));
        editor.newAspectButton()->click();
        EXPECT_EQ(warnings().size(), before + 1) << text;
        EXPECT_EQ(editor.entryList()->count(), 3) << text;
    }

    ASSERT_TRUE(editor.save());
    EXPECT_FALSE(editor.isModified());
    // With true, disabled entries are loaded as well; the Edited test shows that false leaves them
    // out.
    const std::vector<OrbEntry> saved = loadOrbSet("t.ao", true);
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[2].angle, 45.0F);
    // Objects 23..28 are not stored and read back from objects 17..22 (23 shares 17), so one orb
    // given to all 22 stored objects reaches every one of the 28.
    for (int object = 1; object <= 28; ++object) {
        EXPECT_EQ(saved[2].orbOf(object), 1.5F) << object;
    }
    EXPECT_EQ(saved[2].colour, -1);
    EXPECT_EQ(saved[2].lineType, 0);
    EXPECT_EQ(saved[2].disabled, 0);
    // The line as written: "%7.0f" of 45, then " %6.3f" of 1.5 for each orb.
    EXPECT_NE(scratch_.readFile("t.ao").find("     45  1.500  1.500"), std::string::npos);
}

TEST_F(OrbDialogsTest, TheColourDialogStartsFromTheColourOfTheAspectLine)
{
    OrbEditorDialog editor;
    editor.entryList()->setCurrentRow(1);  // 90 degrees, standard colour
    ASSERT_EQ(editor.angleField()->text().toStdString(), "90");
    // Each call clicks "Цвет...". The scripted colour dialog records the colour it opened with and
    // then accepts blue, which becomes the entry's colour.
    const auto shownColour = [&editor] {
        QColor shown;
        testing::DialogScript script;
        script.then([&shown](QDialog& colours) {
            shown = static_cast<QColorDialog&>(colours).currentColor();
            static_cast<QColorDialog&>(colours).setCurrentColor(QColor(0, 0, 255));
            colours.accept();
        });
        editor.colourButton()->click();
        return shown;
    };
    // A square is drawn in the colour of the tense aspects.
    wheel::ItemColour tense;
    tense.role = wheel::ColourRole::TenseAspects;
    const QColor standard = wheel::itemColour(tense, wheel::screenPaintStyle());
    // Black is ruled out so that a dialog opening on a default black could not pass as the
    // standard colour.
    EXPECT_NE(standard, QColor(Qt::black));
    EXPECT_EQ(shownColour(), standard);
    // Once chosen, the dialog starts from the chosen colour.
    EXPECT_EQ(shownColour(), QColor(0, 0, 255));
}

TEST_F(OrbDialogsTest, AnEntryIsEditedAndSavedAndBadNumbersChangeNothing)
{
    OrbEditorDialog editor;
    editor.show();  // shown, Return in a field must press no button of the dialog
    editor.entryList()->setCurrentRow(1);
    EXPECT_EQ(editor.angleField()->text().toStdString(), "90");

    // An accepted angle is written into the entry's list text at once.
    typeAngle(editor, "120");
    EXPECT_EQ(listText(editor, 1).toStdString(), "120");
    typeOrb(editor, 2, "7.5");                 // the Moon
    // The orb is shown again with the settings' 3 orb decimals, so "7.5" becomes "7.500".
    EXPECT_EQ(editor.orbTable()->item(1, 0)->text().toStdString(), "7.500");
    // Object 17 is cusp 1, and cusp 7 (object 23) takes the same stored orb, as the check after
    // saving shows.
    typeOrb(editor, 17, "3");                  // the Ascendant, and so the Descendant
    editor.disabledBox()->click();
    // A disabled entry's list text ends in " v".
    EXPECT_EQ(listText(editor, 1).toStdString(), "120 v");
    editor.lineTypeBox()->setCurrentIndex(2);  // the third line type of TL
    testing::DialogScript script;
    script.then([](QDialog& dialog) {
        auto* colours = qobject_cast<QColorDialog*>(&dialog);
        ASSERT_NE(colours, nullptr);
        colours->setCurrentColor(QColor(0, 0, 255));
        colours->accept();
    });
    editor.colourButton()->click();
    // Once a colour is chosen, the standard-colour button is enabled so the entry can return to
    // −1.
    EXPECT_TRUE(editor.standardColourButton()->isEnabled());
    // None of the valid edits above shows a message, so the warnings counted below all come from
    // the bad texts.
    ASSERT_TRUE(platform_.messages.empty());

    // Each bad text: one warning, the field shows the value again, nothing changes.
    const std::vector<QString> badAngles{"abc", "400", "-5", "", "0"};  // 0 is the other entry's angle
    for (const QString& text : badAngles) {
        typeAngle(editor, text);
        // After each refusal the field shows the entry's angle again instead of the rejected text.
        EXPECT_EQ(editor.angleField()->text().toStdString(), "120") << text.toStdString();
    }
    const std::vector<QString> badOrbs{"x", "-1", "", "181"};
    for (const QString& text : badOrbs) {
        typeOrb(editor, 2, text);
        EXPECT_EQ(editor.orbTable()->item(1, 0)->text().toStdString(), "7.500") << text.toStdString();
    }
    const std::vector<std::string> shown = warnings();
    // There are 5 angles and 4 orbs, so 9 warnings: one per refused text.
    ASSERT_EQ(shown.size(), badAngles.size() + badOrbs.size());
    // Index 4 is "0", which is refused because the first entry already has angle 0, not because it
    // is out of range.
    EXPECT_EQ(shown[4], "Аспект с таким углом уже есть в блоке орбисов");

    ASSERT_TRUE(editor.save());
    const std::vector<OrbEntry> saved = loadOrbSet("t.ao", true);
    ASSERT_EQ(saved.size(), 2u);
    const OrbEntry& edited = saved[1];
    EXPECT_EQ(edited.angle, 120.0F);
    // The Sun keeps the 8° it was loaded with, since only objects 2 and 17 were edited.
    EXPECT_EQ(edited.orbOf(1), 8.0F);
    EXPECT_EQ(edited.orbOf(2), 7.5F);
    EXPECT_EQ(edited.orbOf(17), 3.0F);
    EXPECT_EQ(edited.orbOf(23), 3.0F);  // cusp 7 shares the orb of cusp 1
    // Cusp 2 (object 18) keeps the cusp orb 2 from the file.
    EXPECT_EQ(edited.orbOf(18), 2.0F);
    EXPECT_EQ(edited.disabled, 1);
    EXPECT_EQ(edited.lineType, 2);
    EXPECT_EQ(edited.colour, 0xFF0000);  // blue 255 in the third byte
    // Loading without disabled entries leaves only the 0° entry.
    ASSERT_EQ(loadOrbSet("t.ao", false).size(), 1u);  // the disabled entry is not used

    // Deleting the first entry leaves the edited one.
    editor.entryList()->setCurrentRow(0);
    // After deleting the selected row, the remaining entry becomes the shown one, and the dialog
    // stays open.
    editor.deleteButton()->click();
    ASSERT_EQ(editor.entryList()->count(), 1);
    EXPECT_EQ(editor.angleField()->text().toStdString(), "120");
    EXPECT_TRUE(editor.isVisible());
}

TEST_F(OrbDialogsTest, DecimalsOfTheFileAreOfferedWhenTheyDifferFromTheSettings)
{
    // One decimal for the angle and the orbs; the settings have 0 and 3.
    scratch_.writeFile("d.ao", "   90.0    8.0    8.0 S 0 0 -1 0\n");
    programSettings().orbFile = "d.ao";
    // The script is set before the editor is built, because the constructor opens ORBFILE and asks
    // "ZNOrb" from there.
    testing::DialogScript script;
    std::vector<std::string> captions;
    std::string key;
    script.then([&](QDialog& dialog) {
        key = dialog.objectName().toStdString();
        auto& choice = static_cast<DecimalsChoiceDialog&>(dialog);
        for (QRadioButton* button : {choice.anglesOfSettingsButton(), choice.anglesOfFileButton(),
                                     choice.orbsOfSettingsButton(), choice.orbsOfFileButton()}) {
            captions.push_back(button->text().toStdString());
        }
        // The file's count is chosen for angles only; the orbs keep the settings' 3.
        choice.anglesOfFileButton()->click();
        choice.accept();
    });
    OrbEditorDialog editor;
    EXPECT_EQ(key, kDecimalsDialogKey);
    // Both kinds of count differ here (0 against 1 and 3 against 1), so all four buttons carry
    // their counts.
    EXPECT_EQ(captions, (std::vector<std::string>{" Из общих установок(0)", " Из файла(1)",
                                                  " Из общих установок(3)", " Из файла(1)"}));
    ASSERT_TRUE(editor.editor().has_value());
    EXPECT_EQ(editor.editor()->angleDecimals, 1);
    EXPECT_EQ(editor.editor()->orbDecimals, 3);
    // With 1 angle decimal taken from the file, 90 shows as "90.0".
    EXPECT_EQ(listText(editor, 0).toStdString(), "90.0");
    EXPECT_EQ(editor.orbTable()->item(0, 0)->text().toStdString(), "8.000");

    // Saved with the chosen counts: "%7.1f" of 90, " %6.3f" of 8 twice, and
    // 1.0 for the 20 objects the line did not give.
    editor.disabledBox()->click();
    editor.disabledBox()->click();
    ASSERT_TRUE(editor.save());
    std::string expected = "   90.0  8.000  8.000";
    for (int object = 3; object <= 22; ++object) {
        expected += "  1.000";
    }
    EXPECT_EQ(scratch_.readFile("d.ao"), expected + " S 0 0 -1 0\n");

    // Cancelled, the counts of the settings hold.
    script.then([](QDialog& dialog) { dialog.reject(); });
    ASSERT_TRUE(editor.openFile("d.ao"));
    EXPECT_EQ(editor.editor()->angleDecimals, 0);
    EXPECT_EQ(editor.editor()->orbDecimals, 3);
    EXPECT_EQ(listText(editor, 0).toStdString(), "90");
}

TEST_F(OrbDialogsTest, NewOrbFileIsACopyOfTheOrbFileOfTheSettings)
{
    OrbEditorDialog editor;
    testing::DialogScript script;
    std::string seen;
    script.then(answerLine(QStringLiteral("mine"), &seen));
    editor.newFileButton()->click();
    // The new-file input opens with an empty text.
    EXPECT_EQ(seen, "NewOrb|Файл орбисов|Введи имя нового файла орбисов|");
    // The copy is byte for byte of t.ao, the ORBFILE file, not of the file being edited.
    EXPECT_EQ(scratch_.readFile("mine.ao"), scratch_.readFile("t.ao"));
    EXPECT_EQ(editor.fileBox()->currentText().toStdString(), "mine.ao");
    ASSERT_TRUE(editor.editor().has_value());
    EXPECT_EQ(editor.editor()->fileName, "mine.ao");
    // The file box is refilled, so the new file appears beside t.ao.
    EXPECT_EQ(editor.fileBox()->count(), 2);

    // An existing name is refused.
    script.then(answerLine(QStringLiteral("t")));
    editor.newFileButton()->click();
    EXPECT_EQ(warnings(), std::vector<std::string>{"Файл t.ao уже существует"});
    EXPECT_EQ(editor.editor()->fileName, "mine.ao");

    // Choosing another file in the list opens it.
    editor.fileBox()->setCurrentIndex(editor.fileBox()->findText(QStringLiteral("t.ao")));
    EXPECT_EQ(editor.editor()->fileName, "t.ao");
}

TEST_F(OrbDialogsTest, OrbisAssignsTheOrbFilesOfTheChartKinds)
{
    scratch_.writeFile("a.ao", orbLine(0, 5.0, 1.0));
    scratch_.writeFile("b.ao", orbLine(0, 6.0, 1.0));
    programSettings().orbFile = "a.ao";
    const std::vector<ChartKindCaption> kinds = chartKindCaptions();
    ASSERT_EQ(kinds.size(), 24u);  // MetChet: kinds 1..24
    std::vector<int> numbers;
    for (const ChartKindCaption& kind : kinds) {
        numbers.push_back(kind.kind);
    }
    // The assignments of all 24 kinds are read from abasa; an empty name means the kind uses
    // ORBFILE.
    const auto assigned = readOrbAssignments(numbers);
    ASSERT_TRUE(assigned.has_value());
    EXPECT_EQ(assigned->at(2), "0.ao");  // the shipped card: kind 2 keeps 0.ao
    EXPECT_EQ(assigned->at(1), "");

    OrbAssignmentDialog dialog(kinds, *assigned, orbFilesOfWorkingDirectory());
    EXPECT_EQ(dialog.objectName().toStdString(), kOrbAssignmentDialogKey);
    EXPECT_EQ(dialog.fileBox(2)->currentText().toStdString(), "0.ao");
    // A name typed without extension is stored with ".ao", as the check of kind 1 shows.
    dialog.fileBox(1)->setCurrentText(QStringLiteral("b"));
    // An emptied box removes the kind's own file, so ORBFILE (a.ao) applies to it again.
    dialog.fileBox(2)->setCurrentText(QString());
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(orbFileForKind(1), "b.ao");
    EXPECT_EQ(orbFileForKind(2), "a.ao");  // empty: the file of ORBFILE
    // Kind 3 was never changed and still follows ORBFILE.
    EXPECT_EQ(orbFileForKind(3), "a.ao");

    // From the editor's button, the same dialog.
    OrbEditorDialog editor;
    testing::DialogScript script;
    // The dialog from the editor opens on the assignments written just above.
    script.then([](QDialog& shown) {
        auto& assignment = static_cast<OrbAssignmentDialog&>(shown);
        EXPECT_EQ(assignment.fileBox(1)->currentText().toStdString(), "b.ao");
        assignment.fileBox(3)->setCurrentText(QStringLiteral("b.ao"));
        assignment.accept();
    });
    editor.assignButton()->click();
    EXPECT_EQ(orbFileForKind(3), "b.ao");

    // Without abasa: Noab, and no dialog.
    std::filesystem::remove(scratch_.path() / "abasa.bod");
    std::filesystem::remove(scratch_.path() / "abasa.btr");
    platform_.messages.clear();
    editor.assignButton()->click();
    EXPECT_EQ(warnings(), std::vector<std::string>{uiText("Noab")});
}

TEST_F(OrbDialogsTest, CommandSavesOnCloseAndTheWindowsOfTheFileFindTheirAspectsAgain)
{
    initEphemeris();
    // Every two bodies are in square: angle 90 with an orb of 180.
    scratch_.writeFile("t.ao", orbLine(90, 180.0, 2.0));
    ChartRecord chart;
    chart.localJd = julianDayFromCalendar(CalendarDate{15, 6, 1990, 12, 0, 0});
    chart.utJd = chart.calcJd = chart.localJd;
    chart.lunarDay = -1;
    computeChart(chart, nullptr, kNatalChart);
    MainWindow frame;
    auto* window = static_cast<ChartWindow*>(frame.openChartWindow(chart, "t.ao", "Test"));
    // This window uses a different file, so rewriting t.ao must leave it alone.
    auto* other = static_cast<ChartWindow*>(frame.openChartWindow(chart, "other.ao", "Other"));
    ASSERT_EQ(window->aspects().at(1, 2), 90.0F);

    testing::DialogScript script;
    script.then([](QDialog& dialog) {
        auto& editor = static_cast<OrbEditorDialog&>(dialog);
        editor.entryList()->setCurrentRow(0);
        editor.disabledBox()->click();
        editor.reject();  // with a change: asks whether to write it
    });
    // This is the answer to the SvOrb question that reject() asks when the set has changes.
    platform_.yesNoAnswers = {true};
    ASSERT_TRUE(frame.runCommand(kOrbBlocksCommand));

    ASSERT_EQ(platform_.questions.size(), 1u);
    EXPECT_EQ(loadOrbSet("t.ao", true).at(0).disabled, 1);
    // The only entry of t.ao is now disabled, so the window recomputes with no aspect between
    // bodies 1 and 2.
    EXPECT_EQ(window->aspects().at(1, 2), kNoAspect);
    EXPECT_EQ(other->orbFile(), "other.ao");
}

}  // namespace
}  // namespace kelm
