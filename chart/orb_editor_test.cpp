/*
 * Tests of the orb editor against real files in the fixture's scratch directory, with warnings
 * captured rather than shown. Opening an orb file counts the decimals of its first entry line.
 * Edits stay in memory until saving, which rewrites every line and makes the next load see the new
 * set. Refused edits leave the entries untouched. The text of a new aspect is parsed, a new orb
 * file is copied from the settings' orb file, and the shipped orb files are checked against the
 * standard set.
 */
#include "chart/orb_editor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "config/options.h"
#include "config/settings.h"
#include "config/ui_texts.h"
#include "platform/platform.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;

// "%7.0f" angle, 22 x " %6.3f" orbs: an orb file line as a fresh
// installation writes it, all orbs the same.
std::string defaultLine(const std::string& angle, const std::string& orb, const std::string& flags)
{
    // The angle is right-aligned in 7 columns and each orb takes 7 columns. Both arguments must be
    // at most 7 characters long, or the padding length wraps around.
    std::string line = std::string(7 - angle.size(), ' ') + angle;
    for (int object = 1; object <= 22; ++object) {
        line += std::string(7 - orb.size(), ' ') + orb;
    }
    // The four words after "S" are read as disabled, reserved, colour and line type.
    return line + " S " + flags + "\n";
}

class OrbEditorTest : public testing::CoreTest {
protected:
    // Only the texts of the captured warnings; this test file asserts on no other message kind.
    std::vector<std::string> warnings() const { return messageTexts(MessageKind::Warning); }

    OrbEditor openedEditor(const std::string& name)
    {
        // A failed open is reported here, and an empty editor is returned so that the calling test
        // can go on to its other checks.
        auto opened = openOrbFileForEditing(name);
        EXPECT_TRUE(opened) << name;
        return opened ? opened->editor : OrbEditor{};
    }
};

TEST_F(OrbEditorTest, OpeningCountsTheDecimalsOfTheFirstEntryLine)
{
    // A name with no orb file behind it gives none and no editor.
    EXPECT_FALSE(openOrbFileForEditing("none"));

    // The line is angle "0" and 22 orbs "8.000": 0 and 3 decimals, the same as the option bytes,
    // so "ZNOrb" has nothing to ask.
    scratch_.writeFile("std.ao", defaultLine("0", "8.000", "0 0 -1 0"));
    auto opened = openOrbFileForEditing("std");
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->editor.fileName, "std.ao");
    EXPECT_EQ(opened->editor.entries.size(), 1U);
    EXPECT_FALSE(opened->decimals.needsChoice());  // 0 and 3, as the option bytes say

    // A skipped line first, then angles with one decimal and orbs with two.
    scratch_.writeFile("old.ao", "\x01 header\n   60.5  8.00  7.00 S 0 0 -1 0\n   90.0 5.5\n");
    // A name that already ends in ".ao" is accepted as it is.
    opened = openOrbFileForEditing("old.ao");
    ASSERT_TRUE(opened);
    const OrbDecimalsCheck& check = opened->decimals;
    // The header line starts with the separator code and is skipped, so the counts come from
    // "60.5" (1 decimal) and "8.00" (2 decimals), and both differ from the settings' 0 and 3.
    EXPECT_TRUE(check.needsChoice());
    EXPECT_TRUE(check.anglesDiffer());
    EXPECT_TRUE(check.orbsDiffer());
    EXPECT_EQ(decimalsOfSettingsCaption(check.angleDecimalsOfSettings), " Из общих установок(0)");
    EXPECT_EQ(decimalsOfFileCaption(*check.angleDecimalsOfFile), " Из файла(1)");
    EXPECT_EQ(decimalsOfSettingsCaption(check.orbDecimalsOfSettings), " Из общих установок(3)");
    EXPECT_EQ(decimalsOfFileCaption(*check.orbDecimalsOfFile), " Из файла(2)");

    OrbEditor& editor = opened->editor;
    EXPECT_EQ(editor.angleDecimals, 0);  // the settings' until chosen
    // Each count comes from the file only when its flag is set. The second call sets the angle
    // back to the settings' 0 while it takes the file's 2 for the orbs.
    chooseDecimals(editor, check, true, false);
    EXPECT_EQ(editor.angleDecimals, 1);
    EXPECT_EQ(editor.orbDecimals, 3);
    chooseDecimals(editor, check, false, true);
    EXPECT_EQ(editor.angleDecimals, 0);
    EXPECT_EQ(editor.orbDecimals, 2);

    // A first line with only an angle tells nothing about the orbs.
    scratch_.writeFile("bare.ao", "45.25\n");
    // "45.25" gives 2 angle decimals, but the line has no second number, so the orb count stays
    // unknown and is never reported as differing.
    opened = openOrbFileForEditing("bare");
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->decimals.angleDecimalsOfFile, 2);
    EXPECT_FALSE(opened->decimals.orbDecimalsOfFile);
    EXPECT_FALSE(opened->decimals.orbsDiffer());
}

