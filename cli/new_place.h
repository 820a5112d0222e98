#pragma once
// The new place of a chart moved elsewhere (the relocation report, the
// relocated and geographic Midheaven charts):
//   --to-town NAME | --to-lat DD.MM --to-lon DD.MM [--to-tz HOURS_EAST]

#include <optional>
#include <string>

#include "chart/chart_record.h"
#include "chart/relocation.h"
#include "cli/arguments.h"

namespace kelm::cli {

// A town of the reference (its correction at the chart's moment), or
// coordinates with the chart's own correction unless --to-tz gives another.
struct NewPlace {
    std::optional<std::string> town;
    std::optional<double> latitude, longitude, hoursEast;
};

// Takes the options; a missing or bad one throws UsageError naming it.
NewPlace takeNewPlace(Arguments& arguments);

// The place for the chart; none (the search's warning shown) when no town
// has the name.
std::optional<ChartPlace> resolveNewPlace(const NewPlace& place, const ChartRecord& chart);

}  // namespace kelm::cli
