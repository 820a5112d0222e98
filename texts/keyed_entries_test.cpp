#include "texts/keyed_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelm {
namespace {

using Lines = std::vector<std::string>;

constexpr const char* kText = "вступление\r\n@a\r\nтекст a\r\n@b c\td\r\nтекст b\r\n@@\r\nничей\r\n@e\r\nтекст e";

TEST(KeyedEntriesTest, AnEntryIsFoundByAnyOfItsKeysAndEndsAtTheNextAtLine)
{
    const struct {
        const char* key;
        Lines text;
    } cases[] = {
        {"a", {"текст a"}},
        {"c", {"текст b"}},
        {"d", {"текст b"}},  // keys are separated by tabs as well
        {"e", {"текст e"}},  // the last line has no line end
        {"@", {}},           // the "@@" line is no entry
        {"b c", {}},
        {"x", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keyedEntryText(kText, c.key), c.text) << c.key;
    }
    EXPECT_TRUE(textHoldsKey(kText, "d"));
    EXPECT_FALSE(textHoldsKey(kText, "ничей"));
}

TEST(KeyedEntriesTest, ReplacingAnEntryKeepsEveryOtherByte)
{
    const struct {
        const char* key;
        std::optional<std::string_view> header;
        Lines body;
        std::string expected;
    } cases[] = {
        {"c", std::nullopt, {"новый", "текст"},
         "вступление\r\n@a\r\nтекст a\r\n@b c\td\r\nновый\nтекст\n@@\r\nничей\r\n@e\r\nтекст e"},
        {"a", "@a a2", {}, "вступление\r\n@a a2\n@b c\td\r\nтекст b\r\n@@\r\nничей\r\n@e\r\nтекст e"},
        // The last entry, whose header and text have no line end.
        {"e", std::nullopt, {"e2"}, "вступление\r\n@a\r\nтекст a\r\n@b c\td\r\nтекст b\r\n@@\r\nничей\r\n@e\r\ne2\n"},
        // No entry names the key: a new one at the end.
        {"f", std::nullopt, {"текст f"},
         std::string(kText) + "\n@f\nтекст f\n"},
        {"g", "@g h", {}, std::string(kText) + "\n@g h\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withKeyedEntry(kText, c.key, c.header, c.body), c.expected) << c.key;
    }
    EXPECT_EQ(withKeyedEntry("", "k", std::nullopt, {"x"}), "@k\nx\n");
}

TEST(KeyedEntriesTest, StoredLinesLoseTrailingBlankLinesAndNeverOpenAnEntry)
{
    EXPECT_EQ(storedEntryLines({"", "текст", "", "@чужой", "@@", "  конец", "", " \t", "  "}),
              (Lines{"", "текст", "", " @чужой", " @@", "  конец"}));
    EXPECT_EQ(storedEntryLines({" ", ""}), Lines{});
}

}  // namespace
}  // namespace kelm
