#pragma once
// The facts of one chart that every interpretation report starts from: signs
// and houses of the bodies, the signs of the cusps, the planetary energy and
// the planets in zodiac order; and the counts of bodies per element or cross.

#include <array>
#include <cstdint>

#include "chart/chart_record.h"

namespace kelm {

inline constexpr int kSummaryBodyCount = 15;  // bodies 1..15 get a sign and a house
inline constexpr int kPlanetCount = 10;       // Sun .. Pluto

struct ZodiacPlace {
    int body = 0;
    double longitude = 0.0;
};

struct ChartSummary {
    int houseSystem = 0;
    const ChartRecord* chart = nullptr;
    std::array<std::uint8_t, kSummaryBodyCount + 1> sign{};   // [1..15]: sign 1..12
    std::array<std::uint8_t, kSummaryBodyCount + 1> house{};  // [1..15]: house 1..12, 0 none
    std::array<std::uint8_t, 13> cuspSign{};                  // [1..12]
    // Energy of bodies 1..10, of the personal planets 1..5 and of the social
    // planets 6..10.
    std::array<std::uint16_t, 3> energy{};
    // Bodies 1..10 by increasing longitude; equal longitudes put the higher
    // body first.
    std::array<ZodiacPlace, kPlanetCount> zodiacOrder{};

    // The zodiac houses (every house a sign) count as no houses at all: the
    // house steps of the reports are left out.
    bool hasHouses() const;
};

// The summary of a chart; the chart must outlive it.
ChartSummary summarizeChart(const ChartRecord& chart);

enum class Grouping { Elements, Crosses };

// Group 0..3 of a sign (or of a house number) 1..12: element 0 fire, 1 earth,
// 2 air, 3 water; cross 0 cardinal, 1 fixed, 2 mutable.
int groupOf(int sign, Grouping grouping);

struct ElementCounts {
    std::array<int, 4> all{};       // bodies 1..10 in group g
    std::array<int, 4> septener{};  // bodies 1..7
    std::array<int, 4> personal{};  // bodies 1..5
    std::array<int, 4> lights{};    // 1: the Sun is in g, 2: the Moon is, 3: both
    std::array<int, 4> sunHouse{};  // 1 for the group of the Sun's house number
};

ElementCounts countGroups(const ChartSummary& summary, Grouping grouping);

}  // namespace kelm
