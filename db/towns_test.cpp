/*
 * Exercises the town database and its time corrections: keys built from town names, prefix search,
 * the correction read from a popa table for a card's zone fields and summer section, the chosen
 * and remembered town used by dialogs and return charts, and adding, editing, renaming and
 * deleting cards. TownsTest resets database and town state around every test, so state left by one
 * test, such as a remembered town, does not reach the next. Correction tests either write a small
 * table by hand or, in ShippedTableTest, copy the shipped table and compare its results with the
 * clock printed by zdump. The zdump output is parsed once per zone and cached for the rest of the
 * run.
 */
#include "db/towns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "astro/calendar.h"
#include "astro/ephemeris.h"
#include "chart/chart.h"
#include "chart/returns.h"
#include "config/settings.h"
#include "config/ui_texts.h"
#include "db/card_text.h"
#include "platform/platform.h"
#include "testing/core_test.h"
#include "testing/run_program.h"

namespace kelm {
namespace {

using testing::runProgram;

// Binary mode writes the text byte for byte, so the "\r\n" ending inside kSmallTable reaches the
// table reader unchanged and the test covers carriage returns.
void writeTextFile(const std::string& name, const std::string& text)
{
    std::ofstream(name, std::ios::binary) << text;
}

// Builds a card from (field number, UTF-8 text) pairs, converting each text to card text; if a
// field number repeats, the later pair overwrites the earlier one.
CardFields card(std::initializer_list<std::pair<int, std::string>> fields)
{
    CardFields result;
    for (const auto& [number, text] : fields) {
        result[number] = utf8ToCardText(text);
    }
    return result;
}

// Returns the moment on the same Julian-day scale as julianDayFromCalendar, because the zdump
// tests compare these values directly with the parsed zdump lines.
double at(const char* localDateTime) { return parseDateTime(localDateTime, true); }

class TownsTest : public testing::CoreTest {
protected:
    // Resetting in both the constructor and the destructor keeps each test independent of what
    // earlier tests saved or remembered.
    TownsTest()
    {
        resetDatabaseState();
        resetTownState();
    }
    ~TownsTest() override
    {
        resetDatabaseState();
        resetTownState();
    }

    std::vector<std::string> warnings() const { return messageTexts(MessageKind::Warning); }

    // ASSERT_EQ inside a helper only returns from the helper, so a failed create is reported but
    // the calling test keeps running.
    static void createTowns() { ASSERT_EQ(createDatabase(kTownDatabase), 0); }

    // Saves the card, optionally over editedKey, and returns its stored key as UTF-8; a refused
    // save gives "(not stored)", so a mismatch shows up in the failure message rather than as an
    // empty string.
    static std::string storedKey(const TownCardInput& input, std::string_view editedKey = {})
    {
        const auto town = saveTownCard(input, editedKey);
        return town ? cardTextToUtf8(town->key) : std::string("(not stored)");
    }

