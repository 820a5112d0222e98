#pragma once
// kelmcli report: the natal interpretation report or the child's horoscope of
// one chart, as the text window shows it.
//
//   kelmcli report natal|child [chart options of kelmcli chart] [--sex m|f]
//                  [--sections all|LIST] [--keys] [--json]
//
// The report is written as the program writes it (report file, catalog of
// the working directory, aspects under the orb file of the interpretation
// slot) and printed to standard output; the report file is removed
// afterwards. --sections takes the bit numbers of the dialog's "Состав
// выдачи" ("0,1,2,6"; default all). --keys prints instead every catalog key
// the generator looked up, in order, a tab and 1 when the catalog had text
// for it, else 0. --json prints {"title", "lines", "keys"}.

#include "cli/arguments.h"

namespace kelm::cli {

int runReportCommand(Arguments& arguments);

// The section mask of a --sections value: "all" or bit numbers 0..12
// separated by commas. Throws UsageError naming the option.
unsigned parseSectionList(const std::string& value);

}  // namespace kelm::cli
