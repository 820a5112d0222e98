#pragma once
// The chart record: one chart's moment, place, texts, kind and computed points.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "astro/bodies.h"
#include "astro/constants.h"

namespace kelm {

// Limits of the texts of a chart, in characters.
inline constexpr std::size_t kChartTextLimit = 29;

// The leading fields of a chart; a derived chart keeps those of its source as
// its `reference`.
struct ChartHeader {
    double localJd = kJ2000;        // local civil time, Julian day
    double utJd = kJ2000;           // Universal Time: localJd + gmtCorrection
    double calcJd = kJ2000;         // the UT actually computed
    double gmtCorrection = 0.0;     // UT minus local time, days (-0.125 = 3 h east)
    double longitude = 0.0;         // east longitude, degrees.minutes notation
    double latitude = 0.0;          // north latitude, degrees.minutes notation
    std::string name;               // at most kChartTextLimit characters
    std::string place;              // at most kChartTextLimit characters
};

struct ChartRecord : ChartHeader {
    std::int16_t chartKind = 1;
    ChartHeader reference;          // the chart this one was derived from
    std::int16_t referenceKind = 0;
    std::string comment;
    std::string baseName;           // name of the base chart
    std::int16_t houseSystem = 3;   // 1..12
    std::int16_t harmonic = 0;
    std::int16_t lunarDay = 0;      // -1: not computed; 0: not found
    std::uint8_t sex = 0;
    double baseLocalJd = 0.0;       // localJd of the base chart at the last calculation
    double baseUtJd = 0.0;          // utJd of the base chart at the last calculation
    double returnTarget = 0.0;      // degrees, return charts

    // Longitudes 0..360: [1..16] bodies, [17..28] cusps 1..12, [29] Vertex,
    // [30] Lot of Fortune, [31] second lot; [0] unused.
    std::array<double, kPointCount> points{};
    std::array<double, kBodyCount + 1> latitudes{};  // bodies 1..16, degrees
    std::array<double, kBodyCount + 1> speeds{};     // bodies 1..16, degrees per day

    // The angles of the chart, degrees 0..360. Only in some house systems are
    // they cusps 1 and 10: the equal, solar and zodiac systems begin their
    // houses elsewhere, yet the chart still has its horizon and meridian.
    double ascendant = 0.0;
    double midheaven = 0.0;
    // Whether the bodies were computed with heliocentric positions (the
    // option of the moment of the calculation).
    bool heliocentric = false;

    const ChartHeader& header() const { return *this; }
    // The cusps of houses 1..12 (index 0 is house 1).
    std::span<const double, 12> cusps() const
    {
        return std::span<const double, 12>(points.data() + kFirstCusp, 12);
    }
};

}  // namespace kelm