TEST_F(OrbEditorTest, EditsAreSavedAsWholeLinesAndTheSetIsRecompiled)
{
    // Five items in TL make line type 4 a valid index. Without UI texts TL has a single item.
    appendUiTextEntry("TL Сплошная/Сплошная толстая/Пунктирная/Точечная/Штрихпунктирная");
    scratch_.writeFile("e.ao", defaultLine("0", "8.000", "0 0 -1 0") + defaultLine("90", "6.000", "0 0 -1 0") +
                                   defaultLine("45", "1.000", "0 0 -1 0"));
    // Loading with disabled entries included compiles the cache, so the save below has a cache of
    // the old set to get rid of.
    ASSERT_EQ(loadOrbSet("e", true).size(), 3U);  // a cache exists before the edits
    OrbEditor editor = openedEditor("e");

    EXPECT_EQ(setEntryAngle(editor, 1, 120.0), OrbEditResult::Done);
    EXPECT_EQ(setEntryOrb(editor, 0, 2, 10.0), OrbEditResult::Done);
    // Object 17 is a cusp, so cusp 7 (object 23) gets the same orb, as the check two lines below
    // shows.
    EXPECT_EQ(setEntryOrb(editor, 0, 17, 4.5), OrbEditResult::Done);  // the Ascendant, and so the Descendant
    EXPECT_EQ(toggleEntryDisabled(editor, 1), OrbEditResult::Done);
    EXPECT_EQ(setEntryLineType(editor, 1, 4), OrbEditResult::Done);
    EXPECT_EQ(deleteEntry(editor, 2), OrbEditResult::Done);
    EXPECT_EQ(addEntryFromText(editor, "72 (1.5)"), NewAspectResult::Added);
    EXPECT_EQ(editor.entries[0].orbOf(23), 4.5F);
    ASSERT_EQ(saveOrbEditor(editor), 0);

    // The first entry's line: angle 0, the Sun's 8.000, the Moon's changed 10.000, then objects
    // 3..22 with 4.500 at the Ascendant (object 17).
    std::string sunAndMoon = "      0  8.000 10.000";
    for (int object = 3; object <= 22; ++object) {
        sunAndMoon += object == 17 ? "  4.500" : "  8.000";
    }
    // Entry 1 is now angle 120, disabled, line type 4. Entry 2 (45) is deleted, and the added 72
    // comes last with orb 1.500 and colour -1.
    const std::string expected = sunAndMoon + " S 0 0 -1 0\n" + defaultLine("120", "6.000", "1 0 -1 4") +
                                 defaultLine("72", "1.500", "0 0 -1 0");
    EXPECT_EQ(scratch_.readFile("e.ao"), expected);

    // The next use sees the saved set, disabled entry left out.
    const auto entries = loadOrbSet("e", false);
    // Two entries: the disabled 120 is dropped. Reading the new values also shows that the cache
    // compiled before the edits was not reused.
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_EQ(entries[0].orbOf(2), 10.0F);
    EXPECT_EQ(entries[0].orbOf(23), 4.5F);
    EXPECT_EQ(entries[1].angle, 72.0F);
    // Object 28 (cusp 12) is not on the line and takes the orb of cusp 6, 1.5 like the rest of the
    // new entry.
    EXPECT_EQ(entries[1].orbOf(28), 1.5F);
    EXPECT_TRUE(warnings().empty());
}

