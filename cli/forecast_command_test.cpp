#include "cli/forecast_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/kelmcli_test_support.h"
#include "testing/run_program.h"
#include "testing/scratch_directory.h"

namespace kelm::cli {
namespace {

using kelm::testing::runProgramForResult;

// A working directory with the shipped UI texts, the base with the orb
// assignments, the orb files and the catalogs.
class ForecastCommandTest : public ::testing::Test {
protected:
    ForecastCommandTest()
    {
        for (const auto& entry : std::filesystem::directory_iterator(KELM_DIST_DIR)) {
            const std::string name = entry.path().filename().string();
            const std::string extension = entry.path().extension().string();
            if (name == "kelmw.t" || extension == ".csr" || extension == ".ao" || name.starts_with("abasa.")) {
                std::filesystem::copy_file(entry.path(), scratch_.path() / name);
            }
        }
    }

    kelm::testing::ScratchDirectory scratch_;
};

constexpr const char* kChart = "--date \"15.06.1980 12:00\" --tz 0";

// The eclipses of 2024 (swetest -solecl / -lunecl): penumbral lunar
// 25.03.2024 07:12:51 UT, total solar 08.04.2024 18:17:20, partial lunar
// 18.09.2024 02:44:13, annular solar 02.10.2024 18:45:04. The mean-lunation
// times are within two minutes of them. The lunar eclipses count within 90
// days of the range, the solar ones within 180: the one of September is out.
TEST_F(ForecastCommandTest, PrintsTheEclipseTableOfTheRange)
{
    const auto result = runProgramForResult(
        kelmcli(std::string("forecast ") + kChart + " --from 01.06.2024 --to 02.06.2024 --methods eclipses"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const char* lines[] = {
        " 25.03.2024 07:1", "Лунное затмение=полутеневое       (05Li14)",
        " 08.04.2024 18:1", "Солнечное затмение=полное",
        " 02.10.2024 18:4", "Солнечное затмение=кольцеобразное",
    };
    std::size_t at = 0;
    for (const char* line : lines) {
        at = result.output.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << result.output;
    }
    EXPECT_EQ(result.output.find(" 18.09.2024"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find(" Прогноз 01.06.2024"), std::string::npos) << result.output;
}

// Transiting Moon square the natal Sun (84.519 degrees) on 02.01.2024 at
// 13:38:55 UT (swetest, as in the search command's test).
TEST_F(ForecastCommandTest, JsonCarriesThePairKindTheKeyAndTheText)
{
    const auto result = runProgramForResult(kelmcli(std::string("forecast ") + kChart +
                                                    " --from 01.01.2024 --to 04.01.2024 --methods transits --texts "
                                                    "--json"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::size_t at = result.output.find("\"exact\": [\"02.01.2024 13:38:5");
    ASSERT_NE(at, std::string::npos) << result.output;
    const std::string event = result.output.substr(at, result.output.find('}', at) - at);
    EXPECT_NE(event.find("\"moving\": 2, \"target\": 1, \"angle\": 90"), std::string::npos) << event;
    EXPECT_NE(event.find("\"pairKind\": 1"), std::string::npos) << event;
    EXPECT_NE(event.find("\"key\": \"p02p01a090\""), std::string::npos) << event;
    EXPECT_EQ(event.find("\"text\": \"\""), std::string::npos) << event;
}

TEST_F(ForecastCommandTest, BadArgumentsAreNamed)
{
    const char* bad[] = {
        "forecast --from 01.01.2024",
        "forecast --from 01.01.2024 --to 01.02.2024 --methods transits,sideways",
        "forecast --from 01.01.2024 --to 01.02.2024 --kinds 3,6",
        "forecast --from 01.02.2024 --to 01.01.2024",
    };
    for (const char* arguments : bad) {
        const auto result = runProgramForResult(kelmcli(arguments));
        EXPECT_EQ(result.exitCode, 2) << arguments << "\n" << result.output;
    }
}

}  // namespace
}  // namespace kelm::cli
