/*
 * Serves the town command and the chart command's choice of town. findTowns gives the towns whose
 * names begin with a prefix, reportAt pairs each town with its place and correction at a local
 * moment, and townsAsText or townsAsJson prints the results. townForChart searches the same way
 * but keeps one town, preferring the exact upper-cased name over the first one found.
 */
#include "cli/town_command.h"

#include <cstdio>
#include <filesystem>

#include "astro/calendar.h"
#include "astro/present_moment.h"
#include "cli/settings_command.h"
#include "config/ui_texts.h"
#include "db/card_text.h"

namespace kelm::cli {
namespace {

constexpr const char* kSummerTimeLabel = "Летнее время учтено";

TownReport reportAt(const TownEntry& town, std::optional<double> localJd, bool withSummerTime)
{
    // Without a local moment: the present one, in the town's own local time.
    double local = 0.0;
    // Without --at, the present UT is turned into the town's local time. The correction in hours
    // is UT minus local, so Moscow's -4.00 in summer gives local = UT + 4 h.
    if (localJd) {
        local = *localJd;
    } else {
        const double now = presentUtJd();
        local = now - townCorrectionAtUt(now, town.card, withSummerTime) / 24.0;
    }
    return {town, townPlace(town.card, local, withSummerTime), local};
}

std::string number(double value)
{
    char text[40];
    // %.17g keeps every bit, and whole numbers print without a fraction, e.g. a correctionHours of
    // 5.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Coordinates come from two-decimal texts: fifteen digits leave out the
// binary noise.
std::string coordinate(double value)
{
    char text[40];
    // E.g. 286.02 prints as 286.02, without trailing noise digits.
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

}  // namespace

std::optional<TownEntry> townForChart(std::string_view name)
{
    std::vector<TownEntry> towns = findTowns(name);
    if (towns.empty()) {
        return std::nullopt;
    }
    // Upper-casing makes "нижний" equal the stored "НИЖНИЙ", so that town wins over "НИЖНИЙ ТАГИЛ"
    // even though it is found later.
    const std::string wanted = foldToUpper(name);
    for (TownEntry& town : towns) {
        if (cardTextToUtf8(town.card[kTownName]) == wanted) {
            return std::move(town);
        }
    }
    // With no exact name, the first town in findTowns order is used.
    return std::move(towns.front());
}

std::string townsAsText(const std::vector<TownReport>& towns)
{
    std::string out;
    for (const TownReport& report : towns) {
        const TownPlace& place = report.place;
        out += place.place + "  " + place.latitudeText + " " + place.longitudeText + "  " +
               place.correctionText;
        if (place.summerTime) {
            out += std::string("  ") + kSummerTimeLabel;
        }
        out += "\n";
    }
    return out;
}

std::string townsAsJson(const std::vector<TownReport>& towns)
{
    std::string out = "[";
    for (std::size_t i = 0; i < towns.size(); ++i) {
        const TownReport& report = towns[i];
        const CardFields& card = report.town.card;
        // Card fields go out as JSON strings, exactly as they stand on the card.
        const auto field = [&card](int n) { return jsonString(cardTextToUtf8(card[n])); };
        out += i ? ",\n " : "\n ";
        out += "{\"key\": " + jsonString(cardTextToUtf8(report.town.key)) +
               ", \"name\": " + jsonString(report.place.place) +
               ", \"latitude\": " + coordinate(report.place.latitude) +
               ", \"longitude\": " + coordinate(report.place.longitude) +
               ", \"zoneCode\": " + field(kTownZoneCode) +
               ", \"fixedZone\": " + field(kTownFixedZone) +
               ", \"summerSection\": " + field(kTownSummerSection) +
               ", \"localTime\": " + jsonString(formatDateTime(report.localJd)) +
               ", \"correctionHours\": " + number(report.place.correctionHours) +
               ", \"summerTime\": " + (report.place.summerTime ? "true" : "false") + "}";
    }
    // An empty list prints as "[]".
    return out + (towns.empty() ? "]\n" : "\n]\n");
}

int runTownCommand(Arguments& arguments)
{
    // The word find takes the prefix as its value.
    const auto prefix = arguments.takeOption("find");
    const auto at = arguments.takeOption("--at");
    const bool noSummer = arguments.takeFlag("--no-summer");
    const bool json = arguments.takeFlag("--json");
    arguments.expectNoneLeft();
    if (!prefix) {
        throw UsageError("town: expected 'find PREFIX'");
    }
    std::optional<double> localJd;
    if (at) {
        localJd = readGivenMoment("--at", *at, true);
    }

    const std::vector<TownEntry> towns = findTowns(*prefix);
    // No town, or no database, gives exit status 1; the message is the warning written by the
    // search.
    if (towns.empty()) {
        return 1;
    }
    std::vector<TownReport> reports;
    reports.reserve(towns.size());
    for (const TownEntry& town : towns) {
        reports.push_back(reportAt(town, localJd, !noSummer));
    }
    std::fputs((json ? townsAsJson(reports) : townsAsText(reports)).c_str(), stdout);
    return 0;
}

}  // namespace kelm::cli
