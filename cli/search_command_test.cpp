/*
 * Runs the built program end to end for the search command and checks its output and exit codes.
 * The JSON events of one month of lunar transits to a natal Sun are matched, in order and within a
 * second, against reference moments. The text form and its --orb-set variant are checked for known
 * lines. Mercury's stations are checked in JSON, and malformed arguments must exit with code 2.
 */
#include "cli/search_command.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli/kelmcli_test_support.h"
#include "testing/run_program.h"
#include "testing/scratch_directory.h"

namespace kelm::cli {
namespace {

using kelm::testing::runProgramForResult;

// A working directory with the shipped UI texts and orb files.
class SearchCommandTest : public ::testing::Test {
protected:
    // Each test gets a fresh scratch directory, so copy_file never meets an existing file; only
    // kelmw.t and the .ao orb files are copied.
    SearchCommandTest()
    {
        for (const auto& entry : std::filesystem::directory_iterator(KELM_DIST_DIR)) {
            const std::string name = entry.path().filename().string();
            if (name == "kelmw.t" || entry.path().extension() == ".ao") {
                std::filesystem::copy_file(entry.path(), scratch_.path() / name);
            }
        }
    }

    kelm::testing::ScratchDirectory scratch_;
};

// The transiting Moon's aspects to the natal Sun of 15.06.1980 12:00 UT
// (84.5194163 degrees) in January 2024: where the difference of swetest's
// longitudes passes the angle (swetest -bjJD -ut -p1 -fl, narrowed to 1e-8
// day; the derivation is written beside the table of the forecast tests).
constexpr struct {
    // The UT Julian day when the longitude difference passes the angle; startUt must match it to
    // within one second.
    double utJd;
    // The signed angle the JSON must report for that event; the table holds both 90 and -90.
    int angle;
} kMoonToSun[] = {
    {2460312.06869626, 90},  {2460314.57994724, 120}, {2460319.17711293, 180}, {2460323.27562144, -120},
    {2460325.31947912, -90}, {2460327.44300358, -60}, {2460331.97894334, 0},   {2460336.84077752, 60},
    {2460339.37116659, 90},
};

TEST_F(SearchCommandTest, NatalTransitsAsJsonWithinASecond)
{
    const auto result = runProgramForResult(
        kelmcli("search natal --date \"15.06.1980 12:00\" --tz 0 --from 01.01.2024 --to 01.02.2024 "
                "--points 2 --targets 1 --json"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // at moves forward through the output, so the events must appear in table order. ++at steps
    // past the current match so the next find does not return it again.
    std::size_t at = 0;
    for (const auto& reference : kMoonToSun) {
        at = result.output.find("\"startUt\": ", at);
        ASSERT_NE(at, std::string::npos) << result.output;
        // Adding 11 skips the text "startUt": with its quotes, colon and space, leaving strtod at
        // the number.
        const double start = std::strtod(result.output.c_str() + at + 11, nullptr);
        // 1/86400 of a day is one second.
        EXPECT_NEAR(start, reference.utJd, 1.0 / 86400.0) << reference.angle;
        const std::size_t angle = result.output.find("\"angle\": ", at);
        // Adding 9 skips "angle": with its quotes, colon and space in the same way.
        EXPECT_EQ(std::atoi(result.output.c_str() + angle + 9), reference.angle);
        ++at;
    }
    // After the nine table events, no further event may follow in January.
    EXPECT_EQ(result.output.find("\"startUt\": ", at), std::string::npos) << "one event too many";
    EXPECT_NE(result.output.find("\"moving\": 2, \"target\": 1"), std::string::npos);
}

TEST_F(SearchCommandTest, PrintsTheTextOfTheResultWindow)
{
    const auto result = runProgramForResult(
        kelmcli("search natal --date \"15.06.1980 12:00\" --tz 0 --from 01.01.2024 --to 01.02.2024 "
                "--points 2 --targets 1"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // 2460312.06869626 is 02.01.2024 13:38:55.2 UT.
    EXPECT_NE(result.output.find(" Натальная карта:"), std::string::npos) << result.output;
    // The spacing is the fixed column layout of the result window: time, moving point, target,
    // angle.
    EXPECT_NE(result.output.find(" 02.01.2024 13:38:55 Луна         Солнце           90"), std::string::npos)
        << result.output;

    const auto orbs = runProgramForResult(
        kelmcli("search natal --date \"15.06.1980 12:00\" --tz 0 --from 01.01.2024 --to 01.02.2024 "
                "--points 2 --targets 1 --orb-set"));
    ASSERT_EQ(orbs.exitCode, 0) << orbs.output;
    // With --orb-set the text carries an exact-aspect heading, and the first event keeps the same
    // time to the second.
    EXPECT_NE(orbs.output.find("Точный аспект"), std::string::npos) << orbs.output;
    EXPECT_NE(orbs.output.find("02.01.2024 13:38:55"), std::string::npos) << orbs.output;
}

TEST_F(SearchCommandTest, StationsOfMercuryAsJson)
{
    const auto result = runProgramForResult(kelmcli(
        "search stations --date \"15.06.1980 12:00\" --tz 0 --from 01.01.2024 --to 01.07.2024 --point 3 --json"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // swetest's speed of Mercury changes sign at 2460311.63025425 (D),
    // 2460402.42673645 (R) and 2460426.03759175 (D).
    EXPECT_NE(result.output.find("\"ut\": 2460402.4267"), std::string::npos) << result.output;
    // The station at 2460402.4267 turns Mercury retrograde, so an R must appear. The loop array
    // must hold at least one object.
    EXPECT_NE(result.output.find("\"direction\": \"R\""), std::string::npos);
    EXPECT_NE(result.output.find("\"loops\": [\n  {"), std::string::npos);
}

TEST_F(SearchCommandTest, BadArgumentsAreNamed)
{
    // In order: an unknown type, a missing --to, a point list containing 0, a zero step, and a
    // loop point not in the offered set.
    const char* bad[] = {
        "search sideways --from 01.01.2024 --to 01.02.2024",
        "search natal --from 01.01.2024",
        "search natal --from 01.01.2024 --to 01.02.2024 --points 0-3",
        "search natal --from 01.01.2024 --to 01.02.2024 --step 0",
        "search loops --from 01.01.2024 --to 01.02.2024 --point 2",
    };
    for (const char* arguments : bad) {
        const auto result = runProgramForResult(kelmcli(arguments));
        EXPECT_EQ(result.exitCode, 2) << arguments << "\n" << result.output;
    }
}

}  // namespace
}  // namespace kelm::cli
