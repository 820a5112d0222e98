/*
 * Implements the chart command and the chart option handling that other commands reuse.
 * takeChartOptions collects options as raw texts, with a suffix for a further chart.
 * checkChartOptions then validates and parses every one of them, throwing UsageError, before
 * computeRequestedChart loads settings, resolves a town, sets the moments and zones, and computes
 * the chart and, for kinds that need one, its base chart. computeRequestedChart also writes the
 * position switches into the shared program options. The result is printed as text with sign
 * positions or as JSON.
 */
#include "cli/chart_command.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <string>
#include <tuple>
#include <utility>

#include "astro/angles.h"
#include "astro/calendar.h"
#include "astro/ephemeris.h"
#include "astro/present_moment.h"
#include "chart/chart.h"
#include "chart/chart_settings.h"
#include "chart/chart_state.h"
#include "cli/text_columns.h"
#include "cli/town_command.h"
#include "config/options.h"
#include "config/settings.h"
#include "db/towns.h"
#include "platform/codepage.h"
#include "platform/text_format.h"

namespace kelm::cli {
namespace {

// The accepted kinds are 1..24 and 100..108, so 25 or 99 are refused.
bool isValidKind(int kind) { return (kind >= 1 && kind <= 24) || (kind >= 100 && kind <= 108); }

// Kinds computed from a base chart rather than from their own moment alone.
bool kindNeedsBase(int kind) { return kind >= 6 && kind <= 24 && kind != kHarmonicChart; }

// The system time zone's offset east of Greenwich, in hours, at a UT moment.
double systemZoneHoursEast(double utJd)
{
    // Julian day 2440587.5 is the Unix epoch, so JD 2451545.0 becomes 946728000 seconds after
    // rounding to whole seconds. When localtime_r fails, the offset is taken as 0.
    const auto seconds = static_cast<std::time_t>(std::llround((utJd - 2440587.5) * 86400.0));
    std::tm local{};
    if (!localtime_r(&seconds, &local)) {
        return 0.0;
    }
    // tm_gmtoff is in seconds east of UTC, so 10800 gives 3 hours.
    return static_cast<double>(local.tm_gmtoff) / 3600.0;
}

double readCoordinate(const std::string& option, const std::string& text, double limit)
{
    const double value = parseNumber(option, text);
    const double magnitude = std::fabs(value);
    const double minutes = (magnitude - std::trunc(magnitude)) * 100.0;
    if (magnitude > limit || minutes >= 60.0 - 1e-9) {
        throw UsageError(option + ": not a coordinate in degrees.minutes: '" + text + "'");
    }
    return value;
}

double readHoursEast(const std::string& option, const std::string& text)
{
    const double hours = parseNumber(option, text);
    // Zones more than 24 hours either way are refused; positive means east.
    if (std::fabs(hours) > 24.0) {
        throw UsageError(option + ": time-zone hours out of range: '" + text + "'");
    }
    return hours;
}

double readLocalMoment(const std::string& option, const std::string& text)
{
    return readGivenMoment(option, text, true);
}

// Sets the moment of a chart from its local time and zone (hours east; none:
// the system zone in force at that moment).
void setMoment(ChartRecord& chart, double localJd, std::optional<double> hoursEast)
{
    // gmtCorrection is UT minus local time in days, so 3 hours east gives -0.125, and a local time
    // of 2451545.125 gives UT 2451545.0. calcJd is always set equal to utJd.
    const double hours = hoursEast ? *hoursEast : systemZoneHoursEast(localJd);
    chart.localJd = localJd;
    chart.gmtCorrection = -hours / 24.0;
    chart.utJd = chart.calcJd = chart.localJd + chart.gmtCorrection;
    if (!hoursEast) {
        // Re-read the zone at the UT moment so that a summer-time change between
        // local and UT clock readings does not leave the offset an hour out.
        const double settled = systemZoneHoursEast(chart.utJd);
        chart.gmtCorrection = -settled / 24.0;
        chart.utJd = chart.calcJd = chart.localJd + chart.gmtCorrection;
    }
}


}  // namespace

std::string signPositionText(double longitude)
{
    // Rounds to whole arc-seconds first and then reduces modulo 360°, so a value that rounds up to
    // 30° moves into the next sign and one that rounds to 360° goes back to 0. For example, 123.5
    // is 444600 s, which is sign index 4 with 12600 s, that is 3°30'00, inside it.
    const long long totalSeconds = std::llround(normalize360(longitude) * 3600.0) % (360LL * 3600);
    const long long sign = totalSeconds / (30 * 3600);
    const long long inSign = totalSeconds % (30 * 3600);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%02lld°%02lld'%02lld\" %s", inSign / 3600,
                  inSign / 60 % 60, inSign % 60, signAbbreviation(sign));
    return buffer;
}

