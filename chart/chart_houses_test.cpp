#include "chart/chart_houses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "astro/angles.h"
#include "astro/ephemeris.h"
#include "astro/houses.h"
#include "config/ui_texts.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

class ChartHousesTest : public testing::CoreTest {
protected:
    ChartHousesTest() { initEphemeris(); }

    static ChartRecord chartAt(double latitudeStored, double longitudeStored, int system)
    {
        ChartRecord chart;
        chart.calcJd = kJ2000;
        chart.utJd = kJ2000;
        chart.latitude = latitudeStored;
        chart.longitude = longitudeStored;
        chart.houseSystem = static_cast<std::int16_t>(system);
        return chart;
    }

    std::vector<std::string> informationTexts() const
    {
        return messageTexts(MessageKind::Information);
    }
};

// Moscow (55 deg 45 min N, 37 deg 37 min E) at 2000-01-01 12 UT in Porphyry:
//   swetest -bj2451545 -ut -p -house37.616666667,55.75,O -fPl -head -edir/usr/share/libswe/ephe
// The lots are worked from swetest's cusp 1 by hand.
TEST_F(ChartHousesTest, HousesFillTheCuspsVertexAndLotsOfTheChart)
{
    const double swetestCusps[12] = {87.7779332,  103.7228675, 119.6678018, 135.6127361,
                                     179.6678018, 223.7228675, 267.7779332, 283.7228675,
                                     299.6678018, 315.6127361, 359.6678018, 43.7228675};
    const double swetestVertex = 220.0894825;
    const double bound = 1.0 / 3600.0;  // degrees; the sidereal times differ by a fraction of 1"

    ChartRecord chart = chartAt(55.45, 37.37, kPorphyry);
    // By night: the Sun in house 1 (87.78 to 103.72), the arcs reversed.
    chart.points[kSun] = 100.0;
    chart.points[kMoon] = 110.0;
    chart.points[kMars] = 50.0;
    chart.points[kSaturn] = 20.0;
    computeHouses(chart);
    for (int k = 0; k < 12; ++k) {
        EXPECT_NEAR(separation(chart.points[kFirstCusp + k], swetestCusps[k]), 0.0, bound)
            << "cusp " << k + 1;
    }
    EXPECT_NEAR(separation(chart.points[kVertexPoint], swetestVertex), 0.0, bound);
    EXPECT_TRUE(isNightChart(chart));
    EXPECT_NEAR(chart.points[kLotOfFortune], 77.7779332, bound);  // cusp 1 - 10
    EXPECT_NEAR(chart.points[kSecondLot], 57.7779332, bound);     // cusp 1 - 30

    // By day: the Sun in house 9 (299.67 to 315.61).
    chart.points[kSun] = 300.0;
    chart.points[kMoon] = 310.0;
    computeHouses(chart);
    EXPECT_FALSE(isNightChart(chart));
    EXPECT_NEAR(chart.points[kLotOfFortune], 97.7779332, bound);  // cusp 1 + 10
    EXPECT_NEAR(chart.points[kSecondLot], 117.7779332, bound);    // cusp 1 + 30
}

// The same moment and place: swetest's Ascendant 87.7779332 and MC
// 315.6127361 (the lines "Ascendant" and "MC" of the command above) whatever
// the house system; cusp 1 or cusp 10 is elsewhere in most of the systems
// below (the Sun at 280.37 for the solar ones).
TEST_F(ChartHousesTest, TheChartKeepsItsAscendantAndMidheavenInEveryHouseSystem)
{
    const double ascendant = 87.7779332;
    const double midheaven = 315.6127361;
    const double bound = 1.0 / 3600.0;  // degrees
    for (const int system : {kPlacidus, kEqualFromAscendant, kSolarHouses, kZodiacHouses,
                             kSolarZodiacal, kEqualFromMidheaven, kEqualFromVertex}) {
        ChartRecord chart = chartAt(55.45, 37.37, system);
        chart.points[kSun] = 280.37;
        computeHouses(chart);
        EXPECT_NEAR(separation(chart.ascendant, ascendant), 0.0, bound) << system;
        EXPECT_NEAR(separation(chart.midheaven, midheaven), 0.0, bound) << system;
        // From the same Midheaven given (as progressions give it) the angles
        // are the same; the equal houses from the Ascendant alone put it a
        // quadrant after the Midheaven, as cusp 1.
        computeHousesFromMidheaven(chart, midheaven);
        const double expectedAscendant =
            system == kEqualFromAscendant ? normalize360(midheaven + 90.0) : ascendant;
        EXPECT_NEAR(separation(chart.ascendant, expectedAscendant), 0.0, bound) << system;
        EXPECT_NEAR(separation(chart.midheaven, midheaven), 0.0, bound) << system;
    }
}

TEST_F(ChartHousesTest, QuadrantSystemsGiveWayToPorphyryBeyondSixtySixDegrees)
{
    appendUiTextEntry("virhous Система домов заменена на Порфирия");
    struct Case {
        double latitudeStored;
        int code;
        bool replaced;
    };
    const Case cases[] = {
        {66.30, kPlacidus, true},       {-66.30, kPlacidus, true},
        {66.01, kRegiomontanus, true},  {70.00, kKoch, true},
        {-89.00, kTopocentric, true},   {66.00, kPlacidus, false},
        {-66.00, kCampanus, false},     {70.00, kEqualFromAscendant, false},
        {70.00, kEqualFromMidheaven, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "latitude " << c.latitudeStored << " code " << c.code);
        platform_.messages.clear();
        ChartRecord chart = chartAt(c.latitudeStored, 25.28, c.code);
        computeHouses(chart);
        if (c.replaced) {
            EXPECT_EQ(chart.houseSystem, kPorphyry);
            EXPECT_EQ(informationTexts(),
                      std::vector<std::string>{"Система домов заменена на Порфирия"});
        } else {
            EXPECT_EQ(chart.houseSystem, c.code);
            EXPECT_TRUE(platform_.messages.empty());
        }
    }
}

TEST_F(ChartHousesTest, PolarFallbackStaysAfterMovingSouth)
{
    ChartRecord chart = chartAt(66.30, 25.28, kPlacidus);
    computeHouses(chart);
    ASSERT_EQ(chart.houseSystem, kPorphyry);

    platform_.messages.clear();
    chart.latitude = 55.45;
    computeHouses(chart);
    EXPECT_EQ(chart.houseSystem, kPorphyry);
    EXPECT_TRUE(platform_.messages.empty());
}

TEST_F(ChartHousesTest, InvalidCodesAreStoredBackAsZodiacHouses)
{
    for (const int code : {0, -3, 13, 300}) {
        for (const bool fromClock : {true, false}) {
            ChartRecord chart = chartAt(70.00, 37.37, code);
            if (fromClock) {
                computeHouses(chart);
            } else {
                computeHousesFromMidheaven(chart, 200.0);
            }
            EXPECT_EQ(chart.houseSystem, kZodiacHouses) << "code " << code;
        }
    }
    EXPECT_TRUE(platform_.messages.empty());
}

}  // namespace
}  // namespace kelm
