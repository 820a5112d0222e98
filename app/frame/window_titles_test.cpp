/*
 * Checks that chart window titles pad and cut by characters, that the kind's name is taken from
 * the MetChet list, and what the frame caption holds.
 */
#include "app/frame/window_titles.h"

#include <gtest/gtest.h>

#include "config/ui_texts.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

TEST(WindowTitles, ChartTitlePadsAndCutsByCharacters)
{
    struct Case {
        const char* name;
        const char* kind;
        const char* expected;
    };
    // The cases are a short name that is padded, a long name cut to 10 characters, and an empty
    // name that becomes 10 blanks while its kind is cut to 20 characters.
    const Case cases[] = {
        {"Ян", "Натальная карта", "Ян         (Натальная карта)"},
        {"Иванов Иван Петрович", "Карта момента", "Иванов Ива (Карта момента)"},
        {"", "Соляр (возвращение Солнца)", "           (Соляр (возвращение С)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatChartWindowTitle(c.name, c.kind), c.expected) << c.name;
    }
}

class ChartWindowTitleTest : public testing::CoreTest {};

TEST_F(ChartWindowTitleTest, TakesTheKindNameFromMetChet)
{
    // The chart's kind 3 picks "Транзитная карта" from the list appended here.
    appendUiTextEntry("MetChet Карта момента[1]/Натальная карта[2]/Транзитная карта[3]");
    ChartRecord chart;
    chart.name = "Сегодня";
    chart.chartKind = 3;
    EXPECT_EQ(chartWindowTitle(chart), "Сегодня    (Транзитная карта)");
}

TEST(WindowTitles, FrameCaptionIsProductAndVersion) { EXPECT_EQ(frameCaption(), "Kelmar 9.50"); }

}  // namespace
}  // namespace kelm