std::string chartAsText(const ChartRecord& chart)
{
    std::string out;
    out += std::string("Местное время  ") + formatDateTime(chart.localJd) + "\n";
    out += std::string("Всемирное время ") + formatDateTime(chart.utJd) +
           formatString("   Gmt-Lt=%.3f", chart.gmtCorrection) + "\n";
    out += formatString("localJd=%.8f", chart.localJd) + formatString("  utJd=%.8f", chart.utJd) +
           formatString("  calcJd=%.8f", chart.calcJd) + "\n";
    out += formatString("Широта %.2f", chart.latitude) + formatString("  Долгота %.2f", chart.longitude) + "\n";
    out += "Вид карты " + std::to_string(chart.chartKind) + "  Система домов " +
           std::to_string(chart.houseSystem) + "  Лунный день " + std::to_string(chart.lunarDay) +
           "\n\n";
    // Point 0 is skipped. Points up to kBodyCount also show latitude, speed and an R when
    // retrograde.
    for (int point = 1; point < kPointCount; ++point) {
        char line[160];
        std::snprintf(line, sizeof line, "%2d %s %12.7f  %s", point,
                      padRight(pointName(point), 14).c_str(), chart.points[point],
                      signPositionText(chart.points[point]).c_str());
        out += line;
        if (point <= kBodyCount) {
            std::snprintf(line, sizeof line, "  шир %+10.6f  скор %+11.7f%s",
                          chart.latitudes[point], chart.speeds[point],
                          isRetrograde(chart, point) ? "  R" : "");
            out += line;
        }
        out += "\n";
    }
    // The angles apart from the cusps: in the equal, solar and zodiac house
    // systems cusps 1 and 10 are not the Ascendant and the Midheaven.
    for (const auto& [name, longitude] : {std::pair{"Асцендент", chart.ascendant},
                                          std::pair{"MC", chart.midheaven}}) {
        char line[160];
        std::snprintf(line, sizeof line, "   %s %12.7f  %s\n", padRight(name, 14).c_str(),
                      longitude, signPositionText(longitude).c_str());
        out += line;
    }
    return out;
}

