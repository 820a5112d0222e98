#include "chart/chart_houses.h"

#include <algorithm>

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

// The chart keeps the system computed, so a replaced code stays replaced.
void storeHouses(ChartRecord& chart, const HousePositions& houses)
{
    std::copy(houses.cusps.begin(), houses.cusps.end(), chart.points.begin() + kFirstCusp);
    chart.points[kVertexPoint] = houses.vertex;
    chart.points[kLotOfFortune] = houses.lotOfFortune;
    chart.points[kSecondLot] = houses.secondLot;
    chart.houseSystem = static_cast<std::int16_t>(houses.houseSystem);
}

}  // namespace

void computeHouses(ChartRecord& chart)
{
    const HousePositions houses = housePositions(houseQueryOf(chart));
    if (houses.polarFallback) {
        showInformation(uiText("virhous"));
    }
    storeHouses(chart, houses);
}

void computeHousesFromMidheaven(ChartRecord& chart, double midheaven)
{
    storeHouses(chart, housePositionsFromMidheaven(houseQueryOf(chart), midheaven));
}

bool isNightChart(const ChartRecord& chart)
{
    return isBelowHorizon(chart.points[kSun], chart.cusps());
}

}  // namespace kelm
