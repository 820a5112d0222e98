#include "chart/chart_houses.h"

#include <algorithm>
#include <optional>

#include "astro/houses.h"
#include "config/ui_texts.h"
#include "platform/messages.h"

namespace kelm {
namespace {

HouseQuery houseQueryOf(const ChartRecord& chart)
{
    HouseQuery query;
    query.calcJd = chart.calcJd;
    query.eastLongitude = chart.longitude;
    query.northLatitude = chart.latitude;
    query.houseSystem = chart.houseSystem;
    query.sun = chart.points[kSun];
    query.moon = chart.points[kMoon];
    query.mars = chart.points[kMars];
    query.saturn = chart.points[kSaturn];
    return query;
}

// Systems whose first house does not begin at the Ascendant: the solar and
// zodiac ones, and the equal houses from the Midheaven or the Vertex.
bool firstCuspIsNotTheAscendant(int system)
{
    return system == kSolarHouses || system == kZodiacHouses || system == kSolarZodiacal ||
           system == kEqualFromMidheaven || system == kEqualFromVertex;
}

// The Ascendant of the same sky, from a system whose first cusp is the
// Ascendant: the equal houses for the clock, Porphyry for a given Midheaven
// (where the equal houses put the Ascendant a quadrant after the Midheaven).
double ascendantOf(const HouseQuery& query, const HousePositions& houses,
                   std::optional<double> midheaven)
{
    if (!firstCuspIsNotTheAscendant(houses.houseSystem)) {
        return houses.cusps[0];
    }
    HouseQuery angles = query;
    if (midheaven) {
        angles.houseSystem = kPorphyry;
        return housePositionsFromMidheaven(angles, *midheaven).cusps[0];
    }
    angles.houseSystem = kEqualFromAscendant;
    return housePositions(angles).cusps[0];
}

// The chart keeps the system computed, so a replaced code stays replaced.
void storeHouses(ChartRecord& chart, const HouseQuery& query, const HousePositions& houses,
                 std::optional<double> midheaven)
{
    std::copy(houses.cusps.begin(), houses.cusps.end(), chart.points.begin() + kFirstCusp);
    chart.points[kVertexPoint] = houses.vertex;
    chart.points[kLotOfFortune] = houses.lotOfFortune;
    chart.points[kSecondLot] = houses.secondLot;
    chart.houseSystem = static_cast<std::int16_t>(houses.houseSystem);
    chart.ascendant = ascendantOf(query, houses, midheaven);
    chart.midheaven = houses.midheaven;
}

}  // namespace

void computeHouses(ChartRecord& chart)
{
    const HouseQuery query = houseQueryOf(chart);
    const HousePositions houses = housePositions(query);
    if (houses.polarFallback) {
        showInformation(uiText("virhous"));
    }
    storeHouses(chart, query, houses, std::nullopt);
}

void computeHousesFromMidheaven(ChartRecord& chart, double midheaven)
{
    const HouseQuery query = houseQueryOf(chart);
    storeHouses(chart, query, housePositionsFromMidheaven(query, midheaven), midheaven);
}

bool isNightChart(const ChartRecord& chart)
{
    return isBelowHorizon(chart.points[kSun], chart.cusps());
}

}  // namespace kelm
