/*
 * Runs kelmcli derive as a separate program and checks its JSON against swetest positions for two
 * fixed charts. The first is a natal chart in Moscow; the second is used only by the pair
 * commands. The fixture's derive helper appends --json and fails the test unless the exit status
 * is 0, and each test has its own ScratchDirectory. The JD constants are the UT moments of the
 * chart options, so expected values come from swetest at the same instants, and angles are
 * compared through separation.
 */
#include "cli/derive_command.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "astro/angles.h"
#include "cli/kelmcli_test_support.h"
#include "testing/run_program.h"
#include "testing/scratch_directory.h"
#include "testing/swetest.h"

namespace kelm::cli {
namespace {

using kelm::testing::runProgramForResult;
using kelm::testing::swetestAscendant;
using kelm::testing::swetestLongitude;

// 12.04.1985 07:30, three hours east (UT 04:30, JD 2446167.6875), Moscow
// 55 deg 45 min N 37 deg 36 min E.
const std::string kNatal =
    "--date \"12.04.1985 07:30:00\" --tz 3 --lat 55.45 --lon 37.36 --house 3";
// 04:30 UT is 0.1875 of a day after the 0h Julian day 2446167.5; 55.45 and 37.36 are
// degrees.minutes.
constexpr double kNatalUtJd = 2446167.6875;
// 01.01.1990 12:00, three hours east (UT 09:00, JD 2447892.875), Saint Petersburg.
const std::string kSecond = "--date2 \"01.01.1990 12:00:00\" --tz2 3 --lat2 59.57 --lon2 30.19";
// 09:00 UT is 0.375 of a day after 2447892.5.
constexpr double kSecondUtJd = 2447892.875;

class DeriveCommandTest : public ::testing::Test {
protected:
    // The JSON of a derive command that must succeed.
    static std::string derive(const std::string& arguments)
    {
        // --json is always appended, so each test reads its fields with jsonNumber.
        const auto result = runProgramForResult(kelmcli("derive " + arguments + " --json"));
        EXPECT_EQ(result.exitCode, 0) << arguments << "\n" << result.output;
        return result.output;
    }

