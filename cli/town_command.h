#pragma once
// kelmcli town: the town reference of the working directory ("abasa" and the
// time-zone table "popa.ctl").
//
//   kelmcli town find PREFIX [--at "DD.MM.YYYY hh:mm:ss"] [--no-summer] [--json]
//
// lists the towns whose names begin with PREFIX with their coordinates and
// their correction (UT minus local time, hours) at the local moment --at, or
// at the present moment without it; summer time is included unless
// --no-summer is given.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "db/towns.h"

namespace kelm::cli {

// Runs the command; returns the exit status (1 when no town is found or the
// database cannot be opened). Bad arguments throw UsageError.
int runTownCommand(Arguments& arguments);

// The town for a chart: among the towns whose names begin with the text, the
// one whose name is the text (upper-cased), else the first. None (with the
// warning of the search) when there is none.
std::optional<TownEntry> townForChart(std::string_view name);

// One town at a moment as the command prints it.
struct TownReport {
    TownEntry town;
    TownPlace place;
    double localJd = 0.0;  // the local moment of the correction
};

// "name  latitude longitude  correction" and, when summer time was applied,
// "  Летнее время учтено"; one line per town.
std::string townsAsText(const std::vector<TownReport>& towns);
std::string townsAsJson(const std::vector<TownReport>& towns);

}  // namespace kelm::cli
