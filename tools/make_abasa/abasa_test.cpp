// The fixed database abasa as the build writes it: sound on disk, with its
// configuration cards and one town card for every line of the town list,
// under the keys and with the names, coordinates and time zones users expect.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "db/card_database.h"
#include "db/card_text.h"
#include "db/database_check.h"
#include "db/towns.h"
#include "testing/core_test.h"
#include "testing/run_program.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;

// A coordinate as an atlas writes it: degrees, minutes and the hemisphere
// ('N', 'S', 'E' or 'W').
struct AtlasCoordinate {
    int degrees;
    int minutes;
    char hemisphere;

    // Minutes are added before the sign is applied, so {74, 0, 'W'} gives -74.0 and {34, 36, 'S'}
    // gives -34.6.
    double decimalDegrees() const
    {
        const double magnitude = degrees + minutes / 60.0;
        return hemisphere == 'S' || hemisphere == 'W' ? -magnitude : magnitude;
    }
};

// A field in the degrees.minutes notation ("-74.00") in decimal degrees.
double fieldDegrees(const std::string& field)
{
    // The digits after the point are whole minutes, not a decimal fraction: "-74.30" is 74°30' W,
    // giving -74.5. Rounding the fraction times 100 absorbs binary error such as 0.2999…. A result
    // of 60 or more means the field is not degrees.minutes; the test flags it but still returns a
    // number. copysign keeps the sign when the whole part is zero, as in "-0.08", which gives
    // -0.1333.
    const double value = std::stod(field);
    const double magnitude = std::fabs(value);
    const double whole = std::trunc(magnitude);
    const double minutes = std::round((magnitude - whole) * 100.0);
    EXPECT_LT(minutes, 60.0) << field;
    return std::copysign(whole + minutes / 60.0, value);
}

// The data lines of the town list (comments and blank lines left out).
int townListLines()
{
    // A line counts when it is not empty and does not start with '#', so the count can be set one
    // to one against the town cards.
    std::ifstream list(KELM_TOWNS_FILE);
    EXPECT_TRUE(list.is_open()) << KELM_TOWNS_FILE;
    int count = 0;
    for (std::string line; std::getline(list, line);) {
        if (!line.empty() && line.front() != '#') {
            ++count;
        }
    }
    return count;
}

// Each test works on its own copy of the built database, with the database state reset before and
// after, so an open database left by one test cannot reach the next.
class AbasaTest : public testing::CoreTest {
protected:
    AbasaTest()
    {
        resetDatabaseState();
        // A copy: the storage opens its files for update even to read them.
        for (const char* extension : {".bod", ".btr"}) {
            fs::copy_file(std::string(KELM_ABASA_BASE) + extension,
                          scratch_.path() / (std::string("abasa") + extension));
        }
    }
    ~AbasaTest() override { resetDatabaseState(); }

    // Every town card by its name (UTF-8), read in one pass.
    std::map<std::string, CardFields> townsByName()
    {
        std::map<std::string, CardFields> towns;
        EXPECT_EQ(openDatabase("abasa", DatabaseMode::Read), 0);
        // Names are the map's keys, so two cards with the same name leave only the last one read.
        for (const std::string& key : listCards("t.", 0)) {
            CardFields card;
            EXPECT_TRUE(readCard(key, card)) << cardTextToUtf8(key);
            towns[cardTextToUtf8(card[kTownName])] = card;
        }
        closeDatabase();
        return towns;
    }

    // The UTF-8 key is turned into card text before the lookup. The database is opened and closed
    // around the single read, so each call stands alone.
    CardFields readTown(const std::string& utf8Key)
    {
        CardFields card;
        EXPECT_EQ(openDatabase("abasa", DatabaseMode::Read), 0);
        EXPECT_TRUE(readCard(utf8ToCardText(utf8Key), card)) << utf8Key;
        closeDatabase();
        return card;
    }
};

