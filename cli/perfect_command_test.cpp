#include "cli/perfect_command.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "cli/kelmcli_test_support.h"
#include "testing/run_program.h"
#include "testing/scratch_directory.h"

namespace kelm::cli {
namespace {

using kelm::testing::runProgramForResult;

class PerfectCommandTest : public ::testing::Test {
protected:
    kelm::testing::ScratchDirectory scratch_;
};

// The UT Julian day that follows `key` in the text, or NaN.
double numberAfter(const std::string& text, const std::string& key, std::size_t from = 0)
{
    const std::size_t at = text.find(key, from);
    return at == std::string::npos ? std::nan("") : std::strtod(text.c_str() + at + key.size(), nullptr);
}

// 14.05.2008 18:36 at UT+3: Venus 5 degrees short of the trine to Jupiter. The
// trine is exact at 2454605.1372317 UT = 18.05.2008 15:17:37 UT, Venus leaves
// Taurus at 2454611.4527647 = 24.05.2008 22:51:59 UT: where swetest's
// longitudes pass 120 and 60 degrees (swetest -bj2454605 -ut -p35 -fl -n361
// -s0.000694444444444 and -bj2454611.25 -p3, interpolated within the minute).
constexpr double kTrineUtJd = 2454605.1372317;
constexpr double kVenusExitUtJd = 2454611.4527647;
constexpr double kMinuteDays = 1.0 / 1440.0;

TEST_F(PerfectCommandTest, PrintsThePerfectionsAndTheSignExitsInLocalTime)
{
    const auto text = runProgramForResult(kelmcli("perfect --date \"14.05.2008 18:36:00\" --tz 3"));
    ASSERT_EQ(text.exitCode, 0) << text.output;
    EXPECT_NE(text.output.find("Момент карты  14.05.2008 18:36:00"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find(" Венера    Юпитер    120  18.05.2008 18:17:"), std::string::npos)
        << text.output;
    EXPECT_NE(text.output.find(" Венера    Тел -> Блз  25.05.2008 01:5"), std::string::npos)
        << text.output;

    const auto json =
        runProgramForResult(kelmcli("perfect --date \"14.05.2008 18:36:00\" --tz 3 --json"));
    ASSERT_EQ(json.exitCode, 0) << json.output;
    const std::size_t trine = json.output.find("{\"first\": 4, \"second\": 6");
    ASSERT_NE(trine, std::string::npos) << json.output;
    EXPECT_NEAR(numberAfter(json.output, "\"utJd\": ", trine), kTrineUtJd, kMinuteDays);
    EXPECT_NE(json.output.find("\"aspect\": 120", trine), std::string::npos);
    const std::size_t venus = json.output.find("{\"body\": 4,");
    ASSERT_NE(venus, std::string::npos);
    EXPECT_NEAR(numberAfter(json.output, "\"exit\": {\"utJd\": ", venus), kVenusExitUtJd, kMinuteDays);
    EXPECT_NE(json.output.find("\"signLeft\": 1, \"signEntered\": 2", venus), std::string::npos);
}

TEST_F(PerfectCommandTest, UntilStationEndsMercurysWindowAtItsStation)
{
    // 05.09.2022: Mercury turns retrograde on 10.09; its opposition to Jupiter
    // perfects again on 18.09, before Mercury leaves Libra.
    const std::string chart = "perfect --date \"05.09.2022 03:00:00\" --tz 3 --json";
    const auto untilExit = runProgramForResult(kelmcli(chart));
    ASSERT_EQ(untilExit.exitCode, 0) << untilExit.output;
    EXPECT_NE(untilExit.output.find("{\"first\": 3, \"second\": 6"), std::string::npos);
    EXPECT_NE(untilExit.output.find("\"untilStation\": false"), std::string::npos);

    const auto untilStation = runProgramForResult(kelmcli(chart + " --until-station"));
    ASSERT_EQ(untilStation.exitCode, 0) << untilStation.output;
    EXPECT_EQ(untilStation.output.find("{\"first\": 3, \"second\": 6"), std::string::npos);
    const std::size_t mercury = untilStation.output.find("{\"body\": 3,");
    ASSERT_NE(mercury, std::string::npos);
    EXPECT_NE(untilStation.output.find("\"station\": {\"utJd\": ", mercury), std::string::npos);
}

TEST_F(PerfectCommandTest, BadArgumentsNameThemselvesAndExitWithTwo)
{
    const char* badArguments[] = {
        "perfect --date 12.1990",
        "perfect --tz",
        "perfect --lat 95.00",
        "perfect --until-station=yes",
    };
    for (const char* arguments : badArguments) {
        const auto result = runProgramForResult(kelmcli(arguments) + " 2>&1");
        EXPECT_EQ(result.exitCode, 2) << arguments;
        EXPECT_EQ(result.output.rfind("kelmcli: ", 0), 0U) << result.output;
    }
}

TEST_F(PerfectCommandTest, MomentWithoutEphemerisDataFailsWithOne)
{
    // No data file covers 1500: the ephemeris says so, nothing can be found.
    const auto result =
        runProgramForResult(kelmcli("perfect --date \"01.01.1500 12:00:00\" --tz 0 2>&1"));
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("sepl_12.se1"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("положение не вычислено"), std::string::npos) << result.output;
}

}  // namespace
}  // namespace kelm::cli
