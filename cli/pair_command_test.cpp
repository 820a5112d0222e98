/*
 * Runs the built kelmcli as a separate process and checks the pair sub-commands through their
 * output and exit status. The tests write exchange files, read them back with "pair aspects", feed
 * in damaged and missing files, and check that bad arguments give status 2. kCharts gives an inner
 * chart and an outer chart whose Sun positions are worked out in the comment above it.
 */
#include "cli/pair_command.h"

#include <gtest/gtest.h>

#include <string>

#include "cli/kelmcli_test_support.h"
#include "platform/file_io.h"
#include "testing/run_program.h"
#include "testing/scratch_directory.h"

namespace kelm::cli {
namespace {

using kelm::testing::runProgramForResult;

class PairCommandTest : public ::testing::Test {
protected:
    // One ScratchDirectory per test; the files are written and read by relative name, such as
    // fkelmar.ini or pair.ini.
    kelm::testing::ScratchDirectory scratch_;
};

// A missing file reads as "<missing>", so a failed assertion prints something meaningful instead
// of an empty string.
std::string fileText(const std::string& name)
{
    return readFileBytes(name).value_or("<missing>");
}

// Inner chart 15.03.1990 14:30 at UT+3 (11:30 UT), outer 01.07.2000 12:00 at
// UT+3 (09:00 UT). The Suns, from swetest:
//   swetest -b15.3.1990 -ut11:30 -p0 -fl -head  ->  354.6190160
//   swetest -b1.7.2000 -ut9:00 -p0 -fl -head    ->   99.8247682
// 354.6190160 + 0.000005787 = 354 deg 37' 8.5": 24 37 8 of Pisces (12);
// 99.8247682 + 0.000005787 = 99 deg 49' 29.2": 9 49 29 of Cancer (4).
constexpr const char* kCharts =
    "--date \"15.03.1990 14:30:00\" --tz 3 --lat 55.45 --lon 37.37 --name \"Иван Петров\" "
    "--date2 \"01.07.2000 12:00:00\" --tz2 3 --lat2 -33.52 --lon2 200.30 --house2 4";

// rfind(..., 0) == 0 tests that the file starts with the outer chart. Latitude -33.52 becomes S
// 33°52'; longitude 200.30 east becomes W 159°30' (360°00' - 200°30'); a name or place that was
// not given is stored as "_".
TEST_F(PairCommandTest, WritesTheExchangeFile)
{
    const auto result = runProgramForResult(kelmcli(std::string("pair write ") + kCharts + " --out pair.ini"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string text = fileText("pair.ini");
    EXPECT_EQ(text.rfind("[CLIENT1DATA]\r\nName=_\r\nBirthYear=2000\r\nBirthMonth=7\r\nBirthDay=1\r\n"
                         "BirthHour=12\r\nBirthMinute=0\r\nlocation=_\r\nGMT=3\r\nNS=S\r\nN_GR=33\r\nN_MIN=52\r\n"
                         "N_SEC=0\r\nEW=W\r\nE_GR=159\r\nE_MIN=30\r\nE_SEC=0\r\n"
                         "[SUN1]\r\nGradus=9\r\nMinute=49\r\nSecond=29\r\nZodiacZnak=4\r\n",
                         0),
              0U)
        << text;
    // The inner chart comes second. The space in its name is stored as "_", and its Sun is
    // 24°37'8" of sign 12, as worked out above.
    EXPECT_NE(text.find("[CLIENT2DATA]\r\nName=Иван_Петров\r\nBirthYear=1990\r\nBirthMonth=3\r\nBirthDay=15\r\n"
                        "BirthHour=14\r\nBirthMinute=30\r\nlocation=_\r\nGMT=3\r\nNS=N\r\nN_GR=55\r\nN_MIN=45\r\n"
                        "N_SEC=0\r\nEW=E\r\nE_GR=37\r\nE_MIN=37\r\nE_SEC=0\r\n"
                        "[SUN2]\r\nGradus=24\r\nMinute=37\r\nSecond=8\r\nZodiacZnak=12\r\n"),
              std::string::npos)
        << text;
    // The house system of the inner chart (Placidus by default), counter-clockwise.
    EXPECT_NE(text.find("[COMMON]\r\nDOMA=2\r\nCIRCLEDIRECTION=1\r\n[VISIBLEPLANETS]\r\nsun=1\r\n"),
              std::string::npos);
}

TEST_F(PairCommandTest, AspectsOfAWrittenFile)
{
    ASSERT_EQ(runProgramForResult(kelmcli(std::string("pair write ") + kCharts)).exitCode, 0);
    const auto text = runProgramForResult(kelmcli("pair aspects fkelmar.ini"));
    ASSERT_EQ(text.exitCode, 0) << text.output;
    // The three lists under their headings, in the order of the viewer's report.
    const std::size_t outer = text.output.find("Аспекты внешней карты\n");
    const std::size_t inner = text.output.find("\nАспекты внутренней карты\n");
    const std::size_t synastric = text.output.find("\nАспекты синастрической карты\n");
    ASSERT_NE(outer, std::string::npos) << text.output;
    ASSERT_NE(inner, std::string::npos) << text.output;
    ASSERT_NE(synastric, std::string::npos) << text.output;
    EXPECT_LT(outer, inner);
    EXPECT_LT(inner, synastric);
    // Nodes of one chart are never in opposition in its own list.
    EXPECT_EQ(text.output.find("Оппозиция Северный Узел-Южный Узел"), text.output.find("Оппозиция Северный Узел-Южный Узел", synastric));

    const auto json = runProgramForResult(kelmcli("pair aspects fkelmar.ini --level 4 --json"));
    ASSERT_EQ(json.exitCode, 0) << json.output;
    // At --json the output must begin with the level given; rfind at 0 checks that it is a prefix.
    EXPECT_EQ(json.output.rfind("{\n  \"level\": 4,\n  \"outer\": [", 0), 0U) << json.output;
    EXPECT_NE(json.output.find("\"synastric\": ["), std::string::npos);
}

TEST_F(PairCommandTest, AKnownAspect)
{
    // Both charts at the same moment and place: every body of the outer chart
    // is in conjunction (0 deg) with itself in the inner chart.
    const auto written = runProgramForResult(
        kelmcli("pair write --date \"01.07.2000 12:00:00\" --tz 3 --date2 \"01.07.2000 12:00:00\" --tz2 3"));
    ASSERT_EQ(written.exitCode, 0) << written.output;
    const auto text = runProgramForResult(kelmcli("pair aspects fkelmar.ini"));
    ASSERT_EQ(text.exitCode, 0);
    // Identical moments and places give a zero deviation for the Sun, and likewise for Pluto.
    EXPECT_NE(text.output.find("Соединение Солнце-Солнце (Отклонение 0°0'0)\n"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find("Соединение Плутон-Плутон (Отклонение 0°0'0)\n"), std::string::npos);
}

TEST_F(PairCommandTest, ADamagedFileIsRefusedWithItsMessage)
{
    ASSERT_EQ(runProgramForResult(kelmcli(std::string("pair write ") + kCharts)).exitCode, 0);
    std::string text = fileText("fkelmar.ini");
    // DOMA=12 is refused when the file is read: status 1, and the message names the parameter, its
    // section and the file.
    text.replace(text.find("DOMA=2"), 6, "DOMA=12");
    ASSERT_TRUE(writeFileBytes("fkelmar.ini", text));
    const auto result = runProgramForResult(kelmcli("pair aspects fkelmar.ini") + " 2>&1");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("Параметр \"DOMA\" секции \"COMMON\" файла \""), std::string::npos)
        << result.output;
    // A file that does not exist is also status 1, with the damaged-or-missing message.
    const auto missing = runProgramForResult(kelmcli("pair aspects nothing.ini") + " 2>&1");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("Файл поврежден или отсутствует."), std::string::npos) << missing.output;
}

TEST_F(PairCommandTest, BadArguments)
{
    // Each case is a usage error (status 2): no sub-command, an unknown sub-command, no file,
    // level 5, an outer chart with no moment, a longitude of 360.01 (over the stored limit) and an
    // empty --out.
    for (const char* arguments : {"pair", "pair read", "pair aspects", "pair aspects f --level 5",
                                  "pair write --date \"01.07.2000 12:00:00\"",
                                  "pair write --date \"01.07.2000\" --date2 \"01.07.2000\" --lon 360.01",
                                  "pair write --date \"01.07.2000\" --date2 \"01.07.2000\" --out \"\""}) {
        // stderr is merged into the output so that a failed expectation shows kelmcli's message.
        const auto result = runProgramForResult(kelmcli(arguments) + " 2>&1");
        EXPECT_EQ(result.exitCode, 2) << arguments << ": " << result.output;
    }
}

}  // namespace
}  // namespace kelm::cli
