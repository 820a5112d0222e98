#include "cli/perfect_command.h"

#include <cstdarg>
#include <cstdio>

#include "astro/calendar.h"
#include "cli/chart_command.h"
#include "config/options.h"
#include "platform/codepage.h"

namespace kelm::cli {
namespace {

// The names of `kelmcli chart`, so that both commands speak alike.
constexpr const char* kBodyNames[kLastPerfectingBody + 1] = {
    "", "Солнце", "Луна", "Меркурий", "Венера", "Марс", "Юпитер", "Сатурн", "Уран", "Нептун", "Плутон"};
constexpr const char* kSignAbbreviations[12] = {"Овн", "Тел", "Блз", "Рак", "Льв", "Дев",
                                                "Вес", "Скп", "Стр", "Коз", "Вдл", "Рыб"};
constexpr std::size_t kNameColumn = 10;  // characters

__attribute__((format(printf, 1, 2))) std::string format(const char* pattern, ...)
{
    char buffer[160];
    std::va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

std::string padRight(const std::string& text, std::size_t width)
{
    const std::size_t length = utf8Length(text);
    return length >= width ? text + " " : text + std::string(width - length, ' ');
}

const char* bodyName(int body) { return kBodyNames[body]; }
const char* signName(int sign) { return kSignAbbreviations[sign]; }

// The chart's local time of a UT moment.
std::string localTime(const ChartRecord& chart, double utJd)
{
    return formatDateTime(utJd - chart.gmtCorrection);
}

std::string signChangeText(const ChartRecord& chart, const SignChange& change)
{
    return std::string(signName(change.signLeft)) + " -> " + signName(change.signEntered) + "  " +
           localTime(chart, change.utJd);
}

std::string jsonNumber(double value) { return format("%.17g", value); }

std::string jsonMoment(const ChartRecord& chart, double utJd)
{
    return "{\"utJd\": " + jsonNumber(utJd) + ", \"localTime\": \"" + localTime(chart, utJd) + "\"}";
}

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
    if (found.perfections.empty()) {
        out += " нет\n";
    }
    for (const Perfection& perfection : found.perfections) {
        out += " " + padRight(bodyName(perfection.first), kNameColumn) +
               padRight(bodyName(perfection.second), kNameColumn) +
               format("%3.0f  ", perfection.aspectDeg) + localTime(chart, perfection.utJd) + "\n";
    }
    out += "\nВыход из знаков\n";
    for (int body = 1; body <= kLastPerfectingBody; ++body) {
        const SignStay& stay = found.signs[static_cast<std::size_t>(body)];
        out += " " + padRight(bodyName(body), kNameColumn);
        if (!stay.located) {
            out += "положение не вычислено\n";
            continue;
        }
        out += stay.exit ? signChangeText(chart, *stay.exit)
                         : std::string(signName(stay.sign)) + " -> ?    не найден";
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
    out += "  \"untilStation\": " +
           std::string(optionByte(kOptElectiveUntilStation) != 0 ? "true" : "false") + ",\n";
    out += "  \"perfections\": [";
    for (std::size_t i = 0; i < found.perfections.size(); ++i) {
        const Perfection& perfection = found.perfections[i];
        out += std::string(i ? "," : "") + "\n    {\"first\": " + std::to_string(perfection.first) +
               ", \"second\": " + std::to_string(perfection.second) + ", \"firstName\": \"" +
               bodyName(perfection.first) + "\", \"secondName\": \"" + bodyName(perfection.second) +
               "\", \"aspect\": " + jsonNumber(perfection.aspectDeg) +
               ", \"moment\": " + jsonMoment(chart, perfection.utJd) + "}";
    }
    out += found.perfections.empty() ? "],\n" : "\n  ],\n";
    out += "  \"signs\": [";
    for (int body = 1; body <= kLastPerfectingBody; ++body) {
        const SignStay& stay = found.signs[static_cast<std::size_t>(body)];
        out += std::string(body > 1 ? "," : "") + "\n    {\"body\": " + std::to_string(body) +
               ", \"name\": \"" + bodyName(body) + "\", \"located\": " +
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
    arguments.expectNoneLeft();

    const ChartRequest request = checkChartOptions(options);
    ChartRecord chart;
    if (!computeRequestedChart(request, switches, chart)) {
        return 1;
    }
    if (untilStation) {
        programOptions().optionBytes[kOptElectiveUntilStation] = 1;
    }
    const PerfectingAspects found = findPerfectingAspects(chart);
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