TEST_F(OrbEditorTest, EditsThatCannotBeMeantChangeNothing)
{
    // One entry with angle 0 and the orb 8 for object 1 only. The other objects are filled when
    // the line is read.
    scratch_.writeFile("e.ao", "0 8\n");
    OrbEditor editor = openedEditor("e");
    const OrbEditor before = editor;
    struct Case {
        const char* what;
        OrbEditResult result;
        OrbEditResult expected;
    };
    // Every edit runs while the array is built, before any result is checked. Each one must be
    // refused, so the comparison at the end finds the entries unchanged.
    const Case cases[] = {
        {"angle of entry 1", setEntryAngle(editor, 1, 60.0), OrbEditResult::NoSuchEntry},
        {"angle 361", setEntryAngle(editor, 0, 361.0), OrbEditResult::BadValue},
        {"angle -1", setEntryAngle(editor, 0, -1.0), OrbEditResult::BadValue},
        {"angle NaN", setEntryAngle(editor, 0, std::nan("")), OrbEditResult::BadValue},
        {"orb of object 23", setEntryOrb(editor, 0, 23, 1.0), OrbEditResult::NoSuchObject},
        {"orb of object 0", setEntryOrb(editor, 0, 0, 1.0), OrbEditResult::NoSuchObject},
        {"negative orb", setEntryOrb(editor, 0, 1, -0.5), OrbEditResult::BadValue},
        {"infinite orb", setEntryOrb(editor, 0, 1, INFINITY), OrbEditResult::BadValue},
        {"orb beyond float32", setEntryOrb(editor, 0, 1, 1e39), OrbEditResult::BadValue},
        {"line type not in TL", setEntryLineType(editor, 0, 1), OrbEditResult::BadValue},  // no UI texts: TL has one item
        {"toggle entry 3", toggleEntryDisabled(editor, 3), OrbEditResult::NoSuchEntry},
        {"delete entry 1", deleteEntry(editor, 1), OrbEditResult::NoSuchEntry},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, c.expected) << c.what;
    }
    EXPECT_EQ(editor.entries, before.entries);
}

TEST_F(OrbEditorTest, NewAspectTakesAnAngleAndAnOptionalOrb)
{
    // The second entry carries the flag 1 after "S", so it is disabled but still in the editor's
    // entries.
    scratch_.writeFile("n.ao", "0 8\n90 6 S 1\n");
    struct Case {
        const char* text;
        NewAspectResult expected;
        float angle;
        float orb;
    };
    // 360 is inside the range and an orb of 0 is accepted. "nan" is read as a number, so it is
    // reported as out of range rather than as not a number.
    const Case cases[] = {
        {"45(1.5)", NewAspectResult::Added, 45.0F, 1.5F},
        {" 135 ( 2 ) ", NewAspectResult::Added, 135.0F, 2.0F},
        {"72", NewAspectResult::Added, 72.0F, 1.0F},
        {"360", NewAspectResult::Added, 360.0F, 1.0F},
        {"30(0)", NewAspectResult::Added, 30.0F, 0.0F},
        {"0", NewAspectResult::DuplicateAngle, 0, 0},
        {"90(3)", NewAspectResult::DuplicateAngle, 0, 0},  // the disabled entry's angle too
        {"", NewAspectResult::NotANumber, 0, 0},
        {"квадрат", NewAspectResult::NotANumber, 0, 0},
        {"45(", NewAspectResult::NotANumber, 0, 0},
        {"45(x)", NewAspectResult::NotANumber, 0, 0},
        {"45()", NewAspectResult::NotANumber, 0, 0},
        {"45(1.5) 3", NewAspectResult::NotANumber, 0, 0},
        {"45 1.5", NewAspectResult::NotANumber, 0, 0},
        {"(1.5)", NewAspectResult::NotANumber, 0, 0},
        {"361", NewAspectResult::AngleOutOfRange, 0, 0},
        {"-30", NewAspectResult::AngleOutOfRange, 0, 0},
        {"nan", NewAspectResult::AngleOutOfRange, 0, 0},
        {"45(-1)", NewAspectResult::BadOrb, 0, 0},
        {"45(inf)", NewAspectResult::BadOrb, 0, 0},
    };
    int isAsWarnings = 0;
    for (const Case& c : cases) {
        // Each case opens a fresh editor so that an angle added by an earlier case cannot make a
        // later one a duplicate.
        OrbEditor editor = openedEditor("n");
        EXPECT_EQ(addEntryFromText(editor, c.text), c.expected) << c.text;
        if (c.expected == NewAspectResult::DuplicateAngle) {
            ++isAsWarnings;
        }
        if (c.expected != NewAspectResult::Added) {
            EXPECT_EQ(editor.entries.size(), 2U) << c.text;
            continue;
        }
        ASSERT_EQ(editor.entries.size(), 3U) << c.text;
        // The fields follow the flags' order: angle, orbs, disabled 0, reserved 0, colour -1, line
        // type 0. Every orb is then set to the typed one or to 1.0.
        OrbEntry expected{c.angle, {}, 0, 0, -1, 0};
        expected.orbs.fill(c.orb);
        EXPECT_EQ(editor.entries.back(), expected) << c.text;
    }
    // Each duplicate gives exactly one warning, and the other refusals give none. The key "IsAs"
    // itself is the text because no UI texts are loaded.
    std::vector<std::string> expectedWarnings(static_cast<std::size_t>(isAsWarnings), "IsAs");
    EXPECT_EQ(warnings(), expectedWarnings);
}

