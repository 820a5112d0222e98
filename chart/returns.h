#pragma once
// Return charts: the moment at which the Sun, the Moon or the Moon-Sun phase
// reaches a target again.

#include <functional>
#include <optional>
#include <string_view>

#include "chart/chart_record.h"
#include "chart/relocation.h"

namespace kelm {

// The zone correction (hours, UT minus local, summer time included) in force
// at a UT moment at the place named, when the caller knows it; none keeps the
// correction the search began with. The town reference knows the corrections
// of the towns, the chart calculation does not.
using ZoneCorrectionAt = std::function<std::optional<double>(double utJd, std::string_view place)>;

enum class ReturnQuantity {
    Sun,    // the Sun's longitude
    Moon,   // the Moon's longitude
    Phase,  // normalize360(Moon - Sun)
};

// Return kinds (chartKind).
enum ReturnKind : int {
    kSolarReturn = 100,
    kMonthlySolarReturn = 101,
    kLunarReturn = 102,
    kSunToPointReturn = 103,
    kGeographicMidheavenChart = 104,
    kFullMoonPhaseChart = 105,
    kNewMoonPhaseChart = 106,
    kPhaseReturn = 107,
    kRelocatedChart = 108,
};

// The step between searched moments and the accuracy of a return, days.
inline constexpr double kReturnSearchStepDays = 5.0;
inline constexpr double kReturnToleranceDays = 0.0009;

// True for the kinds found by a return search (not 104 and 108).
bool isReturnSearchKind(int kind);
// The quantity a return kind follows: 102 the Moon, 105..107 the phase, the
// others the Sun.
ReturnQuantity returnQuantityOf(int kind);

// The work record's returnTarget (degrees) and calcJd (start of the search,
// UT) are set; finds the first moment from there on (never before it) where
// the quantity reaches the target, sets utJd = calcJd to it, gmtCorrection to
// what zoneAt gives for that moment and the record's place (kept when it
// gives none or is empty), localJd = utJd - gmtCorrection, and computes the
// bodies, the houses and, when lunarDay >= 0, the lunar day. False, with the
// record unchanged apart from calcJd, when the start or the result lies
// outside the ephemeris range.
bool findReturn(ChartRecord& work, ReturnQuantity quantity, const ZoneCorrectionAt& zoneAt = {});

// Work records of the return searches, each from a natal chart whose points
// are computed: a copy of the natal chart (place, texts, house system) with
// the kind, the target, the start of the search in calcJd, the natal chart's
// leading fields as reference, its kind as referenceKind and its name as
// baseName. The search itself is findReturn with returnQuantityOf(kind).
//
// Solar return in the year: target the natal Sun, from the natal day and
// month of that year, 5 days earlier.
ChartRecord prepareSolarReturn(const ChartRecord& natal, int year);
// Monthly solar return: target the natal Sun + 30 degrees per month after the
// natal month; from the natal day in that month, moved back a day at a time
// while the Sun is at or past the target.
ChartRecord prepareMonthlySolarReturn(const ChartRecord& natal, int year, int month);
// Lunar return: target the natal Moon, from startJd (UT).
ChartRecord prepareLunarReturn(const ChartRecord& natal, double startJd);
// The Sun on a point (degrees.minutes notation): from the day, time and year
// of dateJd in the month where the Sun enters the point's sign (Aries: March).
ChartRecord prepareSunToPoint(const ChartRecord& natal, double point, double dateJd);
// Phase charts from startJd (UT): kind 105 the phase 180, 106 the phase 0,
// 107 the natal Moon-Sun phase.
ChartRecord preparePhaseChart(const ChartRecord& natal, int kind, double startJd);

// The work record of a return kind (100..103, 105..107) as the returns
// dialog asks for it: from the local date chosen (its year for the solar
// return, its year and month for the monthly one, its day for the Sun on the
// point, given in degrees.minutes; the moment itself, in the natal chart's
// zone, for the others), at the natal place or the place given.
ChartRecord prepareReturn(const ChartRecord& natal, int kind, double fromLocalJd, double point,
                          const std::optional<ChartPlace>& place = std::nullopt);

// The next (forward) or previous return of a return chart, in place: the
// search starts 360 days after or 370 days before calcJd for kinds 100 and
// 103, 10 days after or 35 days before for the others; kind 101 also moves
// its target by 30 degrees, 107 takes the chart's own Moon-Sun phase. The
// reference block and referenceKind stay. Nothing changes for other kinds or
// when the search leaves the ephemeris range. zoneAt as for findReturn.
void stepReturn(ChartRecord& chart, bool forward, const ZoneCorrectionAt& zoneAt = {});

}  // namespace kelm
