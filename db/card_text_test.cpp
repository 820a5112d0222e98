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

TEST(CardTextTest, CoordinatesAreWholeMinutes)
{
    struct Case {
        double decimalDegrees;
        const char* text;
    };
    const Case cases[] = {
        {55.75222, "55.45"},    // 55 deg 45.13 min
        {-37.5, "-37.30"},
        {59.99999, "60.00"},    // 59 deg 59.9994 min rounds up to the next degree
        {-0.004, "0.00"},       // no minus sign on a zero
        {122.4166667, "122.25"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(coordinateFieldText(c.decimalDegrees), c.text) << c.decimalDegrees;
    }
}

}  // namespace
}  // namespace kelm
