#include "cli/chart_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <cstdio>
#include <sstream>

#include "cli/kelmcli_test_support.h"
#include "testing/run_program.h"
#include "testing/scratch_directory.h"
#include "testing/swetest.h"

namespace kelm::cli {
namespace {

using kelm::testing::runProgramForResult;

// kelmcli runs in a scratch working directory, where its journal goes.
class ChartCommandTest : public ::testing::Test {
protected:
    kelm::testing::ScratchDirectory scratch_;
};

// The version of the product header, written out here by hand: a package
// and kelmcli --version must agree with it.
TEST_F(ChartCommandTest, VersionNamesTheProductAndItsVersion)
{
    const auto result = runProgramForResult(kelmcli("--version") + " 2>&1");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "kelmcli (Kelmar) 9.50\n");
}

TEST(SignPositionTextTest, RoundsToTheNearestArcSecond)
{
    struct Case {
        double longitude;
        const char* text;
    };
    const Case cases[] = {
        {0.0, "00°00'00\" Овн"},
        {123.5, "03°30'00\" Льв"},
        {29.0 + 59.0 / 60 + 59.4 / 3600, "29°59'59\" Овн"},
        {29.0 + 59.0 / 60 + 59.6 / 3600, "00°00'00\" Тел"},  // rounds into the next sign
        {359.99999, "00°00'00\" Овн"},                       // and past 360 back to Aries
        {280.3689187, "10°22'08\" Коз"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(signPositionText(c.longitude), c.text) << c.longitude;
    }
}

TEST_F(ChartCommandTest, BadArgumentsNameThemselvesAndExitWithTwo)
{
    const char* badArguments[] = {
        "chart --lat 95.00",
        "chart --lat 55.75",  // 75 minutes
        "chart --lon 37.3x",
        "chart --date 12.1990",
        "chart --house 13",
        "chart --kind 6 --date \"01.01.2000 12:00:00\"",
        "chart --kind 99",
        "chart --tz",
        "chart --colour red",
        "chart --now --date \"01.01.2000 12:00:00\"",
        "horoscope",
    };
    for (const char* arguments : badArguments) {
        const auto result = runProgramForResult(kelmcli(arguments) + " 2>&1");
        EXPECT_EQ(result.exitCode, 2) << arguments;
        // One line, naming the offending argument.
        EXPECT_EQ(result.output.find('\n'), result.output.size() - 1) << result.output;
        EXPECT_NE(result.output.find("kelmcli: "), std::string::npos) << result.output;
    }
}

TEST_F(ChartCommandTest, ImpossibleDatesAndTimesAreRefusedNotRolledOver)
{
    // A lenient reader would compute 31.02.2001 as 03.03.2001 and 25:00 as
    // 01:00 of the next day.
    const std::pair<const char*, const char*> cases[] = {
        {"chart --date \"31.02.2001 10:00:00\" --tz 3", "--date: Такой даты нет: 31.02.2001"},
        {"chart --date \"01.03.2001 25:00:00\" --tz 3", "--date: Такого времени нет: 25:00:00"},
        {"chart --kind 6 --date \"01.01.2001\" --base-date \"29.02.1999\" --tz 3",
         "--base-date: Такой даты нет: 29.02.1999"},
        {"town find мос --at \"30.04.2001 10:61\"", "--at: Такого времени нет: 10:61"},
        {"db add x --name x --date \"31.04.2001 10:00\" --tz 3 --lat 1.00 --lon 1.00",
         "--date: Такой даты нет: 31.04.2001"},
    };
    for (const auto& [arguments, message] : cases) {
        const auto result = runProgramForResult(kelmcli(arguments) + " 2>&1");
        EXPECT_EQ(result.exitCode, 2) << arguments;
        EXPECT_NE(result.output.find(message), std::string::npos) << result.output;
    }
}

TEST_F(ChartCommandTest, MomentOutsideTheEphemerisIsAFailureOfTheSystem)
{
    const auto result = runProgramForResult(kelmcli("chart --date \"01.01.3700 00:00:00\" --tz 0") + " 2>&1");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("DEp"), std::string::npos) << result.output;
    EXPECT_EQ(scratch_.readFile("jur.jur"), "*****\nDEp 01.01.3700 00:00:00\n");
}

TEST_F(ChartCommandTest, MessagesComeFromTheUiTextsOfTheWorkingDirectory)
{
    const std::string command = kelmcli("chart --date \"01.01.3700 00:00:00\" --tz 0") + " 2>&1";
    // Without kelmw.t the message shows its key, and the user is told why.
    auto result = runProgramForResult(command);
    EXPECT_NE(result.output.find("has no kelmw.t, so messages show the keys"), std::string::npos)
        << result.output;
    // With the shipped UI texts, as in kelm's working directory: the text.
    std::filesystem::copy_file(std::string(KELM_DIST_DIR) + "/kelmw.t", "kelmw.t");
    result = runProgramForResult(command);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, "Предупреждение: Дата вне диапазона эфемерид: 01.01.3700 00:00:00\n");
}

