#pragma once
// kelmcli browse: the text browsers' texts, and kelmcli elective: the
// elective moments of two bodies.
//
//   kelmcli browse planet BODY | sign SIGN | house HOUSE | planet-sign BODY SIGN |
//                  planet-house BODY HOUSE | cusp-sign HOUSE SIGN | aspect ANGLE |
//                  aspect-planet ANGLE BODY
//     the text the browser dialogs show (catalogs p-plan, p-doma, p-arh,
//     p-asp of the working directory); BODY 1..11 or 13 (Chiron)
//   kelmcli elective --from DATE --to DATE --bodies A,B --aspects "0 60 120"
//                    [--tz HOURS_EAST] [--step DAYS] [--json]
//     the moments a perfecting aspect of the two bodies (1..10) begins and
//     becomes exact within the span; dates local to the zone (default UT)

#include "cli/arguments.h"

namespace kelm::cli {

int runBrowseCommand(Arguments& arguments);
int runElectiveCommand(Arguments& arguments);

}  // namespace kelm::cli
