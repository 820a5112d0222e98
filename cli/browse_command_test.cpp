#include "cli/browse_command.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "cli/kelmcli_test_support.h"
#include "testing/run_program.h"
#include "testing/scratch_directory.h"

namespace kelm::cli {
namespace {

namespace fs = std::filesystem;
using kelm::testing::runProgramForResult;

// A working directory with the shipped UI texts, orb files, catalogs and
// aspect pictures.
class TextCommandsTest : public ::testing::Test {
protected:
    TextCommandsTest()
    {
        for (const auto& entry : fs::directory_iterator(KELM_DIST_DIR)) {
            const std::string name = entry.path().filename().string();
            const std::string extension = entry.path().extension().string();
            if (name == "kelmw.t" || extension == ".csr" || extension == ".ao" || name.starts_with("abasa.")) {
                fs::copy_file(entry.path(), scratch_.path() / name);
            }
        }
        fs::copy(fs::path(KELM_DIST_DIR) / "asp-p", scratch_.path() / "asp-p");
    }

    std::string in(const std::string& arguments) const
    {
        return "cd " + scratch_.path().string() + " && " + kelmcli(arguments);
    }

    kelm::testing::ScratchDirectory scratch_;
};

// The exact moments of Venus and Mars in 2024, found by bisection on swetest
// positions (swetest -b22.2.2024 -ut7:14:28 -p34: Venus 306.9662837, Mars
// 306.9662813; -b29.6.2024 -ut4:49:23: Venus 104.6646330, Mars 44.6646320).
TEST_F(TextCommandsTest, ElectiveMomentsOfVenusAndMarsAreExactToASecond)
{
    const auto result = runProgramForResult(in("elective --from 01.01.2024 --to 31.12.2024 --bodies 4,5 --json"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // Each moment of the JSON: "angle":A, then "beginUt":..., "exactUt":X.
    std::vector<std::pair<int, double>> moments;
    for (std::size_t at = result.output.find("\"angle\":"); at != std::string::npos;
         at = result.output.find("\"angle\":", at + 1)) {
        const std::size_t exact = result.output.find("\"exactUt\":", at);
        ASSERT_NE(exact, std::string::npos) << result.output;
        moments.emplace_back(std::stoi(result.output.substr(at + 8)), std::stod(result.output.substr(exact + 10)));
    }
    ASSERT_GE(moments.size(), 2U) << result.output;
    constexpr double kSecond = 1.0 / 86400.0;
    EXPECT_EQ(moments[0].first, 0);
    EXPECT_NEAR(moments[0].second, 2460362.5 + (7 * 3600 + 14 * 60 + 28) / 86400.0, 1.5 * kSecond);
    EXPECT_EQ(moments[1].first, 60);
    EXPECT_NEAR(moments[1].second, 2460490.5 + (4 * 3600 + 49 * 60 + 23) / 86400.0, 1.5 * kSecond);
    // Only the aspects asked for.
    const auto trines = runProgramForResult(in("elective --from 01.01.2024 --to 31.12.2024 --bodies 5,4 --aspects 120"));
    EXPECT_EQ(trines.output.find(" 60\n"), std::string::npos);
    EXPECT_NE(trines.output.find(" 120\n"), std::string::npos);
}

// 15.06.1990 08:30 UT, Moscow, Placidus (swetest positions in
// report_command_test): the Ascendant in Virgo gives Mercury for the querent
// (house 1), the 7th cusp in Pisces Jupiter for the matter. No body stands in
// house 1 or 7; Mercury (65.44, Gemini, 1.7 a day) cannot reach Jupiter
// (105.86) within Gemini, so the Moon decides: at 12:58:11 UT the Moon is
// 345.8982 and Jupiter 105.8982, a trine, and before it the Moon makes no
// conjunction, square or opposition with the Sun (84), Mars (10.9), Saturn
// (294), Uranus (278), Neptune (284) or Pluto (225.4): "L++".
TEST_F(TextCommandsTest, HoraryVerdictOfARealChart)
{
    const std::string chart = "--date \"15.06.1990 12:30:00\" --tz 4 --lat 55.45 --lon 37.37 --house 3";
    auto result = runProgramForResult(in("report horary " + chart + " --subject 1 --object 7 --keys"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output, "0\t1\nS01\t1\nP07\t1\nL++\t1\n");
    result = runProgramForResult(in("report horary " + chart + " --subject 1 --object 7"));
    EXPECT_NE(result.output.find(" Луна - Юпитер 120\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find(" Суб'ект вопроса (Управитель Меркурий)\n"), std::string::npos);
    EXPECT_NE(result.output.find(" Предмет вопроса  (Управитель Юпитер) (дом 7)\n"), std::string::npos);
    EXPECT_NE(result.output.find(" Луна - Юпитер  120 "), std::string::npos);  // the perfection table
}

TEST_F(TextCommandsTest, ChartTextsAndBrowsersPrintTheirCatalogTexts)
{
    const std::string chart = "--date \"15.06.1990 12:30:00\" --tz 4 --lat 55.45 --lon 37.37 --house 3";
    auto result = runProgramForResult(in("report chart-texts " + chart + " --keys"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // The Sun in Gemini in house 10; every key the report asks has text.
    EXPECT_TRUE(result.output.starts_with("0\t1\np01z03\t1\nh10p01\t1\n")) << result.output;
    EXPECT_EQ(result.output.find("\t0\n"), std::string::npos) << result.output;
    for (const char* args : {"planet 13", "sign 5", "house 7", "planet-sign 4 7", "planet-house 5 10",
                             "cusp-sign 7 1", "aspect 90", "aspect-planet 120 13"}) {
        result = runProgramForResult(in(std::string("browse ") + args));
        EXPECT_EQ(result.exitCode, 0) << args;
        EXPECT_GT(result.output.size(), 100U) << args << ": " << result.output;
    }
    for (const char* args : {"browse planet 12", "browse sign 13", "browse comet 1", "browse planet-sign 4",
                             "elective --from 01.01.2024 --to 31.01.2024 --bodies 4,4",
                             "elective --from 31.02.2024 --to 31.12.2024 --bodies 4,5",
                             "report horary --now --subject 13 --object 1"}) {
        result = runProgramForResult(in(args) + " 2>&1");
        EXPECT_EQ(result.exitCode, 2) << args << ": " << result.output;
    }
}

}  // namespace
}  // namespace kelm::cli
