/*
 * Checks the orb-set code against hand-built expectations: single lines parsed into entries and
 * written back in the system format, file and cache names, the exact cache bytes, when the cache
 * is rebuilt or left alone, how damaged caches are handled, filtering of disabled entries, and the
 * printed table. The OrbLineTest cases are pure text and value checks. The OrbSetTest cases work
 * on the fixture's scratch_ files and settings, so the order each test writes files, sets file
 * times and calls the code matters.
 */
#include "chart/orb_set.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "chart/chart_settings.h"
#include "config/options.h"
#include "config/settings.h"
#include "config/ui_texts.h"
#include "platform/codepage.h"
#include "platform/platform.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;

using Orbs = std::array<float, kOrbObjectCount>;

// Every one of the 28 orbs gets the same value; tests then overwrite single objects, as orbs[k -
// 1] for object k.
Orbs allOrbs(float orb)
{
    Orbs orbs{};
    orbs.fill(orb);
    return orbs;
}

// The defaults match OrbEntry's own (colour -1, the rest 0), so entryOf(angle, orbs) is exactly
// what a line without "S" parses to.
OrbEntry entryOf(float angle, const Orbs& orbs, std::uint8_t disabled = 0, std::uint8_t reserved = 0,
                 std::int32_t colour = -1, std::uint8_t lineType = 0)
{
    return OrbEntry{angle, orbs, disabled, reserved, colour, lineType};
}

// Sets the file's time a number of seconds after the other file's time.
void setTimeAfter(const std::string& file, const std::string& other, int seconds)
{
    // Writes in a test follow one another closely, so the tests set file times here rather than
    // leave "newer" to the clock.
    fs::last_write_time(file, fs::last_write_time(other) + std::chrono::seconds(seconds));
}

class OrbSetTest : public testing::CoreTest {
protected:
    // The damaged-cache test requires this to stay empty, so repairing a damaged cache must raise
    // no warning.
    std::vector<std::string> warnings() const { return messageTexts(MessageKind::Warning); }
};

TEST(OrbLineTest, ReadsTheLinesOfAnOrbFile)
{
    // Objects 1..22 with orbs 1..22: cusps 7..12 (objects 23..28) must take
    // the orbs of cusps 1..6 (objects 17..22).
    const Orbs twentyTwoGiven{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                              15, 16, 17, 18, 19, 20, 21, 22, 17, 18, 19, 20, 21, 22};
    // 25 orbs: cusps 7..9 given, cusps 10..12 from cusps 4..6.
    const Orbs twentyFiveGiven{2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
                               2, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 6, 7, 8};
    // Two orbs: the rest 1.0, cusps 7..12 from cusps 1..6, which are 1.0.
    Orbs twoGiven = allOrbs(1.0F);
    // Only objects 1 and 2 are on the lines that use this; every other object, hidden cusps
    // included, stays at 1.0.
    twoGiven[0] = 8.0F;
    twoGiven[1] = 7.5F;
    struct Case {
        const char* what;
        std::string line;
        std::optional<OrbEntry> expected;
    };
    // Worked clamp case "S 5 300 -2 -7": disabled 5 becomes 1, reserved 300 becomes 255, colour -2
    // fits an int32 and stays, and line type -7 becomes 0. The byte-01 case splits into "30", "
    // 8", "7.5", "S", " 1", and the leading blank is read past as atof would. 1e39 exceeds the
    // float32 range, so its line is skipped like a NaN.
    const Case cases[] = {
        {"22 orbs as the system writes them",
         "     60  1.000  2.000  3.000  4.000  5.000  6.000  7.000  8.000  9.000 10.000 11.000 12.000"
         " 13.000 14.000 15.000 16.000 17.000 18.000 19.000 20.000 21.000 22.000 S 1 7 255 2",
         entryOf(60.0F, twentyTwoGiven, 1, 7, 255, 2)},
        {"only an angle", "45", entryOf(45.0F, allOrbs(1.0F))},
        {"25 orbs", "120 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 3 4 5 6 7 8 9 9 9",
         entryOf(120.0F, twentyFiveGiven)},
        {"more than 29 numbers: the rest unused",
         "90 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 99 99 S 0 0 -1 0",
         entryOf(90.0F, allOrbs(3.0F))},
        {"byte 01 separates when the line holds one", "30\x01 8\x01" "7.5\x01S\x01 1",
         entryOf(30.0F, twoGiven, 1)},
        {"tabs and a CR line end", "30\t8 \t7.5\r", entryOf(30.0F, twoGiven)},
        {"no colour after S reads -1", "30 8 7.5 S 0 4", entryOf(30.0F, twoGiven, 0, 4, -1, 0)},
        {"out-of-range bytes are clamped", "30 8 7.5 S 5 300 -2 -7", entryOf(30.0F, twoGiven, 1, 255, -2, 0)},
        {"a line beginning with byte 01 is skipped", "\x01" "60 8", std::nullopt},
        {"an empty line", "", std::nullopt},
        {"a line of blanks", "   \t ", std::nullopt},
        {"a text line", "Орбисы 60 8", std::nullopt},
        {"no angle before S", "S 0 0 -1 0", std::nullopt},
        {"a NaN orb", "60 8 nan", std::nullopt},
        {"an infinite angle", "inf 8", std::nullopt},
        {"an orb too large for a float32", "60 8 1e39", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseOrbLine(c.line), c.expected) << c.what;
    }
}

