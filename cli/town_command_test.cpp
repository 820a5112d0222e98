/*
 * Builds a town database of four towns in the working directory, with a copy of the shipped
 * time-zone table. It then runs kelmcli town and chart as child processes and checks text, JSON
 * and exit statuses against corrections read from zdump; townForChart is also called in-process.
 * The two Нижний towns test exact-name preference and listing order. The chart test checks that
 * naming a town gives the same chart as typing its coordinates and zone by hand.
 */
#include "cli/town_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "db/card_text.h"
#include "cli/kelmcli_test_support.h"
#include "testing/core_test.h"
#include "testing/run_program.h"

namespace kelm::cli {
namespace {

using kelm::testing::runProgramForResult;

// A working directory with the shipped time-zone table and a town database.
// Zone codes and summer-time sections are those of data/popa_zones.txt:
// 1 Europe/Moscow, 202 America/New_York.
class TownCommandTest : public kelm::testing::CoreTest {
protected:
    TownCommandTest()
    {
        // Town and database state is reset before and after each test, so each test starts with
        // none left by another.
        resetDatabaseState();
        resetTownState();
        std::filesystem::copy_file(KELM_POPA_FILE, kTimeZoneTableFile);
        EXPECT_EQ(createDatabase(kTownDatabase), 0);
        // "Нижний Тагил" is saved before "Нижний", so a prefix search finds it first while the
        // exact name still picks the later town. Two towns use zone codes with summer sections and
        // two use a fixed zone.
        const TownCardInput towns[] = {
            {.name = "Москва", .latitude = "55.45", .longitude = "37.37", .zoneCode = "1",
             .summerSection = "Europe/Moscow"},
            {.name = "Нью-Йорк", .latitude = "40.43", .longitude = "-73.58", .zoneCode = "202",
             .summerSection = "America/New_York"},
            {.name = "Нижний Тагил", .latitude = "57.55", .longitude = "59.57", .fixedZone = "5"},
            {.name = "Нижний", .latitude = "56.20", .longitude = "44.00", .fixedZone = "3"},
        };
        for (const TownCardInput& town : towns) {
            EXPECT_TRUE(saveTownCard(town));
        }
    }
    ~TownCommandTest() override
    {
        resetDatabaseState();
        resetTownState();
    }
};

TEST_F(TownCommandTest, FindPrintsCoordinatesAndTheCorrectionAtTheMoment)
{
    // zdump -v -c 1990,1991 Europe/Moscow: MSD isdst=1 gmtoff=14400 from
    // 25.03.1990 03:00 to 30.09.1990 03:00 local.
    auto result = runProgramForResult(kelmcli("town find мос --at \"15.07.1990 12:00\""));
    EXPECT_EQ(result.exitCode, 0);
    // MSD's gmtoff of 14400 s is four hours east, printed as UT minus local, -4.00. With
    // --no-summer the standard -3.00 is printed.
    EXPECT_EQ(result.output, "МОСКВА  55.45 37.37  -4.00  Летнее время учтено\n");
    result = runProgramForResult(kelmcli("town find мос --at \"15.07.1990 12:00\" --no-summer"));
    EXPECT_EQ(result.output, "МОСКВА  55.45 37.37  -3.00\n");

    // zdump -v -c 2012,2013 America/New_York: EST isdst=0 gmtoff=-18000 until
    // 11.03.2012. 73 deg 58 min west is shown as 286 deg 02 min east.
    result = runProgramForResult(kelmcli("town find НЬЮ --at 15.01.2012 --json"));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.output.find("\"name\": \"НЬЮ-ЙОРК\""), std::string::npos) << result.output;
    // 73.58 is degrees and minutes: 360° - 73°58′ = 286°02′, printed as 286.02.
    EXPECT_NE(result.output.find("\"longitude\": 286.02"), std::string::npos) << result.output;
    // A date given without a time reads as 12:00:00.
    EXPECT_NE(result.output.find("\"localTime\": \"15.01.2012 12:00:00\""), std::string::npos);
    // EST is five hours west, so UT minus local is 5.
    EXPECT_NE(result.output.find("\"correctionHours\": 5,"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("\"summerTime\": false"), std::string::npos) << result.output;

    result = runProgramForResult(kelmcli("town find нижний --at 15.01.2012"));
    // Both towns are listed in saved order, each with its fixed zone.
    EXPECT_EQ(result.output, "НИЖНИЙ ТАГИЛ  57.55 59.57  -5.00\nНИЖНИЙ  56.20 44.00  -3.00\n");
}

TEST_F(TownCommandTest, NoTownOrNoDatabaseIsAFailure)
{
    auto result = runProgramForResult(kelmcli("town find Париж") + " 2>&1");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("notown"), std::string::npos) << result.output;
    // With the database file gone, the search fails with its own warning and still exits with
    // status 1.
    std::filesystem::remove("abasa.bod");
    result = runProgramForResult(kelmcli("town find Москва") + " 2>&1");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("Noab"), std::string::npos) << result.output;
}

