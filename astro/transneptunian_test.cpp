#include "astro/transneptunian.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

#include "astro/angles.h"
#include "astro/ephemeris.h"
#include "testing/core_test.h"
#include "testing/swetest.h"

namespace kelm {
namespace {

constexpr const char* kSystemEphemerisDirectory = "/usr/share/libswe/ephe/";

// The Uranian points as the Swiss Ephemeris file seorbel.txt gives them
// (entries 1-8, "Witte/Sieggruen planets, refined by James Neely", epoch and
// equinox J1900), in the layout of swkelm.ctl.
constexpr const char* kUranianElements =
    "# slot  M0  a  e  perihelion  node  inclination\n"
    "1  163.7409  40.99837  0.00460  171.4333  129.8325  1.0833\n"
    "2   27.6496  50.66744  0.00245  148.1796  161.3339  1.0500\n"
    "3  165.1232  59.21436  0.00120  299.0440    0.0000  0.0000\n"
    "4  169.0193  64.81690  0.00305  208.8801    0.0000  0.0000\n"
    "5  138.0533  70.29949  0.00000    0.0000    0.0000  0.0000\n"
    "6  351.3350  73.62765  0.00000    0.0000    0.0000  0.0000\n"
    "7   55.8983  77.25568  0.00000    0.0000    0.0000  0.0000\n"
    "8  165.5163  83.66907  0.00000    0.0000    0.0000  0.0000\n";

class TransneptunianTest : public testing::CoreTest {
protected:
    TransneptunianTest()
    {
        resetEphemerisState();
        scratch_.writeFile("dirswe.ctl", kSystemEphemerisDirectory);
        initEphemeris();
    }
    ~TransneptunianTest() override { resetEphemerisState(); }
};

// The library's own fictitious bodies 40..47 (swetest letters J..Q) read the
// same elements from seorbel.txt. swetest adds annual aberration and light
// deflection, which the points leave out; without them the two differ only in
// how light time is applied (here: the heliocentric position moved back along
// the heliocentric velocity; in the library: the barycentric one, recomputed)
// and in the frame bias, together about 0.01". Measured worst over these
// moments: 0.011".
std::vector<double> swetestUranianLongitudes(double utJd)
{
    return testing::swetestLongitudes(utJd, "JKLMNOPQ", "-noaberr -nodefl");
}

TEST_F(TransneptunianTest, MatchesTheLibrarysFictitiousBodies)
{
    constexpr double kToleranceArcSec = 0.03;
    scratch_.writeFile(kTransneptunianFile, kUranianElements);
    double worstArcSec = 0.0;
    for (double utJd : {2378700.25, 2405000.75, 2415020.0, 2433282.5, 2451545.0, 2460000.25, 2488000.1,
                        2540000.5, 2597000.5}) {
        const std::vector<double> reference = swetestUranianLongitudes(utJd);
        ASSERT_EQ(reference.size(), 8u) << utJd;
        const std::array<double, 8> ours = transneptunianLongitudes(utJd);
        for (std::size_t slot = 0; slot < 8; ++slot) {
            const double differenceArcSec = separation(ours[slot], reference[slot]) * 3600.0;
            EXPECT_LT(differenceArcSec, kToleranceArcSec) << "slot " << slot + 1 << " at JD " << utJd;
            worstArcSec = std::max(worstArcSec, differenceArcSec);
        }
    }
    std::cout << "transneptunian points: worst difference from swetest -noaberr -nodefl: " << worstArcSec
              << "\"\n";
}

TEST_F(TransneptunianTest, OnlyUsableLinesFillTheirSlots)
{
    const double utJd = 2451545.0;
    const std::vector<double> reference = swetestUranianLongitudes(utJd);
    ASSERT_EQ(reference.size(), 8u);
    // Slot 5 without its trailing zeros reads them as 0; slot 9, a '*' line
    // and a zero semi-major axis (slot 2) are ignored; slot 3 is absent.
    scratch_.writeFile(kTransneptunianFile,
                       "9  163.7409  40.99837  0.00460  171.4333  129.8325  1.0833\r\n"
                       "* comment 1  163.7409  40.99837\r\n"
                       "\r\n"
                       "5\t138.0533\t70.29949\r\n"
                       "2   27.6496  0  0.00245  148.1796  161.3339  1.0500\r\n"
                       "8  165.5163  83.66907\n");
    const std::array<double, 8> ours = transneptunianLongitudes(utJd);
    for (std::size_t slot : {0u, 1u, 2u, 3u, 5u, 6u}) {
        EXPECT_EQ(ours[slot], 0.0) << "slot " << slot + 1;
    }
    EXPECT_LT(separation(ours[4], reference[4]) * 3600.0, 0.03);
    EXPECT_LT(separation(ours[7], reference[7]) * 3600.0, 0.03);
}

TEST_F(TransneptunianTest, MissingFileGivesZeros)
{
    const std::array<double, 8> ours = transneptunianLongitudes(2451545.0);
    for (double longitude : ours) {
        EXPECT_EQ(longitude, 0.0);
    }
}

TEST(TransneptunianElementsTest, ParsesLinesLikeTheFileReader)
{
    const TransneptunianElements elements = parseTransneptunianElements(
        "# 1 2 3\n"
        "   3  +1.5 2e1 0.25 -10 370 7 trailing words\n"
        "4 x 30\n"
        "6 10 -5\n"
        "7 10 20 1.0\n"
        "3 2.5 30\n");  // the later line for a slot holds
    ASSERT_TRUE(elements[2].has_value());
    EXPECT_EQ(elements[2]->meanAnomalyDeg, 2.5);
    EXPECT_EQ(elements[2]->semiMajorAxisAu, 30.0);
    EXPECT_EQ(elements[2]->eccentricity, 0.0);
    ASSERT_TRUE(elements[3].has_value());  // "x" reads as 0
    EXPECT_EQ(elements[3]->meanAnomalyDeg, 0.0);
    EXPECT_EQ(elements[3]->semiMajorAxisAu, 30.0);
    EXPECT_FALSE(elements[5].has_value());  // negative semi-major axis
    EXPECT_FALSE(elements[6].has_value());  // a parabola is not an ellipse
    EXPECT_FALSE(elements[0].has_value());

    const TransneptunianElements first = parseTransneptunianElements("   3  +1.5 2e1 0.25 -10 370 7 x");
    ASSERT_TRUE(first[2].has_value());
    EXPECT_EQ(first[2]->meanAnomalyDeg, 1.5);
    EXPECT_EQ(first[2]->semiMajorAxisAu, 20.0);
    EXPECT_EQ(first[2]->eccentricity, 0.25);
    EXPECT_EQ(first[2]->perihelionArgumentDeg, -10.0);
    EXPECT_EQ(first[2]->ascendingNodeDeg, 370.0);
    EXPECT_EQ(first[2]->inclinationDeg, 7.0);
}

// Kepler's equation M = E - e sin E must hold to rounding for every
// eccentricity up to the near-parabolic orbits, including small mean
// anomalies near the perihelion where the usual start converges slowly.
TEST(KeplerTest, SolvesNearParabolicOrbits)
{
    constexpr double pi = std::numbers::pi;
    double worstResidual = 0.0;
    for (double e : {0.0, 0.1, 0.5, 0.9, 0.975, 0.9751, 0.99, 0.999, 0.99999, 0.9999999}) {
        for (double m : {1e-9, 1e-6, 1e-3, 0.05, 0.3, 1.0, 2.0, 3.0, pi - 1e-9, -1e-7, -0.5, -3.1, 7.0, 100.0}) {
            const double eccentricAnomaly = solveKepler(m, e);
            EXPECT_GE(eccentricAnomaly, -pi);
            EXPECT_LE(eccentricAnomaly, pi);
            const double residual =
                std::remainder(eccentricAnomaly - e * std::sin(eccentricAnomaly) - m, 2.0 * pi);
            EXPECT_LT(std::abs(residual), 1e-14) << "e " << e << " M " << m;
            worstResidual = std::max(worstResidual, std::abs(residual));
        }
    }
    std::cout << "Kepler: worst residual " << worstResidual << " rad\n";
    // Near the perihelion of a nearly parabolic orbit E is far from M:
    // e = 0.9999999, M = 1e-6 gives E close to (6 M)^(1/3) = 0.01817.
    EXPECT_NEAR(solveKepler(1e-6, 0.9999999), 0.018171, 2e-4);
}

}  // namespace
}  // namespace kelm
