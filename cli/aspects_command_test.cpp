/*
 * Runs kelmcli as a separate process in a scratch working directory and checks its output for
 * `aspects` and `orbs list`. The directory holds cp866 object names and a small orb file. Expected
 * lines come from longitudes worked out by hand. The tests cover one chart, then the same chart
 * with a kelm.ini mask, then two charts. They also check the failure paths: a missing orb file
 * must exit with 1, and each bad argument must exit with 2 after a single "kelmcli: " line.
 */
#include "cli/aspects_command.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/kelmcli_test_support.h"
#include "platform/codepage.h"
#include "testing/run_program.h"
#include "testing/scratch_directory.h"

namespace kelm::cli {
namespace {

using kelm::testing::runProgramForResult;

// The ten body names as the name file spells them. linesBetweenBodies keeps a line only when its
// first two words are both in this list, which drops house-cusp lines and the header.
const char* const kBodyNames[] = {"Солнце", "Луна",   "Мерк.",  "Венера", "Марс",
                                  "Юпитер", "Сатурн", "Уран",   "Нептун", "Плутон"};

// A working directory with the short object names (PLH2, cp866 as the UI
// texts are) and an orb file: Sun and Moon 3, the planets 2; the sextile 2
// and 1.5.
class AspectsCommandTest : public ::testing::Test {
protected:
    AspectsCommandTest()
    {
        // Converted with utf8ToOem because the program reads its UI texts in cp866; comparisons
        // against the output still use UTF-8 literals.
        scratch_.writeFile("kelmw.t",
                           utf8ToOem("PLH2 -/Солнце/Луна/Мерк./Венера/Марс/Юпитер/Сатурн/Уран/Нептун/"
                                     "Плутон/С.узел/Селена/Хирон/Прозерп/Лилит/Ю.узел/"
                                     "ASC/II/III/IC/V/VI/DSC/VIII/IX/MC/XI/XII\n"));
        // Each line is an aspect angle followed by the orbs of objects 1..10; the sextile line
        // gives tighter orbs than the other four aspects.
        scratch_.writeFile("t.ao",
                           "0 3 3 2 2 2 2 2 2 2 2\n"
                           "180 3 3 2 2 2 2 2 2 2 2\n"
                           "120 3 3 2 2 2 2 2 2 2 2\n"
                           "90 3 3 2 2 2 2 2 2 2 2\n"
                           "60 2 2 1.5 1.5 1.5 1.5 1.5 1.5 1.5 1.5\n");
    }