std::string chartAsJson(const ChartRecord& chart)
{
    // %.17g prints enough digits for the double to be read back exactly.
    const auto number = [](double value) { return formatString("%.17g", value); };
    const auto array = [&](const auto& values) {
        std::string text = "[";
        for (std::size_t i = 0; i < values.size(); ++i) {
            text += (i ? ", " : "") + number(values[i]);
        }
        return text + "]";
    };
    std::string retrograde = "[";
    // One flag for each index from 0 to kBodyCount, matching the latitudes and speeds arrays;
    // index 0 is always false.
    for (int point = 0; point <= kBodyCount; ++point) {
        retrograde += std::string(point ? ", " : "") +
                      (point > 0 && isRetrograde(chart, point) ? "true" : "false");
    }
    retrograde += "]";

    std::string out = "{\n";
    out += "  \"chartKind\": " + std::to_string(chart.chartKind) + ",\n";
    out += "  \"houseSystem\": " + std::to_string(chart.houseSystem) + ",\n";
    out += "  \"localJd\": " + number(chart.localJd) + ",\n";
    out += "  \"utJd\": " + number(chart.utJd) + ",\n";
    out += "  \"calcJd\": " + number(chart.calcJd) + ",\n";
    out += "  \"gmtCorrection\": " + number(chart.gmtCorrection) + ",\n";
    out += "  \"latitude\": " + number(chart.latitude) + ",\n";
    out += "  \"longitude\": " + number(chart.longitude) + ",\n";
    out += "  \"lunarDay\": " + std::to_string(chart.lunarDay) + ",\n";
    out += "  \"ascendant\": " + number(chart.ascendant) + ",\n";
    out += "  \"midheaven\": " + number(chart.midheaven) + ",\n";
    out += "  \"points\": " + array(chart.points) + ",\n";
    out += "  \"latitudes\": " + array(chart.latitudes) + ",\n";
    out += "  \"speeds\": " + array(chart.speeds) + ",\n";
    out += "  \"retrograde\": " + retrograde + "\n";
    out += "}\n";
    return out;
}

// Each option name gets the suffix, so suffix "2" reads --date2, --tz2 and so on.
ChartOptions takeChartOptions(Arguments& arguments, const std::string& suffix)
{
    ChartOptions options;
    options.suffix = suffix;
    options.date = arguments.takeOption("--date" + suffix);
    options.now = arguments.takeFlag("--now" + suffix);
    options.tz = arguments.takeOption("--tz" + suffix);
    options.lat = arguments.takeOption("--lat" + suffix);
    options.lon = arguments.takeOption("--lon" + suffix);
    options.town = arguments.takeOption("--town" + suffix);
    options.house = arguments.takeOption("--house" + suffix);
    options.kind = arguments.takeOption("--kind" + suffix);
    options.harmonic = arguments.takeOption("--harmonic" + suffix);
    options.baseDate = arguments.takeOption("--base-date" + suffix);
    options.baseTz = arguments.takeOption("--base-tz" + suffix);
    return options;
}

bool ChartOptions::any() const
{
    return date || now || tz || lat || lon || town || house || kind || harmonic || baseDate || baseTz;
}

PositionSwitches takePositionSwitches(Arguments& arguments)
{
    PositionSwitches switches;
    switches.trueNode = arguments.takeFlag("--true-node");
    switches.osculatingApogee = arguments.takeFlag("--osculating-apogee");
    switches.helio = arguments.takeFlag("--helio");
    return switches;
}