// Angle "%7.0f" gives "     60"; each orb " %6.3f" gives " 10.000" or "  1.500". With decimals 1
// and 2 the same entry gives "   60.0" and "  10.00".
TEST(OrbLineTest, WritesTheSystemLineFormat)
{
    Orbs orbs = allOrbs(1.5F);
    orbs[0] = 10.0F;
    // Only 22 orbs are written, so object 23 at index 22 is dropped from the text whatever its
    // value.
    orbs[22] = 99.0F;  // cusp 7 is not written: it reads back as cusp 1's orb
    const OrbEntry entry = entryOf(60.0F, orbs, 1, 3, 16711680, 2);

    std::string expected = "     60 10.000";
    for (int object = 2; object <= 22; ++object) {
        expected += "  1.500";
    }
    expected += " S 1 3 16711680 2\n";
    EXPECT_EQ(orbLineText(entry, 0, 3), expected);

    expected = "   60.0  10.00";
    for (int object = 2; object <= 22; ++object) {
        expected += "   1.50";
    }
    expected += " S 1 3 16711680 2\n";
    EXPECT_EQ(orbLineText(entry, 1, 2), expected);

    // Read back, the hidden cusps take the written ones.
    Orbs readBack = orbs;
    // Object 23 reads back as object 17's orb, 1.5, not the 99 that was set.
    readBack[22] = 1.5F;
    EXPECT_EQ(parseOrbLine(orbLineText(entry, 0, 3)), entryOf(60.0F, readBack, 1, 3, 16711680, 2));
}

// "sets.v2/natal" keeps its directory's dot, so only a dot in the last path part counts as an
// extension. Under the fixture's starting settings the empty name gives "0.ao", and once the
// setting is "mine.txt" its extension is replaced.
TEST_F(OrbSetTest, NamesGetTheirExtensionAndAnEmptyNameIsTheSetting)
{
    EXPECT_EQ(orbFileName("natal"), "natal.ao");
    EXPECT_EQ(orbFileName("natal.aoj"), "natal.ao");
    EXPECT_EQ(orbCacheName("natal.ao"), "natal.aoj");
    EXPECT_EQ(orbFileName("sets.v2/natal"), "sets.v2/natal.ao");
    EXPECT_EQ(orbFileName(""), "0.ao");
    programSettings().orbFile = "mine.txt";
    EXPECT_EQ(orbCacheName(""), "mine.aoj");
}

// Little-endian bytes of float32 and int32 values, written out by hand.
const std::string kFloat60 = std::string("\x00\x00\x70\x42", 4);
const std::string kFloat90 = std::string("\x00\x00\xB4\x42", 4);
const std::string kFloat8 = std::string("\x00\x00\x00\x41", 4);
const std::string kFloat1 = std::string("\x00\x00\x80\x3F", 4);

// Builds the runs of identical 4-byte floats that make up most of a record.
std::string repeated(const std::string& bytes, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += bytes;
    }
    return out;
}

