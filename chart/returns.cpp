/*
 * Prepares and runs return searches. Each prepare function copies a natal chart into a work record
 * carrying the kind, the target angle and a start moment in calcJd. findReturn then walks forward
 * from calcJd with findIncreasingAngleRoot until the Sun, the Moon or the Moon-Sun phase wraps
 * past the target, fills the times and recomputes bodies, houses and lunar day. prepareReturn
 * picks the prepare function from a dialog's local date and can move the place while keeping the
 * start. stepReturn shifts calcJd and the target of a found return and searches again, keeping the
 * chart when the search fails.
 */
#include "chart/returns.h"

#include <cmath>
#include <functional>

#include "astro/angles.h"
#include "astro/bodies.h"
#include "astro/calendar.h"
#include "astro/ephemeris.h"
#include "chart/chart.h"
#include "chart/chart_houses.h"
#include "chart/lunar_day.h"
#include "chart/root_search.h"
#include "config/options.h"
#include "platform/codepage.h"

namespace kelm {
namespace {

// The search only runs forward, so starting five days before the natal date keeps the return,
// which lies near that date, ahead of the start.
constexpr double kSolarSearchLeadDays = 5.0;
// Bounds the day-by-day backing off in prepareMonthlySolarReturn; after 40 moves the start is used
// as it stands.
constexpr int kMaxMonthlyStartMoves = 40;
// The Sun's target moves 30 degrees for each calendar month away from the natal month.
constexpr double kMonthlyTargetStep = 30.0;  // degrees per month

// Start offsets of stepReturn, days.
constexpr double kYearlyStepForward = 360.0;
// Backward steps overshoot a period (370 days after a year, 35 after a month) so the start falls
// before the previous return; forward steps (360, 10) land past the current return but before the
// next.
constexpr double kYearlyStepBackward = -370.0;
constexpr double kMonthlyStepForward = 10.0;
constexpr double kMonthlyStepBackward = -35.0;

// The quantity's angle at a UT moment in degrees; 0 for a value outside the enum.
double quantityValue(ReturnQuantity quantity, double utJd)
{
    switch (quantity) {
    case ReturnQuantity::Sun:
        return bodyLongitude(utJd, kSun);
    case ReturnQuantity::Moon:
        return bodyLongitude(utJd, kMoon);
    case ReturnQuantity::Phase:
        return moonSunPhase(utJd);
    }
    return 0.0;
}

// The Moon-Sun phase of a computed chart, with the geocentric Sun.
double chartPhase(const ChartRecord& chart)
{
    // When heliocentric() holds, the Sun slot is turned through 180 degrees to give the geocentric
    // Sun the phase is measured from.
    const double sun = heliocentric() ? opposite(chart.points[kSun]) : chart.points[kSun];
    return normalize360(chart.points[kMoon] - sun);
}

// Copies the whole natal record, so place, texts and house system carry over; the natal header and
// moments become the reference, and only kind, target and start are new.
ChartRecord workRecordFrom(const ChartRecord& natal, int kind, double target, double startJd)
{
    ChartRecord work = natal;
    work.reference = natal.header();
    work.referenceKind = natal.chartKind;
    work.baseName = utf8Truncate(natal.name, kChartTextLimit);
    work.baseLocalJd = natal.localJd;
    work.baseUtJd = natal.utJd;
    work.chartKind = static_cast<std::int16_t>(kind);
    work.returnTarget = normalize360(target);
    work.calcJd = startJd;
    return work;
}

// The date comes from the arguments and only the clock time from `time`; its own date is ignored.
double dayOfYearMoment(int day, int month, int year, const CalendarDate& time)
{
    return julianDayFromCalendar({day, month, year, time.hour, time.minute, time.second});
}

}  // namespace

bool isReturnSearchKind(int kind)
{
    // Kinds 100 to 107 except 104; 108 lies outside the range.
    return kind >= kSolarReturn && kind <= kPhaseReturn && kind != kGeographicMidheavenChart;
}

ReturnQuantity returnQuantityOf(int kind)
{
    switch (kind) {
    case kLunarReturn:
        return ReturnQuantity::Moon;
    case kFullMoonPhaseChart:
    case kNewMoonPhaseChart:
    case kPhaseReturn:
        return ReturnQuantity::Phase;
    default:
        return ReturnQuantity::Sun;
    }
}

bool findReturn(ChartRecord& work, ReturnQuantity quantity, const ZoneCorrectionAt& zoneAt)
{
    if (!isJulianDayValid(work.calcJd)) {
        return false;
    }
    const double target = work.returnTarget;
    // How far the quantity is past the target, in [0, 360): it grows with time and wraps to 0 when
    // the target is reached. With target 22, a Sun at 21.5 gives 359.5 and at 22.1 gives 0.1.
    const auto distancePastTarget = [quantity, target](double utJd) {
        return normalize360(quantityValue(quantity, utJd) - target);
    };
    const double moment = findIncreasingAngleRoot(distancePastTarget, work.calcJd,
                                                  kReturnSearchStepDays, kReturnToleranceDays);
    // kNoRoot means no wrap within the step limit; either failure returns before the record is
    // written.
    if (moment == kNoRoot || !isJulianDayValid(moment)) {
        return false;
    }
    work.utJd = moment;
    work.calcJd = moment;
    // The correction in force at the return's own moment, summer time
    // included, where the caller knows it for the place; otherwise the
    // correction of the chart the search began from.
    if (const auto hours = zoneAt ? zoneAt(work.utJd, work.place) : std::nullopt) {
        // zoneAt gives hours and the record keeps days: -3 hours becomes -0.125.
        work.gmtCorrection = *hours / 24.0;
    }
    work.localJd = work.utJd - work.gmtCorrection;
    computeBodies(work);
    computeHouses(work);
    // A negative lunarDay marks a chart without one, and it stays so.
    if (work.lunarDay >= 0) {
        work.lunarDay = static_cast<std::int16_t>(
            computeLunarDay(work.utJd, work.gmtCorrection, work.latitude, work.longitude));
    }
    return true;
}

ChartRecord prepareSolarReturn(const ChartRecord& natal, int year)
{
    const CalendarDate birth = calendarFromJulianDay(natal.localJd);
    // Natal day, month and clock time put into the requested year, less the lead: natal 12.04
    // 07:30 gives 12.04 07:30 of that year minus 5 days.
    const double start =
        dayOfYearMoment(birth.day, birth.month, year, birth) - kSolarSearchLeadDays;
    return workRecordFrom(natal, kSolarReturn, natal.points[kSun], start);
}

ChartRecord prepareMonthlySolarReturn(const ChartRecord& natal, int year, int month)
{
    const CalendarDate birth = calendarFromJulianDay(natal.localJd);
    // Months after the natal month times 30 degrees: natal April and July give natal Sun + 90;
    // January gives natal Sun - 90, normalized.
    const double target =
        normalize360(natal.points[kSun] + kMonthlyTargetStep * (month - birth.month));
    double start = dayOfYearMoment(birth.day, month, year, birth);
    // A start at or past the target would find the return a year later.
    for (int move = 0; move < kMaxMonthlyStartMoves &&
                       signedDifference(bodyLongitude(start, kSun), target) >= 0.0;
         ++move) {
        start -= 1.0;
    }
    return workRecordFrom(natal, kMonthlySolarReturn, target, start);
}

ChartRecord prepareLunarReturn(const ChartRecord& natal, double startJd)
{
    return workRecordFrom(natal, kLunarReturn, natal.points[kMoon], startJd);
}

ChartRecord prepareSunToPoint(const ChartRecord& natal, double point, double dateJd)
{
    // The point is in degrees.minutes, so 15.30 becomes 15.5 degrees.
    const double target = normalize360(toDecimalDegrees(point));
    // The Sun enters Aries in March, Taurus in April, ... Pisces in February.
    int month = static_cast<int>(std::trunc(target / 30.0)) + 3;
    // Aquarius (300..330) gives 13 and Pisces 14, wrapped to January and February.
    if (month > 12) {
        month -= 12;
    }
    const CalendarDate date = calendarFromJulianDay(dateJd);
    // The day, clock time and year of dateJd, moved into the entry month: 15.5 degrees lies in
    // Aries, so March of that year.
    const double start = dayOfYearMoment(date.day, month, date.year, date);
    return workRecordFrom(natal, kSunToPointReturn, target, start);
}

ChartRecord preparePhaseChart(const ChartRecord& natal, int kind, double startJd)
{
    // The natal phase is kept only for kind 107; any other kind reaching here becomes 107.
    double target = chartPhase(natal);
    if (kind == kFullMoonPhaseChart) {
        target = 180.0;
    } else if (kind == kNewMoonPhaseChart) {
        target = 0.0;
    } else {
        kind = kPhaseReturn;
    }
    return workRecordFrom(natal, kind, target, startJd);
}

ChartRecord prepareReturn(const ChartRecord& natal, int kind, double fromLocalJd, double point,
                          const std::optional<ChartPlace>& place)
{
    const CalendarDate from = calendarFromJulianDay(fromLocalJd);
    // Local to UT with the natal correction: 07:30 local with -0.125 day is 04:30 UT.
    const double fromUtJd = fromLocalJd + natal.gmtCorrection;
    ChartRecord work;
    switch (kind) {
    case kSolarReturn:
        work = prepareSolarReturn(natal, from.year);
        break;
    case kMonthlySolarReturn:
        work = prepareMonthlySolarReturn(natal, from.year, from.month);
        break;
    case kLunarReturn:
        work = prepareLunarReturn(natal, fromUtJd);
        break;
    case kSunToPointReturn:
        work = prepareSunToPoint(natal, point, fromLocalJd);
        break;
    default:
        work = preparePhaseChart(natal, kind, fromUtJd);
        break;
    }
    if (place) {
        // calcJd is saved around the place change so the search start chosen above is kept.
        const double start = work.calcJd;
        setChartPlace(work, *place);
        work.calcJd = start;
    }
    return work;
}

void stepReturn(ChartRecord& chart, bool forward, const ZoneCorrectionAt& zoneAt)
{
    const int kind = chart.chartKind;
    if (!isReturnSearchKind(kind)) {
        return;
    }
    ChartRecord work = chart;
    // Kinds 100 and 103 recur once a year, the others within about a month.
    const bool yearly = kind == kSolarReturn || kind == kSunToPointReturn;
    if (yearly) {
        work.calcJd += forward ? kYearlyStepForward : kYearlyStepBackward;
    } else {
        work.calcJd += forward ? kMonthlyStepForward : kMonthlyStepBackward;
    }
    if (kind == kMonthlySolarReturn) {
        work.returnTarget =
            normalize360(work.returnTarget + (forward ? kMonthlyTargetStep : -kMonthlyTargetStep));
    } else if (kind == kFullMoonPhaseChart) {
        work.returnTarget = 180.0;
    } else if (kind == kNewMoonPhaseChart) {
        work.returnTarget = 0.0;
    } else if (kind == kPhaseReturn) {
        // The phase of the chart being stepped, read from its computed points.
        work.returnTarget = chartPhase(chart);
    }
    // The copy is written back only on success, so a failed search leaves the chart as it was.
    if (findReturn(work, returnQuantityOf(kind), zoneAt)) {
        chart = work;
    }
}

}  // namespace kelm