ChartRequest checkChartOptions(const ChartOptions& options, double longitudeLimit)
{
    // Messages use the suffixed name, so an error names the option as it was typed.
    const auto name = [&options](const char* option) { return option + options.suffix; };
    const auto& [date, tz, lat, lon, townName] =
        std::tie(options.date, options.tz, options.lat, options.lon, options.town);
    const auto& [house, kindText, harmonicText, baseDate, baseTz] =
        std::tie(options.house, options.kind, options.harmonic, options.baseDate, options.baseTz);
    const bool now = options.now;
    ChartRequest request;
    request.options = options;
    if (date && now) {
        throw UsageError(name("--date") + " and " + name("--now") + " exclude each other");
    }
    // --town supplies both the place and the zone, so it excludes --tz, --lat and --lon.
    for (const auto& [given, option] : {std::pair{tz.has_value(), "--tz"},
                                        std::pair{lat.has_value(), "--lat"},
                                        std::pair{lon.has_value(), "--lon"}}) {
        if (townName && given) {
            throw UsageError(name("--town") + " and " + name(option) + " exclude each other");
        }
    }
    if (lat) {
        request.latitude = readCoordinate(name("--lat"), *lat, 90.0);
    }
    if (lon) {
        request.longitude = readCoordinate(name("--lon"), *lon, longitudeLimit);
    }
    if (house) {
        request.houseSystem = parseInteger(name("--house"), *house);
        if (*request.houseSystem < 1 || *request.houseSystem > 12) {
            throw UsageError(name("--house") + ": house system must be 1..12: '" + *house + "'");
        }
    }
    request.kind = kindText ? parseInteger(name("--kind"), *kindText) : kNatalChart;
    if (!isValidKind(request.kind)) {
        throw UsageError(name("--kind") + ": no chart kind " + *kindText);
    }
    // Kinds 6..24, other than the harmonic kind, are computed from a base chart and so require
    // --base-date.
    if (kindNeedsBase(request.kind) && !baseDate) {
        throw UsageError(name("--kind") + " " + std::to_string(request.kind) + " needs " +
                         name("--base-date"));
    }
    if (request.kind == kHarmonicChart) {
        // The harmonic defaults to 2 and must be at least 1; --harmonic with any other kind is
        // refused.
        request.harmonic = harmonicText ? parseInteger(name("--harmonic"), *harmonicText) : 2;
        if (request.harmonic < 1) {
            throw UsageError(name("--harmonic") + ": must be 1 or more: '" + *harmonicText + "'");
        }
    } else if (harmonicText) {
        throw UsageError(name("--harmonic") + " needs " + name("--kind") + " 16");
    }
    // --base-tz only qualifies a base date, so it is refused without one.
    if (baseTz && !baseDate) {
        throw UsageError(name("--base-tz") + " needs " + name("--base-date"));
    }
    if (tz) {
        request.hoursEast = readHoursEast(name("--tz"), *tz);
    }
    if (date) {
        request.localMoment = readLocalMoment(name("--date"), *date);
    }
    if (baseDate) {
        request.baseLocalMoment = readLocalMoment(name("--base-date"), *baseDate);
    }
    if (baseTz) {
        request.baseHoursEast = readHoursEast(name("--base-tz"), *baseTz);
    }
    return request;
}

