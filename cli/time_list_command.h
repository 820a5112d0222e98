#pragma once
// kelmcli eclipses, lunations and ingress-degree: the time lists of the
// forecast menu beside the event searches.
//
//   kelmcli eclipses [chart options] --from DATE --to DATE [--solar | --lunar] [--json]
//   kelmcli lunations [chart options] --from DATE --to DATE [--json]
//   kelmcli ingress-degree [chart options] --degree LONGITUDE --from DATE --to DATE [--json]
//
// The chart options give the place and zone (the current chart of kelm.ini
// without them); DATE is local time there. The text is that of the result
// window; --json gives the moments as UT Julian days and local date texts.

#include <string>

#include "cli/arguments.h"

namespace kelm::cli {

int runEclipsesCommand(Arguments& arguments);
int runLunationsCommand(Arguments& arguments);
int runIngressDegreeCommand(Arguments& arguments);

}  // namespace kelm::cli
