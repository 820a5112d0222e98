#include "cli/chart_command.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <string>

#include "astro/angles.h"
#include "astro/calendar.h"
#include "astro/ephemeris.h"
#include "chart/chart.h"
#include "chart/chart_state.h"
#include "cli/town_command.h"
#include "config/options.h"
#include "config/settings.h"
#include "db/towns.h"
#include "platform/codepage.h"

namespace kelm::cli {
namespace {

constexpr const char* kSignAbbreviations[12] = {"Овн", "Тел", "Блз", "Рак", "Льв", "Дев",
                                                "Вес", "Скп", "Стр", "Коз", "Вдл", "Рыб"};

constexpr const char* kPointNames[kPointCount] = {
    "",           "Солнце",     "Луна",       "Меркурий",   "Венера",      "Марс",
    "Юпитер",     "Сатурн",     "Уран",       "Нептун",     "Плутон",      "Сев. узел",
    "Селена",     "Хирон",      "Прозерпина", "Лилит",      "Юж. узел",    "Куспид 1",
    "Куспид 2",   "Куспид 3",   "Куспид 4",   "Куспид 5",   "Куспид 6",    "Куспид 7",
    "Куспид 8",   "Куспид 9",   "Куспид 10",  "Куспид 11",  "Куспид 12",   "Вертекс",
    "Парс Фортуны", "Второй жребий"};

bool isValidKind(int kind) { return (kind >= 1 && kind <= 24) || (kind >= 100 && kind <= 108); }

// Kinds computed from a base chart rather than from their own moment alone.
bool kindNeedsBase(int kind) { return kind >= 6 && kind <= 24 && kind != kHarmonicChart; }

// The system time zone's offset east of Greenwich, in hours, at a UT moment.
double systemZoneHoursEast(double utJd)
{
    const auto seconds = static_cast<std::time_t>(std::llround((utJd - 2440587.5) * 86400.0));
    std::tm local{};
    if (!localtime_r(&seconds, &local)) {
        return 0.0;
    }
    return static_cast<double>(local.tm_gmtoff) / 3600.0;
}

double presentUtJd()
{
    std::timespec now{};
    std::timespec_get(&now, TIME_UTC);
    return 2440587.5 + (static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9) / 86400.0;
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
    if (std::fabs(hours) > 24.0) {
        throw UsageError(option + ": time-zone hours out of range: '" + text + "'");
    }
    return hours;
}

double readLocalMoment(const std::string& option, const std::string& text)
{
    const double jd = parseDateTime(text, true);
    if (jd < 0.0) {
        throw UsageError(option + ": not a date 'DD.MM.YYYY hh:mm:ss': '" + text + "'");
    }
    return jd;
}

// Sets the moment of a chart from its local time and zone (hours east; none:
// the system zone in force at that moment).
void setMoment(ChartRecord& chart, double localJd, std::optional<double> hoursEast)
{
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

__attribute__((format(printf, 1, 2))) std::string format(const char* pattern, ...)
{
    char buffer[128];
    std::va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

// The text followed by blanks up to the width in characters (printf's
// widths count bytes, which misaligns Cyrillic names).
std::string padRight(const std::string& text, std::size_t width)
{
    const std::size_t length = utf8Length(text);
    return length >= width ? text : text + std::string(width - length, ' ');
}

}  // namespace

std::string signPositionText(double longitude)
{
    const long long totalSeconds = std::llround(normalize360(longitude) * 3600.0) % (360LL * 3600);
    const long long sign = totalSeconds / (30 * 3600);
    const long long inSign = totalSeconds % (30 * 3600);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%02lld°%02lld'%02lld\" %s", inSign / 3600,
                  inSign / 60 % 60, inSign % 60, kSignAbbreviations[sign]);
    return buffer;
}

std::string chartAsText(const ChartRecord& chart)
{
    std::string out;
    out += std::string("Местное время  ") + formatDateTime(chart.localJd) + "\n";
    out += std::string("Всемирное время ") + formatDateTime(chart.utJd) +
           format("   Gmt-Lt=%.3f", chart.gmtCorrection) + "\n";
    out += format("localJd=%.8f", chart.localJd) + format("  utJd=%.8f", chart.utJd) +
           format("  calcJd=%.8f", chart.calcJd) + "\n";
    out += format("Широта %.2f", chart.latitude) + format("  Долгота %.2f", chart.longitude) + "\n";
    out += "Вид карты " + std::to_string(chart.chartKind) + "  Система домов " +
           std::to_string(chart.houseSystem) + "  Лунный день " + std::to_string(chart.lunarDay) +
           "\n\n";
    for (int point = 1; point < kPointCount; ++point) {
        char line[160];
        std::snprintf(line, sizeof line, "%2d %s %12.7f  %s", point,
                      padRight(kPointNames[point], 14).c_str(), chart.points[point],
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
    return out;
}

std::string chartAsJson(const ChartRecord& chart)
{
    const auto number = [](double value) { return format("%.17g", value); };
    const auto array = [&](const auto& values) {
        std::string text = "[";
        for (std::size_t i = 0; i < values.size(); ++i) {
            text += (i ? ", " : "") + number(values[i]);
        }
        return text + "]";
    };
    std::string retrograde = "[";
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
    out += "  \"points\": " + array(chart.points) + ",\n";
    out += "  \"latitudes\": " + array(chart.latitudes) + ",\n";
    out += "  \"speeds\": " + array(chart.speeds) + ",\n";
    out += "  \"retrograde\": " + retrograde + "\n";
    out += "}\n";
    return out;
}

int runChartCommand(Arguments& arguments)
{
    const auto date = arguments.takeOption("--date");
    const bool now = arguments.takeFlag("--now");
    const auto tz = arguments.takeOption("--tz");
    const auto lat = arguments.takeOption("--lat");
    const auto lon = arguments.takeOption("--lon");
    const auto townName = arguments.takeOption("--town");
    const auto house = arguments.takeOption("--house");
    const auto kindText = arguments.takeOption("--kind");
    const auto harmonicText = arguments.takeOption("--harmonic");
    const auto baseDate = arguments.takeOption("--base-date");
    const auto baseTz = arguments.takeOption("--base-tz");
    const bool trueNodeFlag = arguments.takeFlag("--true-node");
    const bool osculatingApogeeFlag = arguments.takeFlag("--osculating-apogee");
    const bool helioFlag = arguments.takeFlag("--helio");
    const bool json = arguments.takeFlag("--json");
    arguments.expectNoneLeft();

    // Every argument is checked before anything is loaded, so that a bad one
    // gets its one line and nothing else.
    if (date && now) {
        throw UsageError("--date and --now exclude each other");
    }
    for (const auto& [given, option] : {std::pair{tz.has_value(), "--tz"},
                                        std::pair{lat.has_value(), "--lat"},
                                        std::pair{lon.has_value(), "--lon"}}) {
        if (townName && given) {
            throw UsageError(std::string("--town and ") + option + " exclude each other");
        }
    }
    // The option texts say whether a value was given; these are the values.
    const double latitude = lat ? readCoordinate("--lat", *lat, 90.0) : 0.0;
    const double longitude = lon ? readCoordinate("--lon", *lon, 180.0) : 0.0;
    std::optional<int> houseSystem;
    if (house) {
        houseSystem = parseInteger("--house", *house);
        if (*houseSystem < 1 || *houseSystem > 12) {
            throw UsageError("--house: house system must be 1..12: '" + *house + "'");
        }
    }
    const int kind = kindText ? parseInteger("--kind", *kindText) : kNatalChart;
    if (!isValidKind(kind)) {
        throw UsageError("--kind: no chart kind " + *kindText);
    }
    if (kindNeedsBase(kind) && !baseDate) {
        throw UsageError("--kind " + std::to_string(kind) + " needs --base-date");
    }
    int harmonic = 0;
    if (kind == kHarmonicChart) {
        harmonic = harmonicText ? parseInteger("--harmonic", *harmonicText) : 2;
        if (harmonic < 1) {
            throw UsageError("--harmonic: must be 1 or more: '" + *harmonicText + "'");
        }
    } else if (harmonicText) {
        throw UsageError("--harmonic needs --kind 16");
    }
    if (baseTz && !baseDate) {
        throw UsageError("--base-tz needs --base-date");
    }
    const std::optional<double> hoursEast =
        tz ? std::optional<double>(readHoursEast("--tz", *tz)) : std::nullopt;
    const double localMoment = date ? readLocalMoment("--date", *date) : 0.0;
    const double baseLocalMoment = baseDate ? readLocalMoment("--base-date", *baseDate) : 0.0;
    const std::optional<double> baseHoursEast =
        baseTz ? std::optional<double>(readHoursEast("--base-tz", *baseTz)) : std::nullopt;

    // Without a moment of its own the command takes the current chart of the
    // settings file, as the program does at start-up; the settings also give
    // the house system and the options, which the flags then override.
    const bool fromSettings = !date && !now;
    if (fromSettings) {
        loadSettings();
    }
    // The town reference gives the place and, at each moment, its zone.
    std::optional<TownEntry> town;
    if (townName) {
        if (!fromSettings) {
            loadUiTextsIfPresent();
        }
        town = townForChart(*townName);
        if (!town) {
            return 1;
        }
        rememberTown(*town);
    }
    const auto townHoursEast = [&town](double localJd) {
        return -townCorrection(localJd, town->card, true);
    };

    auto& options = programOptions().optionBytes;
    if (trueNodeFlag) {
        options[kOptTrueNode] = 1;
    }
    if (osculatingApogeeFlag) {
        options[kOptOsculatingApogee] = 1;
    }
    if (helioFlag) {
        options[kOptHeliocentric] = 1;
    }

    ChartRecord chart = fromSettings ? currentChart() : ChartRecord{};
    if (lat) {
        chart.latitude = latitude;
    }
    if (lon) {
        chart.longitude = longitude;
    }
    if (town) {
        const TownPlace place = townPlace(town->card, 0.0, true);
        chart.place = utf8Truncate(place.place, kChartTextLimit);
        chart.latitude = place.latitude;
        chart.longitude = place.longitude;
    }
    chart.houseSystem =
        static_cast<std::int16_t>(houseSystem.value_or(programOptions().houseSetting));
    if (kind == kHarmonicChart) {
        chart.harmonic = static_cast<std::int16_t>(harmonic);
        chart.referenceKind = kNatalChart;
    }
    if (date) {
        setMoment(chart, localMoment, town ? townHoursEast(localMoment) : hoursEast);
    } else if (now) {
        const double present = presentUtJd();
        const double hours = town        ? -townCorrectionAtUt(present, town->card, true)
                             : hoursEast ? *hoursEast
                                         : systemZoneHoursEast(present);
        setMoment(chart, present + hours / 24.0, hours);
    } else if (town) {
        setMoment(chart, chart.localJd, townHoursEast(chart.localJd));  // the settings' moment
    } else if (hoursEast) {
        setMoment(chart, chart.localJd, hoursEast);  // the settings' moment in another zone
    }

    ChartRecord base = chart;
    if (baseDate) {
        // The base chart's zone: its own flag, else the zone the chart was
        // given (the settings' zone, --tz, or the system's at the base moment).
        std::optional<double> baseZone = baseHoursEast ? baseHoursEast : hoursEast;
        if (!baseZone && town) {
            baseZone = townHoursEast(baseLocalMoment);
        }
        if (!baseZone && fromSettings) {
            baseZone = -24.0 * chart.gmtCorrection;
        }
        setMoment(base, baseLocalMoment, baseZone);
    }

    initEphemeris();
    if (!isJulianDayValid(chart.utJd) || (baseDate && !isJulianDayValid(base.utJd))) {
        return 1;
    }
    if (baseDate) {
        computeChart(base, nullptr, kNatalChart);
    }
    computeChart(chart, baseDate ? &base : nullptr, kind);
    std::fputs((json ? chartAsJson(chart) : chartAsText(chart)).c_str(), stdout);
    return 0;
}

}  // namespace kelm::cli
