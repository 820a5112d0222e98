/*
 * Formats the result of findPerfectingAspects for one computed chart either as Russian text or as
 * hand-built JSON. Every UT Julian day is shown in the chart's local time. runPerfectCommand takes
 * the chart options and its own flags, then computes the chart. With --until-station it sets the
 * option byte before the search. It prints the result and returns 1 if any body from 1 to
 * kLastPerfectingBody could not be located.
 */
#include "cli/perfect_command.h"

#include <cstdarg>
#include <cstdio>

#include "astro/calendar.h"
#include "cli/chart_command.h"
#include "cli/text_columns.h"
#include "config/options.h"
#include "platform/codepage.h"
#include "platform/text_format.h"

namespace kelm::cli {
namespace {

// The names of `kelmcli chart`, so that both commands speak alike.
constexpr std::size_t kNameColumn = 10;  // characters


// The chart's local time of a UT moment.
std::string localTime(const ChartRecord& chart, double utJd)
{
    // Local time is UT minus the correction. A chart at UT+3, which prints 15:17 UT as 18:17,
    // therefore carries a correction of -0.125 days.
    return formatDateTime(utJd - chart.gmtCorrection);
}

// Produces, for example, "Тел -> Блз  25.05.2008 01:52:..": the sign left, the sign entered, two
// spaces, then the local moment.
std::string signChangeText(const ChartRecord& chart, const SignChange& change)
{
    return std::string(signAbbreviation(change.signLeft)) + " -> " + signAbbreviation(change.signEntered) + "  " +
           localTime(chart, change.utJd);
}

// Seventeen significant digits let a double round-trip, so a reader parses back the same Julian
// day.
std::string jsonNumber(double value) { return formatString("%.17g", value); }

std::string jsonMoment(const ChartRecord& chart, double utJd)
{
    return "{\"utJd\": " + jsonNumber(utJd) + ", \"localTime\": \"" + localTime(chart, utJd) + "\"}";
}

// Gives "null" when no sign change was found; otherwise gives the moment plus both sign numbers, 0
// to 11.
std::string jsonSignChange(const ChartRecord& chart, const std::optional<SignChange>& change)
{
    if (!change) {
        return "null";
    }
    return "{\"utJd\": " + jsonNumber(change->utJd) + ", \"localTime\": \"" +
           localTime(chart, change->utJd) + "\", \"signLeft\": " + std::to_string(change->signLeft) +
           ", \"signEntered\": " + std::to_string(change->signEntered) + "}";
}

}  // namespace

std::string perfectingAsText(const ChartRecord& chart, const PerfectingAspects& found)
{
    std::string out = "Момент карты  " + localTime(chart, found.utJd) + "\n\n";
    out += "Совершающиеся аспекты\n";
    // An empty list still prints its heading, followed by " нет".
    if (found.perfections.empty()) {
        out += " нет\n";
    }
    for (const Perfection& perfection : found.perfections) {
        // Both names are padded to kNameColumn. The aspect is printed in %3.0f, so 120 degrees
        // reads "120".
        out += " " + padRight(pointName(perfection.first), kNameColumn) +
               padRight(pointName(perfection.second), kNameColumn) +
               formatString("%3.0f  ", perfection.aspectDeg) + localTime(chart, perfection.utJd) + "\n";
    }
    out += "\nВыход из знаков\n";
    // The signs array is indexed by body number starting at 1; this loop never reads element 0.
    for (int body = 1; body <= kLastPerfectingBody; ++body) {
        const SignStay& stay = found.signs[static_cast<std::size_t>(body)];
        out += " " + padRight(pointName(body), kNameColumn);
        // A body with no position at the chart's moment gets only this note, with no sign, entry,
        // exit or station.
        if (!stay.located) {
            out += "положение не вычислено\n";
            continue;
        }
        // When no exit was found, the current sign is printed with "?" in place of the sign
        // entered.
        out += stay.exit ? signChangeText(chart, *stay.exit)
                         : std::string(signAbbreviation(stay.sign)) + " -> ?    не найден";
        if (stay.entry) {
            out += "   вход " + localTime(chart, stay.entry->utJd);
        }
        if (stay.stationJd) {
            out += "   станция " + localTime(chart, *stay.stationJd);
        }
        out += "\n";
    }
    return out;
}

std::string perfectingAsJson(const ChartRecord& chart, const PerfectingAspects& found)
{
    std::string out = "{\n";
    out += "  \"utJd\": " + jsonNumber(found.utJd) + ",\n";
    out += "  \"localTime\": \"" + localTime(chart, found.utJd) + "\",\n";
    // The value reflects the option byte as it stands after the search, not the flag. A byte
    // already set elsewhere also reads true.
    out += "  \"untilStation\": " +
           std::string(optionByte(kOptElectiveUntilStation) != 0 ? "true" : "false") + ",\n";
    out += "  \"perfections\": [";
    for (std::size_t i = 0; i < found.perfections.size(); ++i) {
        const Perfection& perfection = found.perfections[i];
        // A comma goes before every element except the first, so the array needs no trailing comma
        // to be removed.
        out += std::string(i ? "," : "") + "\n    {\"first\": " + std::to_string(perfection.first) +
               ", \"second\": " + std::to_string(perfection.second) + ", \"firstName\": \"" +
               pointName(perfection.first) + "\", \"secondName\": \"" + pointName(perfection.second) +
               "\", \"aspect\": " + jsonNumber(perfection.aspectDeg) +
               ", \"moment\": " + jsonMoment(chart, perfection.utJd) + "}";
    }
    // An empty list closes as "[]" on the same line.
    out += found.perfections.empty() ? "],\n" : "\n  ],\n";
    out += "  \"signs\": [";
    for (int body = 1; body <= kLastPerfectingBody; ++body) {
        const SignStay& stay = found.signs[static_cast<std::size_t>(body)];
        // "sign" is written even when the body was not located, so readers must check "located"
        // first.
        out += std::string(body > 1 ? "," : "") + "\n    {\"body\": " + std::to_string(body) +
               ", \"name\": \"" + pointName(body) + "\", \"located\": " +
               (stay.located ? "true" : "false") + ", \"sign\": " + std::to_string(stay.sign) +
               ", \"entry\": " + jsonSignChange(chart, stay.entry) +
               ", \"exit\": " + jsonSignChange(chart, stay.exit) +
               ", \"station\": " + (stay.stationJd ? jsonMoment(chart, *stay.stationJd) : "null") + "}";
    }
    out += "\n  ]\n}\n";
    return out;
}

int runPerfectCommand(Arguments& arguments)
{
    const ChartOptions options = takeChartOptions(arguments);
    const PositionSwitches switches = takePositionSwitches(arguments);
    const bool untilStation = arguments.takeFlag("--until-station");
    const bool json = arguments.takeFlag("--json");
    // Leftover arguments raise a usage error before any chart is computed.
    arguments.expectNoneLeft();

    const ChartRequest request = checkChartOptions(options);
    ChartRecord chart;
    if (!computeRequestedChart(request, switches, chart)) {
        return 1;
    }
    // The byte is set after the chart is computed and before the search reads it. It is never
    // cleared here.
    if (untilStation) {
        programOptions().optionBytes[kOptElectiveUntilStation] = 1;
    }
    const PerfectingAspects found = findPerfectingAspects(chart);
    // The output is printed even when some body is missing, so the text shows "положение не
    // вычислено" before the exit status becomes 1.
    std::fputs((json ? perfectingAsJson(chart, found) : perfectingAsText(chart, found)).c_str(),
               stdout);
    // Without the positions at the chart's moment there is nothing to show:
    // the ephemeris has said why.
    for (int body = 1; body <= kLastPerfectingBody; ++body) {
        if (!found.signs[static_cast<std::size_t>(body)].located) {
            return 1;
        }
    }
    return 0;
}

}  // namespace kelm::cli