TEST_F(ChartCommandTest, JsonCarriesEveryPointAndTheMoments)
{
    const auto result = runProgramForResult(
        kelmcli("chart --date \"01.01.2000 15:00:00\" --tz 3 --lat 0.00 --lon 0.00 --house 6 --json"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string& json = result.output;
    EXPECT_NE(json.find("\"houseSystem\": 6,"), std::string::npos);
    EXPECT_NE(json.find("\"chartKind\": 1,"), std::string::npos);
    EXPECT_NE(json.find("\"localJd\": 2451545.125,"), std::string::npos);
    EXPECT_NE(json.find("\"utJd\": 2451545,"), std::string::npos);
    EXPECT_NE(json.find("\"calcJd\": 2451545,"), std::string::npos);
    // Sun at 01.01.2000 12:00 UT, recorded from
    //   swetest -bj2451545.0 -ut -p0 -fl -head -eswe -edir/usr/share/libswe/ephe
    // which prints 280.3689187.
    const auto points = json.find("\"points\": [0, 280.36891");
    EXPECT_NE(points, std::string::npos) << json;
    // 32 points, 17 latitudes, speeds and retrograde flags.
    const auto countItems = [&](const std::string& key) {
        const auto start = json.find("\"" + key + "\": [");
        const auto end = json.find(']', start);
        return std::count(json.begin() + static_cast<long>(start), json.begin() + static_cast<long>(end), ',') + 1;
    };
    EXPECT_EQ(countItems("points"), 32);
    EXPECT_EQ(countItems("latitudes"), 17);
    EXPECT_EQ(countItems("speeds"), 17);
    EXPECT_EQ(countItems("retrograde"), 17);
}

TEST_F(ChartCommandTest, PresentMomentPrintsAChart)
{
    const auto result = runProgramForResult(kelmcli("chart --now --lat 55.45 --lon 37.37 --tz 3"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("Солнце"), std::string::npos);
    EXPECT_NE(result.output.find("Куспид 12"), std::string::npos);
}

TEST_F(ChartCommandTest, WithoutDateTheCurrentChartOfTheSettingsIsComputed)
{
    // 01.01.2000 15:00 three hours east is 12:00 UT, JD 2451545.0; option byte
    // 0 asks for the true node.
    scratch_.writeFile("kelm.ini",
                       "JD=01.01.2000 15:00:00\r\nGMTPOP=-0.125\r\nLAT=55.45\r\nLONG=37.37\r\n"
                       "NAME=Тест\r\nHouseSet=6\r\nOv=1\r\n");
    struct Case {
        const char* arguments;
        int houseSystem;
        double utJd;
        double latitude;
    };
    const Case cases[] = {
        {"", 6, 2451545.0, 55.45},
        {"--house 2 --tz 0 --lat 10.00", 2, 2451545.125, 10.0},  // the flags win
    };
    for (const auto& c : cases) {
        const auto result =
            runProgramForResult(kelmcli(std::string("chart --json ") + c.arguments + " 2>/dev/null"));
        ASSERT_EQ(result.exitCode, 0) << c.arguments;
        const std::string& json = result.output;
        EXPECT_EQ(jsonNumber(json, "houseSystem"), c.houseSystem) << c.arguments;
        EXPECT_EQ(jsonNumber(json, "localJd"), 2451545.125) << c.arguments;
        EXPECT_EQ(jsonNumber(json, "utJd"), c.utJd) << c.arguments;
        EXPECT_EQ(jsonNumber(json, "latitude"), c.latitude) << c.arguments;
        EXPECT_EQ(jsonNumber(json, "longitude"), 37.37) << c.arguments;
        // swetest -bj<utJd> -ut -pt -fl -head: the true node (the mean node
        // lies about 1.1 degrees away at this moment).
        const double trueNode = kelm::testing::swetestLongitudes(c.utJd, "t").at(0);
        EXPECT_NEAR(jsonNumber(json, "points", 11), trueNode, 1e-5) << c.arguments;
    }
}

// swetest's Ascendant and Midheaven (degrees) at a UT moment and a place in
// decimal degrees: the lines "Ascendant" and "MC" of its house table.
std::pair<double, double> swetestAngles(double utJd, double eastLongitudeDeg, double latitudeDeg)
{
    char command[256];
    std::snprintf(command, sizeof command,
                  "swetest -bj%.9f -ut -p -house%.6f,%.6f,P -fPl -head%s", utJd,
                  eastLongitudeDeg, latitudeDeg, kelm::testing::kSwetestEphemeris.c_str());
    std::istringstream lines(kelm::testing::runProgram(command));
    std::pair<double, double> angles{-1.0, -1.0};
    std::string line;
    while (std::getline(lines, line)) {
        std::sscanf(line.c_str(), "Ascendant %lf", &angles.first);
        std::sscanf(line.c_str(), "MC %lf", &angles.second);
    }
    return angles;
}

TEST_F(ChartCommandTest, AscendantAndMidheavenAreTheChartsAnglesInEveryHouseSystem)
{
    // 01.01.2000 15:00 three hours east = JD 2451545.0 UT, in Moscow (55.45 N
    // 37.35 E: 55.75 and 37.5833 degrees). swetest prints Ascendant
    // 87.7462276 and MC 315.5792190 there. In the equal houses from the
    // Ascendant cusp 10 is not the MC, in those from the MC or the Vertex,
    // the solar and the zodiac ones cusp 1 is not the Ascendant.
    const auto [ascendant, midheaven] = swetestAngles(2451545.0, 37.0 + 35.0 / 60.0, 55.75);
    ASSERT_NEAR(ascendant, 87.7462276, 1e-6);
    constexpr double kTolerance = 1e-5;  // degrees
    for (const int system : {3, 6, 7, 8, 9, 10, 11, 12}) {
        const std::string arguments = "chart --date \"01.01.2000 15:00:00\" --tz 3 --lat 55.45 "
                                      "--lon 37.35 --house " + std::to_string(system);
        const auto json = runProgramForResult(kelmcli(arguments + " --json"));
        ASSERT_EQ(json.exitCode, 0) << json.output;
        EXPECT_NEAR(jsonNumber(json.output, "ascendant"), ascendant, kTolerance) << system;
        EXPECT_NEAR(jsonNumber(json.output, "midheaven"), midheaven, kTolerance) << system;

        // The text: 87.7462276 = 27°44'46" Gemini, 315.5792190 = 15°34'45" Aquarius.
        const auto text = runProgramForResult(kelmcli(arguments));
        ASSERT_EQ(text.exitCode, 0) << text.output;
        EXPECT_NE(text.output.find("Асцендент"), std::string::npos) << text.output;
        EXPECT_NE(text.output.find("27°44'46\" Блз"), std::string::npos) << system;
        EXPECT_NE(text.output.find("   MC "), std::string::npos) << text.output;
        EXPECT_NE(text.output.find("15°34'45\" Вдл"), std::string::npos) << system;
    }
}

TEST_F(ChartCommandTest, WithoutDateOrSettingsFileTheDefaultChartIsComputedWithAWarning)
{
    const auto result = runProgramForResult(kelmcli("chart --json 2>warnings.txt"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(jsonNumber(result.output, "localJd"), 2451545.0);
    EXPECT_EQ(jsonNumber(result.output, "utJd"), 2451545.0);
    EXPECT_EQ(jsonNumber(result.output, "houseSystem"), 3);
    EXPECT_NE(scratch_.readFile("warnings.txt").find("Не открывается файл kelm.ini"),
              std::string::npos);
}

}  // namespace
}  // namespace kelm::cli
