#pragma once
// kelmcli report: the interpretation reports of one or two charts, as the
// text window shows them.
//
//   kelmcli report natal|child [chart options of kelmcli chart] [--sex m|f]
//                  [--sections all|LIST] [--keys] [--json]
//   kelmcli report relocation [chart options] [--sex m|f]
//                  (--to-town NAME | --to-lat DD.MM --to-lon DD.MM [--to-tz H])
//                  [--keys] [--json]
//   kelmcli report synastry [chart options] [the same options with 2]
//                  [--sex m|f] [--sex2 m|f] [--sections all|LIST]
//                  [--orbs FILE] [--keys] [--json]
//   kelmcli report structure|dignities|stars|degrees|asteroids|transneptunian|midpoints
//                  [chart options] [--sex m|f] [--keys] [--json]
//
// The report is written as the program writes it (report file, catalog of
// the working directory, aspects under the orb file of the interpretation
// slot, of the synastry slot for the partnership report) and printed to
// standard output; the report file is removed afterwards. --sections takes
// the bit numbers of the dialog's "Состав выдачи" ("0,1,2,6"; default all).
// The relocation keeps the moment and takes the new place's correction (a
// town's at that moment; --to-tz, else the chart's own, with coordinates).
// --keys prints instead every catalog key the generator looked up, in order,
// a tab and 1 when the catalog had text for it, else 0. --json prints
// {"title", "lines", "keys"}; for the structure and dignity reports also
// "numbers": the counters, scores, decans and chains of the structure report
// ({"septener", "all", "scores", "decans", "chains"}), the day and hour
// rulers and the plus, minus and total of each planet of the dignities.
// The analysis reports read the aspect figures under the orb file of the
// chart's kind, and the catalogs of the working directory.

#include "cli/arguments.h"

namespace kelm::cli {

int runReportCommand(Arguments& arguments);

// The section mask of a --sections value: "all" or bit numbers 0..12
// separated by commas. Throws UsageError naming the option.
unsigned parseSectionList(const std::string& value);

}  // namespace kelm::cli
