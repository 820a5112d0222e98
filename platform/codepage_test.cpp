#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace kelm {
namespace {

// "Москва" in cp866 (А = 0x80 ... п = 0xAF, р = 0xE0 ... я = 0xEF).
const std::string kMoscowOem = "\x8C\xAE\xE1\xAA\xA2\xA0";
// "Москва" in cp1251 (А = 0xC0 ... я = 0xFF).
const std::string kMoscowAnsi = "\xCC\xEE\xF1\xEA\xE2\xE0";

TEST(CodepageTest, OemConvertsBothWays)
{
    EXPECT_EQ(oemToUtf8(kMoscowOem), "Москва");
    EXPECT_EQ(utf8ToOem("Москва"), kMoscowOem);
    EXPECT_EQ(utf8ToOem("Ёё №"), "\xF0\xF1 \xFC");
    EXPECT_EQ(oemToUtf8("\xF0\xF1 \xFC"), "Ёё №");
    // Every one of the 256 OEM bytes survives the round trip.
    std::string all;
    for (int byte = 1; byte < 256; ++byte) {
        all.push_back(static_cast<char>(byte));
    }
    EXPECT_EQ(utf8ToOem(oemToUtf8(all)), all);
}

TEST(CodepageTest, CharactersTheOemPageLacksBecomeQuestionMarks)
{
    EXPECT_EQ(utf8ToOem("a€b"), "a?b");
    EXPECT_EQ(utf8ToOem("a\xFF" "b"), "a?b");  // not UTF-8 at all
}

TEST(CodepageTest, AnsiFilesAreReadAsUtf8OrCp1251)
{
    EXPECT_EQ(ansiToUtf8(kMoscowAnsi), "Москва");
    EXPECT_EQ(ansiFileTextToUtf8(kMoscowAnsi), "Москва");
    EXPECT_EQ(ansiFileTextToUtf8("Москва"), "Москва");
    EXPECT_EQ(ansiFileTextToUtf8("plain ASCII"), "plain ASCII");
}

TEST(CodepageTest, Utf8Validation)
{
    EXPECT_TRUE(isValidUtf8("Москва ✓ 𝄞"));
    EXPECT_FALSE(isValidUtf8("\xC0\xAF"));          // overlong '/'
    EXPECT_FALSE(isValidUtf8("\xED\xA0\x80"));      // a surrogate
    EXPECT_FALSE(isValidUtf8("\xD0"));              // cut sequence
    EXPECT_FALSE(isValidUtf8(kMoscowAnsi));
}

TEST(CodepageTest, LimitsCountCharacters)
{
    EXPECT_EQ(utf8Length("Москва"), 6u);
    EXPECT_EQ(utf8Truncate("Москва", 3), "Мос");
    EXPECT_EQ(utf8Truncate("Москва", 29), "Москва");
    EXPECT_EQ(utf8Truncate("abc", 0), "");
}

}  // namespace
}  // namespace kelm
