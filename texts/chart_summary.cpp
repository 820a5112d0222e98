/*
 * Builds the facts of a chart that the reports start from, then counts them by element or cross.
 * summarizeChart takes the sign and house of bodies 1..15 against the chart's cusps, the sign of
 * each cusp, the energy of bodies 1..10 added into three totals, and those ten bodies sorted by
 * longitude. countGroups reads only the summary's signs and the Sun's house, and groupOf turns any
 * 1..12 value into its group.
 */
#include "texts/chart_summary.h"

#include <algorithm>

#include "astro/houses.h"
#include "texts/interpretation_tables.h"

namespace kelm {
namespace {

// The house system number that hasHouses treats as having no houses.
constexpr int kZodiacHouseSystem = 8;
constexpr int kLastPersonalPlanet = 5;
constexpr int kLastSeptenerPlanet = 7;

}  // namespace

bool ChartSummary::hasHouses() const { return houseSystem != kZodiacHouseSystem; }

ChartSummary summarizeChart(const ChartRecord& chart)
{
    ChartSummary summary;
    summary.houseSystem = chart.houseSystem;
    summary.chart = &chart;
    for (int body = 1; body <= kSummaryBodyCount; ++body) {
        const double longitude = chart.points.at(body);
        summary.sign.at(body) = static_cast<std::uint8_t>(signOf(longitude));
        summary.house.at(body) = static_cast<std::uint8_t>(houseOf(longitude, chart.cusps()));
    }
    for (int house = 1; house <= 12; ++house) {
        summary.cuspSign.at(house) = static_cast<std::uint8_t>(signOf(chart.cusps()[house - 1]));
    }
    for (int body = 1; body <= kPlanetCount; ++body) {
        const int energy = planetEnergy(summary.sign.at(body), body);
        summary.energy[0] = static_cast<std::uint16_t>(summary.energy[0] + energy);
        const int group = body <= kLastPersonalPlanet ? 1 : 2;
        summary.energy.at(group) = static_cast<std::uint16_t>(summary.energy.at(group) + energy);
        summary.zodiacOrder.at(body - 1) = {body, chart.points.at(body)};
    }
    std::sort(summary.zodiacOrder.begin(), summary.zodiacOrder.end(),
              [](const ZodiacPlace& a, const ZodiacPlace& b) {
                  // Ties on longitude go to the higher body, so the order is fully defined: bodies
                  // 3 and 7 both at 100.0 sort as 7 then 3.
                  return a.longitude != b.longitude ? a.longitude < b.longitude : a.body > b.body;
              });
    return summary;
}

int groupOf(int sign, Grouping grouping)
{
    // Worked example: sign 5 gives (5-1)%4 = 0, fire, and (5-1)%3 = 1, fixed; sign 12 gives 3,
    // water, and 2, mutable.
    return grouping == Grouping::Elements ? (sign - 1) % 4 : (sign - 1) % 3;
}

ElementCounts countGroups(const ChartSummary& summary, Grouping grouping)
{
    ElementCounts counts;
    for (int body = 1; body <= kPlanetCount; ++body) {
        const int group = groupOf(summary.sign.at(body), grouping);
        ++counts.all.at(group);
        if (body <= kLastSeptenerPlanet) {
            ++counts.septener.at(group);
        }
        if (body <= kLastPersonalPlanet) {
            ++counts.personal.at(group);
        }
        if (body <= 2) {
            // Or-ing the body number marks the Sun with 1 and the Moon with 2, so a group holding
            // both reads 3.
            counts.lights.at(group) |= body;
        }
    }
    const int sunHouse = summary.house.at(1);
    // House 0 means no house, and zodiac houses count as none, so neither sets a group. A house
    // number is grouped like a sign: house 10 gives element (10-1)%4 = 1.
    if (summary.hasHouses() && sunHouse >= 1) {
        counts.sunHouse.at(groupOf(sunHouse, grouping)) = 1;
    }
    return counts;
}

}  // namespace kelm
