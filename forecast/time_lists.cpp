/*
 * Builds the time lists from the event search. Lunations are the exact Sun–Moon conjunctions and
 * oppositions in the transit chart, and solar degree entries are the Sun's conjunctions with one
 * longitude. In both, only events starting within the range are kept. The text functions print
 * each moment as the chart's local time, UT minus gmtCorrection, fitted to the configured time
 * column, followed by the zodiac position.
 */
#include "forecast/time_lists.h"

#include <cmath>

#include "astro/angles.h"
#include "astro/bodies.h"
#include "astro/calendar.h"
#include "astro/ephemeris.h"
#include "chart/chart.h"
#include "config/options.h"
#include "config/ui_texts.h"
#include "forecast/forecast_commands.h"
#include "forecast/forecast_report.h"
#include "platform/text_format.h"

namespace kelm {
namespace {

constexpr std::size_t kEclipseClassWidth = 16;
constexpr std::size_t kPhaseWidth = 11;

// The moment as the chart's local time at the configured precision, filling
// the time column but for the blank that separates columns.
std::string localTime(double utJd, const ChartRecord& chart)
{
    // The time column's width depends on the precision; one less leaves the blank between columns.
    // With gmtCorrection -3/24, 18:17 UT prints as 21:17.
    const int precision = optionByte(kOptTimePrecision);
    return fitText(forecastTimeText(utJd - chart.gmtCorrection, precision),
                   static_cast<std::size_t>(forecastTimeColumn(precision) - 1));
}

// The exact moments the event search finds for the request, in time order.
std::vector<ForecastEvent> exactEvents(ForecastRequest request, const ChartRecord& chart, double start, double end)
{
    // With the orb set off, each event's start is its exact moment.
    request.rangeStart = start;
    request.rangeEnd = end;
    request.useOrbSet = false;
    const ForecastRun run = runForecastRequest(request, chart);
    std::vector<ForecastEvent> events;
    if (run.events) {
        for (const ForecastEvent& e : *run.events) {
            // Only events whose start lies within [start, end], both ends included, are kept.
            if (e.start >= start && e.start <= end) {
                events.push_back(e);
            }
        }
    }
    return events;
}

std::string eclipseClassName(int eclipseClass)
{
    // A class outside the Etype list, negative ones included, prints as its number.
    const std::vector<std::string> names = uiList("Etype");
    return eclipseClass >= 0 && static_cast<std::size_t>(eclipseClass) < names.size()
               ? names[static_cast<std::size_t>(eclipseClass)]
               : std::to_string(eclipseClass);
}

constexpr std::uint32_t bit(int point) { return 1U << (point - 1); }

}  // namespace

std::vector<Lunation> lunationsBetween(const ChartRecord& chart, double start, double end)
{
    ForecastRequest request;
    request.type = kMutualAspects;
    request.movingKind = kTransitChart;
    request.movingMask = bit(kSun) | bit(kMoon);
    request.aspectAngles = {0.0, 180.0};
    std::vector<Lunation> lunations;
    for (const ForecastEvent& e : exactEvents(request, chart, start, end)) {
        Lunation lunation;
        lunation.utJd = e.start;
        lunation.longitude = bodyLongitude(e.start, kMoon);
        // Only 0 and 180 degrees are searched, so a threshold of 90 between them tells a full moon
        // from a new moon.
        lunation.phase = std::fabs(e.angle) > 90.0 ? kFullMoon : kNewMoon;
        lunations.push_back(lunation);
    }
    return lunations;
}

std::vector<TimedLongitude> solarDegreeEntries(const ChartRecord& chart, double longitude, double start, double end)
{
    ForecastRequest request;
    request.type = kLongitudeAspects;
    request.movingKind = kTransitChart;
    request.movingMask = bit(kSun);
    request.aspectAngles = {0.0};
    // The longitude is normalised to the circle, e.g. 495.5 becomes 135.5.
    request.longitudes = {normalize360(longitude)};
    std::vector<TimedLongitude> entries;
    for (const ForecastEvent& e : exactEvents(request, chart, start, end)) {
        // The Sun's longitude is recomputed at the found moment, rather than copied from the
        // target.
        entries.push_back({e.start, bodyLongitude(e.start, kSun)});
    }
    return entries;
}

std::string eclipseLine(const Eclipse& eclipse, const ChartRecord& chart)
{
    return formatString(" %s %s=%s  (%s)\n", localTime(eclipse.utJd, chart).c_str(),
                        uiText(eclipse.type == kSolarEclipse ? "Secl" : "Mecl").c_str(),
                        fitText(eclipseClassName(eclipse.eclipseClass), kEclipseClassWidth).c_str(),
                        zodiacPositionText(eclipse.longitude).c_str());
}

std::string eclipseListText(const std::vector<Eclipse>& eclipses, const ChartRecord& chart)
{
    std::string text;
    for (const Eclipse& eclipse : eclipses) {
        text += eclipseLine(eclipse, chart);
    }
    return text;
}

std::string lunationListText(const std::vector<Lunation>& lunations, const ChartRecord& chart)
{
    std::string text;
    for (const Lunation& l : lunations) {
        // The phase name is fitted to kPhaseWidth so that the positions after it line up.
        const std::string phase = l.phase == kFullMoon ? "Полнолуние" : "Новолуние";
        text += formatString(" %s %s %s\n", localTime(l.utJd, chart).c_str(), fitText(phase, kPhaseWidth).c_str(),
                             zodiacPositionText(l.longitude).c_str());
    }
    return text;
}

std::string solarDegreeListText(const std::vector<TimedLongitude>& entries, double longitude, const ChartRecord& chart)
{
    std::string text = formatString(" Солнце в %s\n", zodiacPositionText(longitude).c_str());
    for (const TimedLongitude& entry : entries) {
        text += formatString(" %s %s\n", localTime(entry.utJd, chart).c_str(), zodiacPositionText(entry.longitude).c_str());
    }
    return text;
}

std::string timeListTitle(int command, const ChartRecord& chart, double start, double end)
{
    // Both dates are shifted by gmtCorrection, as the list lines are, so the title shows the local
    // range.
    return uiListItem(command, "FtK") + " " + formatDate(start - chart.gmtCorrection) + "-" +
           formatDate(end - chart.gmtCorrection);
}

}  // namespace kelm