TEST_F(OrbSetTest, CacheHoldsTheCountTheRecordsAndTheAnglesByteForByte)
{
    scratch_.writeFile("b.ao", "60 8 S 1 5 255 2\n90\n");
    ASSERT_EQ(compileOrbFile("b"), 0);

    const std::string expected = std::string("\x02\x00", 2) +
                                 // record 1: angle, Sun 8, the other 27 orbs 1.0, flags
                                 kFloat60 + kFloat8 + repeated(kFloat1, 27) +
                                 std::string("\x01\x05\xFF\x00\x00\x00\x02", 7) +
                                 // record 2: only the angle given, colour -1
                                 kFloat90 + repeated(kFloat1, 28) +
                                 std::string("\x00\x00\xFF\xFF\xFF\xFF\x00", 7) +
                                 // the angle list
                                 kFloat60 + kFloat90;
    // 2 count bytes + 2 × 123 record bytes + 2 × 4 angle bytes = 256. This checks the hand-built
    // expectation itself before the file is compared with it.
    ASSERT_EQ(expected.size(), 2U + 2 * 123 + 2 * 4);
    EXPECT_EQ(scratch_.readFile("b.aoj"), expected);

    Orbs sunEight = allOrbs(1.0F);
    sunEight[0] = 8.0F;
    EXPECT_EQ(decodeOrbCache(expected),
              (std::vector<OrbEntry>{entryOf(60.0F, sunEight, 1, 5, 255, 2), entryOf(90.0F, allOrbs(1.0F))}));
}

TEST_F(OrbSetTest, CacheIsRebuiltOnlyWhenTheOrbFileIsNewerOrTheCacheMissing)
{
    // With neither file present, compiling fails and loading gives the empty set rather than an
    // error value.
    EXPECT_EQ(compileOrbFile("a"), -1);  // no orb file
    EXPECT_TRUE(loadOrbSet("a", true).empty());

    scratch_.writeFile("a.ao", "60\n");
    // Only the stem counts, so "a.xyz" compiles a.ao into a.aoj.
    ASSERT_EQ(compileOrbFile("a.xyz"), 0);  // any extension names the same files
    ASSERT_TRUE(fs::exists("a.aoj"));
    EXPECT_EQ(loadOrbSet("a", true), (std::vector<OrbEntry>{entryOf(60.0F, allOrbs(1.0F))}));

    // Edited after the cache was built: recompiled on the next use.
    scratch_.writeFile("a.ao", "90\n");
    // The orb file is now 10 seconds newer than the cache, so loading must recompile and give 90
    // instead of the cached 60.
    setTimeAfter("a.ao", "a.aoj", 10);
    EXPECT_EQ(loadOrbSet("a", true), (std::vector<OrbEntry>{entryOf(90.0F, allOrbs(1.0F))}));

    // A cache as new as its orb file is used as it is.
    scratch_.writeFile("a.aoj", std::string("\x01\x00", 2) + kFloat60 + repeated(kFloat1, 28) +
                                    std::string("\x00\x00\xFF\xFF\xFF\xFF\x00", 7) + kFloat60);
    // Equal times do not make the orb file newer, so this hand-written cache holding 60 is used
    // although a.ao says 90; getting 60 proves no rebuild happened.
    fs::last_write_time("a.aoj", fs::last_write_time("a.ao"));
    EXPECT_EQ(loadOrbSet("a", true), (std::vector<OrbEntry>{entryOf(60.0F, allOrbs(1.0F))}));
}

