#pragma once
// The time lists of the forecast menu beside the event searches: the
// eclipses of a range (command 604), the Sun's entry into a given degree in
// each year of a range (801), and the new and full moons (802). Each list is
// printed with its lines beginning with the local moment, so that a double
// click in the report window opens the chart of that moment.
//
// Moments are UT Julian days; the texts give the local time of the chart.

#include <string>
#include <vector>

#include "chart/chart_record.h"
#include "forecast/eclipses.h"

namespace kelm {

// Commands of the forecast menu (their titles are items of the FtK list).
inline constexpr int kEclipsesCommand = 604;
inline constexpr int kSolarDegreeCommand = 801;
inline constexpr int kLunationsCommand = 802;

// A moment of a list: the UT moment and the longitude that names it (the
// Moon for lunations and lunar eclipses, the Sun otherwise).
struct TimedLongitude {
    double utJd = 0.0;
    double longitude = 0.0;
};

enum LunationPhase : int { kNewMoon = 0, kFullMoon = 1 };
struct Lunation : TimedLongitude {
    int phase = kNewMoon;
};

// The new and full moons within [start, end], in time order: the Sun-Moon
// conjunctions and oppositions that the event search finds to the second.
std::vector<Lunation> lunationsBetween(const ChartRecord& chart, double start, double end);

// The moments within [start, end] (one a year) at which the Sun reaches the
// longitude, found by the event search to the second.
std::vector<TimedLongitude> solarDegreeEntries(const ChartRecord& chart, double longitude, double start, double end);

// The report texts (after the report header), times as the chart's local
// time at the configured precision.
std::string eclipseListText(const std::vector<Eclipse>& eclipses, const ChartRecord& chart);
std::string lunationListText(const std::vector<Lunation>& lunations, const ChartRecord& chart);
std::string solarDegreeListText(const std::vector<TimedLongitude>& entries, double longitude, const ChartRecord& chart);

// The eclipse table line: " %s %s=%-16.16s  (%s)\n" with the local moment,
// the Secl or Mecl text, the class from Etype and the position.
std::string eclipseLine(const Eclipse& eclipse, const ChartRecord& chart);

// The title of a list window: the FtK item of the command and the local range.
std::string timeListTitle(int command, const ChartRecord& chart, double start, double end);

}  // namespace kelm
