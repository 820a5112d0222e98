/*
 * Builds the status line. statusLineChartAt fills a chart record for a UT moment at a place, and
 * computeStatusLineChart computes it for the present moment at secondPlace(). statusText and
 * moonEventsText turn the computed chart and the Moon's events into text, using glyphs from the
 * symbol table. MoonEventList keeps one search of events and serves those still ahead until the
 * present passes its last event.
 */
#include "app/frame/status_text.h"

#include <cmath>
#include <cstdio>

#include "astro/angles.h"
#include "astro/bodies.h"
#include "astro/calendar.h"
#include "chart/chart.h"
#include "chart/chart_state.h"
#include "config/options.h"
#include "app/wheel/symbol_font_table.h"

namespace kelm {
namespace {

constexpr char kTimeSeparator = ':';

std::string glyphText(glyphs::SymbolKind kind, int number)
{
    const auto symbol = glyphs::findSymbol(kind, number);
    // A symbol missing from the table shows as "?".
    return symbol ? std::string(symbol->text) : std::string("?");
}

}  // namespace

ChartRecord statusLineChartAt(const ChartRecord& place, double utJd)
{
    ChartRecord chart;
    chart.name = place.name;
    chart.place = place.place;
    chart.latitude = place.latitude;
    chart.longitude = place.longitude;
    chart.gmtCorrection = place.gmtCorrection;
    chart.localJd = localMomentAt(utJd, place.gmtCorrection);
    // For the test's moment 2460000.0 at correction -0.125, localJd is 2460000.125, and utJd and
    // calcJd come back to 2460000.0.
    chart.utJd = chart.calcJd = chart.localJd + chart.gmtCorrection;
    chart.houseSystem = programOptions().houseSetting;
    chart.chartKind = 1;
    chart.lunarDay = -1;
    return chart;
}

ChartRecord computeStatusLineChart()
{
    ChartRecord chart = statusLineChartAt(secondPlace(), presentUtJd());
    computeChart(chart, nullptr, chart.chartKind);
    return chart;
}

std::string statusPositionText(std::string_view pointGlyph, double longitudeDeg)
{
    // Whole arc minutes of the normalised longitude, cut, not rounded; the modulo keeps the count
    // below 21600, so 360.0 reads as 0. For 45.5 this gives 2730 minutes: sign 1, degrees 45 % 30
    // = 15, minutes 30.
    const long long arcMinutes =
        static_cast<long long>(std::floor(normalize360(longitudeDeg) * 60.0)) % (360 * 60);
    const int sign = static_cast<int>(arcMinutes / (30 * 60));
    const int degrees = static_cast<int>(arcMinutes / 60 % 30);
    const int minutes = static_cast<int>(arcMinutes % 60);
    char degreeText[8];
    char minuteText[8];
    std::snprintf(degreeText, sizeof degreeText, "%02d", degrees);
    std::snprintf(minuteText, sizeof minuteText, "%02d", minutes);
    // Sign glyphs are numbered from 1, so sign index 1 takes glyph 2, "♉" in the test.
    return std::string(pointGlyph) + degreeText + glyphText(glyphs::SymbolKind::Sign, sign + 1) +
           minuteText;
}

std::string statusText(const ChartRecord& chart)
{
    const CalendarDate local = calendarFromJulianDay(chart.localJd + kHalfSecondDays);
    char time[32];
    std::snprintf(time, sizeof time, "%02d%c%02d%c%02d ", local.hour, kTimeSeparator,
                  local.minute, kTimeSeparator, local.second);
    std::string text = time;
    const std::string positions[] = {
        statusPositionText(glyphText(glyphs::SymbolKind::Body, 1), chart.points[1]),
        statusPositionText(glyphText(glyphs::SymbolKind::Body, 2), chart.points[2]),
        statusPositionText(glyphText(glyphs::SymbolKind::Angle, 1), chart.points[kAscendantPoint]),
    };
    for (const std::string& position : positions) {
        text += " " + position + " ";
    }
    return text;
}

std::string moonEventsText(const std::vector<MoonEvent>& ahead, double gmtCorrection)
{
    std::string text;
    for (const MoonEvent& event : ahead) {
        // Subtracting the correction turns UT into local time: 2460320.99820199 at correction
        // -0.125 becomes 11.01 14:57.
        const CalendarDate local = calendarFromJulianDay(event.utJd - gmtCorrection + kHalfSecondDays);
        char time[32];
        std::snprintf(time, sizeof time, "%02d.%02d %02d%c%02d", local.day, local.month, local.hour, kTimeSeparator,
                      local.minute);
        if (event.signEntry) {
            text += "  > " + glyphText(glyphs::SymbolKind::Sign, event.sign) + " " + time;
        } else {
            // The aspect glyph is looked up by the angle rounded to whole degrees, e.g. 0.0 gives
            // 0.
            text += "  " + glyphText(glyphs::SymbolKind::Aspect, static_cast<int>(std::lround(event.angle))) +
                    glyphText(glyphs::SymbolKind::Body, event.body) + " " + time;
        }
    }
    return text;
}

std::vector<MoonEvent> MoonEventList::ahead(const ChartRecord& place, double nowUt)
{
    // A new search runs only when nothing is cached or the last cached event is at or before now;
    // otherwise the same list serves, with moonEventsAhead keeping only what is still ahead.
    if (events_.empty() || events_.back().utJd <= nowUt) {
        events_ = moonEventsFrom(place, nowUt);
        ++searches_;
    }
    return moonEventsAhead(events_, nowUt);
}

}  // namespace kelm
