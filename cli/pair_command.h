#pragma once
// kelmcli pair: the pair-chart exchange file without the programs.
//
//   kelmcli pair write [chart options] [--name TEXT] [--place TEXT]
//                      [the chart options with 2] [--name2 TEXT] [--place2 TEXT]
//                      [--clockwise] [--out FILE]
//     writes the exchange file (default fkelmar.ini in the working directory)
//     of the inner chart (the first, the user's own) and the outer chart (the
//     options with 2, the partner's), so that the viewer can be started on
//     any two charts; longitudes up to 360 east are taken, as a stored chart
//     may hold them. The house system is the first chart's; the bodies shown
//     are MaskP of kelm.ini when it is in the working directory.
//   kelmcli pair aspects FILE [--level 1..4] [--json]
//     the aspects within the outer chart, within the inner chart and between
//     the two at the level (default 1), as the viewer finds them.

#include <string>
#include <vector>

namespace kelm::cli {

// Returns the exit status; bad arguments throw UsageError.
int runPairCommand(const std::vector<std::string>& words);

}  // namespace kelm::cli