TEST_F(TownCommandTest, BadArgumentsExitWithTwo)
{
    // A missing or wrong subcommand, an incomplete --at date, and --town together with --tz or
    // --lon each give one message line and exit status 2.
    for (const char* arguments :
         {"town", "town find", "town list", "town find Москва --at 12.1990",
          "chart --town Москва --tz 3", "chart --town Москва --lon 37.37"}) {
        const auto result = runProgramForResult(kelmcli(arguments) + " 2>&1");
        EXPECT_EQ(result.exitCode, 2) << arguments;
        EXPECT_EQ(result.output.find('\n'), result.output.size() - 1) << result.output;
    }
}

// The numbers of a chart's JSON text in order, with its longitude apart
// (east longitudes 286.02 and -73.58 are one place; the houses computed from
// them differ in the last bits only).
struct ChartNumbers {
    std::vector<double> numbers;
    double longitude = 0.0;
};

// Collects every number in the text: each run starting with '-' or a digit is read by stod and
// skipped. Dates and times inside strings split into several numbers, the same way for both runs.
// Numbers on a "longitude" line go to longitude instead, and only the last one is kept.
ChartNumbers chartNumbers(const std::string& json)
{
    ChartNumbers chart;
    std::istringstream lines(json);
    std::string line;
    while (std::getline(lines, line)) {
        const bool isLongitude = line.find("\"longitude\":") != std::string::npos;
        for (std::size_t at = line.find_first_of("-0123456789"); at != std::string::npos;
             at = line.find_first_of("-0123456789", at)) {
            std::size_t length = 0;
            const double value = std::stod(line.substr(at), &length);
            (isLongitude ? chart.longitude : chart.numbers.emplace_back()) = value;
            at += length;
        }
    }
    return chart;
}

TEST_F(TownCommandTest, ChartTakesPlaceAndZoneFromTheTown)
{
    const struct {
        const char* byTown;
        const char* byHand;
        double longitude;
    } cases[] = {
        // Moscow in July 1990: MSD, four hours east (zdump above).
        {"chart --date \"15.07.1990 12:00:00\" --town москва --json",
         "chart --date \"15.07.1990 12:00:00\" --tz 4 --lat 55.45 --lon 37.37 --json", 37.37},
        // New York in January 2012: EST, five hours west; the town's longitude
        // 73 deg 58 min west is the dialogs' 286 deg 02 min east.
        {"chart --date \"15.01.2012 08:00:00\" --town нью-йорк --json",
         "chart --date \"15.01.2012 08:00:00\" --tz -5 --lat 40.43 --lon -73.58 --json", 286.02},
    };
    for (const auto& c : cases) {
        const auto town = runProgramForResult(kelmcli(c.byTown) + " 2>&1");
        const auto hand = runProgramForResult(kelmcli(c.byHand) + " 2>&1");
        EXPECT_EQ(town.exitCode, 0) << town.output;
        const ChartNumbers byTown = chartNumbers(town.output);
        const ChartNumbers byHand = chartNumbers(hand.output);
        // The counts are checked first, so the element-wise loop compares matching positions.
        ASSERT_EQ(byTown.numbers.size(), byHand.numbers.size()) << town.output;
        for (std::size_t i = 0; i < byTown.numbers.size(); ++i) {
            EXPECT_NEAR(byTown.numbers[i], byHand.numbers[i], 1e-9) << c.byTown << " number " << i;
        }
        // The town's own longitude, e.g. 286.02 for New York, is checked separately.
        EXPECT_NEAR(byTown.longitude, c.longitude, 1e-9) << c.byTown;
    }
}

TEST_F(TownCommandTest, ChartTownIsTheExactNameElseTheFirstFound)
{
    // Both Нижний towns match the prefix; the exact name picks the one saved later.
    const auto exact = townForChart("нижний");
    ASSERT_TRUE(exact);
    EXPECT_EQ(cardTextToUtf8(exact->card[kTownName]), "НИЖНИЙ");
    // With no exact match, the first town found is returned.
    const auto first = townForChart("ниж");
    ASSERT_TRUE(first);
    EXPECT_EQ(cardTextToUtf8(first->card[kTownName]), "НИЖНИЙ ТАГИЛ");
    // An unknown town gives none.
    EXPECT_FALSE(townForChart("Париж"));
}

}  // namespace
}  // namespace kelm::cli
