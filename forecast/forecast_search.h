#pragma once
// The forecast event search: the moments within a date range at which a point
// of a moving chart (transits, progressions, directions) forms an aspect with
// another point of it or with a fixed longitude, and the intervals during
// which the aspect is within orb.
//
// Every moment here is a UT Julian day; angles and orbs are degrees.
//
// The engine steps through the range at a fixed step and computes one moving
// chart a step. It keeps four sample rows (t - h, t, t + h, t + 2h) of the
// longitudes of points 1..29, unwraps each point's samples across 0 degrees,
// and for every pair and aspect angle asks the cubic through the four
// differences (astro/cubic.h) where within [t, t + h] it takes a target
// value n * 360 + a. In exact-only mode each root is an event; in interval
// mode the cubic is also solved for x - orb and x + orb, and the runs of the
// step within orb are events that are merged with the open events of the
// step before (and rewritten in place in the event file).
//
// Exact moments are taken further than the cubic: where the samples carry the
// bodies' speeds (the transit chart kinds 1..5) the polynomial of degree 7
// through the four values and the four speeds (forecast/exact_time.h) gives
// the moment, and where the difference moves slowly (near a station) a secant
// step or two on the real positions of the pair settles it within a second.
// The in-orb interval ends stay as the cubic gives them.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "chart/chart_record.h"
#include "chart/orb_set.h"
#include "forecast/forecast_event.h"

namespace kelm {

// Points of the moving chart that the engine samples: 1..29.
inline constexpr int kLastMovingPoint = 29;
// Natal targets: 1..31.
inline constexpr int kLastNatalTarget = 31;
inline constexpr int kMaxFixedLongitudes = 20;

// Pair kinds.
inline constexpr std::uint8_t kPairTwoMoving = 0;
inline constexpr std::uint8_t kPairStoredLongitude = 1;
// Kinds 3..5 carry their own orb and are searched at angle 0 only.
inline constexpr std::uint8_t kFirstOwnOrbPairKind = 3;
inline constexpr std::uint8_t kLastOwnOrbPairKind = 5;

// One entry of the pair list (23 bytes in the system's lists).
struct SearchPair {
    std::uint8_t movingPoint = 0;    // 1-based
    std::uint8_t targetPoint = 0;    // 1-based; sign 1..12 for ingresses
    std::uint8_t pairKind = 0;
    double targetLongitude = 0.0;    // relation mode 1
    double ownOrb = -1.0;            // -1: none
    std::int32_t sequence = 0;       // pairs in the list after this one was added
};

// The request and working state of one search.
struct ForecastSearch {
    double rangeStart = 0.0;
    double rangeEnd = 0.0;
    double step = 1.0;               // days
    double timeOffset = 0.0;         // added to both range ends by the combined forecast
    std::vector<float> aspectAngles; // signed degrees
    std::int16_t movingKind = 3;     // chart kind of the moving chart
    std::uint8_t relationMode = 0;   // 0: both points move; 1: against the pair's longitude
    std::uint8_t exactOnly = 1;      // 1: exact times only; 0: in-orb intervals
    std::vector<SearchPair> pairs;
    std::vector<OrbEntry> orbTable;  // interval mode: the orb set of the moving kind
    std::uint32_t movingMask = 0;    // bit n-1: point n of the moving chart takes part
    std::uint32_t targetMask = 0;
    std::vector<double> fixedLongitudes;  // at most kMaxFixedLongitudes
    const ChartRecord* baseChart = nullptr;  // the chart the combined forecast runs against
    std::array<double, 4> lastDifferences{}; // the samples of the pair last examined
};

// Appends a pair: indices are 0-based and stored 1-based; no own orb.
void addPair(ForecastSearch& search, int movingIndex, int targetIndex, double targetLongitude, int pairKind);

// One sample of the moving chart: the longitudes of points 1..29 and, where
// known, their speeds in degrees per day of UT.
struct MovingSample {
    std::array<double, kLastMovingPoint + 1> longitudes{};
    std::array<double, kLastMovingPoint + 1> speeds{};
    std::array<bool, kLastMovingPoint + 1> hasSpeed{};
};

// Where the engine takes its moving chart from.
struct MovingChartSource {
    // The moving chart at a UT moment; false when it cannot be computed.
    std::function<bool(double utJd, MovingSample& sample)> sample;
    // The real longitude of one point at a UT moment where it is cheap to
    // compute alone (a body of a transit chart); none elsewhere.
    std::function<std::optional<double>(double utJd, int point)> pointLongitude;
};

// The moving chart of the kind computed from the template chart (its place,
// zone and house system) against the base (nullptr: the current chart).
// Bodies of kinds 1..5 come with their speeds and their real positions.
MovingChartSource movingChartSource(const ChartRecord& templateChart, const ChartRecord* base, int kind);

// Steps done and steps in all; returns false when the user cancelled.
using SearchProgress = std::function<bool(long step, long steps)>;

struct SearchOutcome {
    bool cancelled = false;      // stopped by the user; the events so far are in the file
    bool chartFailed = false;    // a moving chart could not be computed; stopped there
    bool writeFailed = false;    // the event file refused a write
    long eventCount = 0;         // records written
};

// Runs the search over [rangeStart, rangeEnd] + timeOffset into the open event
// file (records appended after those already in it).
SearchOutcome runForecastSearch(ForecastSearch& search, EventFileWriter& file, const MovingChartSource& source,
                                const SearchProgress& progress = {});

// The order of events: ascending start, equal starts with the higher moving
// point first.
bool eventComesBefore(const ForecastEvent& a, const ForecastEvent& b);

// Whether the search must be refused because house cusps move too fast for
// its step (moving points 17..29 selected, a step above 0.01 day and the
// moving kind 3 or 17).
bool failsHouseGuard(const ForecastSearch& search);
// The house guard with its two messages St1 and St2; true when refused.
bool refuseByHouseGuard(const ForecastSearch& search);

}  // namespace kelm