    // The output lines that pair two bodies (cusps take part too, but their
    // positions are not the point here).
    static std::vector<std::string> linesBetweenBodies(const std::string& output)
    {
        // Names are matched as whole words, so "Луна" never matches a longer name that merely
        // starts with it.
        const std::set<std::string> bodies(std::begin(kBodyNames), std::end(kBodyNames));
        std::vector<std::string> lines;
        std::istringstream in(output);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string first;
            std::string second;
            // The header "Орбисы t.ao" has two words, but "Орбисы" is not a body, so the header is
            // skipped.
            if (words >> first >> second && bodies.contains(first) && bodies.contains(second)) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    kelm::testing::ScratchDirectory scratch_;
};

// The longitudes and the aspects are those of chart/aspects_test.cpp,
// worked out by hand from swetest:
//   swetest -bj2451545.0 -ut -p0123456789 -fl -head -edir/usr/share/libswe/ephe
//   swetest -bj2455362.75 -ut -p0123456789 -fl -head -edir/usr/share/libswe/ephe
constexpr const char* kChartA = " --date \"01.01.2000 12:00:00\" --tz 0 --lat 0.00 --lon 0.00";
// Both charts use zone 0 at latitude and longitude 0, so the given local times are UT.
constexpr const char* kChartB = " --date2 \"15.06.2010 06:00:00\" --tz2 0 --lat2 0.00 --lon2 0.00";

TEST_F(AspectsCommandTest, OneChartListsTheAspectsOfTheObjectsTheMasksLetIn)
{
    // The orb file is named without its extension here; the header then shows the ".ao" that the
    // program adds.
    auto result = runProgramForResult(kelmcli(std::string("aspects") + kChartA + " --orbs t"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // Only the first line is compared: the header naming the resolved orb file.
    EXPECT_EQ(result.output.substr(0, result.output.find('\n')), "Орбисы t.ao");
    // Sun 280.3689187 - Saturn 40.3956635 = 120.0267448, Moon 223.3237512 -
    // Saturn = 177.0719123, Moon - Uranus 314.8091867 = 91.4854355.
    EXPECT_EQ(linesBetweenBodies(result.output), (std::vector<std::string>{
                                                     "Солнце   Сатурн      120  120.0267",
                                                     "Луна     Сатурн      180  177.0719",
                                                     "Луна     Уран         90   91.4854",
                                                 }));

    // Saturn left out of MaskP (bit 7 of 1023): its aspects are not shown.
    scratch_.writeFile("kelm.ini", "MaskP=959\r\nMaskA=1023\r\n");
    // This time the name is given with its extension, and the kelm.ini just written is loaded
    // because it exists. 959 is 1023 without 64, the bit of Saturn (object 7).
    result = runProgramForResult(kelmcli(std::string("aspects") + kChartA + " --orbs t.ao --json"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // No quoted "Сатурн" anywhere in the JSON, neither as firstName nor as secondName.
    EXPECT_EQ(result.output.find("\"Сатурн\""), std::string::npos) << result.output;
    // The JSON separation has seven decimals, so the prefix 91.48543 matches 91.4854355.
    EXPECT_NE(result.output.find("{\"first\": 2, \"firstName\": \"Луна\", \"second\": 8, "
                                 "\"secondName\": \"Уран\", \"angle\": 90, \"separation\": 91.48543"),
              std::string::npos)
        << result.output;
    // A single chart must report twoCharts as false.
    EXPECT_NE(result.output.find("\"twoCharts\": false"), std::string::npos);
}

TEST_F(AspectsCommandTest, TwoChartsListTheFirstChartsObjectWithTheSecondChartsObject)
{
    // The second chart's options are appended after the first's.
    const auto result = runProgramForResult(kelmcli(std::string("aspects") + kChartA + kChartB + " --orbs t"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // The second chart's object's orb (the row's) decides; the hand list of
    // chart/aspects_test.cpp, ordered by the first chart's object.
    EXPECT_EQ(linesBetweenBodies(result.output), (std::vector<std::string>{
                                                     "Мерк.    Юпитер       90   89.2354",
                                                     "Мерк.    Уран         90   88.5340",
                                                     "Венера   Луна        120  120.2988",
                                                     "Венера   Венера      120  120.5341",
                                                     "Венера   Юпитер      120  119.5589",
                                                     "Венера   Уран        120  118.8575",
                                                     "Марс     Нептун        0    0.6830",
                                                     "Юпитер   Солнце       60   58.8006",
                                                     "Нептун   Луна        180  178.0740",
                                                 }));
}

TEST_F(AspectsCommandTest, OrbFileMissingFailsAndBadArgumentsNameThemselves)
{
    // "2>&1" brings the warning from standard error into the captured output; "none" is looked up
    // as none.ao.
    auto result = runProgramForResult(kelmcli(std::string("aspects") + kChartA + " --orbs none") + " 2>&1");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("Не открывается файл none.ao"), std::string::npos) << result.output;

    // Without --orbs: the orb file of the chart's kind; with no abasa here
    // that is ORBFILE (0.ao), after the warning Noab.
    scratch_.writeFile("0.ao", "120 5\n");
    // No `--orbs` option: the header must name the default file 0.ao.
    result = runProgramForResult(kelmcli(std::string("aspects") + kChartA));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output.substr(0, result.output.find('\n')), "Орбисы 0.ao");

    // Each of these must end in a usage error; the orbs entries cover the other command's own
    // argument checks.
    const char* badArguments[] = {
        "aspects --tz2 3",
        "aspects --date2 yesterday",
        "aspects --orbs",
        "aspects --lat2 91.00 --date2 \"01.01.2000 00:00:00\"",
        "aspects --colour red",
        "orbs",
        "orbs show t",
        "orbs list t --wide",
    };
    for (const char* arguments : badArguments) {
        result = runProgramForResult(kelmcli(arguments) + " 2>&1");
        EXPECT_EQ(result.exitCode, 2) << arguments;
        // The only newline is the last character, so the message is exactly one line.
        EXPECT_EQ(result.output.find('\n'), result.output.size() - 1) << result.output;
        EXPECT_EQ(result.output.rfind("kelmcli: ", 0), 0U) << result.output;
    }
}

TEST_F(AspectsCommandTest, OrbsListPrintsTheOrbTable)
{
    // Only the first orb of each line is given; the table shows 1.000 for every other object.
    scratch_.writeFile("l.ao", "0 10 S 0\n90 7.5 S 1 0 -1 0\n");
    auto result = runProgramForResult(kelmcli("orbs list l"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::string expected = "\n Блок орбисов 'l.ao'\n   Аспект";
    // Each name is right-aligned in seven characters, counted with utf8Length so a Cyrillic letter
    // counts as one. The header lists 22 objects, up to VI.
    for (const char* name : {"Солнце", "Луна", "Мерк.", "Венера", "Марс", "Юпитер", "Сатурн", "Уран",
                             "Нептун", "Плутон", "С.узел", "Селена", "Хирон", "Прозер", "Лилит",
                             "Ю.узел", "ASC", "II", "III", "IC", "V", "VI"}) {
        expected += std::string(7 - utf8Length(name), ' ') + name;
    }
    std::string otherOrbs;
    // Objects 2..22 each get a 1.000 field; that is 21 fields per row.
    for (int object = 2; object <= 22; ++object) {
        otherOrbs += "  1.000";
    }
    // Expected rows of the table: the 0-degree row, then the 90-degree row, which begins with "
    // v".
    expected += "\n        0 10.000" + otherOrbs + "\n v     90  7.500" + otherOrbs + "\n";
    EXPECT_EQ(result.output, expected);

    // Given with its extension, the same file must list the same 7.5 orb followed by the defaults
    // of 1.
    result = runProgramForResult(kelmcli("orbs list l.ao --json"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("{\"angle\": 90, \"orbs\": [7.5, 1, 1, "), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("\"disabled\": true, \"reserved\": 0, \"colour\": -1, \"lineType\": 0}"),
              std::string::npos);

    // A missing orb file gives exit status 1 with the warning, not a usage error.
    result = runProgramForResult(kelmcli("orbs list none") + " 2>&1");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("Не открывается файл none.ao"), std::string::npos) << result.output;
}

}  // namespace
}  // namespace kelm::cli
