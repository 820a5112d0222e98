/*
 * Checks the status line's pieces against fixed numbers. It covers the chart record built for a
 * place and moment, positions cut to whole minutes, and the text of time and positions. It also
 * covers the Moon-event text, and that MoonEventList searches again only once the present passes
 * its last event.
 */
#include "app/frame/status_text.h"

#include <gtest/gtest.h>

#include "astro/bodies.h"
#include "astro/calendar.h"
#include "astro/ephemeris.h"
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
    // Local time is UT minus the correction: 2460000.0 - (-0.125) = 2460000.125.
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
    // Each case is cut to whole arc minutes: 359.99 is 21599.4 minutes, so 29°59' of the twelfth
    // sign, not 00°00' of the first.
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
    // The time ends in a space and each position is wrapped in spaces, hence the double spaces and
    // the trailing one.
    EXPECT_EQ(statusText(chart), "09:05:07  ☉10♑15  ☽01♊00  Asc00♈00 ");
}

TEST(StatusText, MoonEventsShowAspectsAndTheSignEntry)
{
    // New moon 11.01.2024 11:57:25 UT, the entry into Aquarius 12.01.2024
    // 03:01:19 UT; three hours east of Greenwich.
    std::vector<MoonEvent> ahead(2);
    // An aspect event needs a body and an angle, a sign entry only its sign; the times are the UT
    // days of the moments above.
    ahead[0].utJd = 2460320.99820199;
    ahead[0].body = kSun;
    ahead[0].angle = 0.0;
    ahead[1].utJd = 2460321.62591966;
    ahead[1].signEntry = true;
    ahead[1].sign = 11;
    // The correction -0.125 makes each time three hours later; an empty list gives empty text.
    EXPECT_EQ(moonEventsText(ahead, -0.125), "  \u260C\u2609 11.01 14:57  > \u2652 12.01 06:01");
    EXPECT_EQ(moonEventsText({}, 0.0), "");
}

class MoonEventListTest : public testing::CoreTest {
protected:
    // The search reads the ephemeris, so the ephemeris is initialised for each test.
    MoonEventListTest() { initEphemeris(); }
};

TEST_F(MoonEventListTest, SearchesOnceAndAgainWhenThePresentPassesTheLastEvent)
{
    ChartRecord place;
    MoonEventList list;
    // The first call searches, and the list ends on a sign entry.
    const std::vector<MoonEvent> first = list.ahead(place, 2460320.5);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first.back().signEntry);
    EXPECT_EQ(list.searches(), 1);
    // A minute later, and past the entry: the same list serves.
    EXPECT_EQ(list.ahead(place, 2460320.5 + 1.0 / 1440).size(), first.size());
    // 2460322.0 is still before the last cached event, so the same search serves.
    const std::vector<MoonEvent> later = list.ahead(place, 2460322.0);
    ASSERT_FALSE(later.empty());
    EXPECT_EQ(later.back().sign, 12);  // Pisces next
    EXPECT_EQ(list.searches(), 1);
    // Six days on, the list is spent and searched again.
    EXPECT_FALSE(list.ahead(place, 2460327.0).empty());
    EXPECT_EQ(list.searches(), 2);
}

}  // namespace
}  // namespace kelm
