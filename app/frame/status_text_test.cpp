#include "app/frame/status_text.h"

#include <gtest/gtest.h>

#include "astro/bodies.h"
#include "astro/calendar.h"
#include "config/options.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

class StatusTextTest : public testing::CoreTest {};

TEST_F(StatusTextTest, ThePresentMomentIsTheLocalTimeOfTheStatusLinePlace)
{
    ChartRecord place;
    place.name = "Дом";
    place.place = "Москва";
    place.latitude = 55.45;
    place.longitude = 37.37;
    place.gmtCorrection = -0.125;  // three hours east of Greenwich
    programOptions().houseSetting = 7;

    // JD 2460000.0 is 24.02.2023 12:00 UT, so 15:00 at the place.
    const ChartRecord chart = statusLineChartAt(place, 2460000.0);
    EXPECT_DOUBLE_EQ(chart.localJd, 2460000.125);
    EXPECT_DOUBLE_EQ(chart.utJd, 2460000.0);
    EXPECT_DOUBLE_EQ(chart.calcJd, 2460000.0);
    EXPECT_EQ(chart.name, "Дом");
    EXPECT_EQ(chart.place, "Москва");
    EXPECT_DOUBLE_EQ(chart.latitude, 55.45);
    EXPECT_DOUBLE_EQ(chart.longitude, 37.37);
    EXPECT_DOUBLE_EQ(chart.gmtCorrection, -0.125);
    EXPECT_EQ(chart.houseSystem, 7);
    EXPECT_EQ(chart.lunarDay, -1);
    EXPECT_EQ(chart.chartKind, 1);
}

TEST(StatusText, PositionsAreGlyphDegreesSignMinutesWithMinutesCut)
{
    struct Case {
        double longitude;
        const char* expected;
    };
    const Case cases[] = {
        {45.5, "☉15♉30"},         // 15°30' Taurus
        {359.99, "☉29♓59"},       // 29°59.4' Pisces, not rounded up into Aries
        {360.0, "☉00♈00"},
        {-0.5, "☉29♓30"},         // normalised first
        {123.0 + 59.9 / 60, "☉03♌59"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(statusPositionText("☉", c.longitude), c.expected) << c.longitude;
    }
}

TEST(StatusText, IsTimeThenSunMoonAndAscendant)
{
    ChartRecord chart;
    chart.localJd = julianDayFromCalendar({1, 1, 2024, 9, 5, 7});
    chart.points[1] = 280.25;              // 10°15' Capricorn
    chart.points[2] = 61.0;                // 01°00' Gemini
    chart.points[kAscendantPoint] = 0.0;   // 00°00' Aries
    EXPECT_EQ(statusText(chart), "09:05:07  ☉10♑15  ☽01♊00  Asc00♈00 ");
}

}  // namespace
}  // namespace kelm
