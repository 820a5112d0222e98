#pragma once
// kelmcli catalog: one catalog text as a report prints it.
//
//   kelmcli catalog NAME KEY [--sex m|f]
//
// opens a report, opens the catalog NAME of the working directory as a report
// does (its index rebuilt when a source is newer; the heading of key "0" and
// an empty line; the sex filter of a male or female chart with --sex, of a
// report without a chart otherwise), prints the text of KEY and shows the
// report on standard output; the report file is removed afterwards. The
// option "Выравнивание текстов" comes from kelm.ini when there is one.

#include <string>
#include <vector>

namespace kelm::cli {

// Runs the command with the words after "catalog"; returns the exit status:
// 0 also when the key is absent (nothing is printed, as a report prints
// nothing for it), 1 when the catalog or the report file cannot be opened.
// Bad arguments throw UsageError.
int runCatalogCommand(const std::vector<std::string>& words);

}  // namespace kelm::cli
