#pragma once
// kelmcli aspects: the aspect matrix of one chart, or of two charts, under
// an orb file.
//
//   kelmcli aspects [chart options] [--date2 DATE | --now2] [--tz2 H]
//                   [--lat2 DD.MM] [--lon2 DD.MM] [--town2 NAME] [--house2 N]
//                   [--kind2 K ...] [--orbs FILE] [--json]
//
// The first chart takes the options of `kelmcli chart`; a second chart the
// same options with the suffix 2, and it needs --date2 or --now2. The orb
// file is --orbs, else the orb file of the first chart's kind
// (orbFileForKind: the card "C.1" of abasa, else ORBFILE), as a chart window
// takes it. When "kelm.ini" is in the working directory it is loaded first,
// as the program does at start-up, so that its masks, options, house system,
// ORBFILE and decimals apply (then the flags override); the UI texts give the
// object names (PLH2).
//
// One line per aspect: the object of the first chart, the object of the
// second (for one chart: the two objects, the lower number first), the
// aspect's angle and the separation of the two (degrees). Only objects that
// take part in aspects by the masks MaskP and MaskA are listed, as the
// consumers of the matrix show it; house cusps always are.

#include <string>
#include <vector>

#include "cli/arguments.h"

namespace kelm::cli {

// Runs the command; returns the exit status (1 when a chart or the orb file
// fails). Bad arguments throw UsageError.
int runAspectsCommand(Arguments& arguments);

// One aspect found: first is the first chart's object (1..28), second the
// second chart's (for one chart the two objects of the pair).
struct FoundAspect {
    int first = 0;
    int second = 0;
    double angleDeg = 0.0;       // the orb set's aspect angle
    double separationDeg = 0.0;  // the actual separation, 0..180
};

std::string aspectsAsText(const std::string& orbFile, const std::vector<FoundAspect>& aspects);
std::string aspectsAsJson(const std::string& orbFile, bool twoCharts,
                          const std::vector<FoundAspect>& aspects);

}  // namespace kelm::cli
