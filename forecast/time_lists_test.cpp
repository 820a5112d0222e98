#include "forecast/time_lists.h"

#include <gtest/gtest.h>

#include "astro/ephemeris.h"
#include "chart/chart_state.h"
#include "config/ui_texts.h"
#include "forecast/forecast_report.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

constexpr double kSecond = 1.0 / 86400.0;

class TimeListsTest : public testing::CoreTest {
protected:
    TimeListsTest()
    {
        initEphemeris();
        appendUiTextEntry("Secl Солнечное затмение");
        appendUiTextEntry("Mecl Лунное затмение");
        appendUiTextEntry("Etype -/полное/кольцеобразное/частное/гибридное/нецентральное/полутеневое");
        appendUiTextEntry("FtK Затмения[604]/Вхождение Солнца в градус[801]/Новолуния и полнолуния[802]");
    }
};

// Lunations from a bisection (40 halvings) on the elongation Moon - Sun of
//   swetest -bjJD -ut -p01 -fl -head
// and the Moon's longitude there.
TEST_F(TimeListsTest, NewAndFullMoonsWithinASecondOfSwetest)
{
    struct Reference {
        double utJd;
        int phase;
        double moonLongitude;
    };
    const Reference references[] = {
        {2460320.99820199, kNewMoon, 290.7402404},   // 11.01.2024 11:57:25
        {2460335.24583847, kFullMoon, 125.2455007},  // 25.01.2024 17:54:00
        {2460350.45776572, kNewMoon, 320.6823648},   // 09.02.2024 22:59:10
        {2460365.02113455, kFullMoon, 155.3843953},  // 24.02.2024 12:30:26
    };
    // 01.01.2024 to 01.03.2024 UT: the full moon before was on 26.12.2023,
    // the new moon after on 10.03.2024.
    const std::vector<Lunation> found = lunationsBetween(currentChart(), 2460310.5, 2460370.5);
    ASSERT_EQ(found.size(), std::size(references));
    for (std::size_t k = 0; k < found.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(found[k].utJd, references[k].utJd, kSecond);
        EXPECT_EQ(found[k].phase, references[k].phase);
        EXPECT_NEAR(found[k].longitude, references[k].moonLongitude, 1e-3);
    }
    const std::string text = lunationListText(found, currentChart());
    // The chart of the current moment is at Greenwich unless kelm.ini says else.
    const std::string firstLine = text.substr(0, text.find('\n'));
    ASSERT_TRUE(momentAtLineStart(firstLine).has_value()) << text;
    EXPECT_NEAR(*momentAtLineStart(firstLine) + currentChart().gmtCorrection, references[0].utJd, kSecond) << text;
    EXPECT_NE(firstLine.find("Новолуние"), std::string::npos) << text;
    EXPECT_NE(firstLine.find("20Cp44"), std::string::npos) << text;  // 290.74 = 20 deg 44 min of Capricorn
}

// The Sun's entries from the same bisection on swetest -bjJD -ut -p0 -fl -head.
TEST_F(TimeListsTest, TheSunReachesTheDegreeOnceAYear)
{
    struct Case {
        double longitude;
        double start;
        double end;
        std::vector<double> moments;
    };
    const Case cases[] = {
        // 0 Aries over two years: 20.03.2024 03:06:24 and 20.03.2025 09:01:28.
        {0.0, 2460310.5, 2461040.5, {2460389.62944719, 2460754.87603153}},
        // 15 Leo 30' in 2024 and 2025, typed as 495.5 (taken modulo 360).
        {495.5, 2460310.5, 2461040.5, {2460530.02805628, 2460895.26605335}},
        // A range that ends before the entry of 2025 holds one.
        {135.5, 2460310.5, 2460895.0, {2460530.02805628}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.longitude);
        const std::vector<TimedLongitude> found = solarDegreeEntries(currentChart(), c.longitude, c.start, c.end);
        ASSERT_EQ(found.size(), c.moments.size());
        for (std::size_t k = 0; k < found.size(); ++k) {
            EXPECT_NEAR(found[k].utJd, c.moments[k], kSecond);
        }
    }
}

TEST_F(TimeListsTest, EclipseLinesNameKindClassAndPlace)
{
    Eclipse solar{kSolarEclipse, kTotalEclipse, 2460409.262041, 19.3980370};   // 08.04.2024 18:17:20.4
    Eclipse lunar{kLunarEclipse, kPenumbralEclipse, 2460394.800609, 185.2239107};  // 25.03.2024 07:12:52.6
    ChartRecord chart = currentChart();
    chart.gmtCorrection = -3.0 / 24.0;  // three hours east of Greenwich
    EXPECT_EQ(eclipseLine(solar, chart), " 08.04.2024 21:17:20 Солнечное затмение=полное            (19Ar24)\n");
    EXPECT_EQ(eclipseLine(lunar, chart), " 25.03.2024 10:12:53 Лунное затмение=полутеневое       (05Li13)\n");
    EXPECT_EQ(timeListTitle(kEclipsesCommand, chart, 2460310.5, 2460675.5), "Затмения 01.01.2024-31.12.2024");
}


}  // namespace
}  // namespace kelm
