#include "chart/chart.h"

#include <cmath>

#include "astro/angles.h"
#include "astro/bodies.h"
#include "astro/calendar.h"
#include "astro/constants.h"
#include "astro/ephemeris.h"
#include "chart/chart_houses.h"
#include "chart/chart_state.h"
#include "chart/derived_charts.h"
#include "chart/lunar_day.h"
#include "chart/returns.h"
#include "config/options.h"
#include "platform/codepage.h"

namespace kelm {
namespace {

// Largest option value that names a body for the planet-arc direction;
// larger values fall back to the Sun.
constexpr int kLastPlanetArcOption = 14;

// Days of progressed time per day elapsed since the base moment.
double progressionFactor(int kind)
{
    switch (kind) {
    case kProgressionSiderealMonth:
        return 0.03660110164923832;  // 1/27.321582
    case kProgressionWeek:
        return 0.14285714285714285;  // 1/7
    case kProgressionMonthPerYear:
        return 0.07480403400202404;  // 27.321582/365.2421
    case kProgressionMeanMonth:
        return 0.03285420944558522;  // 1/30.4375
    default:
        return 1.0;
    }
}

// Converse progressions 18..22 are the progressions 6..10 mirrored.
constexpr int kConverseKindOffset = kConverseSecondaryProgression - kSecondaryProgression;

bool isConverseKind(int kind)
{
    return kind >= kConverseSecondaryProgression && kind <= kConverseMomentProgressedHouses;
}

// The kind whose computation the chart gets.
int effectiveKind(const ChartRecord& chart, int kind)
{
    int k = kind == kHarmonicChart ? chart.referenceKind : kind;
    // Return charts are moment charts, also as the source of a harmonic; a
    // harmonic made from a harmonic recomputes its moment as a moment chart.
    if (k >= kFirstReturnKind || k == kHarmonicChart) {
        k = kNatalChart;
    }
    return k;
}

bool isMomentKind(int k) { return k <= kLastDirectKind || k == kConverseChart; }

// Kinds 1..5 and 17. False when the moment is invalid.
bool computeMomentChart(ChartRecord& chart, const ChartRecord& base, int k)
{
    chart.calcJd = chart.utJd;
    if (!isJulianDayValid(chart.calcJd)) {
        return false;
    }
    if (k == kConverseChart) {
        chart.calcJd = base.utJd - (chart.utJd - base.utJd);
        if (!isJulianDayValid(chart.calcJd)) {
            return false;
        }
    }
    computeBodies(chart);
    computeHouses(chart);
    return true;
}

// The progressed moment of kinds 6..10, 13, 14 and their converse 18..23.
double progressedMoment(int k, double utJd, double baseUtJd)
{
    const double elapsedDays = utJd - baseUtJd;
    const int direct = isConverseKind(k) ? k - kConverseKindOffset : k;
    double t = utJd;
    if (direct == kSecondaryProgression) {
        t = baseUtJd + elapsedDays / kTropicalYearDays;
    } else if (direct >= kProgressionSiderealMonth && direct <= kProgressionMeanMonth) {
        t = baseUtJd + elapsedDays * progressionFactor(direct);
    }
    if (isConverseKind(k)) {
        t = 2.0 * baseUtJd - t;
    }
    return t;
}

bool computeProgressedChart(ChartRecord& chart, const ChartRecord& base, int k)
{
    chart.calcJd = progressedMoment(k, chart.utJd, base.utJd);
    if (!isJulianDayValid(chart.calcJd)) {
        return false;
    }
    computeBodies(chart);
    // The base Midheaven moved by the progressed Sun's arc.
    const double midheaven = normalize360(chart.points[kSun] - base.points[kSun] +
                                          base.points[kMidheavenPoint]);
    computeHousesFromMidheaven(chart, midheaven);
    return true;
}

bool computePlanetArcDirection(ChartRecord& chart, const ChartRecord& base)
{
    int option = optionByte(kOptPlanetArcBody);
    if (option > kLastPlanetArcOption) {
        option = 0;
    }
    const int body = option + 1;
    chart.calcJd = base.utJd + (chart.utJd - base.utJd) / kTropicalYearDays;
    if (!isJulianDayValid(chart.calcJd)) {
        return false;
    }
    computeBodies(chart);
    shiftChart(chart, base, chart.points[body] - base.points[body]);
    return true;
}

bool computeDraconicChart(ChartRecord& chart, const ChartRecord& base)
{
    // The node of the chart's own moment, so that a moved chart follows it.
    chart.calcJd = chart.utJd;
    if (!isJulianDayValid(chart.calcJd)) {
        return false;
    }
    computeBodies(chart);
    computeHouses(chart);
    shiftChart(chart, base, -chart.points[kNorthNode]);
    return true;
}

// Kinds that need the base chart. False when nothing could be computed.
bool computeFromBase(ChartRecord& chart, const ChartRecord& base, int k)
{
    const double elapsedYears = (chart.utJd - base.utJd) / kTropicalYearDays;
    switch (k) {
    case kPlanetArcDirection:
        return computePlanetArcDirection(chart, base);
    case kDraconicChart:
        return computeDraconicChart(chart, base);
    case kDirectionOneDegree:
        shiftChart(chart, base, elapsedYears);
        return true;
    case kDirectionThirtyDegrees:
        shiftChart(chart, base, 30.0 * elapsedYears);
        return true;
    default:
        return computeProgressedChart(chart, base, k);
    }
}

void applyHarmonic(ChartRecord& chart)
{
    // A harmonic below 1 has no meaning (and would divide by zero).
    if (chart.harmonic < 1) {
        return;
    }
    const double n = chart.harmonic;
    const double span = 360.0 / n;
    for (int body = 1; body <= kBodyCount; ++body) {
        chart.points[body] = normalize360(n * std::fmod(chart.points[body], span));
    }
}

}  // namespace

void computeChart(ChartRecord& chart, const ChartRecord* basePointer, int kind)
{
    // A copy, because the base may be the chart itself.
    const ChartRecord base = basePointer != nullptr ? *basePointer : currentChart();
    const int k = effectiveKind(chart, kind);

    chart.baseLocalJd = base.localJd;
    chart.baseUtJd = base.utJd;
    chart.baseName = utf8Truncate(base.name, kChartTextLimit);

    bool computed = false;
    if (isMomentKind(k)) {
        if (!computeMomentChart(chart, base, k)) {
            return;
        }
        computed = true;
    } else {
        computed = computeFromBase(chart, base, k);
    }
    if (kind == kHarmonicChart && computed) {
        applyHarmonic(chart);
    }
    // A geographic Midheaven chart keeps its Midheaven on the place's
    // meridian when it is moved in time.
    if (kind == kGeographicMidheavenChart && computed) {
        computeHousesFromMidheaven(chart, geographicMidheaven(chart.longitude));
    }
    chart.chartKind = static_cast<std::int16_t>(kind);
    if (chart.lunarDay >= 0) {
        chart.lunarDay = static_cast<std::int16_t>(
            computeLunarDay(chart.utJd, chart.gmtCorrection, chart.latitude, chart.longitude));
    }
}

void computeBodies(ChartRecord& chart)
{
    if (!isJulianDayValid(chart.calcJd)) {
        return;
    }
    for (int body = kSun; body <= kBlackMoon; ++body) {
        const BodyPosition position = bodyPosition(chart.calcJd, body);
        chart.points[body] = position.longitude;
        chart.latitudes[body] = position.latitude;
        chart.speeds[body] = position.speed;
    }
    chart.points[kSouthNode] = opposite(chart.points[kNorthNode]);
    chart.latitudes[kSouthNode] = -chart.latitudes[kNorthNode];
    chart.speeds[kSouthNode] = chart.speeds[kNorthNode];
    chart.heliocentric = heliocentric();
}

void shiftChart(ChartRecord& chart, const ChartRecord& base, double arcDegrees)
{
    for (int point = 1; point <= kVertexPoint; ++point) {
        chart.points[point] = normalize360(base.points[point] + arcDegrees);
    }
    chart.ascendant = normalize360(base.ascendant + arcDegrees);
    chart.midheaven = normalize360(base.midheaven + arcDegrees);
    chart.heliocentric = base.heliocentric;
    chart.houseSystem = base.houseSystem;
}

void moveChart(ChartRecord& chart, double days, const ChartRecord* base)
{
    chart.localJd += days;
    chart.utJd += days;
    computeChart(chart, base, chart.chartKind);
}

bool isRetrograde(const ChartRecord& chart, int point)
{
    if (point < 1 || point > kBodyCount) {
        return false;
    }
    if (heliocentric() && point != kNorthNode) {
        return false;
    }
    if (point == kSun || point == kMoon || point == kSlowPoint) {
        return false;
    }
    // The mean node always moves backwards; the mean apogee always forwards.
    if (!trueNode() && (point == kNorthNode || point == kSouthNode)) {
        return true;
    }
    if (!osculatingApogee() && point == kBlackMoon) {
        return false;
    }
    return chart.speeds[point] <= 0.0;
}

}  // namespace kelm