    // Keeps the order in which findTowns returns the towns, so the expectations below also check
    // that order.
    static std::vector<std::string> foundNames(std::string_view searchText)
    {
        std::vector<std::string> names;
        for (const TownEntry& town : findTowns(searchText)) {
            names.push_back(cardTextToUtf8(town.card[kTownName]));
        }
        return names;
    }
};

// ---------------------------------------------------------------------------
// Keys.

TEST_F(TownsTest, KeyHoldsTheUpperCasedNameUpToItsFirstBlankAndFifteenCharacters)
{
    // Leading blanks are dropped, the name is cut at its first blank and upper-cased, and at most
    // fifteen characters follow "t."; the limit counts characters, not bytes, as the
    // fifteen-letter Cyrillic case shows.
    const struct {
        const char* name;
        const char* key;
    } cases[] = {
        {"Moscow", "t.MOSCOW"},
        {"  Нижний Новгород", "t.НИЖНИЙ"},
        {"Петропавловск-Камчатский", "t.ПЕТРОПАВЛОВСК-К"},
        {"ёлки", "t.ёЛКИ"},  // ё is not folded
    };
    // Streaming the name labels whichever case fails.
    for (const auto& c : cases) {
        EXPECT_EQ(cardTextToUtf8(townKeyBase(c.name)), c.key) << c.name;
    }
}

TEST_F(TownsTest, TownsSharingTheirKeyGetSuffixesThatKeepTheKeyWithinTwentyBytes)
{
    createTowns();
    // Fifteen shared characters: "t." + 15 + "^000" would be 21 bytes, so the
    // suffixed keys keep 14 characters of the name.
    EXPECT_EQ(storedKey({.name = "Abcdefghijklmnopq"}), "t.ABCDEFGHIJKLMNO");
    // Same first fifteen letters as the town above, so this key gets a suffix: "t." plus 14
    // letters plus "^000" is 2 + 14 + 4 = 20 bytes.
    EXPECT_EQ(storedKey({.name = "Abcdefghijklmnoxyz"}), "t.ABCDEFGHIJKLMN^000");
    // Lower case folds to the same base, so this is the third town sharing it and takes the next
    // suffix, ^001.
    EXPECT_EQ(storedKey({.name = "abcdefghijklmnowww"}), "t.ABCDEFGHIJKLMN^001");
    // A short first word keeps itself whole before the suffix.
    EXPECT_EQ(storedKey({.name = "Нижний Новгород"}), "t.НИЖНИЙ");
    // Here no cut is needed: "t.НИЖНИЙ^000" is 2 + 12 (six two-byte letters) + 4 = 18 bytes.
    EXPECT_EQ(storedKey({.name = "Нижний Тагил"}), "t.НИЖНИЙ^000");
    for (const char* key : {"t.ABCDEFGHIJKLMN^000", "t.ABCDEFGHIJKLMN^001"}) {
        // std::string::size counts bytes, so this checks the byte limit on the two ASCII keys that
        // reach exactly 20.
        EXPECT_LE(std::string(key).size(), kMaxCardKeyLength);
    }
}

// ---------------------------------------------------------------------------
// Search.

class TownSearchTest : public TownsTest {
protected:
    TownSearchTest()
    {
        // All five towns share their coordinates; the two НИЖНИЙ names and the two fifteen-letter
        // names share key bases, so search results must depend on the names, not just on the keys.
        createTowns();
        for (const char* name : {"Нижний Новгород", "Нижний Тагил", "Москва", "Abcdefghijklmnopq",
                                  "Abcdefghijklmnoxyz"}) {
            saveTownCard({.name = name, .latitude = "55.45", .longitude = "37.37"});
        }
    }
};

TEST_F(TownSearchTest, FindsTheTownsWhoseNamesBeginWithTheText)
{
    using Names = std::vector<std::string>;
    // Matching ignores case, and found names come back upper-cased.
    EXPECT_EQ(foundNames("москва"), Names{"МОСКВА"});
    EXPECT_EQ(foundNames("МоС"), Names{"МОСКВА"});
    EXPECT_EQ(foundNames("нижний"), (Names{"НИЖНИЙ НОВГОРОД", "НИЖНИЙ ТАГИЛ"}));
    // Past the first word the names decide, not the keys.
    EXPECT_EQ(foundNames("Нижний т"), Names{"НИЖНИЙ ТАГИЛ"});
    // Past fourteen characters too; the text is cut to sixteen.
    EXPECT_EQ(foundNames("abcdefghijklmnoxyz and more"), Names{"ABCDEFGHIJKLMNOXYZ"});
    // A fifteen-letter prefix matches both towns that share it, whatever suffix their keys got.
    EXPECT_EQ(foundNames("ABCDEFGHIJKLMNO"), (Names{"ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOXYZ"}));
    // An empty search text lists every town, in the order fixed here.
    EXPECT_EQ(foundNames(""), (Names{"ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOXYZ", "МОСКВА",
                                     "НИЖНИЙ НОВГОРОД", "НИЖНИЙ ТАГИЛ"}));
    EXPECT_TRUE(warnings().empty());
    EXPECT_EQ(programSettings().townSearchText, "");  // the last search is kept
}

TEST_F(TownSearchTest, NothingFoundOrNoDatabaseIsWarned)
{
    // A search that finds nothing gives one "notown" warning and still records its text as the
    // last search.
    EXPECT_TRUE(findTowns("Париж").empty());
    EXPECT_EQ(warnings(), std::vector<std::string>{uiText("notown")});
    EXPECT_EQ(programSettings().townSearchText, "Париж");
    // With abasa.btr removed, the next search finds nothing and its warning is the "Noab" text.
    std::filesystem::remove("abasa.btr");
    EXPECT_TRUE(findTowns("Москва").empty());
    EXPECT_EQ(warnings().back(), uiText("Noab"));
}

// ---------------------------------------------------------------------------
// Corrections from a table written here.

constexpr const char* kSmallTable =
    "* a table for the tests\n"
    "@@ PopTime\n"
    "5 2 01.01.2000-01.01.2001 3\n"
    "*  a comment between the lines\n"
    "\n"
    "7 3 &\n"
    "  01.06.1990-01.01.1991 4 &\r\n"
    "  01.01.1991 2\n"
    "@@ SUMMER OTHER\n"
    "01.04.2000 01.10.2000 1\n"
    "01.04.2000\n"
    "@@ DOUBLE\n"
    "01.05.2000 01.06.2000 2\n"
    "01.04.2000 01.10.2000 1\n";

TEST_F(TownsTest, CorrectionFollowsFixedZoneZoneCodeAndSummerTime)
{
    // Lines starting with '*' and blank lines are skipped, and '&' continues a line onto the next.
    // A zone line gives its code, the default hours, then optional periods each followed by their
    // hours. Sections "@@ NAME ..." are looked up by any of their names.
    writeTextFile(kTimeZoneTableFile, kSmallTable);
    // The corrections are hours to add to local time for UT, so a zone three hours east gives -3.
    // Code 5 gives 3 inside 01.01.2000-01.01.2001 and 2 outside. A zone period includes its first
    // midnight and excludes its end midnight. A summer line does the opposite and subtracts one
    // more hour.
    const struct {
        const char* what;
        CardFields card;
        const char* moment;
        bool withSummerTime;
        double hours;
        bool summerTime;
    } cases[] = {
        {"field 4 wins over field 2", card({{4, "3"}, {2, "5"}}), "15.06.2000 12:00", false, -3, false},
        {"field 4 west", card({{4, "-5"}}), "15.06.2000 12:00", false, 5, false},
        {"field 4 zero", card({{4, "0"}}), "15.06.2000 12:00", false, 0, false},
        {"field 4 not a number", card({{4, "nan"}, {2, "5"}}), "15.06.2000 12:00", false, 0, false},
        {"code 5 inside its period", card({{2, "5"}}), "15.06.2000 12:00", false, -3, false},
        {"code 5 outside", card({{2, "5"}}), "15.06.2001 12:00", false, -2, false},
        {"period starts at its first midnight", card({{2, "5"}}), "01.01.2000 00:00", false, -3, false},
        {"period ends before its end midnight", card({{2, "5"}}), "01.01.2001 00:00", false, -2, false},
        {"no fields 2 and 4", card({{5, "55.45"}}), "15.06.2000 12:00", true, 0, false},
        {"continued line, range", card({{2, "7"}}), "15.07.1990 12:00", false, -4, false},
        {"continued line, open period", card({{2, "7"}}), "15.07.1995 12:00", false, -2, false},
        {"continued line, before", card({{2, "7"}}), "15.07.1980 12:00", false, -3, false},
        {"code without a line", card({{2, "9"}}), "15.07.1980 12:00", false, 0, false},
        {"summer time", card({{2, "5"}, {11, "SUMMER"}}), "15.06.2000 12:00", true, -4, true},
        {"summer time not asked", card({{2, "5"}, {11, "SUMMER"}}), "15.06.2000 12:00", false, -3, false},
        {"summer time after its first midnight", card({{2, "5"}, {11, "SUMMER"}}), "01.04.2000 00:00", true, -3, false},
        {"summer time up to its end midnight", card({{2, "5"}, {11, "SUMMER"}}), "01.10.2000 00:00", true, -4, true},
        {"another name of the section", card({{2, "5"}, {11, "other"}}), "15.06.2000 12:00", true, -4, true},
        {"first line that holds the moment", card({{2, "5"}, {11, "DOUBLE"}}), "15.05.2000 12:00", true, -5, true},
        {"summer time over field 4", card({{4, "2"}, {11, "SUMMER"}}), "15.06.2000 12:00", true, -3, true},
    };
    for (const auto& c : cases) {
        // Starting from the opposite of the expected flag proves that townCorrection writes the
        // flag in every case instead of leaving it alone.
        bool summerTime = !c.summerTime;
        EXPECT_DOUBLE_EQ(townCorrection(at(c.moment), c.card, c.withSummerTime, &summerTime), c.hours)
            << c.what;
        EXPECT_EQ(summerTime, c.summerTime) << c.what;
    }
    // A moment of 0.0 gives no correction even with field 4 and a summer section set; the flag
    // pointer may be left out.
    EXPECT_EQ(townCorrection(0.0, card({{4, "3"}, {11, "SUMMER"}}), true), 0.0);
    // correctionText shows the hours with two decimals.
    EXPECT_EQ(townPlace(card({{4, "0"}}), at("15.06.2000 12:00"), true).correctionText, "0.00");
    EXPECT_TRUE(warnings().empty());
}

TEST_F(TownsTest, UnreadableTableOrSectionIsWarnedAndGivesTheResultSoFar)
{
    // Without a table file, the summer section cannot be read: the correction stays 0 and the
    // warning names the file and the section asked for.
    const double june2000 = at("15.06.2000 12:00");
    EXPECT_EQ(townCorrection(june2000, card({{2, "5"}, {11, "SUMMER"}}), true), 0.0);
    EXPECT_EQ(warnings(), std::vector<std::string>{"Не открывается файл popa.ctl PopTime"});

    writeTextFile(kTimeZoneTableFile, kSmallTable);
    bool summerTime = true;
    // With the table present, code 5 still gives -3 and the flag is cleared when the named section
    // is missing; only the section lookup warns.
    EXPECT_EQ(townCorrection(june2000, card({{2, "5"}, {11, "NOSUCH"}}), true, &summerTime), -3.0);
    EXPECT_FALSE(summerTime);
    EXPECT_EQ(warnings().back(), "Не открывается файл popa.ctl NOSUCH");
}

// ---------------------------------------------------------------------------
// Corrections from the shipped table against the same tzdata read by zdump.

// The clock of a zone as `zdump -v -c 1900,2038 ZONE` prints it: one entry per
// printed line (a second before each change and at it), UT Julian day.
struct ZdumpLine {
    // UT moment of the zdump line as a Julian day.
    double utJd;
    // gmtoff from zdump: seconds east of UT, e.g. 14400 for four hours east.
    long utOffsetSeconds;
    // True when zdump printed isdst=1.
    bool summerTime;
};

// Parses zdump's verbose output line by line; lines whose seventh word is not "UT" are skipped.
// kMonths.at throws on an unknown month name.
std::vector<ZdumpLine> readZdumpClock(const std::string& zone)
{
    static const std::map<std::string, int> kMonths = {
        {"Jan", 1}, {"Feb", 2}, {"Mar", 3}, {"Apr", 4}, {"May", 5},  {"Jun", 6},
        {"Jul", 7}, {"Aug", 8}, {"Sep", 9}, {"Oct", 10}, {"Nov", 11}, {"Dec", 12}};
    std::istringstream output(runProgram("zdump -v -c 1900,2038 " + zone));
    std::vector<ZdumpLine> lines;
    std::string line;
    while (std::getline(output, line)) {
        // "Europe/Moscow  Sat Mar 24 23:00:00 1990 UT = Sun Mar 25 03:00:00 1990 MSD isdst=1 gmtoff=14400"
        std::istringstream words(line);
        std::string name, weekday, month, time, utMark;
        int day = 0, year = 0;
        if (!(words >> name >> weekday >> month >> day >> time >> year >> utMark) || utMark != "UT") {
            continue;
        }
        CalendarDate date{day, kMonths.at(month), year, 0, 0, 0};
        // The time word "23:00:00" is split into hour, minute and second of the date built above.
        std::sscanf(time.c_str(), "%d:%d:%d", &date.hour, &date.minute, &date.second);
        const auto isdst = line.find("isdst=");
        const auto gmtoff = line.find("gmtoff=");
        // Offsets 7 and 6 step past "gmtoff=" and "isdst=" to the value that follows each.
        lines.push_back({julianDayFromCalendar(date), std::stol(line.substr(gmtoff + 7)),
                         line.at(isdst + 6) == '1'});
    }
    return lines;
}

// Caches each zone's clock in a static map, so zdump runs once per zone for the whole test
// program; std::map does not move its elements, so the returned reference stays valid.
const std::vector<ZdumpLine>& zdumpClock(const std::string& zone)
{
    static std::map<std::string, std::vector<ZdumpLine>> clocks;
    auto found = clocks.find(zone);
    if (found == clocks.end()) {
        found = clocks.emplace(zone, readZdumpClock(zone)).first;
    }
    return found->second;
}

// The line in force at a moment: the last at or before it, else the first.
const ZdumpLine& clockAt(const std::vector<ZdumpLine>& clock, double utJd)
{
    // Moments before the first line take the first line; the clock must not be empty, since
    // front() is read unconditionally.
    const ZdumpLine* inForce = &clock.front();
    for (const ZdumpLine& line : clock) {
        if (line.utJd <= utJd) {
            inForce = &line;
        }
    }
    return *inForce;
}

// True when any zdump line lies less than `days` from jd on either side.
bool changesNear(const std::vector<ZdumpLine>& clock, double jd, double days)
{
    for (const ZdumpLine& line : clock) {
        if (std::fabs(line.utJd - jd) < days) {
            return true;
        }
    }
    return false;
}

// Field 2 and field 11 of a town in the zone, from the zone list.
CardFields zoneCard(const std::string& zone)
{
    // Each line of the zone list holds a code, a zone name and optionally a section name. The
    // first line naming the zone gives field 2 and field 11, the latter empty when there is no
    // third word.
    std::ifstream list(KELM_POPA_ZONES_FILE);
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream words(line);
        std::string code, name, section;
        if (words >> code >> name && name == zone) {
            words >> section;
            return card({{2, code}, {11, section}});
        }
    }
    // ADD_FAILURE does not stop the test; the empty card returned then gives whatever correction
    // townCorrection makes of no fields.
    ADD_FAILURE() << zone << " is not in " << KELM_POPA_ZONES_FILE;
    return {};
}

class ShippedTableTest : public TownsTest {
protected:
    // Copies the shipped table to the file name the correction code reads, before each test of
    // this fixture.
    ShippedTableTest() { std::filesystem::copy_file(KELM_POPA_FILE, kTimeZoneTableFile); }

