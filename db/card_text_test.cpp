#include "db/card_text.h"

#include <gtest/gtest.h>

namespace kelm {
namespace {

TEST(CardTextTest, FoldsLatinAndCyrillicLettersOnly)
{
    struct Case {
        const char* text;
        const char* folded;
    };
    const Case cases[] = {
        {"москва", "МОСКВА"},
        {"Санкт-Петербург 1703", "САНКТ-ПЕТЕРБУРГ 1703"},
        {"абвгдежзийклмнопрстуфхцчшщъыьэюя", "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"},
        {"ёлка", "ёЛКА"},  // ё is not folded, as the searches have always done
        {"new york", "NEW YORK"},
        {"ÄÖü", "ÄÖü"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(foldToUpper(c.text), c.folded) << c.text;
    }
}

TEST(CardTextTest, CardBytesAreCp866)
{
    EXPECT_EQ(utf8ToCardText("Москва"), "\x8C\xAE\xE1\xAA\xA2\xA0");
    EXPECT_EQ(cardTextToUtf8("\x8C\xAE\xE1\xAA\xA2\xA0"), "Москва");
}

}  // namespace
}  // namespace kelm
