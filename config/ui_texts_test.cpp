#include "config/ui_texts.h"

#include <gtest/gtest.h>

#include "testing/core_test.h"

namespace kelm {
namespace {

class UiTextsTest : public testing::CoreTest {};

TEST_F(UiTextsTest, EmptyTableShowsTheKey) { EXPECT_EQ(uiText("DEp"), "DEp"); }

TEST_F(UiTextsTest, KeyMatchesTheWholeFirstWord)
{
    appendUiTextEntry("DEpX not this one");
    appendUiTextEntry("DEp Дата вне диапазона эфемерид:");
    appendUiTextEntry("DEp a later entry is hidden");
    appendUiTextEntry("Mark");
    appendUiTextEntry("Sp  two leading blanks");
    EXPECT_EQ(uiText("DEp"), "Дата вне диапазона эфемерид:");
    EXPECT_EQ(uiText("Mark"), "");
    EXPECT_EQ(uiText("Sp"), " two leading blanks");
    EXPECT_EQ(uiText("DE"), "DE");
    EXPECT_EQ(uiText("dep"), "dep");  // case matters
    EXPECT_EQ(uiText("DEp x"), "DEp x");  // a key with a blank is never looked up
    EXPECT_EQ(uiText(""), "");
}

}  // namespace
}  // namespace kelm
