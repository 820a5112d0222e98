/*
 * Runs the three time-list commands as child processes in a scratch directory stocked with the
 * shipped UI texts and orb files. It compares their text and JSON output with reference moments,
 * and a last test checks that each kind of bad argument exits with status 2.
 */
#include "cli/time_list_command.h"

#include <gtest/gtest.h>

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
class TimeListCommandTest : public ::testing::Test {
protected:
    TimeListCommandTest()
    {
        // Only kelmw.t and the .ao files are copied from KELM_DIST_DIR. The constructor body runs
        // after scratch_ is built, so its path already exists.
        for (const auto& entry : std::filesystem::directory_iterator(KELM_DIST_DIR)) {
            const std::string name = entry.path().filename().string();
            if (name == "kelmw.t" || entry.path().extension() == ".ao") {
                std::filesystem::copy_file(entry.path(), scratch_.path() / name);
            }
        }
    }

    kelm::testing::ScratchDirectory scratch_;
};

// swetest -solecl -b1.1.2024 -n2 and -lunecl -b1.1.2024 -n2 (greatest
// eclipse, UT): penumbral lunar 25.03.2024 07:12:52.6, total solar
// 08.04.2024 18:17:20.4, partial lunar 18.09.2024 02:44:17.6, annular solar
// 02.10.2024 18:45:04.2; here three hours east of Greenwich.
TEST_F(TimeListCommandTest, EclipsesOfAYearInLocalTime)
{
    // At --tz 3 each reference moment shows three hours later, rounded to the second: 07:12:52.6
    // UT reads 10:12:53.
    const auto result = runProgramForResult(
        kelmcli("eclipses --date \"01.01.2024 12:00\" --tz 3 --from 01.01.2024 --to 31.12.2024"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string expected = " Затмения 01.01.2024-31.12.2024\n"
                                 " 25.03.2024 10:12:53 Лунное затмение=полутеневое       (05Li13)\n"
                                 " 08.04.2024 21:17:20 Солнечное затмение=полное            (19Ar24)\n";
    // Only the start of the output is compared: the title and the first two eclipses.
    EXPECT_EQ(result.output.substr(0, expected.size()), expected) << result.output;
    EXPECT_NE(result.output.find(" 18.09.2024 05:44:18 Лунное затмение=частное"), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find(" 02.10.2024 21:45:04 Солнечное затмение=кольцеобразное"), std::string::npos)
        << result.output;

    // With --tz 0, the UT values match the reference moments directly.
    const auto solar = runProgramForResult(
        kelmcli("eclipses --date \"01.01.2024 12:00\" --tz 0 --from 01.01.2024 --to 31.12.2024 --solar --json"));
    ASSERT_EQ(solar.exitCode, 0) << solar.output;
    EXPECT_EQ(solar.output.find("lunar"), std::string::npos) << solar.output;
    const std::size_t at = solar.output.find("\"ut\": ");
    ASSERT_NE(at, std::string::npos) << solar.output;
    // The first "ut" is the total solar eclipse, 08.04.2024 18:17:20.4 UT as a Julian day, checked
    // to within one second (1/86400 day).
    EXPECT_NEAR(std::strtod(solar.output.c_str() + at + 6, nullptr), 2460409.262041, 1.0 / 86400.0);
}

TEST_F(TimeListCommandTest, LunationsAndSolarDegreeAsText)
{
    // New moon 11.01.2024 11:57:25 UT at 20 Capricorn 44 (bisection on
    // swetest's elongation; the derivation is beside the forecast tests).
    const auto lunations = runProgramForResult(
        kelmcli("lunations --date \"01.01.2024 12:00\" --tz 0 --from 01.01.2024 --to 20.01.2024"));
    ASSERT_EQ(lunations.exitCode, 0) << lunations.output;
    // The whole output is compared, so this new moon must be the only lunation listed.
    EXPECT_EQ(lunations.output, " Новолуния и полнолуния 01.01.2024-20.01.2024\n"
                                " 11.01.2024 11:57:25 Новолуние   20Cp44\n")
        << lunations.output;
    // The Sun at 0 Aries on 20.03.2024 03:06:24 UT.
    const auto entry = runProgramForResult(
        kelmcli("ingress-degree --date \"01.01.2024 12:00\" --tz 0 --degree 0 --from 01.01.2024 --to 31.12.2024"));
    ASSERT_EQ(entry.exitCode, 0) << entry.output;
    EXPECT_NE(entry.output.find(" 20.03.2024 03:06:24 00Ar00"), std::string::npos) << entry.output;
}

TEST_F(TimeListCommandTest, RefusesBadArguments)
{
    // A missing --to, both --solar and --lunar, a missing --degree and a reversed range are each
    // usage errors.
    for (const char* words : {"eclipses --from 01.01.2024", "eclipses --solar --lunar --from 01.01.2024 --to 02.01.2024",
                              "ingress-degree --from 01.01.2024 --to 02.01.2024",
                              "lunations --from 02.01.2024 --to 01.01.2024"}) {
        const auto result = runProgramForResult(kelmcli(words));
        EXPECT_EQ(result.exitCode, 2) << words << "\n" << result.output;
    }
}

}  // namespace
}  // namespace kelm::cli
