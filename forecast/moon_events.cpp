/*
 * Finds the Moon's coming events by running the event search twice over kMoonEventDays from a
 * moment, once for its aspects to the other bodies and once for its sign entries. Both searches
 * use a transit chart without the orb set and write to their own event file. The two results are
 * merged into one list and stably sorted by moment. moonEventsAhead then trims that list to what
 * lies after now, up to the next sign entry.
 */
#include "forecast/moon_events.h"

#include <algorithm>
#include <cmath>

#include "astro/bodies.h"
#include "chart/chart.h"
#include "forecast/forecast_commands.h"

namespace kelm {
namespace {

constexpr std::uint32_t bit(int point) { return 1U << (point - 1); }

// The request is taken by value so the caller's copy keeps its own range and kinds; a run with no
// events gives an empty list.
std::vector<ForecastEvent> eventsOf(ForecastRequest request, const ChartRecord& place, double from)
{
    request.rangeStart = from;
    request.rangeEnd = from + kMoonEventDays;
    request.movingKind = kTransitChart;
    request.useOrbSet = false;
    const ForecastRun run = runForecastRequest(request, place, {}, kMoonEventFileName);
    return run.events.value_or(std::vector<ForecastEvent>{});
}

}  // namespace

std::vector<MoonEvent> moonEventsFrom(const ChartRecord& place, double from)
{
    std::vector<MoonEvent> events;
    ForecastRequest aspects;
    aspects.type = kChosenPointAspects;
    aspects.movingMask = bit(kMoon);
    aspects.secondMask = 0;
    // The loop walks the body numbers from kSun to kPluto and skips the Moon, so the Moon is never
    // aspected to itself.
    for (int body = kSun; body <= kPluto; ++body) {
        if (body != kMoon) {
            aspects.secondMask |= bit(body);
        }
    }
    aspects.aspectAngles = {0.0, 60.0, 90.0, 120.0, 180.0};
    for (const ForecastEvent& e : eventsOf(aspects, place, from)) {
        MoonEvent event;
        event.utJd = e.start;
        event.body = e.targetPoint;
        // The absolute value folds a signed aspect angle onto the five listed angles.
        event.angle = std::fabs(e.angle);
        events.push_back(event);
    }
    ForecastRequest ingresses;
    ingresses.type = kIngresses;
    ingresses.movingMask = bit(kMoon);
    for (const ForecastEvent& e : eventsOf(ingresses, place, from)) {
        MoonEvent event;
        event.utJd = e.start;
        event.signEntry = true;
        event.sign = e.targetPoint;
        events.push_back(event);
    }
    // The stable sort keeps an aspect ahead of an entry at the same moment, because aspects were
    // pushed first.
    std::stable_sort(events.begin(), events.end(),
                     [](const MoonEvent& a, const MoonEvent& b) { return a.utJd < b.utJd; });
    return events;
}

std::vector<MoonEvent> moonEventsAhead(const std::vector<MoonEvent>& events, double now)
{
    std::vector<MoonEvent> ahead;
    for (const MoonEvent& event : events) {
        if (event.utJd <= now) {
            continue;
        }
        ahead.push_back(event);
        // Stopping here makes the list end with the first entry whenever one lies ahead.
        if (event.signEntry) {
            break;
        }
    }
    return ahead;
}

}  // namespace kelm