TEST_F(OrbEditorTest, NewOrbFileIsACopyOfTheSettingsOrbFileAndNeverReplacesOne)
{
    // The settings' orb file here is "0" and no 0.ao exists yet, so creating is refused and
    // nothing is written.
    EXPECT_EQ(createOrbFile("new").result, NewOrbFileResult::NoTemplate);  // no 0.ao yet
    EXPECT_EQ(warnings(), (std::vector<std::string>{"Не открывается файл 0.ao"}));
    EXPECT_FALSE(fs::exists("new.ao"));

    // The separator-code line is not an entry, but the copy must keep it byte for byte.
    const std::string standard = "0 10\n\x01 kept as it is\n90 8 S 1 0 -1 0\n";
    scratch_.writeFile("0.ao", standard);
    scratch_.writeFile("new.aoj", "stale cache of an earlier new.ao");
    // A stale cache of the same name exists and the given extension ".txt" is replaced by ".ao".
    const NewOrbFile created = createOrbFile("new.txt");
    EXPECT_EQ(created.result, NewOrbFileResult::Created);
    EXPECT_EQ(created.fileName, "new.ao");
    EXPECT_EQ(scratch_.readFile("new.ao"), standard);
    // Two entries, the disabled one included, come from the copied text and not from the stale
    // cache.
    EXPECT_EQ(loadOrbSet("new", true).size(), 2U);

    scratch_.writeFile("new.ao", "45\n");
    // An existing file is never overwritten: its text stays "45\n" and a warning names it.
    EXPECT_EQ(createOrbFile("new").result, NewOrbFileResult::AlreadyExists);
    EXPECT_EQ(scratch_.readFile("new.ao"), "45\n");
    EXPECT_EQ(warnings().back(), "F%is new.ao");  // the key and the name: no UI texts loaded
    // A name of blanks only is refused as if empty.
    EXPECT_EQ(createOrbFile("  ").result, NewOrbFileResult::BadName);
}

TEST_F(OrbEditorTest, ShippedOrbFilesAreTheLevelsOfTheStandardSet)
{
    // Opened from copies in the working directory: opening compiles a cache
    // beside the orb file, and the source tree gets none.
    const auto opened = [](const std::string& name) {
        // Each shipped file is copied into the working directory first. The names differ, so no
        // copy meets an existing target.
        std::filesystem::copy_file(std::string(KELM_ORB_DATA_DIR) + "/" + name, name);
        auto file = openOrbFileForEditing(name);
        EXPECT_TRUE(file) << name;
        // Shipped files are written with the settings' decimals, so opening them asks no choice.
        EXPECT_FALSE(file && file->decimals.needsChoice()) << name;
        return file ? file->editor.entries : std::vector<OrbEntry>{};
    };
    const std::vector<OrbEntry> standard = opened("0.ao");
    // Collects the angles in file order and checks on the way that no shipped entry is disabled.
    const auto angles = [](const std::vector<OrbEntry>& entries) {
        std::vector<float> list;
        for (const OrbEntry& entry : entries) {
            list.push_back(entry.angle);
            EXPECT_EQ(entry.disabled, 0);
        }
        return list;
    };
    EXPECT_EQ(angles(standard), (std::vector<float>{0, 180, 120, 90, 60, 30, 150, 45, 135, 72, 144}));
    // Each level's angles are a prefix of the standard order: 4, 5, 9 and then all 11 angles.
    const std::vector<float> levels[] = {
        {0, 180, 120, 90},
        {0, 180, 120, 90, 60},
        {0, 180, 120, 90, 60, 30, 150, 45, 135},
        {0, 180, 120, 90, 60, 30, 150, 45, 135, 72, 144},
    };
    for (int level = 1; level <= 4; ++level) {
        const auto entries = opened("apnat" + std::to_string(level) + ".ao");
        EXPECT_EQ(angles(entries), levels[level - 1]) << level;
        // The entries a level shares with the standard set, by position, must match it in every
        // field, orbs and flags too.
        for (std::size_t i = 0; i < entries.size() && i < standard.size(); ++i) {
            EXPECT_EQ(entries[i], standard[i]) << level;
        }
    }
    // The luminaries' conjunction orb, the Ascendant's square orb and the
    // Descendant sharing it.
    EXPECT_EQ(standard[0].orbOf(1), 10.0F);
    // Object 23 is not written in the file, so its 4.0 shows the cusp sharing when the line is
    // read.
    EXPECT_EQ(standard[3].orbOf(17), 4.0F);
    EXPECT_EQ(standard[3].orbOf(23), 4.0F);
}

}  // namespace
}  // namespace kelm
