#include "forecast/eclipses.h"

#include <gtest/gtest.h>

#include <cmath>

#include "astro/angles.h"
#include "astro/ephemeris.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

constexpr double kSecond = 1.0 / 86400.0;

// From swetest 2.10 with the files of /usr/share/libswe/ephe:
//   swetest -solecl -b1.4.2023 -n7      swetest -lunecl -b1.4.2023 -n6
// (the last column of each first line is the UT Julian day of the greatest
// eclipse), and the longitude at that moment from
//   swetest -bD.M.Y -utHH:MM:SS.s -p0 (Sun) or -p1 (Moon) -fPl -head
struct Reference {
    int type;
    int eclipseClass;
    double utJd;
    double longitude;  // negative when not checked
};
const Reference kEclipses2023To2025[] = {
    {kSolarEclipse, kHybridEclipse, 2460054.678322, 29.8392801},      // ann-tot 20.04.2023 04:16:47.0
    {kLunarEclipse, kPenumbralEclipse, 2460070.224313, -1.0},         // 05.05.2023 17:23:00.6
    {kSolarEclipse, kAnnularEclipse, 2460232.249668, 201.1290712},    // 14.10.2023 17:59:31.3
    {kLunarEclipse, kPartialEclipse, 2460246.343098, -1.0},           // 28.10.2023 20:14:03.6
    {kLunarEclipse, kPenumbralEclipse, 2460394.800609, 185.2239107},  // 25.03.2024 07:12:52.6
    {kSolarEclipse, kTotalEclipse, 2460409.262041, 19.3980370},       // 08.04.2024 18:17:20.4
    {kLunarEclipse, kPartialEclipse, 2460571.614092, -1.0},           // 18.09.2024 02:44:17.6
    {kSolarEclipse, kAnnularEclipse, 2460586.281299, 190.0605352},    // 02.10.2024 18:45:04.2
    {kLunarEclipse, kTotalEclipse, 2460748.790811, 173.9767941},      // 14.03.2025 06:58:46.1
    {kSolarEclipse, kPartialEclipse, 2460763.949601, -1.0},           // 29.03.2025 10:47:25.6
    {kLunarEclipse, kTotalEclipse, 2460926.258221, -1.0},             // 07.09.2025 18:11:50.3
    {kSolarEclipse, kPartialEclipse, 2460940.320821, -1.0},           // 21.09.2025 19:41:58.9
};

class EclipsesTest : public testing::CoreTest {
protected:
    EclipsesTest() { initEphemeris(); }
};

TEST_F(EclipsesTest, KindsTimesAndPositionsAgreeWithSwetest)
{
    // 01.04.2023 to 01.10.2025
    const std::vector<Eclipse> found = eclipsesBetween(2460035.5, 2460949.5);
    ASSERT_EQ(found.size(), std::size(kEclipses2023To2025));
    for (std::size_t k = 0; k < found.size(); ++k) {
        const Reference& r = kEclipses2023To2025[k];
        SCOPED_TRACE(k);
        EXPECT_EQ(found[k].type, r.type);
        EXPECT_EQ(found[k].eclipseClass, r.eclipseClass);
        EXPECT_NEAR(found[k].utJd, r.utJd, kSecond);
        if (r.longitude >= 0.0) {
            EXPECT_NEAR(found[k].longitude, r.longitude, 1e-5);
        }
    }
}

TEST_F(EclipsesTest, TheRangeBoundsTheGreatestPhase)
{
    // The total solar eclipse of 08.04.2024 at 2460409.262041: a range that
    // ends a minute before it does not hold it, one that begins a minute
    // before it holds it first.
    const double greatest = 2460409.262041;
    const std::vector<Eclipse> before = eclipsesBetween(greatest - 30.0, greatest - 60 * kSecond);
    for (const Eclipse& e : before) {
        EXPECT_LT(e.utJd, greatest - 30 * kSecond);
    }
    const std::vector<Eclipse> from = eclipsesBetween(greatest - 60 * kSecond, greatest + 1.0);
    ASSERT_EQ(from.size(), 1u);
    EXPECT_EQ(from[0].type, kSolarEclipse);
    EXPECT_NEAR(from[0].utJd, greatest, kSecond);
    EXPECT_TRUE(eclipsesBetween(2460420.0, 2460560.0).empty());  // no eclipse from 19.04 to 06.09.2024
}

}  // namespace
}  // namespace kelm