TEST_F(AbasaTest, DatabaseIsSoundOnDisk)
{
    // An empty list of findings means the files passed every check.
    EXPECT_EQ(checkDatabase("abasa"), std::vector<std::string>{});
}

TEST_F(AbasaTest, ConfigurationCardsDescribeTheDatabaseAndNameOrbFiles)
{
    ASSERT_EQ(openDatabase("abasa", DatabaseMode::Read), 0);
    CardFields description;
    CardFields orbFiles;
    ASSERT_TRUE(readCard("C.0", description));
    ASSERT_TRUE(readCard("C.1", orbFiles));
    // Exactly these two configuration cards may exist, in this order.
    EXPECT_EQ(listCards("C.", 0), (std::vector<std::string>{"C.0", "C.1"}));
    closeDatabase();

    EXPECT_EQ(cardTextToUtf8(description[5]), "Справочник городов и настройки");
    // Field 100 + kind: natal (2) and synastry (4) keep the standard orbs;
    // the other kinds are empty and follow the setting ORBFILE.
    EXPECT_EQ(orbFiles[102], "0.ao");
    EXPECT_EQ(orbFiles[104], "0.ao");
    for (int kind : {1, 3, 6, 11, 13, 16, 17, 24}) {
        EXPECT_EQ(orbFiles[static_cast<std::size_t>(100 + kind)], "") << "kind " << kind;
    }
}

TEST_F(AbasaTest, EveryTownOfTheListHasACardAndNoOtherCardsExist)
{
    ASSERT_EQ(openDatabase("abasa", DatabaseMode::Read), 0);
    const auto townKeys = listCards("t.", 0);
    const auto allKeys = listCards("", 0);
    closeDatabase();

    // Equal counts show that no line was dropped or merged. The lower bound keeps an empty or
    // truncated list from passing the equality.
    EXPECT_EQ(static_cast<int>(townKeys.size()), townListLines());
    EXPECT_EQ(allKeys.size(), townKeys.size() + 2);  // and C.0, C.1
    EXPECT_GT(townKeys.size(), 1000u);
}

TEST_F(AbasaTest, MoscowHasItsCoordinatesZoneCodeAndSummerTimeSection)
{
    const CardFields moscow = readTown("t.МОСКВА");
    EXPECT_EQ(cardTextToUtf8(moscow[kTownName]), "МОСКВА");
    // 55°45' N 37°37' E (the Kremlin), within a minute of arc.
    constexpr double kOneMinute = 1.0 / 60.0 + 1e-9;
    EXPECT_NEAR(fieldDegrees(moscow[kTownLatitude]), (AtlasCoordinate{55, 45, 'N'}.decimalDegrees()), kOneMinute);
    EXPECT_NEAR(fieldDegrees(moscow[kTownLongitude]), (AtlasCoordinate{37, 37, 'E'}.decimalDegrees()), kOneMinute);
    // Europe/Moscow is the first zone of the zone list; its summer time is in
    // the section of the same name.
    EXPECT_EQ(moscow[kTownZoneCode], "1");
    EXPECT_EQ(moscow[kTownSummerSection], "Europe/Moscow");
    EXPECT_EQ(moscow[kTownFixedZone], "");
}

