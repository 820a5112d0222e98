#pragma once
// The eight forecast search commands (types 0..7, commands 701..708): the
// pairs each type searches, the run of the engine into the event file, and
// the stations and loops of the loop commands.
//
// Moments are UT Julian days; the dialogs and kelmcli turn the typed local
// dates into UT with the current chart's zone.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chart/chart_record.h"
#include "chart/orb_set.h"
#include "forecast/forecast_event.h"
#include "forecast/forecast_search.h"

namespace kelm {

enum ForecastType : int {
    kMutualAspects = 0,      // 701: selected moving points among themselves
    kChosenPointAspects = 1, // 702: one selection against a second one
    kNatalAspects = 2,       // 703: moving points against natal points
    kIngresses = 3,          // 704: moving points entering signs
    kLongitudeAspects = 4,   // 705: moving points against typed longitudes
    kLoops = 5,              // 706: stations and loops of one point
    kLoopAspects = 6,        // 707: loops and the aspects of the point inside them
    kReturns = 7,            // 708: returns of points to their natal places
};
inline constexpr int kFirstForecastCommand = 701;
inline constexpr int kForecastTypeCount = 8;

// The points the loop commands offer (nine boxes: Mercury..Pluto, Chiron).
inline constexpr int kLoopPoints[] = {3, 4, 5, 6, 7, 8, 9, 10, 13};

struct ForecastRequest {
    int type = kMutualAspects;
    double rangeStart = 0.0;          // UT
    double rangeEnd = 0.0;            // UT
    double step = 1.0;                // days
    int movingKind = 3;               // types 5 and 6 always use kind 1
    std::uint32_t movingMask = 1023;  // bit n-1: moving point n (1..29)
    std::uint32_t secondMask = 1023;  // type 1: the second selection (1..29)
    std::uint32_t natalMask = 1023;   // types 2, 6: natal points 1..31
    std::uint32_t signMask = 0xFFF;   // type 3: bit s: sign s (0 Aries .. 11 Pisces)
    std::vector<double> aspectAngles{0.0, 60.0, 90.0, 120.0, 180.0};
    bool useOrbSet = false;           // interval mode with the orb set of the moving kind
    std::vector<OrbEntry> orbSet;
    std::vector<double> longitudes;   // type 4, at most 20 are taken
    int loopPoint = 3;                // types 5, 6
};

// The search a request makes against the natal chart: mode, angles, orbs, pairs.
ForecastSearch buildForecastSearch(const ForecastRequest& request, const ChartRecord& natal);

struct ForecastRun {
    bool refused = false;              // the house guard refused the search
    SearchOutcome outcome;
    std::optional<std::vector<ForecastEvent>> events;  // read back from the event file
    std::vector<StationRecord> stations;               // types 5, 6
    std::vector<LoopRecord> loops;                     // types 5, 6
    bool exactOnly = true;
};

// Runs the command's search into the event file of the working directory
// (kEventFileName) and reads it back; types 5 and 6 also find the stations
// and loops of the loop point. A file that cannot be written shows "Не
// открывается файл %s" and gives no events. A search of the program's own
// (the status line's) names another file, so the user's is left alone.
ForecastRun runForecastRequest(const ForecastRequest& request, const ChartRecord& natal,
                               const SearchProgress& progress = {},
                               const std::string& eventFileName = kEventFileName);

// Bit masks of point lists typed as "1,2,5-10" (1-based numbers); none when
// a part is not a number or range within 1..limit.
std::optional<std::uint32_t> parsePointList(const std::string& text, int limit);
// Every number on a text (the aspect text, an aspect file), in order.
std::vector<double> numbersOfText(const std::string& text);

}  // namespace kelm