    kelm::testing::ScratchDirectory scratch_;
};

TEST_F(DeriveCommandTest, BadArgumentsNameThemselvesAndExitWithTwo)
{
    // Each line fails one argument check. The failures are a missing or unknown word,
    // --middle-place with --at-town, and a missing second moment. They also include an
    // out-of-range body, choice or Ascendant part, a missing --body2 for choice 2, and a missing
    // target place. The last ones are a --from or --point that the return kind requires or
    // refuses.
    const char* badArguments[] = {
        "derive",
        "derive nothing",
        "derive composite --date \"01.01.2000 12:00:00\"",  // no second chart
        "derive composite --middle-place --at-town Москва --date2 \"01.01.2000\"",
        "derive harmonic",
        "derive harmonic -2",
        "derive thematic --body 2",
        "derive thematic --body 17 --choice 1",
        "derive thematic --body 2 --choice 3",
        "derive thematic --body 2 --choice 2",
        "derive relocate --date \"01.01.2000\"",
        "derive set-asc 13 0 0 0",
        "derive set-asc 1 30 0 0",
        "derive set-asc 1 0 0",
        "derive return yearly --from 01.01.2000",
        "derive return solar",
        "derive return sun-point --from 01.01.2000",
        "derive return solar --from 01.01.2000 --point 15.30",
    };
    for (const char* arguments : badArguments) {
        // stderr is merged into the output so the "kelmcli: " prefix of the message can be checked
        // at position 0.
        const auto result = runProgramForResult(kelmcli(std::string(arguments) + " 2>&1"));
        EXPECT_EQ(result.exitCode, 2) << arguments << "\n" << result.output;
        EXPECT_EQ(result.output.rfind("kelmcli: ", 0), 0u) << arguments << "\n" << result.output;
    }
}

TEST_F(DeriveCommandTest, CompositeAndAverageOfTwoCharts)
{
    const double sunA = swetestLongitude(kNatalUtJd, '0');   // about 22 deg
    const double sunB = swetestLongitude(kSecondUtJd, '0');  // about 281 deg
    const std::string composite = derive("composite " + kNatal + " " + kSecond);
    EXPECT_EQ(jsonNumber(composite, "chartKind"), 13);
    // The shorter arc between them runs through 0 Aries: the arithmetic mean
    // less 180.
    EXPECT_NEAR(separation(jsonNumber(composite, "points", 1), (sunA + sunB) / 2.0 - 180.0), 0.0,
                1e-5);
    // The middle place: (55.75 + 59.95) / 2 = 57.85 deg = 57 deg 51 min.
    EXPECT_NEAR(jsonNumber(composite, "latitude"), 57.51, 1e-9);

    const std::string average = derive("average " + kNatal + " " + kSecond);
    // The average moment is the mean of the two UT days: (2446167.6875 + 2447892.875) / 2 =
    // 2447030.28125.
    const double middle = (kNatalUtJd + kSecondUtJd) / 2.0;
    EXPECT_EQ(jsonNumber(average, "chartKind"), 14);
    EXPECT_NEAR(jsonNumber(average, "utJd"), middle, 1e-9);
    EXPECT_NEAR(separation(jsonNumber(average, "points", 1), swetestLongitude(middle, '0')), 0.0,
                1e-5);
}

TEST_F(DeriveCommandTest, HarmonicZeroIsTheSecond)
{
    // harmonic 0 doubles the longitudes, which the test name calls the second harmonic. Without
    // --keep-houses the house system is replaced; with it, the --house 3 of kNatal stays.
    const std::string harmonic = derive("harmonic 0 " + kNatal);
    EXPECT_EQ(jsonNumber(harmonic, "chartKind"), 16);
    EXPECT_EQ(jsonNumber(harmonic, "houseSystem"), 8);
    EXPECT_NEAR(separation(jsonNumber(harmonic, "points", 5),
                           2.0 * swetestLongitude(kNatalUtJd, '4')),
                0.0, 2e-5);
    EXPECT_EQ(jsonNumber(derive("harmonic 5 --keep-houses " + kNatal), "houseSystem"), 3);
}

TEST_F(DeriveCommandTest, ThematicHousesFromTheMoon)
{
    // Body 2 with choice 1 starts the houses at the Moon: one point lands on its longitude and
    // another 90 degrees further on.
    const std::string thematic = derive("thematic --body 2 --choice 1 " + kNatal);
    const double moon = swetestLongitude(kNatalUtJd, '1');
    EXPECT_EQ(jsonNumber(thematic, "houseSystem"), 6);
    EXPECT_NEAR(separation(jsonNumber(thematic, "points", 17), moon), 0.0, 1e-5);
    EXPECT_NEAR(separation(jsonNumber(thematic, "points", 20), moon + 90.0), 0.0, 1e-5);
}

TEST_F(DeriveCommandTest, SetAscendantAndThematicRisingReachTheDegree)
{
    // 10 Scorpio: 7 x 30 + 10 = 220.
    const std::string set = derive("set-asc 8 10 0 0 " + kNatal);
    const double utJd = jsonNumber(set, "utJd");
    // The natal Ascendant is near 79: the nearer way is forward, within a day.
    EXPECT_GT(utJd, kNatalUtJd);
    EXPECT_LT(utJd, kNatalUtJd + 1.0);
    // swetest takes the natal place in decimal degrees: 37 deg 36 min = 37.6 and 55 deg 45 min =
    // 55.75. The Ascendant must be within 0.001 deg.
    EXPECT_LT(separation(swetestAscendant(utJd, 37.6, 55.75), 220.0), 0.001);

    // Choice 0 moves the moment until body 6 rises, so the Ascendant at the new moment matches
    // that body's longitude.
    const std::string rising = derive("thematic --body 6 --choice 0 " + kNatal);
    const double risingUtJd = jsonNumber(rising, "utJd");
    EXPECT_GT(risingUtJd, kNatalUtJd);
    EXPECT_LT(separation(swetestAscendant(risingUtJd, 37.6, 55.75),
                         swetestLongitude(risingUtJd, '5')),
              0.001);
}

TEST_F(DeriveCommandTest, RelocatedAndGeographicMidheaven)
{
    // 55.02 and 82.55 are degrees.minutes, 55.0333333 and 82.9166667 in decimal; --to-tz 7 sets
    // the new local time.
    const std::string place = " --to-lat 55.02 --to-lon 82.55 --to-tz 7";
    const std::string relocated = derive("relocate " + kNatal + place);
    EXPECT_EQ(jsonNumber(relocated, "chartKind"), 108);
    // The moment is kept and only the clock moves: the local JD is the natal UT JD plus 7/24.
    EXPECT_NEAR(jsonNumber(relocated, "localJd"), kNatalUtJd + 7.0 / 24.0, 1e-9);
    EXPECT_NEAR(separation(jsonNumber(relocated, "ascendant"),
                           swetestAscendant(kNatalUtJd, 82.9166667, 55.0333333)),
                0.0, 1e-3);
    const std::string geographic = derive("geo-mc " + kNatal + place);
    EXPECT_EQ(jsonNumber(geographic, "chartKind"), 104);
    // The geographic Midheaven equals the new longitude: 82 + 55/60 = 82.9166667 deg.
    EXPECT_NEAR(jsonNumber(geographic, "midheaven"), 82.0 + 55.0 / 60.0, 1e-9);
}

TEST_F(DeriveCommandTest, SolarReturnMatchesTheNatalSun)
{
    const std::string solar = derive("return solar --from 01.01.2031 " + kNatal);
    EXPECT_EQ(jsonNumber(solar, "chartKind"), 100);
    const double utJd = jsonNumber(solar, "utJd");
    // Near 12.04.2031 (JD 2462968.5 at 0h).
    EXPECT_GT(utJd, 2462968.5 - 5.0);
    EXPECT_LT(utJd, 2462968.5 + 5.0);
    // The Sun at the return moment is within 1e-4 deg of the natal Sun.
    EXPECT_LT(separation(swetestLongitude(utJd, '0'), swetestLongitude(kNatalUtJd, '0')), 1e-4);

    const std::string lunar = derive("return lunar --from 01.01.2031 " + kNatal);
    const double lunarUtJd = jsonNumber(lunar, "utJd");
    EXPECT_LT(separation(swetestLongitude(lunarUtJd, '1'), swetestLongitude(kNatalUtJd, '1')), 1e-3);
    // 0.125 of a day is the three hours of --tz 3, so the lunar return falls no earlier than the
    // start of the --from day in local time.
    EXPECT_GT(lunarUtJd, 2462867.5 - 0.125);  // 01.01.2031 00:00 local
}

}  // namespace
}  // namespace kelm::cli
