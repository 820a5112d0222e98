/*
 * Writes a new place into a chart record and, for relocation, recomputes the houses there; the UT
 * moment stays and the local time is derived again.
 */
#include "chart/relocation.h"

#include "astro/place_coordinates.h"
#include "chart/chart_houses.h"
#include "platform/codepage.h"

namespace kelm {

void setChartPlace(ChartRecord& chart, const ChartPlace& place)
{
    chart.place = utf8Truncate(place.place, kChartTextLimit);
    chart.latitude = place.latitude;
    chart.longitude = foldedLongitude(place.longitude);
    chart.gmtCorrection = place.gmtCorrection;
    // The local moment follows the new zone: with Moscow's -0.125 day, local is UT plus 3 hours.
    chart.localJd = chart.utJd - chart.gmtCorrection;
}

void relocateChart(ChartRecord& chart, const ChartPlace& place)
{
    setChartPlace(chart, place);
    computeHouses(chart);
}

}  // namespace kelm