bool computeRequestedChart(const ChartRequest& request, const PositionSwitches& switches,
                           ChartRecord& chart)
{
    const ChartOptions& options = request.options;
    const std::optional<double>& hoursEast = request.hoursEast;
    const int kind = request.kind;

    // Without a moment of its own the command takes the current chart of the
    // settings file, as the program does at start-up; the settings also give
    // the house system and the options, which the flags then override.
    const bool fromSettings = !options.date && !options.now;
    if (fromSettings) {
        loadSettings();
    }
    // The town reference gives the place and, at each moment, its zone.
    std::optional<TownEntry> town;
    // A town that is not found makes the command return false before anything is computed; a town
    // that is found is remembered.
    if (options.town) {
        town = townForChart(*options.town);
        if (!town) {
            return false;
        }
        rememberTown(*town);
    }
    // The town's zone at a local moment, east positive, which is the town correction with its sign
    // reversed. Call it only when a town was found, since it dereferences town.
    const auto townHoursEast = [&town](double localJd) {
        return -townCorrection(localJd, town->card, true);
    };

    // The switches only set option bytes to 1, so an option already on from the settings stays on;
    // a switch can never turn one off.
    auto& optionBytes = programOptions().optionBytes;
    if (switches.trueNode) {
        optionBytes[kOptTrueNode] = 1;
    }
    if (switches.osculatingApogee) {
        optionBytes[kOptOsculatingApogee] = 1;
    }
    if (switches.helio) {
        optionBytes[kOptHeliocentric] = 1;
    }

    // A chart given its own moment starts from an empty record instead of the settings' current
    // chart.
    chart = fromSettings ? currentChart() : ChartRecord{};
    if (request.latitude) {
        chart.latitude = *request.latitude;
    }
    if (request.longitude) {
        chart.longitude = *request.longitude;
    }
    // The town's place and coordinates are used, with the place name cut to kChartTextLimit.
    if (town) {
        const TownPlace place = townPlace(town->card, 0.0, true);
        chart.place = utf8Truncate(place.place, kChartTextLimit);
        chart.latitude = place.latitude;
        chart.longitude = place.longitude;
    }
    // --house wins; otherwise the program's house setting is used, which comes from the settings
    // when they were loaded.
    chart.houseSystem =
        static_cast<std::int16_t>(request.houseSystem.value_or(programOptions().houseSetting));
    if (kind == kHarmonicChart) {
        chart.harmonic = static_cast<std::int16_t>(request.harmonic);
        chart.referenceKind = kNatalChart;
    }
    // With --date, the moment gets the town's zone, the --tz zone, or the system zone. With --now,
    // see below. Otherwise the settings' moment is re-zoned by the town or by --tz, and with
    // neither it stays as loaded.
    if (request.localMoment) {
        const double localMoment = *request.localMoment;
        setMoment(chart, localMoment, town ? townHoursEast(localMoment) : hoursEast);
    } else if (options.now) {
        const double present = presentUtJd();
        const double hours = town        ? -townCorrectionAtUt(present, town->card, true)
                             : hoursEast ? *hoursEast
                                         : systemZoneHoursEast(present);
        // For --now the zone is found at the present UT and passed explicitly, so setMoment does
        // not re-read it: UT 2451545.0 at 3 hours east gives local 2451545.125.
        setMoment(chart, present + hours / 24.0, hours);
    } else if (town) {
        setMoment(chart, chart.localJd, townHoursEast(chart.localJd));  // the settings' moment
    } else if (hoursEast) {
        setMoment(chart, chart.localJd, hoursEast);  // the settings' moment in another zone
    }

    // The base starts as a copy of the chart, keeping its place and house system; only its moment
    // may be replaced.
    ChartRecord base = chart;
    if (request.baseLocalMoment) {
        // The base chart's zone: its own flag, else the zone the chart was
        // given (the settings' zone, --tz, or the system's at the base moment).
        std::optional<double> baseZone = request.baseHoursEast ? request.baseHoursEast : hoursEast;
        if (!baseZone && town) {
            baseZone = townHoursEast(*request.baseLocalMoment);
        }
        if (!baseZone && fromSettings) {
            // The settings' zone is recovered from gmtCorrection: -0.125 days gives 3 hours east.
            baseZone = -24.0 * chart.gmtCorrection;
        }
        setMoment(base, *request.baseLocalMoment, baseZone);
    }

    // The ephemeris is initialised before either moment is checked against its range; a moment
    // outside that range returns false.
    initEphemeris();
    if (!isJulianDayValid(chart.utJd) || (request.baseLocalMoment && !isJulianDayValid(base.utJd))) {
        return false;
    }
    if (request.baseLocalMoment) {
        // The base is computed first, as a natal chart, because the requested kind is then
        // computed against it.
        computeChart(base, nullptr, kNatalChart);
    }
    computeChart(chart, request.baseLocalMoment ? &base : nullptr, kind);
    return true;
}

void loadSettingsIfPresent()
{
    // The error_code overload makes a failed existence check count as no file instead of throwing.
    std::error_code noFile;
    if (std::filesystem::exists(kSettingsFile, noFile)) {
        loadSettings();
    }
}

int runChartCommand(Arguments& arguments)
{
    const ChartOptions options = takeChartOptions(arguments);
    const PositionSwitches switches = takePositionSwitches(arguments);
    const bool json = arguments.takeFlag("--json");
    arguments.expectNoneLeft();

    // Every argument is checked before anything is loaded, so that a bad one
    // gets its one line and nothing else.
    const ChartRequest request = checkChartOptions(options);
    ChartRecord chart;
    if (!computeRequestedChart(request, switches, chart)) {
        return 1;
    }
    std::fputs((json ? chartAsJson(chart) : chartAsText(chart)).c_str(), stdout);
    return 0;
}

}  // namespace kelm::cli
