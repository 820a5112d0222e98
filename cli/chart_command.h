#pragma once
// kelmcli chart: computes one chart and prints it as text or JSON.

#include <optional>
#include <string>

#include "chart/chart_record.h"
#include "cli/arguments.h"

namespace kelm::cli {

// The options that describe one chart on the command line, as texts:
//   --date "DD.MM.YYYY hh:mm:ss" | --now, --tz HOURS_EAST, --lat DD.MM,
//   --lon DD.MM, --town NAME, --house N, --kind K, --harmonic N,
//   --base-date DATE, --base-tz H.
// A further chart of a command takes the same options with a suffix
// ("2": --date2, --tz2, ...).
struct ChartOptions {
    std::string suffix;
    std::optional<std::string> date, tz, lat, lon, town, house, kind, harmonic, baseDate, baseTz;
    bool now = false;

    // Whether any of them was given.
    bool any() const;
};
ChartOptions takeChartOptions(Arguments& arguments, const std::string& suffix = "");

// --true-node, --osculating-apogee, --helio: the positions of every chart of
// a command.
struct PositionSwitches {
    bool trueNode = false;
    bool osculatingApogee = false;
    bool helio = false;
};
PositionSwitches takePositionSwitches(Arguments& arguments);

// The options checked and read; a bad one throws UsageError naming it, so
// every argument is checked before anything is loaded.
struct ChartRequest {
    ChartOptions options;
    std::optional<double> latitude;   // degrees.minutes
    std::optional<double> longitude;  // degrees.minutes
    std::optional<int> houseSystem;
    int kind = 1;
    int harmonic = 0;
    std::optional<double> hoursEast;        // the zone, hours east of Greenwich
    std::optional<double> localMoment;      // Julian day, local time
    std::optional<double> baseLocalMoment;  // Julian day, local time
    std::optional<double> baseHoursEast;
};
// longitudeLimit: the largest east longitude taken (degrees.minutes); a
// stored chart may hold one up to 360, beyond 180 meaning a place west.
ChartRequest checkChartOptions(const ChartOptions& options, double longitudeLimit = 180.0);

// Computes the chart the request describes. Without --date and --now it is
// the current chart of "kelm.ini" (loadSettings, which also sets the house
// system and the options that the switches then override); a town comes
// from the town reference. False when the system fails (no such town, a
// moment outside the ephemeris); its message has been shown.
bool computeRequestedChart(const ChartRequest& request, const PositionSwitches& switches,
                           ChartRecord& chart);

// Loads "kelm.ini" of the working directory when there is one; without it
// the defaults of a fresh installation serve.
void loadSettingsIfPresent();

// Runs the command; returns the exit status (0, or 1 when the system itself
// fails). Bad arguments throw UsageError.
int runChartCommand(Arguments& arguments);

// "DD°MM'SS\" Sgn" of a longitude, rounded to the nearest arc-second.
std::string signPositionText(double longitude);

// The chart: its moments, place and kind, the 31 points, then the Ascendant
// and the Midheaven ("ascendant", "midheaven" in JSON), which are cusps 1 and
// 10 only in some house systems.
std::string chartAsText(const ChartRecord& chart);
std::string chartAsJson(const ChartRecord& chart);

}  // namespace kelm::cli
