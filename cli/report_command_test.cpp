#include "cli/report_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/kelmcli_test_support.h"
#include "testing/run_program.h"
#include "testing/scratch_directory.h"

namespace kelm::cli {
namespace {

namespace fs = std::filesystem;
using kelm::testing::runProgramForResult;

// A working directory with the shipped UI texts, the town reference, the
// orb files and the natal catalog, as a user's would hold them.
class ReportCommandTest : public ::testing::Test {
protected:
    ReportCommandTest()
    {
        for (const auto& entry : fs::directory_iterator(KELM_DIST_DIR)) {
            const std::string name = entry.path().filename().string();
            const std::string extension = entry.path().extension().string();
            if (name == "kelmw.t" || extension == ".csr" || extension == ".ao" || name.starts_with("abasa.")) {
                fs::copy_file(entry.path(), scratch_.path() / name);
            }
        }
    }

    kelm::testing::ScratchDirectory scratch_;
};

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        result.push_back(line);
    }
    return result;
}

// 15.06.1990 08:30 UT in Moscow (55N45, 37E37), Placidus. Positions of
// swetest -b15.6.1990 -ut8:30 -p0123456789m -house37.6166667,55.75,P:
//   Sun 83.990 Gemini, Moon 343.413 Pisces, Mercury 65.441 Gemini (direct),
//   Venus 48.606 Taurus, Mars 10.936 Aries, Jupiter 105.858 Cancer,
//   Saturn 294.040, Uranus 278.171, Neptune 283.721 Capricorn,
//   Pluto 225.404 Scorpio, mean Node 309.706 Aquarius;
//   cusps 165.690 186.489 214.180 250.116 289.097 320.982 345.690 6.489
//   34.180 70.116 109.097 140.982.
// Worked out from them by hand:
//   houses: Sun 10, Moon 6, Mercury 9, Venus 9, Mars 8, Jupiter 10,
//     Saturn 5, Uranus 4, Neptune 4, Pluto 3, Node 5.
//   elements: fire 1 (Mars), earth 4 (Venus, Saturn, Uranus, Neptune) and
//     the Sun's house 10 is of earth: 5, dominant (S2); air 2 with two
//     septener bodies, water 3: nothing weak, no pair of 8.
//   crosses: cardinal Mars, Jupiter, Saturn, Uranus, Neptune = 5 (K1).
//   levels 5/1/4: none of 6. energy: 2+4+6+6+6 = 24 personal (band 4),
//     5+6+6+2+6 = 25 social (band 4), 49 in all (band 4).
//   chains (modern rulers): Mercury in Gemini, Saturn in Capricorn and
//     Venus in Taurus rule themselves: three centres (CMM).
//   zodiac order Mars, Venus, Mercury, Sun, Jupiter, Pluto, Uranus, Neptune,
//     Saturn, Moon; the widest empty arc 119.5 (Jupiter to Pluto), the next
//     52.8: a locomotive (F03) led by Pluto (B10), closed by Jupiter (E06).
//   the nearest planet behind the Sun: Mercury, 18.5 degrees (VS03).
//   quadrants 1/4/3/2: houses 4..9 hold 7 (Zap).
//   aspects under 0.ao (the larger orb of the two bodies): Sun-Mars 73.05
//     (quintile, Sun's 1.5), Sun-Saturn 149.95 (quincunx), Moon-Mercury
//     82.03 (square, Moon's 8), Moon-Venus 65.19, Moon-Uranus 65.24,
//     Moon-Neptune 59.69 (sextiles), Moon-Jupiter 122.44, Moon-Pluto 118.01
//     (trines), Venus-Jupiter 57.25, Venus-Saturn 114.57, Venus-Neptune
//     124.89, Venus-Pluto 176.80, Mars-Jupiter 94.92, Mars-Uranus 92.77,
//     Mars-Neptune 87.22, Jupiter-Uranus 172.31, Jupiter-Neptune 177.86,
//     Jupiter-Pluto 119.55, Uranus-Neptune 5.55, Neptune-Pluto 58.32.
//   figures: triangles of mixed aspects (Mars-Uranus-Neptune) and
//     quadrangles (Venus-Jupiter-Pluto-Moon): A01, A02; T-squares
//     Mars-Jupiter-Uranus (A04); small trines Moon-Venus-Jupiter (A05);
//     harmonised oppositions Venus-Jupiter-Pluto (A06); the grand trine
//     Moon-Jupiter-Pluto (A07); no grand cross, quintile triangle or
//     sesquiquadrate figure.
//   Sun-Moon: the Moon 100.6 degrees behind, no aspect: waning (M6).
//   Mercury direct, 18.5 degrees behind the Sun: "dp".
//   cusp 1 in Virgo, cusp 4 in Sagittarius; no house holds three bodies.
const char* const kMoscow1990 =
    "--date \"15.06.1990 12:30:00\" --tz 4 --lat 55.45 --lon 37.37 --house 3 --sex f";

