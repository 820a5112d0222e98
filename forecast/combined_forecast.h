#pragma once
// The combined forecast: one chronological list of everything that happens
// to a chart in a date range - transit aspects to its points, transits through
// its houses, progressed aspects, progressions through the houses, the
// progressed Moon through the signs, symbolic directions and eclipses on its
// points - written into the event file and printed as one report, with the
// texts of the catalog "gnoz" when asked.
//
// The range is typed in the chart's local time; the time offset (UT minus
// local time, days) turns it into UT, and the report turns every moment back.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "chart/chart_record.h"
#include "chart/orb_set.h"
#include "forecast/combined_forecast_eclipses.h"
#include "forecast/forecast_event.h"
#include "forecast/forecast_search.h"

namespace kelm {

// Method bits.
inline constexpr std::uint32_t kMethodTransits = 1;
inline constexpr std::uint32_t kMethodProgressions = 2;
inline constexpr std::uint32_t kMethodDirections = 4;
inline constexpr std::uint32_t kMethodTransitHouses = 8;
inline constexpr std::uint32_t kMethodProgressionHouses = 16;
inline constexpr std::uint32_t kMethodMoonSigns = 32;
inline constexpr std::uint32_t kMethodEclipses = 64;
inline constexpr std::uint32_t kAllMethods = 127;

// Pair kinds of the combined forecast's events.
inline constexpr std::uint8_t kPairTransit = 1;
inline constexpr std::uint8_t kPairProgression = 2;
inline constexpr std::uint8_t kPairTransitHouse = 3;
inline constexpr std::uint8_t kPairProgressionHouse = 4;
inline constexpr std::uint8_t kPairMoonSign = 5;
inline constexpr std::uint8_t kPairDirection = 130;
inline constexpr std::uint8_t kPairEclipse = kEclipsePairKind;

// The moving chart kinds the methods run with.
inline constexpr int kTransitMovingKind = 1;
inline constexpr int kProgressionMovingKind = 6;
inline constexpr int kDirectionMovingKind = 11;

// Option byte 6: bit 1 the catalog texts, bit 2 the house annotations.
inline constexpr std::size_t kOptForecastOptions = 6;
inline constexpr int kForecastTextsBit = 1;
inline constexpr int kForecastHouseMarksBit = 2;

inline constexpr double kTropicalYear = 365.2421;
inline constexpr int kEclipseTargets = 28;       // natal points an eclipse can fall on
inline constexpr int kEclipseOppositionTargets = 15;
inline constexpr int kLastDirectionTarget = 29;
inline constexpr int kLastTransitingPoint = 16;

struct CombinedForecastRequest {
    double rangeStart = 0.0;      // local Julian day
    double rangeEnd = 0.0;        // local Julian day
    double timeOffset = 0.0;      // days: UT = local + offset
    std::uint32_t methods = 0;
    std::uint32_t natalMask = 0x7FFFFFFF;   // natal points 1..31
    std::uint32_t transitMask = 0xFFFF;     // transiting points 1..16
    std::uint32_t progressedMask = 0x3FF;   // progressed points 1..29
    std::uint32_t directedMask = 0x3FF;     // directed points 1..29
    std::array<int, 3> methodKinds{3, 6, 11};  // the orb sets' chart kinds: transits, progressions, directions
    bool texts = false;
    bool houseMarks = false;
    std::vector<OrbEntry> transitOrbs;
    std::vector<OrbEntry> progressionOrbs;
    std::vector<OrbEntry> directionOrbs;
    // Days: solar before, solar after, lunar before, lunar after.
    std::array<double, 4> eclipseWindows{180.0, 180.0, 90.0, 90.0};
    std::array<float, kEclipseTargets> solarEclipseOrbs{};
    std::array<float, kEclipseTargets> lunarEclipseOrbs{};

    double utStart() const { return rangeStart + timeOffset; }
    double utEnd() const { return rangeEnd + timeOffset; }
};

struct CombinedForecastRun {
    std::vector<ForecastEvent> events;  // the sorted event file
    std::vector<mean_lunation::Eclipse> eclipses;      // the eclipses of the influence windows, in time order
    bool cancelled = false;
    bool failed = false;                // a chart or the event file failed
};

// Runs every method of the request against the chart into the event file of
// the working directory (kEventFileName), sorted; the current chart holds the
// chart meanwhile and is restored afterwards.
CombinedForecastRun runCombinedForecast(const CombinedForecastRequest& request, const ChartRecord& chart,
                                        const SearchProgress& progress = {});

// The direction events of the request (pair kind 130), unsorted.
std::vector<ForecastEvent> directionEvents(const CombinedForecastRequest& request, const ChartRecord& natal);

// The eclipses of the request's influence windows, both types, in time order.
std::vector<mean_lunation::Eclipse> eclipsesOfRequest(const CombinedForecastRequest& request);
// The eclipse events (pair kind 140) of the eclipses on the natal points.
std::vector<ForecastEvent> eclipseEvents(const CombinedForecastRequest& request, const ChartRecord& natal,
                                         const std::vector<mean_lunation::Eclipse>& eclipses);

// The catalog key of an event ("p07p01a090", "Rp03x04", "S+P01", ...).
std::string combinedForecastKey(const ForecastEvent& event);

// Prints the report body into the report output: the eclipse table, then a
// line, its times and (with texts) its catalog text for every event.
void printCombinedForecast(const CombinedForecastRequest& request, const ChartRecord& chart,
                           const CombinedForecastRun& run);

// The window title: " Прогноз" and the range.
std::string combinedForecastTitle(const CombinedForecastRequest& request);

// The request of the saved settings (LP words 0..4, option byte 6, the eclipse
// windows and orbs, the orb sets of the method kinds) for a range.
CombinedForecastRequest savedCombinedForecastRequest(const ChartRecord& chart, double localStart, double localEnd);
// The orb sets of the request's method kinds and the eclipse windows and
// orbs of the settings.
void loadCombinedForecastSettings(CombinedForecastRequest& request);

}  // namespace kelm
