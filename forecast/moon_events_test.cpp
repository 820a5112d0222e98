#include "forecast/moon_events.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "astro/bodies.h"
#include "astro/ephemeris.h"
#include "chart/chart_state.h"
#include "forecast/forecast_event.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

constexpr double kSecond = 1.0 / 86400.0;

class MoonEventsTest : public testing::CoreTest {
protected:
    MoonEventsTest() { initEphemeris(); }
};

// From 11.01.2024 0 h UT (JD 2460320.5). Bisections (40 halvings) on
//   swetest -bjJD -ut -p01 -fl -head
// give the new moon (Moon - Sun = 0) at 2460320.99820199 and the Moon's
// entry into Aquarius (longitude 300) at 2460321.62591966; by the daily
// longitudes (swetest -b11.1.2024 -ut0 -p1 -fTl -n7: 283.46, 298.14,
// 312.98, 327.85, 342.60, 357.12, 11.37) it then enters Pisces and Aries.
TEST_F(MoonEventsTest, AspectsAndSignEntriesAheadUpToTheNextEntry)
{
    const double from = 2460320.5;
    const std::vector<MoonEvent> events = moonEventsFrom(currentChart(), from);
    int entries = 0;
    for (std::size_t k = 0; k < events.size(); ++k) {
        EXPECT_GE(events[k].utJd, from);
        EXPECT_LE(events[k].utJd, from + kMoonEventDays);
        if (k > 0) {
            EXPECT_LE(events[k - 1].utJd, events[k].utJd);
        }
        entries += events[k].signEntry ? 1 : 0;
        EXPECT_NE(events[k].body, kMoon);
    }
    EXPECT_EQ(entries, 3);  // Aquarius, Pisces, Aries

    const std::vector<MoonEvent> ahead = moonEventsAhead(events, from);
    ASSERT_GE(ahead.size(), 2u);
    EXPECT_TRUE(ahead.back().signEntry);
    EXPECT_EQ(ahead.back().sign, 11);
    EXPECT_NEAR(ahead.back().utJd, 2460321.62591966, kSecond);
    bool newMoon = false;
    for (std::size_t k = 0; k + 1 < ahead.size(); ++k) {
        EXPECT_FALSE(ahead[k].signEntry);
        if (ahead[k].body == kSun && ahead[k].angle == 0.0) {
            newMoon = true;
            EXPECT_NEAR(ahead[k].utJd, 2460320.99820199, kSecond);
        }
    }
    EXPECT_TRUE(newMoon);

    // After the new moon it is no longer ahead; after the entry the next
    // entry (Pisces) closes the list.
    for (const MoonEvent& e : moonEventsAhead(events, 2460321.0)) {
        EXPECT_GT(e.utJd, 2460321.0);
    }
    EXPECT_EQ(moonEventsAhead(events, 2460321.7).back().sign, 12);
    // The user's event file is not touched.
    EXPECT_FALSE(std::filesystem::exists(kEventFileName));
}

}  // namespace
}  // namespace kelm