std::string inScratch(const kelm::testing::ScratchDirectory& scratch, const std::string& arguments)
{
    return "cd " + scratch.path().string() + " && " + kelmcli(arguments);
}

TEST_F(ReportCommandTest, KeysOfARealChartFollowFromItsPositions)
{
    const auto result = runProgramForResult(inScratch(scratch_, std::string("report natal ") + kMoscow1990 + " --keys"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::vector<std::string> keys;
    for (const std::string& line : lines(result.output)) {
        const std::string key = line.substr(0, line.find('\t'));
        keys.push_back(key);
        // The sign-and-house keys are asked first and optional, as are the
        // keys of minor aspects; every other key has text.
        const bool optional = (key.size() == 9 && key[3] == 'z' && key[6] == 'h') || key == "p01p05a072" ||
                              key == "p01p07a150";
        if (!optional) {
            EXPECT_EQ(line, key + "\t1");
        }
    }
    const std::vector<std::string> expected{
        "0", "000", "S2", "K1", "W0b4", "W1b4", "W2b4", "CMM", "F03", "B10", "E06", "VS03", "Zap",
        "A01", "A02", "A04", "A05", "A06", "A07",
        "IP01", "p01z03", "p01z03h10", "p01h10", "M6", "p01p05a072", "p01p07a150",
        "IP02", "p02z12", "p02z12h06", "p02h06", "p02p03a090", "p02p04a060", "p02p06a120", "p02p08a060",
        "p02p09a060", "p02p10a120",
        "IP03", "p03z03", "dp", "p03z03h09", "p03h09",
        "IP04", "p04z02", "p04z02h09", "p04h09", "p04p06a060", "p04p07a120", "p04p09a120", "p04p10a180",
        "IP05", "p05z01", "p05z01h08", "p05h08", "p05p06a090", "p05p08a090", "p05p09a090",
        "IP06", "p06z04", "p06z04h10", "p06h10", "p06p08a180", "p06p09a180", "p06p10a120",
        "IP07", "p07z10", "p07z10h05", "p07h05",
        "IP08", "p08z10", "p08z10h04", "p08h04", "p08p09a000",
        "IP09", "p09z10", "p09z10h04", "p09h04", "p09p10a060",
        "IP10", "p10z08", "p10z08h03", "p10h03",
        "IP11", "p11z11", "p11z11h05", "p11h05",
        "h01z06", "h04z09"};
    EXPECT_EQ(keys, expected);
}

TEST_F(ReportCommandTest, TheTextShowsHeadingsWithTheNamesOfTheUiTexts)
{
    const auto result = runProgramForResult(inScratch(scratch_, std::string("report natal ") + kMoscow1990));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    for (const char* heading : {"Интерпретация натальной карты", " Преобладающая стихия: Земля\n",
                                " Преобладающий крест: Кардинальный\n", " Энергетика всех планет (49):\n",
                                " Планета, восходящая перед Солнцем - Меркурий\n", " Солнце в Близнецах\n",
                                " Солнце в 10-м доме\n", " Луна - Меркурий, аспект = 90\n"}) {
        EXPECT_NE(result.output.find(heading), std::string::npos) << heading;
    }
    // The report ends with its 15 empty lines; no report file is left behind.
    EXPECT_TRUE(result.output.ends_with(std::string(16, '\n')));
    for (const auto& entry : fs::directory_iterator(scratch_.path())) {
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    }
}

TEST_F(ReportCommandTest, ChildReportSectionsAndJson)
{
    // The Ascendant in Virgo: its ruler Mercury stands in house 9.
    auto result = runProgramForResult(
        inScratch(scratch_, std::string("report child ") + kMoscow1990 + " --sections 6 --keys"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("u01h09\t"), std::string::npos);
    EXPECT_EQ(result.output.find("J0"), std::string::npos);
    EXPECT_EQ(result.output.rfind("0\t", 0), 0U);

    result = runProgramForResult(inScratch(scratch_, std::string("report natal ") + kMoscow1990 + " --sections 1,2 --json"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(result.output.starts_with("{\"title\":\"Интерпретация натальной карты\",\"lines\":["));
    EXPECT_NE(result.output.find("\" Преобладающая стихия: Земля\""), std::string::npos);
    EXPECT_NE(result.output.find("\"keys\":[{\"key\":\"0\",\"found\":true},{\"key\":\"S2\",\"found\":true},"
                                 "{\"key\":\"K1\",\"found\":true}]}"),
              std::string::npos);
}

TEST_F(ReportCommandTest, BadArgumentsAreNamed)
{
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"report", "expected natal, child, relocation, synastry, chart-texts, horary, structure"},
        {"report career --now", "asteroids, transneptunian or midpoints: 'career'"},
        {"report natal --now --sections 13", "--sections"},
        {"report natal --now --sections 1,,2", "--sections"},
        {"report natal --now --sections 1,", "--sections"},
        {"report natal --now --sex x", "--sex"},
        {"report natal --date \"31.02.2001 10:00:00\"", "31.02.2001"},
        {"report natal --now --verbose", "--verbose"},
    };
    for (const auto& c : cases) {
        const auto result = runProgramForResult(inScratch(scratch_, c.arguments) + " 2>&1");
        EXPECT_EQ(result.exitCode, 2) << c.arguments;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << c.arguments << ": " << result.output;
    }
}

// The Moscow chart moved to Novosibirsk (55N02, 82E55). swetest -b15.6.1990
// -ut8:30 -house82.9166667,55.0333333,P: Ascendant 195.98 (Libra), MC
// 112.02 (Cancer), cusps 8 and 9 at 41.04 and 73.18, 10 at 112.02: Venus
// (48.61), the Ascendant's ruler, in house 8 and the Sun (83.99) in house 9.
TEST_F(ReportCommandTest, RelocationKeysFollowTheNewHouses)
{
    for (const char* place : {"--to-lat 55.02 --to-lon 82.55 --to-tz 7", "--to-town Новосибирск"}) {
        const auto result = runProgramForResult(
            inScratch(scratch_, std::string("report relocation ") + kMoscow1990 + " " + place + " --keys"));
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const std::vector<std::string> keyLines = lines(result.output);
        ASSERT_GE(keyLines.size(), 6U);
        EXPECT_EQ(std::vector<std::string>(keyLines.begin(), keyLines.begin() + 6),
                  (std::vector<std::string>{"0\t1", "000\t1", "h01z07\t1", "h10z04\t1", "u01h08\t1", "p01h09\t1"}))
            << place;
    }
    const auto text = runProgramForResult(
        inScratch(scratch_, std::string("report relocation ") + kMoscow1990 + " --to-lat 55.02 --to-lon 82.55"));
    EXPECT_NE(text.output.find(" Карта переезда в  (LAT=55.02, LONG=82.55):\n"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find(" Новый Асцендент в Весах\n"), std::string::npos);
    EXPECT_NE(text.output.find(" Управитель Асцендента (Венера) - в 8-м доме\n"), std::string::npos);
}

TEST_F(ReportCommandTest, SynastryOfTwoRealCharts)
{
    // Yours as above; the partner 03.02.1988 04:15 UT in Saint Petersburg.
    const std::string partner = " --date2 \"03.02.1988 07:15:00\" --tz2 3 --lat2 59.57 --lon2 30.19 --sex2 m";
    auto result = runProgramForResult(
        inScratch(scratch_, std::string("report synastry ") + kMoscow1990 + partner + " --sections 3"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find(" Партнерство, совместимость\n"), std::string::npos);
    EXPECT_NE(result.output.find(" Данные партнера:  03.02.1988 07:15:00\n"), std::string::npos);
    EXPECT_NE(result.output.find(" Ваша выделенная планета - "), std::string::npos);
    result = runProgramForResult(
        inScratch(scratch_, std::string("report synastry ") + kMoscow1990 + partner + " --keys"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(result.output.starts_with("0\t1\n000\t1\n010\t1\n")) << result.output;
}

TEST_F(ReportCommandTest, BadArgumentsOfThePartnerReports)
{
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"report relocation --now", "--to-town NAME or --to-lat and --to-lon"},
        {"report relocation --now --to-town Омск --to-lat 55.00", "exclude each other"},
        {"report relocation --now --to-lat 95.00 --to-lon 10.00", "--to-lat"},
        {"report synastry --now", "--date2 or --now2"},
        {"report synastry --now --now2 --sections 6", "--sections"},
        {"report synastry --now --now2 --orbs \"\"", "--orbs"},
    };
    for (const auto& c : cases) {
        const auto result = runProgramForResult(inScratch(scratch_, c.arguments) + " 2>&1");
        EXPECT_EQ(result.exitCode, 2) << c.arguments;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << c.arguments << ": " << result.output;
    }
}

TEST(SectionList, ReadsBitNumbers)
{
    EXPECT_EQ(parseSectionList("all"), (1U << 11) - 1);
    EXPECT_EQ(parseSectionList("0,1,2,6"), 0b1000111U);
    EXPECT_EQ(parseSectionList("12"), 1U << 12);
    EXPECT_THROW(parseSectionList(""), UsageError);
    EXPECT_THROW(parseSectionList("a"), UsageError);
    EXPECT_THROW(parseSectionList("-1"), UsageError);
}

// The analysis reports of the Moscow chart (positions above).
TEST_F(ReportCommandTest, StructureNumbersFollowFromThePositions)
{
    const auto result =
        runProgramForResult(inScratch(scratch_, std::string("report structure ") + kMoscow1990 + " --json"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // Crosses of all ten: cardinal Mars, Jupiter, Saturn, Uranus, Neptune;
    // fixed Venus, Pluto; mutable Sun, Moon, Mercury. Elements fire 1, earth
    // 4, air 2, water 3. Ten planets by rulership: five centres, each a
    // planet in its own sign, in the order the walks from the Sun on find
    // them: Mercury (Gemini, from the Sun), Saturn (Capricorn, from the Moon
    // in Pisces by Neptune in Capricorn), Venus (Taurus), Mars (Aries),
    // Pluto (Scorpio).
    EXPECT_NE(result.output.find("\"all\":{\"crosses\":[5,2,3],\"elements\":[1,4,2,3]"), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("{\"selector\":1,\"chainOf\":"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("\"centres\":[[3],[7],[4],[5],[10]]}"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("\"Структура гороскопа\""), std::string::npos) << result.output;
}

TEST_F(ReportCommandTest, AnalysisReportsOfARealChart)
{
    // 15 June 1990 was a Friday: Venus rules the day.
    auto result = runProgramForResult(inScratch(scratch_, std::string("report dignities ") + kMoscow1990 + " --json"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("\"dayRuler\":4,"), std::string::npos) << result.output;
    // Aldebaran (69.79 in 2000 from swetest -pf -xfAldebaran, 50 seconds of
    // arc a year less in 1990: 69.65) is 0.46 degrees (0 deg 27 min) before
    // the Midheaven at 70.116.
    result = runProgramForResult(inScratch(scratch_, std::string("report stars ") + kMoscow1990));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find(" `Альдебаран`  0.86 зв.вел. в 09Ge39\n `MC` (орбис=+0.27)\n"), std::string::npos)
        << result.output;
    // The Sun at 83.99: degree 84, the 24th of Gemini.
    result = runProgramForResult(inScratch(scratch_, std::string("report degrees ") + kMoscow1990));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find(" `Солнце`  Близнецы 24 град. -\n"), std::string::npos) << result.output;
    for (const char* kind : {"asteroids", "transneptunian", "midpoints"}) {
        result = runProgramForResult(inScratch(scratch_, std::string("report ") + kind + " " + kMoscow1990));
        EXPECT_EQ(result.exitCode, 0) << kind << result.output;
    }
    result = runProgramForResult(inScratch(scratch_, "report tattvas " + std::string(kMoscow1990)));
    EXPECT_EQ(result.exitCode, 2) << result.output;
}

}  // namespace
}  // namespace kelm::cli
