/*
 * Implements `kelmcli aspects`. runAspectsCommand reads the options of one or two charts, the
 * position switches, `--orbs` and `--json`, and checks them. It loads kelm.ini when present,
 * computes the charts, then picks and compiles the orb file and fills an AspectMatrix with
 * computeAspects. The matrix is walked into a list of FoundAspect: only the upper triangle for one
 * chart, every cell for two charts, keeping only cells that pass listed. aspectsAsText or
 * aspectsAsJson prints that list to standard output.
 */
#include "cli/aspects_command.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>

#include "astro/angles.h"
#include "chart/aspects.h"
#include "chart/chart_settings.h"
#include "chart/orb_set.h"
#include "cli/chart_command.h"
#include "cli/settings_command.h"
#include "cli/text_columns.h"
#include "cli/town_command.h"
#include "config/options.h"
#include "config/settings.h"
#include "db/orb_assignments.h"
#include "platform/codepage.h"
#include "platform/messages.h"
#include "platform/text_format.h"

namespace kelm::cli {
namespace {

// Both names are padded to this width, so the angle column starts at the same place on every line.
constexpr std::size_t kNameColumn = 9;  // characters

// Keeps a cell only when it holds an aspect and both its objects take part in aspects, the same
// filter the consumers of the matrix apply.
bool listed(const AspectMatrix& matrix, int row, int column)
{
    return matrix.at(row, column) != kNoAspect && takesPartInAspects(row) && takesPartInAspects(column);
}

std::vector<FoundAspect> aspectsOfOneChart(const ChartRecord& chart, const AspectMatrix& matrix)
{
    std::vector<FoundAspect> aspects;
    // For one chart only cells with column > row are read, so each pair appears once with the
    // lower number first and no object meets itself; row 2, column 8 gives the Moon–Uranus line.
    for (int row = 1; row <= kAspectObjectCount; ++row) {
        for (int column = row + 1; column <= kAspectObjectCount; ++column) {
            if (listed(matrix, row, column)) {
                // The angle is the matrix cell as a double; the separation is taken between the
                // two longitudes of this one chart.
                aspects.push_back({row, column, static_cast<double>(matrix.at(row, column)),
                                   separation(chart.points[row], chart.points[column])});
            }
        }
    }
    return aspects;
}

// Rows are the second chart's objects, columns the first chart's.
std::vector<FoundAspect> aspectsOfTwoCharts(const ChartRecord& first, const ChartRecord& second,
                                            const AspectMatrix& matrix)
{
    std::vector<FoundAspect> aspects;
    // The column loop is outside, so the list is ordered by the first chart's object. The diagonal
    // is read too, because an object of one chart can aspect the same object of the other
    // (Venus–Venus).
    for (int column = 1; column <= kAspectObjectCount; ++column) {
        for (int row = 1; row <= kAspectObjectCount; ++row) {
            if (listed(matrix, row, column)) {
                // The pair is stored with the column (the first chart's object) first, and its
                // separation is measured from the first chart's point to the second chart's.
                aspects.push_back({column, row, static_cast<double>(matrix.at(row, column)),
                                   separation(first.points[column], second.points[row])});
            }
        }
    }
    return aspects;
}

}  // namespace

// Prints a header naming the orb file, then one line per aspect: for example "Солнце   Сатурн
// 120  120.0267", with the angle at the orb table's decimals and the separation at four.
std::string aspectsAsText(const std::string& orbFile, const std::vector<FoundAspect>& aspects)
{
    std::string text = "Орбисы " + orbFile + "\n";
    const int angleDecimals = orbTableAngleDecimals();
    for (const FoundAspect& aspect : aspects) {
        text += padRight(orbTableObjectName(aspect.first), kNameColumn) +
                padRight(orbTableObjectName(aspect.second), kNameColumn) +
                formatString("%6.*f", angleDecimals, aspect.angleDeg) +
                formatString("%10.*f", 4, aspect.separationDeg) + "\n";
    }
    return text;
}

// The JSON is built by hand; %.9g prints a whole angle such as 90 without decimals, and the
// separation keeps seven.
std::string aspectsAsJson(const std::string& orbFile, bool twoCharts, const std::vector<FoundAspect>& aspects)
{
    std::string json = "{\n  \"orbFile\": " + jsonString(orbFile) + ",\n  \"twoCharts\": " +
                       (twoCharts ? "true" : "false") + ",\n  \"aspects\": [";
    for (std::size_t i = 0; i < aspects.size(); ++i) {
        const FoundAspect& aspect = aspects[i];
        json += std::string(i ? "," : "") + "\n    {\"first\": " + std::to_string(aspect.first) +
                ", \"firstName\": " + jsonString(orbTableObjectName(aspect.first)) +
                ", \"second\": " + std::to_string(aspect.second) +
                ", \"secondName\": " + jsonString(orbTableObjectName(aspect.second)) +
                ", \"angle\": " + formatString("%.*g", 9, aspect.angleDeg) +
                ", \"separation\": " + formatString("%.*f", 7, aspect.separationDeg) + "}";
    }
    // An empty list closes as "[]" on the same line; otherwise the bracket goes on its own line
    // after the last element.
    return json + (aspects.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

int runAspectsCommand(Arguments& arguments)
{
    const ChartOptions firstOptions = takeChartOptions(arguments);
    // The second chart's options are the same names with the suffix 2. Every option is taken
    // before expectNoneLeft, so only a word no reader claimed is reported.
    const ChartOptions secondOptions = takeChartOptions(arguments, "2");
    const PositionSwitches switches = takePositionSwitches(arguments);
    const auto orbsOption = arguments.takeOption("--orbs");
    const bool json = arguments.takeFlag("--json");
    arguments.expectNoneLeft();

    const ChartRequest firstRequest = checkChartOptions(firstOptions);
    // Any second-chart option makes this a two-chart run, and such a run must say when the second
    // chart is.
    const bool twoCharts = secondOptions.any();
    if (twoCharts && !secondOptions.date && !secondOptions.now) {
        throw UsageError("a second chart needs --date2 or --now2");
    }
    // For one chart the default request is never used.
    const ChartRequest secondRequest = twoCharts ? checkChartOptions(secondOptions) : ChartRequest{};
    if (orbsOption && orbsOption->empty()) {
        throw UsageError("--orbs: no file name");
    }

    // Settings are loaded before the charts are computed, so that the masks, the house system and
    // ORBFILE are in force for them.
    if (std::filesystem::exists(kSettingsFile)) {
        loadSettings();
    }
    ChartRecord first;
    ChartRecord second;
    // The short-circuit computes the second chart only in a two-chart run.
    if (!computeRequestedChart(firstRequest, switches, first) ||
        (twoCharts && !computeRequestedChart(secondRequest, switches, second))) {
        return 1;
    }
    // orbFileName turns "t" into "t.ao" and leaves "t.ao" as it is; without `--orbs` the first
    // chart's kind decides.
    const std::string orbFile = orbsOption ? orbFileName(*orbsOption) : orbFileForKind(first.chartKind);
    if (!std::filesystem::exists(orbFile)) {
        showWarningF(kCannotOpenFile, orbFile.c_str());
        return 1;
    }
    if (compileOrbFile(orbFile) != 0) {
        return 1;  // the cache could not be written; compileOrbFile has said so
    }
    AspectMatrix matrix;
    // For one chart the first chart is passed twice, and the twoCharts flag tells computeAspects
    // which case it has.
    computeAspects(first, twoCharts ? second : first, twoCharts, matrix, orbFile);
    const auto aspects = twoCharts ? aspectsOfTwoCharts(first, second, matrix) : aspectsOfOneChart(first, matrix);
    std::fputs((json ? aspectsAsJson(orbFile, twoCharts, aspects) : aspectsAsText(orbFile, aspects)).c_str(),
               stdout);
    return 0;
}

}  // namespace kelm::cli
