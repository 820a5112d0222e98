#include "chart/chart_settings.h"

#include <cmath>
#include <cstdint>

#include "astro/calendar.h"
#include "astro/constants.h"
#include "astro/place_coordinates.h"
#include "chart/chart_state.h"
#include "platform/codepage.h"
#include "platform/number_text.h"

namespace kelm {
namespace {

constexpr int kCoordinateDecimals = 8;

// Ranges of the values a user can mean; anything else leaves the value as it was.
bool isZoneCorrection(double days) { return std::fabs(days) <= 1.0; }
bool isLatitude(double degrees) { return std::fabs(degrees) <= 90.0; }
// Longitudes are written within a half turn; a file written before they were
// folded may hold an east longitude up to a full turn (200.30 for 159.30 W),
// which still names its place and comes back folded.
bool isLongitude(double degrees) { return std::fabs(degrees) <= 360.0; }

void storeReal(std::string_view value, double& target, bool (*isMeant)(double))
{
    const auto number = readReal(value);
    if (number && isMeant(*number)) {
        target = *number;
    }
}

void storeLongitude(std::string_view value, double& target)
{
    storeReal(value, target, isLongitude);
    target = foldedLongitude(target);
}

void storeText(std::string_view value, std::string& target) { target = utf8Truncate(value, kChartTextLimit); }

// A moment the file names is taken only when the ephemeris can serve it; a
// text that is no date (fewer than three parts, year 0) gives -1 and is not.
void storeMoment(std::string_view value)
{
    const double jd = parseDateTime(value, false);
    if (jd >= kFirstValidJd && jd <= kLastValidJd) {
        currentChart().localJd = jd;
    }
}

void storeHouseSystem(std::string_view value)
{
    const std::int64_t code = readInteger(value);
    if (code >= 1 && code <= 12) {
        currentChart().houseSystem = static_cast<std::int16_t>(code);
    }
}

ChartRecord& chart() { return currentChart(); }
ChartRecord& statusPlace() { return secondPlace(); }

// clang-format off
const SettingsLine kChartLines[] = {
    {"JD", storeMoment, [] { return formatDateTime(chart().localJd); }},
    {"GMTPOP", [](std::string_view v) { storeReal(v, chart().gmtCorrection, isZoneCorrection); },
        [] { return fixedText(chart().gmtCorrection, kCoordinateDecimals); }},
    {"LAT", [](std::string_view v) { storeReal(v, chart().latitude, isLatitude); },
        [] { return fixedText(chart().latitude, kCoordinateDecimals); }},
    {"LONG", [](std::string_view v) { storeLongitude(v, chart().longitude); },
        [] { return fixedText(foldedLongitude(chart().longitude), kCoordinateDecimals); }},
    {"NAME", [](std::string_view v) { storeText(v, chart().name); },
        [] { return settingsLineText(chart().name); }},
    {"COMMENT", [](std::string_view v) { storeText(v, chart().comment); },
        [] { return settingsLineText(chart().comment); }},
    {"MESTO", [](std::string_view v) { storeText(v, chart().place); },
        [] { return settingsLineText(chart().place); }},
    {"SEX", [](std::string_view v) { chart().sex = static_cast<std::uint8_t>(readInteger(v) & 0xFF); },
        [] { return std::to_string(chart().sex); }},
    {"SPop", [](std::string_view v) { storeReal(v, statusPlace().gmtCorrection, isZoneCorrection); },
        [] { return fixedText(statusPlace().gmtCorrection, kCoordinateDecimals); }},
    {"SLat", [](std::string_view v) { storeReal(v, statusPlace().latitude, isLatitude); },
        [] { return fixedText(statusPlace().latitude, kCoordinateDecimals); }},
    {"SLong", [](std::string_view v) { storeLongitude(v, statusPlace().longitude); },
        [] { return fixedText(foldedLongitude(statusPlace().longitude), kCoordinateDecimals); }},
    {"SMesto", [](std::string_view v) { storeText(v, statusPlace().place); },
        [] { return settingsLineText(statusPlace().place); }},
    // The options keep and write the house setting; the current chart takes it too.
    {"HouseSet", storeHouseSystem, nullptr},
};
// clang-format on

}  // namespace

SettingsLines chartSettingsLines() { return kChartLines; }

void loadSettings()
{
    currentChart() = ChartRecord{};
    secondPlace() = ChartRecord{};
    loadSettingsFile(kChartLines);
    ChartRecord& current = currentChart();
    current.utJd = current.calcJd = current.localJd + current.gmtCorrection;
}

void readSettingsText(std::string_view fileBytes) { readSettingsLines(fileBytes, kChartLines); }

std::string settingsFileText() { return settingsLinesText(kChartLines); }

void saveSettings() { saveSettingsFile(kChartLines); }

}  // namespace kelm