TEST_F(AbasaTest, WellKnownTownsCarryTheirRussianNamesAndPlaces)
{
    struct Case {
        const char* name;
        AtlasCoordinate latitude;
        AtlasCoordinate longitude;
    };
    // Coordinates of the town centres as atlases give them.
    const Case cases[] = {
        {"САНКТ-ПЕТЕРБУРГ", {59, 57, 'N'}, {30, 19, 'E'}},
        {"НИЖНИЙ НОВГОРОД", {56, 20, 'N'}, {44, 0, 'E'}},
        {"НОВОСИБИРСК", {55, 2, 'N'}, {82, 56, 'E'}},
        {"ВЛАДИВОСТОК", {43, 7, 'N'}, {131, 54, 'E'}},
        {"КИЕВ", {50, 27, 'N'}, {30, 31, 'E'}},
        {"ХАРЬКОВ", {49, 59, 'N'}, {36, 14, 'E'}},
        {"МИНСК", {53, 54, 'N'}, {27, 34, 'E'}},
        {"АЛМАТЫ", {43, 15, 'N'}, {76, 57, 'E'}},
        {"ТАШКЕНТ", {41, 18, 'N'}, {69, 16, 'E'}},
        {"ТБИЛИСИ", {41, 43, 'N'}, {44, 48, 'E'}},
        {"НЬЮ-ЙОРК", {40, 43, 'N'}, {74, 0, 'W'}},
        {"ЛОНДОН", {51, 30, 'N'}, {0, 8, 'W'}},
        {"ПЕКИН", {39, 54, 'N'}, {116, 24, 'E'}},
        {"ПАРИЖ", {48, 51, 'N'}, {2, 21, 'E'}},
        {"ТОКИО", {35, 41, 'N'}, {139, 42, 'E'}},
        {"БУЭНОС-АЙРЕС", {34, 36, 'S'}, {58, 23, 'W'}},
        {"ОРЕЛ", {52, 58, 'N'}, {36, 4, 'E'}},
        {"КИШИНЕВ", {47, 1, 'N'}, {28, 50, 'E'}},
    };
    const auto towns = townsByName();
    // Ten minutes of arc, wider than the one minute the Moscow test allows. London's 0°08' W, for
    // example, is -0.1333.
    constexpr double kTenMinutes = 10.0 / 60.0;
    for (const Case& c : cases) {
        // Names are matched exactly in UTF-8 capitals. ASSERT ends the test at the first town that
        // is missing.
        const auto town = towns.find(c.name);
        ASSERT_NE(town, towns.end()) << c.name;
        EXPECT_NEAR(fieldDegrees(town->second[kTownLatitude]), c.latitude.decimalDegrees(), kTenMinutes)
            << c.name;
        EXPECT_NEAR(fieldDegrees(town->second[kTownLongitude]), c.longitude.decimalDegrees(), kTenMinutes)
            << c.name;
    }
}

TEST_F(AbasaTest, KeysAreTheNameUpToItsFirstBlankAndCollisionsGetNumbers)
{
    struct Case {
        const char* key;
        const char* name;
    };
    // The larger town of two with the same key is written first and keeps it.
    const Case cases[] = {
        {"t.НИЖНИЙ", "НИЖНИЙ НОВГОРОД"},
        {"t.НИЖНИЙ^000", "НИЖНИЙ ТАГИЛ"},
        {"t.САНКТ-ПЕТЕРБУРГ", "САНКТ-ПЕТЕРБУРГ"},
        {"t.ПЕТРОПАВЛОВСК-К", "ПЕТРОПАВЛОВСК-КАМЧАТСКИЙ"},
        {"t.КОМСОМОЛЬСК-НА-", "КОМСОМОЛЬСК-НА-АМУРЕ"},
        {"t.ВЕЛИКИЙ", "ВЕЛИКИЙ НОВГОРОД"},
        {"t.ВЕЛИКИЕ", "ВЕЛИКИЕ ЛУКИ"},
        {"t.ЛОНДОН", "ЛОНДОН"},
        {"t.ЛОНДОН^000", "ЛОНДОН (КАНАДА)"},
    };
    // The cases also expect names without a blank to be cut to their first 15 letters, as in
    // ПЕТРОПАВЛОВСК-К and КОМСОМОЛЬСК-НА-.
    for (const Case& c : cases) {
        EXPECT_EQ(cardTextToUtf8(readTown(c.key)[kTownName]), c.name) << c.key;
    }
}

