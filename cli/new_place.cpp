/*
 * Reads the new place of a relocated chart from the options and turns it into a ChartPlace for a
 * given chart. takeNewPlace only parses and checks the options, so bad input is reported before
 * any chart is computed; resolveNewPlace needs the chart, because a town's correction depends on
 * the chart's UT moment. A NewPlace holds either a town name or explicit coordinates, never both.
 */
#include "cli/new_place.h"

#include <cmath>

#include "cli/town_command.h"
#include "db/towns.h"

namespace kelm::cli {

// Takes all four options before any check, so each is consumed even when the combination is then
// refused. A town excludes all three coordinate options; without a town, both --to-lat and
// --to-lon are required, and --to-tz stays optional.
NewPlace takeNewPlace(Arguments& arguments)
{
    NewPlace place;
    place.town = arguments.takeOption("--to-town");
    const auto lat = arguments.takeOption("--to-lat");
    const auto lon = arguments.takeOption("--to-lon");
    const auto tz = arguments.takeOption("--to-tz");
    if (place.town && (lat || lon || tz)) {
        throw UsageError("--to-town and --to-lat/--to-lon/--to-tz exclude each other");
    }
    if (!place.town && (!lat || !lon)) {
        throw UsageError("relocation: the new place needs --to-town NAME or --to-lat and --to-lon");
    }
    if (lat) {
        place.latitude = parseNumber("--to-lat", *lat);
        // Latitude must lie in -90..90; longitude is allowed -360..360, so a value such as 200.30
        // east is accepted here.
        if (std::fabs(*place.latitude) > 90.0) {
            throw UsageError("--to-lat: outside -90..90: '" + *lat + "'");
        }
    }
    if (lon) {
        place.longitude = parseNumber("--to-lon", *lon);
        if (std::fabs(*place.longitude) > 360.0) {
            throw UsageError("--to-lon: outside -360..360: '" + *lon + "'");
        }
    }
    if (tz) {
        place.hoursEast = parseNumber("--to-tz", *tz);
    }
    return place;
}

std::optional<ChartPlace> resolveNewPlace(const NewPlace& place, const ChartRecord& chart)
{
    ChartPlace resolved;
    if (place.town) {
        const auto town = townForChart(*place.town);
        // No town with that name gives nullopt, and the caller decides what to do; nothing is
        // thrown.
        if (!town) {
            return std::nullopt;
        }
        const TownPlace found = townPlace(town->card, 0.0, true);
        resolved.place = found.place;
        resolved.latitude = found.latitude;
        resolved.longitude = found.longitude;
        // The town's correction is in hours and is taken at the chart's own UT moment, so summer
        // time follows the chart's date; dividing by 24 stores it in days.
        resolved.gmtCorrection = townCorrectionAtUt(chart.utJd, town->card, true) / 24.0;
        return resolved;
    }
    resolved.latitude = *place.latitude;
    resolved.longitude = *place.longitude;
    // The correction is UT minus local time in days, so the sign flips: --to-tz 3 gives -3/24 =
    // -0.125. Without --to-tz, the chart's own correction is kept.
    resolved.gmtCorrection = place.hoursEast ? -*place.hoursEast / 24.0 : chart.gmtCorrection;
    return resolved;
}

}  // namespace kelm::cli
