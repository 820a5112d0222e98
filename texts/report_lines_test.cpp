/*
 * Tests the report line functions: exporting a temporary report to a text file for the configured
 * editor program and starting that program, and reading catalog keys and references out of text
 * window lines. Each export test sets programSettings().editorProgram, calls exportReport on the
 * listing that ExportTest writes, then checks r0001.txt, the programs the test platform recorded
 * as started, and the warnings. The last two tests run tables of lines through catalogKeyForLine
 * and referenceInLine.
 */
#include "texts/report_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "config/settings.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

using testing::CoreTest;

class ExportTest : public CoreTest {
protected:
    // A star listing: the marker and key at the end of a line must not reach
    // the exported text.
    ExportTest()
    {
        // Lines that begin with a blank, an empty line and plain lines are mixed here, so the
        // paragraph handling of both export layouts shows.
        scratch_.writeFile("r0001.tmp",
                           " Kelmar\n  Иванов\nСириус  1.5 @@001\n\nпервая строка\nвторая строка\n"
                           "  отступ\n");
    }
};

TEST_F(ExportTest, LinesKeepTheirOwnEndsForAnOrdinaryProgram)
{
    // An empty file is enough for the program to exist.
    scratch_.writeFile("viewer", "");
    programSettings().editorProgram = (scratch_.path() / "viewer").string();
    ASSERT_TRUE(exportReport("r0001.tmp"));
    // Every line gets a trailing blank and "@@001" is dropped. A line that begins with a blank is
    // preceded by an empty line.
    EXPECT_EQ(scratch_.readFile("r0001.txt"),
              "\n Kelmar \n\n  Иванов \nСириус  1.5  \n \nпервая строка \nвторая строка \n\n  отступ \n");
    ASSERT_EQ(platform_.startedPrograms.size(), 1u);
    EXPECT_EQ(platform_.startedPrograms[0].program, programSettings().editorProgram);
    EXPECT_EQ(platform_.startedPrograms[0].fileName, "r0001.txt");
}

TEST_F(ExportTest, WinwordGetsParagraphsWhoseLinesJoin)
{
    // The name after the last backslash counts, in any case.
    scratch_.writeFile("C:\\Office\\WINWORD.exe", "");
    programSettings().editorProgram = "C:\\Office\\WINWORD.exe";
    ASSERT_TRUE(exportReport("r0001.tmp"));
    // Here line ends vanish, so a line joins the one before it through its added blank. An empty
    // line or one beginning with a blank starts a new paragraph, and the text has no final line
    // end.
    EXPECT_EQ(scratch_.readFile("r0001.txt"),
              "\n Kelmar \n  Иванов Сириус  1.5  \n первая строка вторая строка \n  отступ ");
}

TEST_F(ExportTest, AMissingProgramIsWarnedAboutAndNothingStarts)
{
    programSettings().editorProgram = "/нет/такой/программы";
    // The program is checked before anything is written, so no r0001.txt appears.
    EXPECT_FALSE(exportReport("r0001.tmp"));
    EXPECT_EQ(messageTexts(MessageKind::Warning),
              std::vector<std::string>{"Не открывается файл /нет/такой/программы"});
    EXPECT_TRUE(platform_.startedPrograms.empty());
    EXPECT_FALSE(std::filesystem::exists("r0001.txt"));
}

// Kind 3 reads a degree 1..360 after the first character into a three-digit key of grad.csr; zero,
// a negative, a word or too long a number gives none. Kinds 4 and 5 take the key after "@@",
// without trailing blanks, from aster.csr and star.csr. Other kinds give none.
TEST(TextWindowLinesTest, ListingLinesLeadToTheirCatalogEntry)
{
    const struct {
        int lineKind;
        const char* line;
        std::optional<CatalogKeyRef> expected;
    } cases[] = {
        {3, " 15 Овен 15", CatalogKeyRef{"grad.csr", "015"}},
        {3, "x360 Рыбы", CatalogKeyRef{"grad.csr", "360"}},
        {3, "1 5", CatalogKeyRef{"grad.csr", "005"}},  // the first character is not read
        {3, " 361", std::nullopt},
        {3, " 0", std::nullopt},
        {3, " -5", std::nullopt},
        {3, " Овен", std::nullopt},
        {3, " 99999999999999999999", std::nullopt},
        {3, "", std::nullopt},
        {4, "Церера   12.50 @@ceres  ", CatalogKeyRef{"aster.csr", "ceres"}},
        {4, "Церера без ключа", std::nullopt},
        {4, "пустой ключ @@  ", std::nullopt},
        {5, "Сириус  1.5 @@001", CatalogKeyRef{"star.csr", "001"}},
        {0, "Сириус  1.5 @@001", std::nullopt},
        {6, "01.01.2005 12:00", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(catalogKeyForLine(c.lineKind, c.line), c.expected) << c.lineKind << " " << c.line;
    }
}

TEST(TextWindowLinesTest, AReferenceIsTheNameAfterRefUpToTheAngleBracket)
{
    EXPECT_EQ(referenceInLine("Смотри <ref=Венера> дальше"), "Венера");
    // Characters, not bytes, are counted: the first 12 of "Длинноеимятекста" are "Длинноеимяте".
    EXPECT_EQ(referenceInLine("ref=Длинноеимятекста>"), "Длинноеимяте");  // 12 characters
    // Without a closing bracket the name runs to the end of the line.
    EXPECT_EQ(referenceInLine("ref=конец"), "конец");
    EXPECT_EQ(referenceInLine("ref=>"), std::nullopt);
    EXPECT_EQ(referenceInLine("без ссылки"), std::nullopt);
}

}  // namespace
}  // namespace kelm
