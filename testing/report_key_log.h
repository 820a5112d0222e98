#pragma once
// What a report looked up in its catalogs: the report is written into a
// fresh report file with the catalog key log on.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "testing/scratch_directory.h"

namespace kelm::testing {

struct LoggedReport {
    std::vector<std::string> keys;  // after the catalog's heading ("0")
    std::size_t lookups = 0;        // every lookup, the heading's too
    std::string text;               // the closed report file
};

// Runs `write` into an open report (header "test") in the scratch directory.
LoggedReport logReportKeys(const ScratchDirectory& scratch, const std::function<void()>& write);

}  // namespace kelm::testing
