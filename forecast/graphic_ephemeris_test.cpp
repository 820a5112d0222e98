/*
 * Tests the graphical ephemeris part in three ways. The GEF settings text is parsed and written
 * back with only the range and the body mask changed. The curves are sampled and compared with
 * reference longitudes. The SVG text is checked by counting its classed elements and finding exact
 * coordinates. The parameter and SVG tests use plain TEST, while the sampling test uses a fixture
 * that initialises the ephemeris because it computes real positions.
 */
#include "forecast/graphic_ephemeris.h"

#include <gtest/gtest.h>

#include "astro/bodies.h"
#include "astro/calendar.h"
#include "astro/ephemeris.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

TEST(GraphicEphemerisParametersTest, RangeAndBodiesOfTheSavedText)
{
    // The eight words are kept in `words`, so the fifth word "2005" and the eighth mask survive a
    // later format unchanged.
    const GraphicEphemerisParameters saved = parseGraphicEphemeris("30 2 01.01.2005 01.03.2005 2005 3 32767 32767");
    EXPECT_DOUBLE_EQ(saved.startLocal, julianDayFromCalendar({1, 1, 2005, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(saved.endLocal, julianDayFromCalendar({1, 3, 2005, 0, 0, 0}));
    EXPECT_EQ(saved.bodyMask, 32767u);

    GraphicEphemerisParameters changed = saved;
    changed.startLocal = julianDayFromCalendar({1, 1, 2024, 0, 0, 0});
    changed.endLocal = julianDayFromCalendar({1, 3, 2024, 0, 0, 0});
    changed.bodyMask = 5;
    // Only the third, fourth and seventh words are rewritten; mask 5 has bits 0 and 2 set, and
    // every other word comes back as it was parsed.
    EXPECT_EQ(formatGraphicEphemeris(changed), "30 2 01.01.2024 01.03.2024 2005 3 5 32767");

    // A damaged text falls back to the default range and all bodies.
    const GraphicEphemerisParameters damaged = parseGraphicEphemeris("30 2 31.02.2005 x");
    // Neither 31.02.2005 nor "x" is a valid end of a date pair, so the start falls back to
    // 01.01.2005 instead of keeping a half-read range.
    EXPECT_DOUBLE_EQ(damaged.startLocal, julianDayFromCalendar({1, 1, 2005, 0, 0, 0}));
    EXPECT_EQ(damaged.bodyMask, 32767u);
    // Even an empty text yields eight words, so formatting after any parse has every position to
    // fill.
    EXPECT_EQ(parseGraphicEphemeris("").words.size(), 8u);
}

// The constructor runs initEphemeris before each test body, because sampling calls the ephemeris.
class GraphicEphemerisTest : public testing::CoreTest {
protected:
    GraphicEphemerisTest() { initEphemeris(); }
};

// swetest -b1.1.2024 -ut0 -p02 -fl -head: Sun 280.0389934, Mercury 262.2817059;
// swetest -b1.3.2024 -ut0 -p02 -fl -head: Sun 340.8894890, Mercury 342.3244467.
TEST_F(GraphicEphemerisTest, CurvesSampleTheLongitudesOverTheRange)
{
    ChartRecord natal;
    natal.points[kSun] = 84.5;
    natal.points[kMercury] = 70.25;
    const double start = 2460310.5;  // 01.01.2024 0 h UT
    const double end = 2460370.5;    // 01.03.2024
    // Bits 0 and 2 select the Sun and Mercury (bit n-1 for body n); 61 samples over 60 days put
    // one sample at each 0 h UT, so the first and last samples fall on the swetest moments above.
    const EphemerisCurves curves = ephemerisCurves((1U << 0) | (1U << 2), start, end, 61, &natal);
    ASSERT_EQ(curves.times.size(), 61u);
    EXPECT_DOUBLE_EQ(curves.times.front(), start);
    EXPECT_DOUBLE_EQ(curves.times.back(), end);
    // One curve per set bit, in body order, so the Sun comes first.
    ASSERT_EQ(curves.curves.size(), 2u);
    EXPECT_EQ(curves.curves[0].body, kSun);
    EXPECT_EQ(curves.curves[1].body, kMercury);
    EXPECT_NEAR(curves.curves[0].longitudes.front(), 280.0389934, 1e-6);
    EXPECT_NEAR(curves.curves[0].longitudes.back(), 340.8894890, 1e-6);
    EXPECT_NEAR(curves.curves[1].longitudes.front(), 262.2817059, 1e-6);
    EXPECT_NEAR(curves.curves[1].longitudes.back(), 342.3244467, 1e-6);
    EXPECT_DOUBLE_EQ(curves.curves[0].natalLongitude, 84.5);
    EXPECT_DOUBLE_EQ(curves.curves[1].natalLongitude, 70.25);
}

TEST(GraphicEphemerisSvgTest, CurvesBreakAtAriesAndTheSignsAreMarked)
{
    // Going from 359.5 to 0.5 degrees or back is a difference of 359 degrees, more than half the
    // circle either way; 10 to 23 degrees differs by 13 and stays joined.
    EXPECT_TRUE(curveBreaks(359.5, 0.5));
    EXPECT_TRUE(curveBreaks(0.5, 359.5));  // retrograde back over 0 Aries
    EXPECT_FALSE(curveBreaks(10.0, 23.0));

    EphemerisCurves curves;
    curves.start = 2460310.5;
    curves.end = 2460312.5;
    curves.times = {2460310.5, 2460311.5, 2460312.5};
    EphemerisCurve moon;
    moon.body = kMoon;
    moon.longitudes = {350.0, 3.0, 16.0};  // crosses 0 Aries: two pieces
    moon.natalLongitude = 180.0;
    curves.curves.push_back(moon);
    const std::string svg = ephemerisSvg(curves, 480, 440, "01.01.2024-03.01.2024 <test>", {"-", "Солнце", "Луна"}, 0.0);
    const auto count = [&svg](const std::string& what) {
        int n = 0;
        for (std::size_t at = svg.find(what); at != std::string::npos; at = svg.find(what, at + 1)) {
            ++n;
        }
        return n;
    };
    // Thirteen matches the boundaries at 0, 30, ..., 360 degrees, with both ends counted.
    EXPECT_EQ(count("class=\"sign\""), 13);
    EXPECT_EQ(count("class=\"natal\""), 1);
    // The step from 350 to 3 degrees breaks the Moon's curve, leaving the first sample alone in
    // one piece and the other two together in a second.
    EXPECT_EQ(count("class=\"curve\""), 2);
    // The plot spans x 40..440 and y 40..400; 180 degrees lies at y = 220,
    // the first sample (350 degrees, the range start) at x 40, y 50 alone in
    // its piece, then 3 and 16 degrees at y 397 and 384.
    EXPECT_NE(svg.find("points=\"40.00,50.00\""), std::string::npos) << svg;
    // The plot is 360 px tall for 360 degrees, one pixel per degree measured up from y 400: 3
    // degrees gives 397 and 16 gives 384. The two days span 400 px, so the samples sit at x 240
    // and 440.
    EXPECT_NE(svg.find("points=\"240.00,397.00 440.00,384.00\""), std::string::npos) << svg;
    // The natal 180 degrees lies at 400 - 180 = 220, the y of the dashed line.
    EXPECT_NE(svg.find("y1=\"220.00\""), std::string::npos) << svg;
    EXPECT_NE(svg.find(">Луна</text>"), std::string::npos);
    // The title's angle brackets come out as XML entities.
    EXPECT_NE(svg.find("&lt;test&gt;"), std::string::npos);
    EXPECT_NE(svg.find(">01.01.2024</text>"), std::string::npos);
    EXPECT_NE(svg.find(">03.01.2024</text>"), std::string::npos);
}

}  // namespace
}  // namespace kelm
