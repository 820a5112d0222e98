#pragma once
// The present moment: the system clock as a UT Julian day, and the local
// civil time it is at a place. A chart's local time belongs to its place, not
// to the computer: the clock of a machine running in Greenwich time shows
// 12:00 when it is 19:00 in Novosibirsk, and a chart of "now" in Novosibirsk
// must say 19:00.

namespace kelm {

// The system clock, a UT Julian day (fractions of a second kept).
double presentUtJd();

// The local moment at a place (a Julian day of its civil time) when it is
// utJd in Greenwich; gmtCorrection is the place's correction in days, UT
// minus local time (-7/24 for Novosibirsk): local = UT - gmtCorrection.
double localMomentAt(double utJd, double gmtCorrection);

}  // namespace kelm
