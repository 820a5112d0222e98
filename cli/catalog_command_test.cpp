/*
 * Tests the catalog command by running kelmcli in a scratch directory. That directory holds a
 * catalog source, cat.csr, written in the OEM code page, with a heading under key 0 and one entry,
 * p05z08, that has male and female sections. Each test checks the output and the exit status, and
 * two of them check that no .tmp report file is left behind.
 */
#include "cli/catalog_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/kelmcli_test_support.h"
#include "platform/codepage.h"
#include "testing/core_test.h"
#include "testing/run_program.h"

namespace kelm::cli {
namespace {

using kelm::testing::runProgramForResult;

class CatalogCommandTest : public kelm::testing::CoreTest {
protected:
    CatalogCommandTest()
    {
        // The entry has plain text followed by #М and #Ж sections, which print only with --sex m
        // or f. The tests expect the index cat.cta to appear in the directory after a run.
        scratch_.writeFile("cat.csr", utf8ToOem("@0\n"
                                                "Заголовок\n"
                                                "@p05z08\n"
                                                "Марс в Скорпионе.\n"
                                                "#М\n"
                                                "Мужчине.\n"
                                                "#Ж\n"
                                                "Женщине.\n"
                                                "#\n"
                                                "=5\n"));
    }

    // No report file is left behind.
    static bool noReportFiles()
    {
        // Report files are recognised only by the .tmp extension in the working directory.
        for (const auto& entry : std::filesystem::directory_iterator(".")) {
            if (entry.path().extension() == ".tmp") {
                return false;
            }
        }
        return true;
    }
};

// Without kelmw.t the report header shows the key "Mark" of its UI text.
std::string report(const std::string& body)
{
    // The expected output: the header lines, the heading of key 0, blank lines, the body, then 15
    // newlines.
    return " Mark\n cat p05z08\nЗаголовок\n\n\n" + body + std::string(15, '\n');
}

TEST_F(CatalogCommandTest, PrintsTheTextAsAReportDoes)
{
    // Without --sex only the common text prints; with f or m the matching section follows it, and
    // --sex may also come before the key.
    auto result = runProgramForResult(kelmcli("catalog cat p05z08"));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, report("Марс в Скорпионе.\n\n"));
    result = runProgramForResult(kelmcli("catalog cat p05z08 --sex f"));
    EXPECT_EQ(result.output, report("Марс в Скорпионе.\nЖенщине.\n\n"));
    result = runProgramForResult(kelmcli("catalog cat --sex m p05z08"));
    EXPECT_EQ(result.output, report("Марс в Скорпионе.\nМужчине.\n\n"));
    EXPECT_TRUE(std::filesystem::exists("cat.cta"));
    EXPECT_TRUE(noReportFiles());
}

TEST_F(CatalogCommandTest, AbsentKeyPrintsNothingAndMissingCatalogFails)
{
    // Standard error is merged into the output, so an absent key is shown to print nothing at all,
    // while a missing catalog prints exactly one warning line and exits 1.
    auto result = runProgramForResult(kelmcli("catalog cat p01z01") + " 2>&1");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "");
    result = runProgramForResult(kelmcli("catalog natal p01z01") + " 2>&1");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, "Предупреждение: Не открывается файл natal.cta\n");
    EXPECT_TRUE(noReportFiles());
}

TEST_F(CatalogCommandTest, BadArgumentsExitWithTwo)
{
    // Each case is a usage error: too few or too many words, --sex without a value or with a bad
    // one, or an unknown option.
    for (const char* arguments : {"catalog", "catalog cat", "catalog cat k extra",
                                  "catalog cat k --sex", "catalog cat k --sex x",
                                  "catalog cat k --json"}) {
        const auto result = runProgramForResult(kelmcli(arguments) + " 2>&1");
        EXPECT_EQ(result.exitCode, 2) << arguments;
        // The only newline must be the last character, so each message is a single line.
        EXPECT_EQ(result.output.find('\n'), result.output.size() - 1) << result.output;
    }
}

}  // namespace
}  // namespace kelm::cli
