#include "forecast/stations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <span>

#include "astro/angles.h"
#include "astro/ephemeris.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

constexpr double kSecond = 1.0 / 86400.0;

// Station moments from swetest's speeds: the speed (-fs) printed every day
// from JD 2460310.5 (1 January 2024) for 731 days with
//   swetest -bjJD -ut -pB -fs -n732 -s1 -head -edir/usr/share/libswe/ephe
// and each change of its sign narrowed by calls printing 11 moments across
// the bracket until it was shorter than 1e-8 day; the midpoint, the
// longitude there (-fl) and 1 when the body turns retrograde.
struct StationMoment {
    double utJd;
    double longitude;
    int direction;
};
const StationMoment kMercuryStations[] = {
    {2460311.63025425, 262.1810909, 0},
    {2460402.42673645, 27.2186187, 1},
    {2460426.03759175, 15.9812075, 0},
    {2460527.70561090, 154.1046013, 1},
    {2460551.38470550, 141.4087819, 0},
    {2460640.61277656, 262.6717483, 1},
    {2460660.37243909, 246.3960087, 0},
    {2460749.78201538, 9.5889272, 1},
    {2460772.96362777, 356.8263547, 0},
    {2460874.69793150, 135.5751923, 1},
    {2460898.81241761, 124.2494473, 0},
    {2460989.29285685, 246.8618834, 1},
    {2461009.23503610, 230.7068730, 0},
};
const StationMoment kMarsStations[] = {
    {2460651.48138702, 126.1710656, 1},
    {2460730.58319341, 107.0152079, 0},
};

class StationsTest : public testing::CoreTest {
protected:
    StationsTest() { initEphemeris(); }
};

TEST_F(StationsTest, MercuryAndMarsTurnWhenSwetestSaysSo)
{
    struct Case {
        int body;
        std::span<const StationMoment> reference;
    };
    const Case cases[] = {{3, kMercuryStations}, {5, kMarsStations}};
    for (const Case& c : cases) {
        const auto stations = stationList(c.body, 2460310.5, 2460310.5 + 731.0);
        ASSERT_EQ(stations.size(), c.reference.size()) << c.body;
        double worst = 0.0;
        for (std::size_t k = 0; k < stations.size(); ++k) {
            // A station is defined by the speed's sign: swetest's 7-decimal
            // speed and the library's differ by rounding only, a second at most.
            EXPECT_NEAR(stations[k].utJd, c.reference[k].utJd, kSecond) << c.body << " " << k;
            EXPECT_NEAR(stations[k].longitude, c.reference[k].longitude, 1e-6) << c.body << " " << k;
            EXPECT_EQ(stations[k].direction, c.reference[k].direction) << c.body << " " << k;
            worst = std::max(worst, std::fabs(stations[k].utJd - c.reference[k].utJd) / kSecond);
        }
        std::printf("body %d: worst station time %.3f s\n", c.body, worst);
    }
}

TEST_F(StationsTest, BodiesThatNeverTurnHaveNoStations)
{
    EXPECT_TRUE(stationList(1, 2460310.5, 2460310.5 + 400.0).empty());
    EXPECT_TRUE(stationList(2, 2460310.5, 2460310.5 + 400.0).empty());
}

TEST_F(StationsTest, BackwardsGivesTheSameStationsInTimeOrder)
{
    const auto stations = stationList(3, 2460310.5 + 280.0, 2460310.5);
    ASSERT_EQ(stations.size(), 5u);
    for (std::size_t k = 0; k < stations.size(); ++k) {
        EXPECT_NEAR(stations[k].utJd, kMercuryStations[k].utJd, kSecond);
        EXPECT_EQ(stations[k].direction, kMercuryStations[k].direction);
    }
}

TEST_F(StationsTest, ALeadingDirectStationIsDroppedBeforeLoopsAreFormed)
{
    const auto stations = stationList(3, 2460310.5, 2460310.5 + 280.0);
    ASSERT_EQ(stations.front().direction, 0);  // 2 January 2024, turning direct
    const auto turns = withoutLeadingDirectStation(stations);
    ASSERT_EQ(turns.size(), stations.size() - 1);
    EXPECT_EQ(turns.front().direction, 1);

    const auto loops = loopList(3, stations, 2460310.5, 2460310.5 + 280.0, 1.0);
    ASSERT_EQ(loops.size(), 2u);
    for (std::size_t k = 0; k < loops.size(); ++k) {
        const StationRecord& retrograde = turns[2 * k];
        const StationRecord& direct = turns[2 * k + 1];
        EXPECT_EQ(loops[k].retrogradeStation, retrograde.utJd);
        EXPECT_EQ(loops[k].directStation, direct.utJd);
        // The shadow: entry at the direct station's longitude before the
        // loop, exit at the retrograde station's longitude after it.
        EXPECT_LT(loops[k].shadowEntry, retrograde.utJd);
        EXPECT_GT(loops[k].shadowExit, direct.utJd);
        EXPECT_NEAR(separation(bodyLongitude(loops[k].shadowEntry, 3), direct.longitude), 0.0, 1e-3);
        EXPECT_NEAR(separation(bodyLongitude(loops[k].shadowExit, 3), retrograde.longitude), 0.0, 1e-3);
    }
    // The first loop's shadow entry: Mercury passed 15.98 degrees on its way
    // to the station of 2 April 2024, some two weeks before it.
    EXPECT_GT(loops[0].shadowEntry, 2460402.4 - 25.0);
}

}  // namespace
}  // namespace kelm