    // Compares the town correction at the local moments with zdump. Moments
    // within two days of a change of the clock are not compared: the table
    // moves each change to the nearest midnight. Returns how many were compared.
    int expectAgreement(const std::string& zone, const std::vector<double>& localMoments)
    {
        const CardFields town = zoneCard(zone);
        const std::vector<ZdumpLine>& clock = zdumpClock(zone);
        int compared = 0;
        for (const double local : localMoments) {
            if (changesNear(clock, local, 2.0)) {
                continue;
            }
            const ZdumpLine& expected = clockAt(clock, local);
            bool summerTime = false;
            const double hours = townCorrection(local, town, true, &summerTime);
            // zdump offsets are east of UT and corrections point the other way: gmtoff 14400 must
            // give -4 hours.
            EXPECT_NEAR(hours, -expected.utOffsetSeconds / 3600.0, 1e-6)
                << zone << " at " << formatDateTime(local);
            // The summer flag is compared only for zones whose list entry names a summer section.
            if (!town[kTownSummerSection].empty()) {
                EXPECT_EQ(summerTime, expected.summerTime) << zone << " at " << formatDateTime(local);
            }
            ++compared;
        }
        return compared;
    }
};

TEST_F(ShippedTableTest, TownsGetTheCorrectionInForceAtTheirMoment)
{
    // Moments away from the changes of each zone; each is checked against zdump
    // below, and the hours beside them are what zdump -v prints there.
    const struct {
        const char* zone;
        const char* moment;
        double hoursEast;
    } cases[] = {
        {"Europe/Moscow", "09.05.1945 12:00", 3},     // MSK
        {"Europe/Moscow", "15.07.1990 12:00", 4},     // MSD
        {"Europe/Moscow", "15.01.1990 12:00", 3},
        {"Europe/Moscow", "15.07.2012 12:00", 4},     // MSK all year 2011-2014
        {"Europe/Moscow", "15.01.2012 12:00", 4},
        {"Europe/Moscow", "15.07.2020 12:00", 3},
        {"Europe/Kyiv", "15.07.1985 12:00", 4},       // MSD
        {"Europe/Kyiv", "15.07.2012 12:00", 3},       // EEST
        {"Europe/Kyiv", "15.01.2020 12:00", 2},       // EET
        {"Asia/Novosibirsk", "15.07.1990 12:00", 8},
        {"Asia/Novosibirsk", "15.07.2012 12:00", 7},
        {"Asia/Novosibirsk", "15.07.2020 12:00", 7},  // +07 since July 2016
        {"Asia/Novosibirsk", "15.01.2015 12:00", 6},
        {"Asia/Vladivostok", "09.05.1945 12:00", 10},
        {"Asia/Vladivostok", "15.07.1990 12:00", 11},
        {"Asia/Vladivostok", "15.07.2012 12:00", 11},
        {"Asia/Vladivostok", "15.07.2020 12:00", 10},
        {"America/New_York", "09.05.1945 12:00", -4},  // EWT
        {"America/New_York", "15.07.1990 12:00", -4},  // EDT
        {"America/New_York", "15.01.2012 12:00", -5},  // EST
        {"Europe/London", "09.05.1945 12:00", 2},      // BDST
        {"Europe/London", "15.01.1970 12:00", 1},      // BST all year 1968-1971
        {"Europe/London", "15.07.1990 12:00", 1},
        {"Europe/London", "15.01.2012 12:00", 0},
    };
    for (const auto& c : cases) {
        const CardFields town = zoneCard(c.zone);
        const std::vector<ZdumpLine>& clock = zdumpClock(c.zone);
        const double local = at(c.moment);
        // Each listed moment must be at least two days from a change of the zone's clock, so
        // neither source can disagree by where the change falls.
        ASSERT_FALSE(changesNear(clock, local, 2.0)) << c.zone << " " << c.moment;
        // Checks the hours written in the case against zdump itself, so a wrong case shows up as
        // such and not as a table error.
        EXPECT_EQ(clockAt(clock, local).utOffsetSeconds, std::lround(c.hoursEast * 3600))
            << "zdump " << c.zone << " " << c.moment;
        EXPECT_DOUBLE_EQ(townCorrection(local, town, true), -c.hoursEast) << c.zone << " " << c.moment;
    }
    EXPECT_TRUE(warnings().empty());
}

TEST_F(ShippedTableTest, EveryMonthFrom1900To2037AgreesWithZdump)
{
    std::vector<double> moments;
    // 138 years of twelve mid-month noons is 1656 moments per zone.
    for (int year = 1900; year <= 2037; ++year) {
        for (int month = 1; month <= 12; ++month) {
            moments.push_back(julianDayFromCalendar({15, month, year, 12, 0, 0}));
        }
    }
    for (const char* zone : {"Europe/Moscow", "Europe/Kyiv", "Asia/Novosibirsk", "Asia/Vladivostok",
                             "America/New_York", "Europe/London", "Europe/Berlin", "Asia/Kolkata",
                             "Australia/Sydney", "America/Sao_Paulo"}) {
        // More than 1500 of the 1656 moments must be compared, so at most 156 may be skipped as
        // lying near a change.
        EXPECT_GT(expectAgreement(zone, moments), 1500) << zone;
    }
    EXPECT_TRUE(warnings().empty());
}

TEST_F(ShippedTableTest, StandardTimeLeavesSummerTimeOut)
{
    // Moscow, July 1990: MSD, four hours east, one of them summer time.
    const CardFields moscow = zoneCard("Europe/Moscow");
    bool summerTime = true;
    // With summer time not asked for, the summer hour of MSD is left out: -3 instead of -4, and
    // the flag is cleared.
    EXPECT_DOUBLE_EQ(townCorrection(at("15.07.1990 12:00"), moscow, false, &summerTime), -3.0);
    EXPECT_FALSE(summerTime);
    // A UT moment: 25.03.1990 23:00 UT is 26.03 03:00 MSD, a day after the change.
    EXPECT_DOUBLE_EQ(townCorrectionAtUt(at("25.03.1990 23:00"), moscow, true, &summerTime), -4.0);
    EXPECT_TRUE(summerTime);
}

// ---------------------------------------------------------------------------
// A chosen town in the dialogs and in the return charts.

TEST_F(TownsTest, ChosenTownFillsThePlaceAndIsRemembered)
{
    writeTextFile(kTimeZoneTableFile, kSmallTable);
    // The card uses field 4 for a fixed five hours west and the SUMMER section of kSmallTable.
    const TownEntry newYork{"t.NEW", card({{7, "NEW YORK"}, {5, "40.43"}, {6, "-73.58"}, {4, "-5"},
                                           {11, "SUMMER"}})};
    const TownPlace place = chooseTown(newYork, at("15.06.2000 12:00"), true);
    EXPECT_EQ(place.place, "NEW YORK");
    EXPECT_EQ(place.latitudeText, "40.43");
    // 73 deg 58 min west = 286 deg 02 min east.
    EXPECT_EQ(place.longitudeText, "286.02");
    // Five hours west gives +5, and the summer hour of June 2000 takes one off: "4.00".
    EXPECT_EQ(place.correctionText, "4.00");
    EXPECT_TRUE(place.summerTime);
    EXPECT_EQ(townListLine(newYork.card), "NEW YORK  40.43 -73.58");
    // chooseTown also remembers the chosen town for later corrections.
    ASSERT_TRUE(rememberedTown());
    EXPECT_EQ(rememberedTown()->key, "t.NEW");

    EXPECT_EQ(townDisplayLongitude("37.37"), 37.37);
    // -0°10' becomes 360° - 0°10' = 359°50', written as 359.50.
    EXPECT_NEAR(townDisplayLongitude("-0.10"), 359.50, 1e-9);

    // Only a chart of that place takes the remembered town's rules.
    EXPECT_EQ(rememberedTownCorrection(at("15.06.2000 12:00"), "New York"), 4.0);
    EXPECT_EQ(rememberedTownCorrection(at("15.12.2000 12:00"), "NEW YORK"), 5.0);
    EXPECT_FALSE(rememberedTownCorrection(at("15.06.2000 12:00"), "Boston"));
    // After the town state is reset, no town is remembered and no correction is offered.
    resetTownState();
    EXPECT_FALSE(rememberedTownCorrection(at("15.06.2000 12:00"), "NEW YORK"));
}

TEST_F(ShippedTableTest, ReturnChartsTakeTheCorrectionAtTheirOwnMoment)
{
    initEphemeris();
    TownEntry moscow{utf8ToCardText("t.МОСКВА"), zoneCard("Europe/Moscow")};
    moscow.card[kTownName] = utf8ToCardText("МОСКВА");
    ChartRecord natal;
    natal.localJd = at("12.04.1985 07:30");
    // gmtCorrection is kept in days, so four hours east is -4/24 and utJd = localJd +
    // gmtCorrection.
    natal.gmtCorrection = -4.0 / 24.0;  // MSD, as zdump gives for that day
    natal.utJd = natal.localJd + natal.gmtCorrection;
    natal.latitude = 55.45;
    natal.longitude = 37.37;
    natal.place = "Москва";
    computeChart(natal, nullptr, kNatalChart);
    rememberTown(moscow);
    // zdump -v -c 2012,2013 Europe/Moscow: gmtoff=14400 all of 2012;
    // zdump -v -c 2020,2021 Europe/Moscow: gmtoff=10800 all of 2020.
    for (const auto& [year, hoursEast] : {std::pair{2012, 4.0}, std::pair{2020, 3.0}}) {
        // rememberedTownCorrection is passed to findReturn, which ends with the correction in
        // force at the return's own moment instead of the natal one.
        ChartRecord work = prepareSolarReturn(natal, year);
        ASSERT_TRUE(findReturn(work, ReturnQuantity::Sun, rememberedTownCorrection));
        EXPECT_DOUBLE_EQ(work.gmtCorrection, -hoursEast / 24.0) << year;
        // The local moment is rebuilt from the UT moment and the new correction.
        EXPECT_DOUBLE_EQ(work.localJd, work.utJd - work.gmtCorrection) << year;
    }
    // Another place keeps the correction it started with.
    natal.place = "Тула";
    ChartRecord work = prepareSolarReturn(natal, 2020);
    ASSERT_TRUE(findReturn(work, ReturnQuantity::Sun, rememberedTownCorrection));
    EXPECT_DOUBLE_EQ(work.gmtCorrection, -4.0 / 24.0);
}

// ---------------------------------------------------------------------------
// The town reference.

TEST_F(TownsTest, ReferenceAddsEditsRenamesAndDeletesTownCards)
{
    createTowns();
    // A name of blanks only is refused with the "NoNT" warning and stores nothing.
    EXPECT_FALSE(saveTownCard({.name = "   "}));
    EXPECT_EQ(warnings(), std::vector<std::string>{uiText("NoNT")});
    EXPECT_TRUE(listTownCards().empty());

    const auto tula = saveTownCard({.name = "Тула", .latitude = "54.12", .longitude = "37.37",
                                    .zoneCode = "1", .summerSection = "Europe/Moscow"});
    ASSERT_TRUE(tula);
    EXPECT_EQ(cardTextToUtf8(tula->key), "t.ТУЛА");
    saveTownCard({.name = "Анадырь", .latitude = "64.44", .longitude = "177.31", .zoneCode = "26"});

    // Editing without a new name keeps the key.
    const auto edited = saveTownCard({.name = "тула", .latitude = "54.11", .longitude = "37.37",
                                      .fixedZone = "3"},
                                     tula->key);
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->key, tula->key);
    // A new name: a new key, and the old card goes.
    const auto renamed = saveTownCard({.name = "Тула-2", .latitude = "54.11", .longitude = "37.37"},
                                      tula->key);
    ASSERT_TRUE(renamed);
    EXPECT_EQ(cardTextToUtf8(renamed->key), "t.ТУЛА-2");

