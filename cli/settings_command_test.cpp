/*
 * Runs kelmcli settings as a child process in a scratch working directory that holds a written
 * kelm.ini, and checks standard output and the exit status. It covers the text form, the JSON
 * form, the defaults with a warning when the file is missing, and the one-line refusal of bad
 * arguments. jsonString is also called directly. Each shell command discards or redirects standard
 * error, so output holds stdout alone unless 2>&1 merges the two.
 */
#include "cli/settings_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cli/kelmcli_test_support.h"
#include "testing/run_program.h"
#include "testing/scratch_directory.h"

namespace kelm::cli {
namespace {

using kelm::testing::runProgramForResult;

// A fresh directory for each test. The program runs in it: the kelm.ini written here is read, and
// the shell-redirected warnings.txt is read back from it.
class SettingsCommandTest : public ::testing::Test {
protected:
    kelm::testing::ScratchDirectory scratch_;
};

// Matches whole lines only. The leading newline lets the first line match, and the trailing one
// stops "HouseSet=6" from matching "HouseSet=60"; it also means the last line must end in LF.
bool hasLine(const std::string& text, const std::string& line)
{
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// The CRLF ends check that output uses LF. NAME's quotes and tab exercise escaping. Ov, OrbEclS
// and VEcl give only a few values, so the rest come from defaults, e.g. VEcl "1 2" prints as "1 2
// 90 90".
constexpr const char* kSettings =
    "JD=01.01.2000 15:00:00\r\nGMTPOP=-0.125\r\nLAT=55.45\r\nNAME=Иванов \"Ваня\"\tмл.\r\n"
    "HouseSet=6\r\nOv=1 0 0 0 7\r\nOrbEclS=2.5\r\nVEcl=1 2\r\nORBFILE=1.ao\r\n";

TEST(JsonStringTest, EscapesQuotesBackslashesAndControlCharacters)
{
    EXPECT_EQ(jsonString("Иванов \"Ваня\"\\\t\x01"), "\"Иванов \\\"Ваня\\\"\\\\\\u0009\\u0001\"");
}

TEST_F(SettingsCommandTest, TextIsTheSettingsFileFollowedByTheDerivedValues)
{
    scratch_.writeFile("kelm.ini", kSettings);
    const auto result = runProgramForResult(kelmcli("settings 2>/dev/null"));
    ASSERT_EQ(result.exitCode, 0);
    const std::string& text = result.output;
    EXPECT_EQ(text.find('\r'), std::string::npos);
    // 53 keys in the file's own form, then four derived values as comments.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 57);
    EXPECT_EQ(text.rfind("JD=01.01.2000 15:00:00\n", 0), 0U);
    // Values from the file print with eight decimals. Derived values follow them: utJd is localJd
    // plus GMTPOP, 2451545.125 - 0.125 = 2451545.
    for (const char* line : {"GMTPOP=-0.12500000", "LAT=55.45000000", "NAME=Иванов \"Ваня\"\tмл.",
                             "HouseSet=6", "ORBFILE=1.ao", "VEcl=1 2 90 90", "*localJd=2451545.125",
                             "*utJd=2451545", "*calcJd=2451545", "*textFontFace=Day New"}) {
        EXPECT_TRUE(hasLine(text, line)) << line << "\n" << text;
    }
}

TEST_F(SettingsCommandTest, JsonHasEveryKeyAndTheDerivedValues)
{
    scratch_.writeFile("kelm.ini", kSettings);
    const auto result = runProgramForResult(kelmcli("settings --json 2>/dev/null"));
    ASSERT_EQ(result.exitCode, 0);
    const std::string& json = result.output;
    for (const char* member :
         {"\"JD\": \"01.01.2000 15:00:00\"", "\"GMTPOP\": -0.125", "\"LAT\": 55.45",
          "\"NAME\": \"Иванов \\\"Ваня\\\"\\u0009мл.\"", "\"HouseSet\": 6",
          "\"Ov\": [1, 0, 0, 0, 7, 1, 0,", "\"OrbEclS\": [2.5, 3, 3,", "\"VEcl\": [\"1\", \"2\", \"90\", \"90\"]",
          "\"MaskP\": 1023", "\"DelT\": [1, 0, 0, 0, 1, 0, 0, 0]", "\"utJd\": 2451545",
          "\"textFontFace\": \"Day New\""}) {
        EXPECT_NE(json.find(member), std::string::npos) << member << "\n" << json;
    }
    // Every key of the file is a member.
    for (const char* key : {"COMMENT", "MESTO", "SEX", "SPop", "SLat", "SLong", "SMesto", "MaskA",
                            "BASA", "DIRBASA", "FileTime", "Obr", "Town", "BegG", "EndG", "BegRect",
                            "EndRect", "StepRect", "PorRect", "SbName", "BegRP", "EndRP", "StepRP",
                            "OrbH", "kBind", "hT", "NamRed", "AspAll", "InterV", "GEF", "GNZ",
                            "StepA", "CYCL", "AML", "Zad", "ZadLine", "LP", "ColrPE", "ColGor",
                            "OrbEclM", "Pmed", "LONG", "ORBFILE"}) {
        EXPECT_NE(json.find("\"" + std::string(key) + "\": "), std::string::npos) << key;
    }
    // Exactly two braces each way, for the outer object and "derived", so no other member is an
    // object.
    EXPECT_EQ(std::count(json.begin(), json.end(), '{'), 2);
    EXPECT_EQ(std::count(json.begin(), json.end(), '}'), 2);
    EXPECT_EQ(json.back(), '\n');
}

TEST_F(SettingsCommandTest, MissingFileWarnsAndPrintsTheDefaults)
{
    const auto result = runProgramForResult(kelmcli("settings 2>warnings.txt"));
    EXPECT_EQ(result.exitCode, 0);
    // Without the file, output starts with the default JD at noon and a GMTPOP of zero.
    EXPECT_EQ(result.output.rfind("JD=01.01.2000 12:00:00\nGMTPOP=0.00000000\n", 0), 0U);
    EXPECT_NE(scratch_.readFile("warnings.txt").find("Не открывается файл kelm.ini"),
              std::string::npos);
}

TEST_F(SettingsCommandTest, BadArgumentsGetOneLineAndExitWithTwo)
{
    // An unknown option, a stray word and a repeated flag each give exit status 2.
    for (const char* arguments : {"settings --xml", "settings json", "settings --json --json"}) {
        const auto result = runProgramForResult(kelmcli(arguments) + " 2>&1");
        EXPECT_EQ(result.exitCode, 2) << arguments;
        // Exactly one line: the first newline is the last character.
        EXPECT_EQ(result.output.find('\n'), result.output.size() - 1) << result.output;
        EXPECT_EQ(result.output.rfind("kelmcli: ", 0), 0U) << result.output;
    }
}

}  // namespace
}  // namespace kelm::cli
