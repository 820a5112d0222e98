#pragma once
// The harness of the analysis menu: one report of a command, from its title
// to its text window.

#include <optional>
#include <string>

#include "chart/chart_record.h"

namespace kelm {

enum AnalysisCommand : int {
    kSensitiveDegreesCommand = 2002,
    kStructureCommand = 2003,
    kFixedStarsCommand = 2004,
    kAsteroidsCommand = 2005,
    kTransneptunianCommand = 2006,
    kDegreesCommand = 2008,
    kControlFileCommand = 2009,
    kMidpointsCommand = 2010,
    kTattvasCommand = 2011,
    kZodiacTableCommand = 2012,
    kDignitiesCommand = 2061,
};

// Whether the command has its report here (2002, 2009, 2011 and 2012 do not:
// the menu greys them).
bool analysisCommandAvailable(int command);

// The title of a command: the item of the UI list DAK numbered by it.
std::string analysisTitle(int command);

// The short tag of the command's text window ("" for the default).
std::string analysisTag(int command);

struct AnalysisOptions {
    // The orb file of the aspect figures of the structure report; empty: the
    // ORBFILE setting.
    std::string orbFile;
};

// Checks the guards (command 2009 needs a chart with houses: warning dZ;
// 2011 a latitude of at most 66 degrees: warning tatvp), opens a report with
// the chart's header and the command's title, runs its generator, ends the
// report and shows it in a text window. A command without a report here
// gives the header alone. Returns the report file; none when a guard stopped
// it or the report could not be written (the warning has been shown).
std::optional<std::string> runAnalysisCommand(int command, const ChartRecord& chart,
                                              const AnalysisOptions& options = {});

}  // namespace kelm
