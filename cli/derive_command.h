#pragma once
// kelmcli derive: the charts a chart window makes from its charts, printed as
// kelmcli chart prints a chart.
//
//   kelmcli derive composite|average [chart options] [the chart options with 2]
//                  [--middle-place | --at-town NAME] [--json]
//   kelmcli derive harmonic N [chart options] [--keep-houses] [--json]
//   kelmcli derive thematic --body A [--body2 B] --choice 0|1|2 [chart options] [--json]
//   kelmcli derive relocate|geo-mc [chart options]
//                  (--to-town NAME | --to-lat DD.MM --to-lon DD.MM [--to-tz H]) [--json]
//   kelmcli derive set-asc SIGN DEG MIN SEC [chart options] [--json]
//   kelmcli derive return solar|monthly|lunar|sun-point|full-moon|new-moon|phase|KIND
//                  --from DATE [--point DD.MM] [chart options] [--at-town NAME] [--json]
//
// The composite and the average are made at the middle place of the two
// charts unless --at-town names a town (--town is the first chart's own
// place). The pair charts, the relocated and the geographic Midheaven charts
// take the house system of kelm.ini (HouseSet), or --house when given.
// Bodies A and B are 1..16 (1 Sun ... 16 South Node); SIGN is 1..12 (1 Aries).
// A return is searched from DATE (for the solar return its year, for the
// monthly one its year and month); --point (degrees.minutes) is the point of
// the Sun-to-point return; --at-town computes the return for that town, with
// its correction at the moment found.

#include "cli/arguments.h"

namespace kelm::cli {

// Runs the command; returns the exit status (1 when the system fails).
// Bad arguments throw UsageError.
int runDeriveCommand(Arguments& arguments);

}  // namespace kelm::cli
