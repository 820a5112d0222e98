#pragma once
// kelmcli orbs: the orb sets of the working directory.
//
//   kelmcli orbs list [FILE] [--json]
//
// prints the orb set of the orb file FILE (its extension becomes ".ao";
// without FILE the ORBFILE setting) as the orb table of a report: the caption
// line, the heading with the object names, one line per aspect, disabled
// ones marked " v". The cache ".aoj" is brought up to date on the way. When
// "kelm.ini" is in the working directory it is loaded first, for ORBFILE and
// the decimals (option bytes 48 and 45); the UI texts give the object names.
// --json prints every entry with all 28 orbs.
//
// Exit status: 0; 1 when the orb file does not exist; 2 for a bad argument.

#include <string>
#include <vector>

#include "chart/orb_set.h"

namespace kelm::cli {

// The words after "orbs". Bad arguments throw UsageError.
int runOrbsCommand(const std::vector<std::string>& words);

std::string orbSetAsJson(const std::string& orbFile, const std::vector<OrbEntry>& entries);

}  // namespace kelm::cli
