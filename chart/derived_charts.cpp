/*
 * Builds charts derived from one or two computed charts: the composite and average of a pair,
 * harmonic, thematic, relocated and geographic-Midheaven charts, and a chart moved in time until
 * its Ascendant reaches a degree. Each derived chart starts as a copy of its source, changes
 * place, houses or points, and then deriveFrom records the source's leading fields and kind. The
 * two time searches, moveToRising and setAscendant, step the moment by gap / rate, recompute, and
 * re-estimate the rate from how far the Ascendant really moved. They stop at the tolerance, after
 * kMaxAscendantSteps, or when the rate falls below kSmallestAscendantRate.
 */
#include "chart/derived_charts.h"

#include <cmath>

#include "astro/angles.h"
#include "astro/bodies.h"
#include "chart/chart.h"
#include "chart/chart_houses.h"
#include "chart/lunar_day.h"
#include "chart/returns.h"
#include "config/options.h"

namespace kelm {
namespace {

// Width of a sign, used both for equal-house spacing and for sign-degree longitudes.
constexpr double kSignDegrees = 30.0;
// Only the starting rate; each step replaces it with the rate actually observed.
constexpr double kSiderealTurnPerDay = 360.0;   // degrees the Ascendant moves a day, roughly
// Below this rate a division by it would throw the moment far off, so both searches stop.
constexpr double kSmallestAscendantRate = 0.0001;  // degrees a day
// House system number the harmonic chart gets when keepHouses is false.
constexpr int kZodiacHouses = 8;
// House system number written by setEqualHouses.
constexpr int kEqualHousesFromAscendant = 6;

// What every chart made here keeps of the chart it comes from.
void deriveFrom(ChartRecord& derived, const ChartRecord& source, int kind)
{
    // The source's kind is saved in referenceKind before the derived chart's own kind replaces
    // chartKind.
    derived.reference = source.header();
    derived.referenceKind = source.chartKind;
    derived.chartKind = static_cast<std::int16_t>(kind);
}

// A's fields at the place of the pair chart, with the house system of the
// settings.
ChartRecord pairChartStart(const ChartRecord& a, const ChartRecord& b,
                           const std::optional<ChartPlace>& place)
{
    // The copy carries A's moment, name, texts and points; the place and house system are then
    // overwritten.
    ChartRecord chart = a;
    // With no place given, the middle of A's and B's places is used, for example 57.51 / 33.575
    // for the two test cities.
    setChartPlace(chart, place ? *place : middlePlace(a, b));
    chart.houseSystem = programOptions().houseSetting;
    return chart;
}

// Cusp h is firstCusp + 30h, wrapped. For example, 123.4 gives cusp 4 at 213.4 and cusp 12 at
// 453.4 - 360 = 93.4.
void setEqualHouses(ChartRecord& chart, double firstCusp)
{
    chart.houseSystem = kEqualHousesFromAscendant;
    for (int house = 0; house < 12; ++house) {
        chart.points[kFirstCusp + house] = normalize360(firstCusp + kSignDegrees * house);
    }
}

// The moment at which the body rises: from the chart's moment forward to the
// next rising, then by steps whose rate is the Ascendant's motion measured in
// the step before.
bool moveToRising(ChartRecord& chart, int body)
{
    // Saved so that the caller's choice is restored after the loop.
    const std::int16_t lunarDay = chart.lunarDay;
    chart.lunarDay = -1;  // the lunar day once, at the end
    // The first gap is taken forward (0..360), so the search goes to the next rising and never
    // back to the last one. For example, body 10 and Ascendant 350 give a gap of 20.
    double gap = normalize360(chart.points[body] - chart.ascendant);
    // First rate guess, in degrees a day, from the daily turn and the body's own speed.
    double rate = kSiderealTurnPerDay + chart.speeds[body];
    for (int step = 0; step < kMaxAscendantSteps; ++step) {
        if (step > 0) {
            // After the first step the gap is signed, so an overshoot steps back instead of
            // waiting a whole turn.
            gap = signedDifference(chart.points[body], chart.ascendant);
        }
        if (std::fabs(gap) < kAscendantTolerance) {
            break;
        }
        const double before = chart.ascendant;
        // For example, a gap of 20 at a rate of about 361 moves the moment by about 0.055 day.
        chart.utJd += gap / rate;
        computeChart(chart, nullptr, kNatalChart);
        // New rate = old rate × (the Ascendant's actual movement / the gap asked for). For
        // example, asking for 20 at 360 a day and seeing 18 gives 324.
        rate = std::fabs(rate * separation(chart.ascendant, before) / gap);
        // The negated test is also true when rate is NaN.
        if (!(rate >= kSmallestAscendantRate)) {
            break;  // the moment left the ephemeris, or the Ascendant stands still
        }
    }
    // Local time follows the UT moment that was found.
    chart.localJd = chart.utJd - chart.gmtCorrection;
    chart.lunarDay = lunarDay;
    // Recomputed only when the chart had a lunar day on (not -1), and only once for the final
    // moment.
    if (chart.lunarDay >= 0) {
        chart.lunarDay = static_cast<std::int16_t>(
            computeLunarDay(chart.utJd, chart.gmtCorrection, chart.latitude, chart.longitude));
    }
    // Judged by the final position, whichever way the loop ended.
    return separation(chart.points[body], chart.ascendant) < kAscendantTolerance;
}

}  // namespace

// The plain mean lies on the longer arc when the longitudes are more than 180 apart, so it is
// turned half a circle. For example, 350 and 10 give 180, then 0. Exactly opposite points keep the
// mean: 0 and 180 give 90.
double nearerMidpoint(double a, double b)
{
    double middle = (a + b) / 2.0;
    if (std::fabs(b - a) > 180.0) {
        middle -= 180.0;
    }
    return normalize360(middle);
}

// Degrees.minutes cannot be averaged directly. For example, 37.30 (37.5°) and 30.15 (30.25°) give
// 33.875°, written as 33.525.
ChartPlace middlePlace(const ChartRecord& a, const ChartRecord& b)
{
    const auto mean = [](double first, double second) {
        return toDegreesMinutes((toDecimalDegrees(first) + toDecimalDegrees(second)) / 2.0);
    };
    ChartPlace place;
    place.latitude = mean(a.latitude, b.latitude);
    place.longitude = mean(a.longitude, b.longitude);
    // Only A's correction is taken; the place name stays at its default.
    place.gmtCorrection = a.gmtCorrection;
    return place;
}

ChartRecord compositeChart(const ChartRecord& a, const ChartRecord& b,
                           const std::optional<ChartPlace>& place)
{
    ChartRecord chart = pairChartStart(a, b, place);
    // Speed and latitude are plain means, with no wrap handling.
    for (int body = kSun; body <= kBlackMoon; ++body) {
        chart.points[body] = nearerMidpoint(a.points[body], b.points[body]);
        chart.speeds[body] = (a.speeds[body] + b.speeds[body]) / 2.0;
        chart.latitudes[body] = (a.latitudes[body] + b.latitudes[body]) / 2.0;
    }
    // Set after the loop, so it is exactly opposite the composite North Node. For example, nodes
    // 200 and 220 give 210, and the South Node 30.
    chart.points[kSouthNode] = opposite(chart.points[kNorthNode]);
    chart.speeds[kSouthNode] = chart.speeds[kNorthNode];
    chart.latitudes[kSouthNode] = -chart.latitudes[kNorthNode];
    // The true Midheavens: in the equal, solar and zodiac systems cusp 10 is
    // not the Midheaven.
    computeHousesFromMidheaven(chart, nearerMidpoint(a.midheaven, b.midheaven));
    // Called last, so the reference is A as it was passed in.
    deriveFrom(chart, a, kCompositeChart);
    return chart;
}

ChartRecord averageChart(const ChartRecord& a, const ChartRecord& b,
                         const std::optional<ChartPlace>& place)
{
    ChartRecord chart = pairChartStart(a, b, place);
    // UT moments are averaged, not local ones, so different time-zone corrections do not shift the
    // result.
    chart.utJd = (a.utJd + b.utJd) / 2.0;
    // The local time of that moment at the chart's place.
    chart.localJd = chart.utJd - chart.gmtCorrection;
    computeChart(chart, nullptr, kNatalChart);
    deriveFrom(chart, a, kAverageChart);
    return chart;
}

// Any number below 1 gives 2; for example, 0 and -3 both give 2.
int harmonicNumber(int typed) { return typed < 1 ? 2 : typed; }

ChartRecord harmonicChart(const ChartRecord& source, int harmonic, bool keepHouses)
{
    ChartRecord chart = source;
    const int n = harmonicNumber(harmonic);
    // With keepHouses the source's house system stays.
    if (!keepHouses) {
        chart.houseSystem = kZodiacHouses;
    }
    chart.harmonic = static_cast<std::int16_t>(n);
    // Only bodies are multiplied; cusps stay as copied. For example, 5 × 200 = 1000, which wraps
    // to 280.
    for (int body = 1; body <= kBodyCount; ++body) {
        chart.points[body] = normalize360(n * source.points[body]);
    }
    deriveFrom(chart, source, kHarmonicChart);
    return chart;
}

bool makeThematicChart(ChartRecord& chart, int bodyA, int bodyB, int choice)
{
    // Both bodies are checked even for choices that only use A.
    if (bodyA < 1 || bodyA > kBodyCount || bodyB < 1 || bodyB > kBodyCount) {
        return false;
    }
    switch (choice) {
    case kThematicRisingMoment:
        return moveToRising(chart, bodyA);
    case kThematicHousesFromBody:
        setEqualHouses(chart, chart.points[bodyA]);
        return true;
    case kThematicHousesFromArc:
        // The arc is signed and reduced. For example, Sun 350 and Moon 20 give +30, so an
        // Ascendant of 100 puts cusp 1 at 130.
        setEqualHouses(chart, chart.ascendant +
                                  signedDifference(chart.points[bodyB], chart.points[bodyA]));
        return true;
    default:
        return false;
    }
}

// For example, -73.56 is -73.9333°, which wraps to 286.0667.
double geographicMidheaven(double longitudeDegreesMinutes)
{
    return normalize360(toDecimalDegrees(longitudeDegreesMinutes));
}

ChartRecord relocatedChart(const ChartRecord& chart, const ChartPlace& place)
{
    ChartRecord moved = chart;
    // Set before relocateChart so that the houses at the new place use the settings' system.
    moved.houseSystem = programOptions().houseSetting;
    relocateChart(moved, place);
    deriveFrom(moved, chart, kRelocatedChart);
    return moved;
}

ChartRecord geographicMidheavenChart(const ChartRecord& chart, const ChartPlace& place)
{
    ChartRecord moved = chart;
    moved.houseSystem = programOptions().houseSetting;
    setChartPlace(moved, place);
    // The place's longitude becomes the Midheaven, and the houses are built from it.
    computeHousesFromMidheaven(moved, geographicMidheaven(moved.longitude));
    deriveFrom(moved, chart, kGeographicMidheavenChart);
    return moved;
}

// For example, sign 4, 15° 30' 36" gives 120 + 15 + 0.5 + 0.01 = 135.51.
double signDegreeLongitude(int signIndex, double degrees, double minutes, double seconds)
{
    return normalize360(kSignDegrees * signIndex + degrees + minutes / 60.0 + seconds / 3600.0);
}

bool setAscendant(ChartRecord& chart, double targetLongitude, const ChartRecord* base)
{
    // Remembered so that utJd can move by the same amount calcJd moved.
    const double startCalcJd = chart.calcJd;
    double rate = kSiderealTurnPerDay;
    // A rate that has fallen below the floor ends the loop before it would be used as a divisor.
    for (int step = 0; step < kMaxAscendantSteps && rate >= kSmallestAscendantRate; ++step) {
        // Reduced before it is compared: a target at 0.0005 and an Ascendant
        // at 359.9999 are already together.
        const double gap = signedDifference(targetLongitude, chart.ascendant);
        if (std::fabs(gap) < kAscendantTolerance) {
            break;
        }
        const double before = chart.ascendant;
        // Only calcJd moves inside the loop and only the houses are recomputed; the full chart is
        // computed once, at the end.
        chart.calcJd += gap / rate;
        computeHouses(chart);
        rate = std::fabs(rate * separation(chart.ascendant, before) / gap);
    }
    // The clock moves as far as the computed moment did (they differ in
    // progressed charts).
    chart.utJd += chart.calcJd - startCalcJd;
    chart.localJd = chart.utJd - chart.gmtCorrection;
    // Measured before the final computeChart. A target already within tolerance leaves the moment
    // untouched, for example a target at the Ascendant + 0.0004.
    const bool reached = separation(targetLongitude, chart.ascendant) < kAscendantTolerance;
    computeChart(chart, base, chart.chartKind);
    return reached;
}

}  // namespace kelm