TEST_F(AbasaTest, TownLookupFindsTownsByTheBeginningOfTheirNames)
{
    struct Case {
        const char* typed;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"москва", {"МОСКВА"}},
        {"новый орлеан", {"НОВЫЙ ОРЛЕАН"}},
        {"Ленинград", {"ЛЕНИНГРАД"}},
        {"орел", {"ОРЕЛ"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> found;
        // Lowercase input must find the capitalised name. The whole list is compared, so a typed
        // text that also begins another town's name would fail its case.
        for (const TownEntry& town : findTowns(c.typed)) {
            found.push_back(cardTextToUtf8(town.card[kTownName]));
        }
        EXPECT_EQ(found, c.names) << c.typed;
    }
}

TEST_F(AbasaTest, FormerNamesLeadToTheSamePlace)
{
    const auto towns = townsByName();
    for (const auto& [former, current] : std::map<std::string, std::string>{
             {"ЛЕНИНГРАД", "САНКТ-ПЕТЕРБУРГ"}, {"СВЕРДЛОВСК", "ЕКАТЕРИНБУРГ"},
             {"ФРУНЗЕ", "БИШКЕК"}, {"АЛМА-АТА", "АЛМАТЫ"}, {"ДНЕПРОПЕТРОВСК", "ДНЕПР"}}) {
        ASSERT_TRUE(towns.contains(former)) << former;
        ASSERT_TRUE(towns.contains(current)) << current;
        // The fields are compared as raw text, so a former name must share the coordinates, the
        // zone code and the summer section exactly, not within a tolerance.
        for (int field : {kTownLatitude, kTownLongitude, kTownZoneCode, kTownSummerSection}) {
            EXPECT_EQ(towns.at(former)[static_cast<std::size_t>(field)],
                      towns.at(current)[static_cast<std::size_t>(field)])
                << former << " field " << field;
        }
    }
}

// The tool itself, on small sources of its own.
class MakeAbasaTest : public testing::CoreTest {
protected:
    // A small configuration: a description in field 5 of C.0 and an orb file in field 102 of C.1.
    static constexpr const char* kGoodConfig = "C.0 5=Проба\nC.1 102=0.ao\n";
    // Seven tab-separated columns: name, decimal latitude and longitude, zone name, country code,
    // population and a seventh column. A line with six columns is refused, as the missing-column
    // case shows.
    static constexpr const char* kGoodTown = "Москва\t55.75222\t37.61556\tEurope/Moscow\tRU\t10381222\tx\n";

    // All three sources are written anew on each call, so a second call replaces the first's
    // inputs. The zone list gives code 1 to Europe/Moscow, with a summer section of the same name,
    // and code 2 to Asia/Tokyo with none. 2>&1 puts the tool's messages into the output the tests
    // search.
    testing::ProgramResult runTool(const std::string& config, const std::string& towns)
    {
        scratch_.writeFile("config.txt", config);
        scratch_.writeFile("towns.txt", towns);
        scratch_.writeFile("zones.txt", "# code zone section\n1 Europe/Moscow Europe/Moscow\n2 Asia/Tokyo\n");
        const fs::path dir = scratch_.path();
        return testing::runProgramForResult(
            std::string(KELM_MAKE_ABASA) + " --config " + (dir / "config.txt").string() + " --towns " +
            (dir / "towns.txt").string() + " --zones " + (dir / "zones.txt").string() + " --output " +
            (dir / "out" / "abasa").string() + " 2>&1");
    }

    // Only the .bod file is looked for as the sign that a database was written.
    bool databaseWritten() const { return fs::exists(scratch_.path() / "out" / "abasa.bod"); }
};

TEST_F(MakeAbasaTest, FaultySourcesAreReportedWithTheirLineAndNothingIsWritten)
{
    struct Case {
        const char* what;
        std::string config;
        std::string towns;
        const char* reported;             // file:line in the tool's message
        const char* accepted = nullptr;   // file:line of a good line beside it
    };
    const std::string good = kGoodTown;
    // Reported line numbers count every line of the file, comments and blanks included, as
    // towns.txt:3 in the missing-column case shows.
    const Case cases[] = {
        {"a zone without a code", kGoodConfig, good + "Рим\t41.9\t12.5\tEurope/Rome\tIT\t1\tx\n", "towns.txt:2"},
        {"a latitude beyond the pole", kGoodConfig, "Полюс\t90.5\t0\tAsia/Tokyo\tJP\t1\tx\n", "towns.txt:1"},
        {"a missing column", kGoodConfig, "# list\n\nТокио\t35.7\t139.7\tAsia/Tokyo\tJP\t1\n", "towns.txt:3"},
        {"an empty name", kGoodConfig, "\t35.7\t139.7\tAsia/Tokyo\tJP\t1\tx\n", "towns.txt:1"},
        {"a name cp866 cannot hold", kGoodConfig, "Łódź\t51.8\t19.5\tAsia/Tokyo\tPL\t1\tx\n", "towns.txt:1"},
        {"a name too long for the card dialog", kGoodConfig,
         "Сорокасимвольноеназваниегородадлятеста12\t1\t1\tAsia/Tokyo\tJP\t1\tx\n", "towns.txt:1"},
        {"a population that is no number", kGoodConfig, "Токио\t35.7\t139.7\tAsia/Tokyo\tJP\tмного\tx\n",
         "towns.txt:1"},
        {"a config line without '='", "C.0 5=Проба\nC.1 102\n", good, "config.txt:2"},
        {"field 1, which is the key", "C.1 1=C.2\n", good, "config.txt:1"},
        {"a field beyond 255", "C.1 256=0.ao\n", good, "config.txt:1"},
        {"a service key", "C.@ 2=1\n", good, "config.txt:1"},
        {"a field given twice", "C.1 102=0.ao\nC.1 102=1.ao\n", good, "config.txt:2"},
        // 14 and 21 bytes in cp866 (26 and 33 in UTF-8): the limit counts cp866.
        {"a key beyond 20 bytes", "Конфигурация.1 102=0.ao\nКонфигурация.12345678 2=1\n", good,
         "config.txt:2", "config.txt:1"},
    };
    for (const Case& c : cases) {
        const auto result = runTool(c.config, c.towns);
        EXPECT_EQ(result.exitCode, 1) << c.what;
        EXPECT_NE(result.output.find(c.reported), std::string::npos) << c.what << ": " << result.output;
        // In the key-length case the first config line is valid, so its file:line must not appear:
        // only the faulty line is reported.
        if (c.accepted != nullptr) {
            EXPECT_EQ(result.output.find(c.accepted), std::string::npos) << c.what << ": " << result.output;
        }
        // A faulty source must leave no database at all, not a partial one.
        EXPECT_FALSE(databaseWritten()) << c.what;
    }
}

TEST_F(MakeAbasaTest, ABuildReplacesTheDatabaseOfTheBuildBefore)
{
    // The first build writes Moscow. The second has only Tokyo, so exactly one town card
    // afterwards shows the old database was replaced, not added to.
    ASSERT_EQ(runTool(kGoodConfig, kGoodTown).exitCode, 0);
    const auto second = runTool(kGoodConfig, "Токио\t35.68950\t139.69171\tAsia/Tokyo\tJP\t8336599\tx\n");
    ASSERT_EQ(second.exitCode, 0) << second.output;

    // The database is opened by name from the working directory, so the test moves into out for
    // the read and back afterwards.
    fs::current_path(scratch_.path() / "out");
    ASSERT_EQ(openDatabase("abasa", DatabaseMode::Read), 0);
    const auto keys = listCards("t.", 0);
    CardFields tokyo;
    const bool found = readCard(utf8ToCardText("t.ТОКИО"), tokyo);
    closeDatabase();
    fs::current_path(scratch_.path());
    EXPECT_EQ(keys.size(), 1u);
    ASSERT_TRUE(found);
    // 35°41' N 139°42' E; Tokyo keeps no summer time, so field 11 stays empty.
    EXPECT_EQ(tokyo[kTownLatitude], "35.41");
    EXPECT_EQ(tokyo[kTownLongitude], "139.42");
    // Asia/Tokyo carries code 2 in the zone list runTool writes.
    EXPECT_EQ(tokyo[kTownZoneCode], "2");
    EXPECT_EQ(tokyo[kTownSummerSection], "");
    EXPECT_TRUE(checkDatabase((scratch_.path() / "out" / "abasa").string()).empty());
}

TEST_F(MakeAbasaTest, CoordinatesAreRoundedToWholeMinutesAndKeepTheirHemisphere)
{
    // Decimal degrees and their degrees.minutes by hand: 59.9975 is 59°59.85',
    // which rounds up to 60°00'; -0.12574 is 0°07.5' W, rounding to 0°08' W.
    const std::string towns =
        "Север\t59.9975\t-0.12574\tAsia/Tokyo\tJP\t2\tx\n"
        "Юг\t-33.86785\t151.20732\tAsia/Tokyo\tJP\t1\tx\n";
    ASSERT_EQ(runTool(kGoodConfig, towns).exitCode, 0);
    fs::current_path(scratch_.path() / "out");
    ASSERT_EQ(openDatabase("abasa", DatabaseMode::Read), 0);
    CardFields north;
    CardFields south;
    EXPECT_TRUE(readCard(utf8ToCardText("t.СЕВЕР"), north));
    EXPECT_TRUE(readCard(utf8ToCardText("t.ЮГ"), south));
    closeDatabase();
    fs::current_path(scratch_.path());
    // 60.00 rather than 59.60: the rounding carries 60 minutes into the next degree.
    EXPECT_EQ(north[kTownLatitude], "60.00");
    // The minus stays even though the whole degrees are zero.
    EXPECT_EQ(north[kTownLongitude], "-0.08");
    EXPECT_EQ(south[kTownLatitude], "-33.52");   // 33°52.07' S
    EXPECT_EQ(south[kTownLongitude], "151.12");  // 151°12.44' E
}

#ifdef KELM_POPA_FILE
// Compiled only when the build supplies the time-zone table. The test copies it into the scratch
// directory under the name kTimeZoneTableFile.
TEST_F(AbasaTest, TownCardsGiveTheCivilTimeOfTheirZone)
{
    fs::copy_file(KELM_POPA_FILE, scratch_.path() / kTimeZoneTableFile);
    struct Case {
        const char* key;
        double localJd;
        double expectedHours;  // UT minus local time
    };
    // Julian days of noon, by hand (Meeus, chapter 7): 15.01.2020 2458864.0,
    // 15.07.2020 2459046.0, 15.07.1985 2446262.0.
    const Case cases[] = {
        {"t.МОСКВА", 2458864.0, -3.0},      // MSK
        {"t.МОСКВА", 2446262.0, -4.0},      // MSK summer time, 1985
        {"t.МОСКВА", 2459046.0, -3.0},      // no summer time since 2011
        {"t.НОВОСИБИРСК", 2458864.0, -7.0},
        {"t.КИЕВ", 2459046.0, -3.0},        // EEST
        {"t.ТАШКЕНТ", 2459046.0, -5.0},
        {"t.ЛОНДОН", 2459046.0, -1.0},      // BST
        {"t.НЬЮ-ЙОРК", 2458864.0, 5.0},     // EST
    };
    for (const Case& c : cases) {
        // The result is UT minus local time in hours, so Moscow at UTC+3 gives -3 and New York at
        // UTC-5 gives +5. EXPECT_DOUBLE_EQ requires the exact whole hours.
        EXPECT_DOUBLE_EQ(townCorrection(c.localJd, readTown(c.key), true), c.expectedHours)
            << c.key << " " << c.localJd;
    }
    // No warning means every zone code and summer section of these towns was found in the table.
    EXPECT_TRUE(messageTexts(MessageKind::Warning).empty());
}
#endif

}  // namespace
}  // namespace kelm