    std::vector<std::string> lines;
    for (const TownEntry& town : listTownCards()) {
        lines.push_back(townListLine(town.card));
    }
    // A list line is the name, two blanks, then latitude and longitude as stored.
    EXPECT_EQ(lines, (std::vector<std::string>{"АНАДЫРЬ  64.44 177.31", "ТУЛА-2  54.11 37.37"}));

    // Reads the stored cards directly to confirm that the old key is gone and that the new card
    // holds what was saved.
    ASSERT_EQ(openDatabase(kTownDatabase, DatabaseMode::Read), 0);
    CardFields stored;
    EXPECT_FALSE(readCard(tula->key, stored));
    ASSERT_TRUE(readCard(renamed->key, stored));
    closeDatabase();
    EXPECT_EQ(cardTextToUtf8(stored[kTownName]), "ТУЛА-2");
    // The last save gave no fixedZone, so field 4 is stored empty even though the edit before it
    // set "3".
    EXPECT_EQ(stored[kTownFixedZone], "");  // cleared in the dialog

    // Deleting reports whether a card was removed: true the first time, false for a key no longer
    // present.
    EXPECT_TRUE(deleteTownCard(renamed->key));
    EXPECT_FALSE(deleteTownCard(renamed->key));
    EXPECT_EQ(listTownCards().size(), 1U);
    // The only warning across the whole test is the one from the blank name.
    EXPECT_EQ(warnings().size(), 1U);
}

}  // namespace
}  // namespace kelm