TEST_F(OrbSetTest, DamagedCacheIsRebuiltOrGivesAnEmptySetWithoutItsOrbFile)
{
    const std::string goodRecord =
        kFloat60 + repeated(kFloat1, 28) + std::string("\x00\x00\xFF\xFF\xFF\xFF\x00", 7);
    const std::string nanOrb = std::string("\x00\x00\xC0\x7F", 4);
    struct Case {
        const char* what;
        std::string cache;
    };
    const Case cases[] = {
        {"empty", ""},
        {"one byte", std::string("\x01", 1)},
        {"count beyond the file", std::string("\x05\x00", 2) + goodRecord + kFloat60},
        {"negative count", std::string("\xFF\xFF", 2) + goodRecord + kFloat60},
        {"cut inside the angle list", std::string("\x01\x00", 2) + goodRecord + "\x00\x00"},
        {"bytes beyond the angle list", std::string("\x01\x00", 2) + goodRecord + kFloat60 + "x"},
        {"angle list disagrees", std::string("\x01\x00", 2) + goodRecord + kFloat90},
        {"a NaN orb", std::string("\x01\x00", 2) + kFloat60 + nanOrb + repeated(kFloat1, 27) +
                          std::string("\x00\x00\xFF\xFF\xFF\xFF\x00", 7) + kFloat60},
    };
    for (const Case& c : cases) {
        scratch_.writeFile("d.ao", "90 2\n");
        scratch_.writeFile("d.aoj", c.cache);
        // Each cache is made newer than its orb file, so the time rule alone would keep it; only
        // the damage check can make it rebuild.
        setTimeAfter("d.aoj", "d.ao", 10);  // "up to date" by its time
        Orbs orbs = allOrbs(1.0F);
        orbs[0] = 2.0F;
        EXPECT_EQ(loadOrbSet("d", true), (std::vector<OrbEntry>{entryOf(90.0F, orbs)})) << c.what;
        // The rebuilt cache must itself decode, so the damaged bytes were replaced and not kept.
        EXPECT_TRUE(decodeOrbCache(scratch_.readFile("d.aoj"))) << c.what << ": rebuilt";

        // Without the orb file there is nothing to rebuild from: the damaged cache must give an
        // empty set, and the decoder alone must reject it.
        fs::remove("d.ao");
        scratch_.writeFile("d.aoj", c.cache);
        EXPECT_TRUE(loadOrbSet("d", true).empty()) << c.what;
        EXPECT_FALSE(decodeOrbCache(c.cache)) << c.what;
    }
    EXPECT_TRUE(warnings().empty());
}

TEST_F(OrbSetTest, DisabledEntriesAreLeftOutUnlessAskedFor)
{
    // "0.ao" is what the empty name resolves to under the fixture's settings. The middle line's "S
    // 1" disables the 90 entry.
    scratch_.writeFile("0.ao", "0 8\n90 8 S 1 0 -1 0\n120 8\n");
    std::vector<float> angles;
    for (const OrbEntry& entry : loadOrbSet("", false)) {
        angles.push_back(entry.angle);
    }
    EXPECT_EQ(angles, (std::vector<float>{0.0F, 120.0F}));
    // Naming "0.ao" directly reaches the same file, and includeDisabled brings the 90 entry back
    // for 3 entries.
    EXPECT_EQ(loadOrbSet("0.ao", true).size(), 3U);
}

// A small abasa with the card "C.1" as the test gives it.
TEST_F(OrbSetTest, ListingShowsEveryEntryWithTheDisabledMarked)
{
    // Short names of objects, as the UI texts give them (cp866 on disk).
    scratch_.writeFile("kelmw.t",
                       utf8ToOem("PLH2 -/Солнце/Луна/Мерк./Венера/Марс/Юпитер/Сатурн/Уран/Нептун/"
                                 "Плутон/С.узел/Селена/Хирон/Прозерпина/Лилит/Ю.узел/ASC/II/III/IC/V/VI\n"));
    // Must follow writing kelmw.t, so the PLH2 names are read from it; "Прозерпина" then shows cut
    // to six characters as "Прозер".
    loadSettings();
    scratch_.writeFile("l.ao", "0 10 S 0\n90 7.5 S 1 0 -1 0\n");
    listOrbSet("l");

    // The caption gives the resolved file name, "l.ao", not the name passed in.
    std::string expected = "\n Блок орбисов 'l.ao'\n   Аспект";
    for (const char* name : {"Солнце", "Луна", "Мерк.", "Венера", "Марс", "Юпитер", "Сатурн", "Уран",
                             "Нептун", "Плутон", "С.узел", "Селена", "Хирон", "Прозер", "Лилит",
                             "Ю.узел", "ASC", "II", "III", "IC", "V", "VI"}) {
        // Columns of 7 (3 decimals + 4), names right-aligned, at most 6 characters.
        expected += std::string(7 - utf8Length(name), ' ') + name;
    }
    // Each line starts with a two-character mark column ("  ", or " v" when disabled) before the
    // 7-wide angle, so "        0" is 2 + 7 characters and lines up under the 9-character "
    // Аспект".
    expected += "\n        0 10.000";
    for (int object = 2; object <= 22; ++object) {
        expected += "  1.000";
    }
    expected += "\n v     90  7.500";
    for (int object = 2; object <= 22; ++object) {
        expected += "  1.000";
    }
    expected += "\n";
    EXPECT_EQ(takeBufferedReportText(), expected);
}

}  // namespace
}  // namespace kelm
