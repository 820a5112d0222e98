/*
 * Builds the text of the forecast report windows from a finished search run. A private Printer
 * holds the request, the natal chart, the time precision and the time column width, and appends
 * every line to one string. Its text method prints the natal header and the method line when the
 * request type calls for them, then exactly one list chosen by that type. Each printed time is the
 * event's Julian day minus the natal GMT correction, fitted to the time column. The free functions
 * format times and zodiac positions, read the moment a report line begins with, and build a
 * transit chart at a local moment.
 */
#include "forecast/forecast_report.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "astro/angles.h"
#include "astro/calendar.h"
#include "astro/ephemeris.h"
#include "chart/chart.h"
#include "chart/orb_set.h"
#include "config/options.h"
#include "config/ui_texts.h"
#include "forecast/stations.h"
#include "platform/codepage.h"
#include "platform/text_format.h"

namespace kelm {
namespace {

// One second expressed in days.
constexpr double kSecondDays = 1.0 / 86400.0;
// Length of the standard date and time text up to whole seconds, "DD.MM.YYYY hh:mm:ss".
constexpr std::size_t kStandardTimeChars = 19;
// Length of the same text cut after the minutes, "DD.MM.YYYY hh:mm".
constexpr std::size_t kMinuteTimeChars = 16;
// Indexed 0..11 by the sign number that zodiacPositionText computes.
constexpr const char* kSignAbbreviations[] = {"Ar", "Ta", "Ge", "Cn", "Le", "Vi",
                                              "Li", "Sc", "Sa", "Cp", "Aq", "Pi"};

int timePrecision() { return optionByte(kOptTimePrecision); }

// Falls back to the index as decimal text when the list has no such entry, so a negative index or
// index 40 of a six-entry list prints "-1" or "40" instead of failing.
std::string listItem(const char* key, int index)
{
    const std::vector<std::string> items = uiList(key);
    return index >= 0 && static_cast<std::size_t>(index) < items.size() ? items[static_cast<std::size_t>(index)]
                                                                         : std::to_string(index);
}

// Point 1..31 by name.
std::string pointName(int point) { return listItem("NOB", point); }
// Takes 0..11; ingressList derives it from a target point numbered from 1.
std::string signName(int sign) { return listItem("ZOD", sign); }

// Collects one report in out_, which text never clears, so each instance serves one call of text;
// forecastReportText builds a fresh one every time.
class Printer {
public:
    // precision_ is read once here, so every line of one report uses the same time format and
    // column width.
    Printer(const ForecastRequest& request, const ChartRecord& natal)
        : request_(request), natal_(natal), precision_(timePrecision()),
          column_(static_cast<std::size_t>(forecastTimeColumn(precision_)))
    {
    }

    std::string text(const ForecastRun& run);

private:
    // The time as the natal chart's local time, filling its column but for
    // the blank that separates columns.
    std::string time(double utJd) const
    {
        return fitText(forecastTimeText(utJd - natal_.gmtCorrection, precision_), column_ - 1);
    }
    void natalHeader();
    void methodLine(int kind);
    void headerLine(const char* key);
    void eventList(const std::vector<ForecastEvent>& events, bool exactOnly);
    void ingressList(const std::vector<ForecastEvent>& events);
    void returnList(const std::vector<ForecastEvent>& events);
    void stationsAndLoops(const ForecastRun& run);
    void loopAspects(const ForecastRun& run);
    // An event counts when it overlaps the request range at all (only a partial overlap is
    // needed), its moving point is 1..29 and its target point is 1..31; any other event is skipped
    // by every list.
    bool inRange(const ForecastEvent& event) const
    {
        return !(event.end < request_.rangeStart || event.start > request_.rangeEnd) && event.movingPoint != 0 &&
               event.movingPoint < 30 && event.targetPoint != 0 && event.targetPoint < 32;
    }

