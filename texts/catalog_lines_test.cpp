/*
 * Checks the line helpers on fixed strings: justification by character count, the lines it leaves
 * alone, collapsing, entry lines, tokens and line splitting.
 */
#include "texts/catalog_lines.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace kelm {
namespace {

TEST(CatalogLines, JustifySpreadsTheMissingColumnsOverTheGapsFromTheLeft)
{
    // "  ab cd ef" is 10 characters with 2 gaps after the leading blanks:
    // 62 missing columns give each gap 31 more blanks.
    const std::string widened = justifyLine("  ab cd ef");
    EXPECT_EQ(widened, "  ab" + std::string(32, ' ') + "cd" + std::string(32, ' ') + "ef");
    // 63 characters, 3 gaps: 9 missing columns, 3 each.
    const std::string line = std::string(20, 'x') + " " + std::string(20, 'y') + " " +
                             std::string(10, 'z') + " " + std::string(10, 'w');
    EXPECT_EQ(justifyLine(line), std::string(20, 'x') + "    " + std::string(20, 'y') + "    " +
                                     std::string(10, 'z') + "    " + std::string(10, 'w'));
    // 70 characters and 3 gaps: 2 missing columns go to the first two gaps.
    const std::string tight = std::string(30, 'a') + " " + std::string(20, 'b') + " " +
                              std::string(10, 'c') + " " + std::string(7, 'd');
    EXPECT_EQ(justifyLine(tight), std::string(30, 'a') + "  " + std::string(20, 'b') + "  " +
                                      std::string(10, 'c') + " " + std::string(7, 'd'));
}

TEST(CatalogLines, JustifyCountsCharactersNotBytes)
{
    // 60 Cyrillic letters and one blank: 61 characters, 122 bytes of letters.
    std::string line;
    for (int i = 0; i < 30; ++i) line += "ж";
    line += " ";
    for (int i = 0; i < 30; ++i) line += "щ";
    const std::string widened = justifyLine(line);
    EXPECT_EQ(utf8Length(widened), 72U);
    // 72 - 61 = 11 missing columns all go to the one blank, giving 12 blanks. Counted in bytes the
    // line would be 121 long and would come back unchanged.
    EXPECT_NE(widened.find("ж" + std::string(12, ' ') + "щ"), std::string::npos);
}

TEST(CatalogLines, JustifyKeepsLinesItCannotWiden)
{
    // There is no blank after the indentation, so there is nothing to widen.
    EXPECT_EQ(justifyLine("   single"), "   single");
    const std::string full(72, 'a');
    EXPECT_EQ(justifyLine(full), full);
    const std::string longer = std::string(50, 'a') + " " + std::string(40, 'b');
    EXPECT_EQ(justifyLine(longer), longer);  // never cut: no text is lost
    // An empty line counts as all blank and comes back as it is.
    EXPECT_EQ(justifyLine(""), "");
}

TEST(CatalogLines, CollapseUndoesJustification)
{
    // The double blank of the input collapses too, so the result is not the input.
    EXPECT_EQ(collapseInnerBlanks(justifyLine("  one two  three")), "  one two three");
    EXPECT_EQ(collapseInnerBlanks("    "), "    ");
}

TEST(CatalogLines, EntryLinesAndTheirKeys)
{
    EXPECT_TRUE(isEntryStart("@p01z01 p01z02"));
    EXPECT_TRUE(isEntryStart("@"));
    // A second '@' makes the line an entry end, not an entry start with the key "@".
    EXPECT_FALSE(isEntryStart("@@ CTL"));
    EXPECT_TRUE(isEntryEnd("@@"));
    EXPECT_EQ(entryKeys("@a\tb  c"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(entryKeys("@@ a").empty());
    EXPECT_TRUE(entryNamesKey("@x y", "y"));
    // Keys match whole tokens only: "xy" does not name "x".
    EXPECT_FALSE(entryNamesKey("@xy", "x"));
    EXPECT_EQ(splitTokens("a \"b c\" d"), (std::vector<std::string>{"a", "\"b c", "d"}));
    // The CR before an LF is stripped, and an empty line between two LFs is kept.
    EXPECT_EQ(splitTextLines("a\r\nb\n\nc"), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(splitTextLines("a\n"), (std::vector<std::string>{"a"}));
}

}  // namespace
}  // namespace kelm