    // Held by reference: the request and the natal chart must outlive the Printer.
    const ForecastRequest& request_;
    const ChartRecord& natal_;
    int precision_;
    std::size_t column_;
    std::string out_;
};

void Printer::natalHeader()
{
    out_ += formatString(" %s %s %s\n", uiText("Knat").c_str(), natal_.name.c_str(),
                         formatDateTime(natal_.localJd).c_str());
}

void Printer::methodLine(int kind) { out_ += formatString(" Метод - %s\n", uiListItem(kind, "MetChet").c_str()); }

// A column heading is printed only at precision 0; at any other precision the list begins without
// one.
void Printer::headerLine(const char* key)
{
    if (precision_ == 0) {
        out_ += uiText(key) + "\n";
    }
}

// Prints exact-only lines (time, moving point, target, angle) or interval lines (start, first
// exact time, end, points, angle, orb), each clipped to the request range.
void Printer::eventList(const std::vector<ForecastEvent>& events, bool exactOnly)
{
    const bool longitudes = request_.type == kLongitudeAspects;
    // Rows are picked by request type, with types above 4 sharing row 4; the column is 0 for
    // interval lists and 1 for exact lists; row 3 has empty keys.
    const char* keys[][2] = {{"caprt", "capat"}, {"caprt", "capat"}, {"caprn", "capan"}, {"", ""}, {"cappa", "cappt"}};
    headerLine(keys[std::min(request_.type, 4)][exactOnly ? 1 : 0]);
    const int angleDecimals = orbTableAngleDecimals();
    const int orbDecimals = orbTableOrbDecimals();
    // Taken by value because start and end are clipped below without touching the run.
    for (ForecastEvent event : events) {
        if (!inRange(event)) {
            continue;
        }
        // Clipping: in the test an interval starting a day and a half before the range is printed
        // as starting at the range start.
        event.start = std::max(event.start, request_.rangeStart);
        event.end = std::min(event.end, request_.rangeEnd);
        const std::string moving = pointName(event.movingPoint);
        // In longitude aspects the target is a stored longitude, printed as a zodiac position
        // instead of a point name.
        const std::string target = longitudes ? zodiacPositionText(event.targetLongitude) : pointName(event.targetPoint);
        if (exactOnly) {
            if (longitudes) {
                out_ += formatString(" %s %s  %s %5.*f \n", time(event.start).c_str(), fitText(moving, 12).c_str(),
                                     target.c_str(), angleDecimals, event.angle);
            } else {
                out_ += formatString(" %s %s %s %*.*f \n", time(event.start).c_str(), fitText(moving, 12).c_str(),
                                     fitText(target, 12).c_str(), 6, angleDecimals, event.angle);
            }
            continue;
        }
        // With no exact time the middle column is filled with blanks so the end time stays
        // aligned.
        const std::string firstExact =
            event.exactCount > 0 ? time(event.exactTimes[0]) : std::string(column_ - 1, ' ');
        out_ += " " + time(event.start) + " " + firstExact + " " + time(event.end);
        if (longitudes) {
            out_ += formatString(" %s %s %5.1f %4.1f\n", fitText(moving, 10).c_str(), target.c_str(), event.angle,
                                 event.orb);
        } else {
            out_ += formatString(" %s %s %5.*f %3.*f\n", fitText(moving, 10).c_str(), fitText(target, 4).c_str(),
                                 angleDecimals, event.angle, orbDecimals, event.orb);
        }
        // Further exact times go on their own lines; the leading blank, column_ - 1 blanks and one
        // more blank place them under the first exact time.
        for (int k = 1; k < event.exactCount; ++k) {
            out_ += formatString(" %*s %s\n", static_cast<int>(column_) - 1, "",
                                 time(event.exactTimes[static_cast<std::size_t>(k)]).c_str());
        }
    }
}

void Printer::ingressList(const std::vector<ForecastEvent>& events)
{
    headerLine("cping");
    // A separate source on the natal chart with the request's moving kind and no base chart, used
    // only to test the direction of motion.
    const MovingChartSource source = movingChartSource(natal_, nullptr, request_.movingKind);
    for (const ForecastEvent& event : events) {
        if (!inRange(event)) {
            continue;
        }
        // Target points number the signs from 1.
        int sign = event.targetPoint - 1;
        // Only bodies get the direction test; any other point is printed with the sign as given.
        if (event.movingPoint <= kBodyCount) {
            // Entered backwards: the sign being re-entered is the one before.
            MovingSample now;
            MovingSample before;
            // A negative change of longitude over the day before the event means the body moved
            // backwards, so the sign printed is the previous one: sign 0 becomes 11, 6 becomes 5;
            // if either sample fails the sign stays.
            if (source.sample(event.start, now) && source.sample(event.start - 1.0, before) &&
                signedDifference(now.longitudes[event.movingPoint], before.longitudes[event.movingPoint]) < 0.0) {
                sign = (sign + 11) % 12;
            }
        }
        out_ += " " + time(event.start) + formatString(" %s%s\n", fitText(pointName(event.movingPoint), 9).c_str(),
                                                        signName(sign).c_str());
    }
}

// Prints its title always and the Nvz text when no event falls in the range.
void Printer::returnList(const std::vector<ForecastEvent>& events)
{
    out_ += " " + uiText("VZP") + "\n";
    headerLine("cpvoz");
    bool any = false;
    for (const ForecastEvent& event : events) {
        if (!inRange(event)) {
            continue;
        }
        any = true;
        out_ += " " + time(event.start) +
                formatString(" %s  %s\n", fitText(pointName(event.movingPoint), 9).c_str(),
                             zodiacPositionText(event.targetLongitude).c_str());
    }
    if (!any) {
        out_ += " " + uiText("Nvz") + "\n";
    }
}

// A station with direction 1 is marked R, any other value D; each loop prints its shadow interval,
// both stations and a blank line.
void Printer::stationsAndLoops(const ForecastRun& run)
{
    out_ += formatString("\n ОСТАНОВКИ (%s)\n\n", pointName(request_.loopPoint).c_str());
    if (run.stations.empty()) {
        out_ += " " + uiText("StN") + "\n";
    }
    for (const StationRecord& station : run.stations) {
        out_ += " " + time(station.utJd) + " " + zodiacPositionText(station.longitude) +
                formatString(" %c\n", station.direction == 1 ? 'R' : 'D');
    }
    out_ += "\n ПЕТЛИ\n\n";
    for (const LoopRecord& loop : run.loops) {
        out_ += " " + time(loop.shadowEntry) + " - " + time(loop.shadowExit) + "\n";
        out_ += " " + time(loop.retrogradeStation) + " R\n";
        out_ += " " + time(loop.directStation) + " D\n\n";
    }
}

// For each loop, lists the events that start inside its shadow interval, marking R those strictly
// between its two stations; an event inside several loops is listed under each.
void Printer::loopAspects(const ForecastRun& run)
{
    out_ += "\n АСПЕКТЫ\n\n";
    if (!run.events) {
        return;
    }
    for (const LoopRecord& loop : run.loops) {
        bool any = false;
        for (const ForecastEvent& event : *run.events) {
            if (event.start < loop.shadowEntry || event.start > loop.shadowExit || !inRange(event)) {
                continue;
            }
            any = true;
            const bool retrograde = event.start > loop.retrogradeStation && event.start < loop.directStation;
            // The moving body's position is recomputed at the event start instead of being taken
            // from the event.
            out_ += " " + time(event.start) + " " + zodiacPositionText(bodyLongitude(event.start, event.movingPoint)) +
                    formatString(" %s асп=%5.1f  %c\n", fitText(pointName(event.targetPoint), 12).c_str(), event.angle,
                                 retrograde ? 'R' : 'D');
        }
        // The loop's shadow interval closes its block only when the block listed an event.
        if (any) {
            out_ += " " + time(loop.shadowEntry) + " - " + time(loop.shadowExit) + "\n\n";
        }
    }
}

// Natal header for natal aspects, loop aspects and returns; method line for every type except
// loops and loop aspects.
std::string Printer::text(const ForecastRun& run)
{
    const int type = request_.type;
    if (type == kNatalAspects || type == kLoopAspects || type == kReturns) {
        natalHeader();
    }
    if (type != kLoops && type != kLoopAspects) {
        methodLine(request_.movingKind);
    }
    // Stands for a run without events, so every list can loop over a vector.
    static const std::vector<ForecastEvent> kNone;
    const std::vector<ForecastEvent>& events = run.events ? *run.events : kNone;
    switch (type) {
    case kIngresses:
        ingressList(events);
        break;
    case kReturns:
        returnList(events);
        break;
    case kLoops:
        stationsAndLoops(run);
        break;
    case kLoopAspects:
        stationsAndLoops(run);
        loopAspects(run);
        break;
    // Every other type, longitude aspects among them, is printed as an aspect list.
    default:
        eventList(events, run.exactOnly);
        break;
    }
    return out_;
}

}  // namespace

// Cuts and counts in UTF-8 characters, not bytes, so Cyrillic names fill the same width as Latin
// ones.
std::string fitText(const std::string& text, std::size_t width)
{
    std::string fitted = utf8Truncate(text, width);
    const std::size_t length = utf8Length(fitted);
    if (length < width) {
        fitted.append(width - length, ' ');
    }
    return fitted;
}

std::string forecastTimeText(double jd, int precision)
{
    // At precision 0 or below the standard text is used, rounded to whole seconds.
    if (precision <= 0) {
        return formatDateTime(jd);
    }
    if (precision >= kMinutesPrecision) {
        // formatDateTime rounds to the whole second (the test turns 56.79 s into 57), so adding
        // 29.5 s before cutting after the minutes rounds at the half minute: 56.79 s becomes the
        // next minute, 29 s stays.
        std::string text = formatDateTime(jd + 29.5 * kSecondDays);
        return text.substr(0, kMinuteTimeChars);
    }
    // Rounded at the last decimal, then the whole seconds as the standard
    // text gives them and the fraction after them.
    const double unit = std::pow(10.0, -precision);
    // Adds half a unit so that flooring below rounds: 56.7894 s at precision 2 becomes 56.7944 s.
    const double rounded = jd + 0.5 * unit * kSecondDays;
    // Julian days begin at noon, so the +0.5 makes this the fraction of the civil day since
    // midnight.
    const double dayFraction = rounded + 0.5 - std::floor(rounded + 0.5);
    const double seconds = dayFraction * 86400.0;
    double fraction = seconds - std::floor(seconds);
    // Floors to whole units: 0.7944 becomes 0.79.
    fraction = std::floor(fraction / unit) * unit;
    // Half a second less cancels formatDateTime's own rounding, so it prints the whole seconds of
    // the rounded moment: 56.2944 s prints 56.
    std::string text = formatDateTime(rounded - 0.5 * kSecondDays);
    const std::string decimals = formatString("%.*f", precision, fraction);
    // "0.79" loses its leading zero and joins the whole seconds as ".79"; at 23:59:59.97 with one
    // decimal the rounded moment is past midnight and prints 00:00:00.0 of the next day.
    return text.substr(0, kStandardTimeChars) + decimals.substr(1);
}

// The time text's length plus one separating blank: 19 + 1, 16 + 1, or 19 + 1 + precision + 1.
int forecastTimeColumn(int precision)
{
    if (precision <= 0) {
        return 20;
    }
    return precision >= kMinutesPrecision ? 17 : precision + 21;
}

std::string zodiacPositionText(double longitude)
{
    // Adding half a minute (1/120 degree) makes the truncation below round: 359.995 becomes 0.003
    // and prints 00Ar00; 84.519416 becomes 84.5277, sign 2, 24 degrees, 31 minutes.
    const double rounded = normalize360(longitude + 1.0 / 120.0);
    const int sign = static_cast<int>(rounded / 30.0) % 12;
    const double inSign = rounded - 30.0 * sign;
    const int degrees = static_cast<int>(inSign);
    const int minutes = static_cast<int>((inSign - degrees) * 60.0);
    return formatString("%02d%s%02d", degrees, kSignAbbreviations[sign], minutes);
}

// Reads a local moment from the start of a line; anything after the date and time is ignored.
std::optional<double> momentAtLineStart(const std::string& line)
{
    int day = 0;
    int month = 0;
    int year = 0;
    int hour = 0;
    int minute = 0;
    double seconds = 0.0;
    int consumed = 0;
    // %n records how many characters the date and time took and is not counted in the returned
    // fields, so fewer than five means no date and time.
    const int fields = std::sscanf(line.c_str(), " %2d.%2d.%4d %2d:%2d%n", &day, &month, &year, &hour, &minute, &consumed);
    if (fields < 5 || !isCalendarDay(day, month, year) || !isTimeOfDay(hour, minute, 0)) {
        return std::nullopt;
    }
    // Seconds are optional; atof reads them with any fraction and stops at the text after them, so
    // "55 Луна" gives 55.
    if (line.size() > static_cast<std::size_t>(consumed) && line[static_cast<std::size_t>(consumed)] == ':') {
        seconds = std::atof(line.c_str() + consumed + 1);
        if (!(seconds >= 0.0 && seconds < 60.0)) {
            return std::nullopt;
        }
    }
    // Seconds go in as days so that a fraction of a second is kept.
    return julianDayFromCalendar({day, month, year, hour, minute, 0}) + seconds * kSecondDays;
}

ChartRecord transitChartAt(const ChartRecord& chart, double localJd)
{
    ChartRecord transit = chart;
    transit.localJd = localJd;
    // UT is local time plus the GMT correction, the reverse of the shift Printer applies when
    // printing.
    transit.utJd = localJd + chart.gmtCorrection;
    transit.chartKind = kTransitChart;
    // The original chart is passed as the base of the transit chart.
    computeChart(transit, &chart, kTransitChart);
    return transit;
}

std::string forecastReportText(const ForecastRequest& request, const ChartRecord& natal, const ForecastRun& run)
{
    Printer printer(request, natal);
    return printer.text(run);
}

std::string forecastReportTitle(const ForecastRequest& request, const ChartRecord& natal)
{
    // The range ends are shifted to the natal chart's local time, like the times in the report.
    return uiListItem(kFirstForecastCommand + request.type, "MTAB") + " " +
           formatDate(request.rangeStart - natal.gmtCorrection) + "-" + formatDate(request.rangeEnd - natal.gmtCorrection);
}

}  // namespace kelm
