/*
 * Prepares a chart's change of kind in two steps. planKindChange picks the base chart and, for
 * kinds shown against a base, prefills a moment and place. The caller may replace its local time
 * with setKindChangeMoment. computeKindChange then computes the chosen record against the base.
 */
#include "chart/kind_change.h"

#include "chart/chart.h"
#include "chart/chart_state.h"

namespace kelm {
namespace {

// The moment (UT) seen at the place: its local time by the place's correction.
void setMomentAtPlace(ChartRecord& chart, const ChartRecord& place, double utJd)
{
    chart.gmtCorrection = place.gmtCorrection;
    chart.latitude = place.latitude;
    chart.longitude = place.longitude;
    chart.place = place.place;
    // UT is then recomputed from the local time, so that utJd = localJd + gmtCorrection holds
    // exactly as in setKindChangeMoment.
    chart.localJd = utJd - chart.gmtCorrection;
    chart.utJd = chart.localJd + chart.gmtCorrection;
    chart.calcJd = chart.utJd;
}

}  // namespace

bool kindShowsMomentAgainstBase(int kind)
{
    // Every kind from secondary progression to planet-arc direction counts, except the harmonic
    // chart, plus transits.
    return kind == kTransitChart ||
           (kind >= kSecondaryProgression && kind <= kPlanetArcDirection && kind != kHarmonicChart);
}

bool hasPlace(const ChartRecord& place)
{
    // A place with no name at exactly 0, 0 counts as none.
    return !place.place.empty() || place.latitude != 0.0 || place.longitude != 0.0;
}

KindChange planKindChange(const ChartRecord& chart, const ChartRecord* windowBase, int kind,
                          double presentUtJd, const ChartRecord& residence)
{
    KindChange change;
    change.kind = kind;
    if (windowBase != nullptr) {
        change.base = *windowBase;
    } else if (kindShowsMomentAgainstBase(chart.chartKind)) {
        change.base = currentChart();
    } else {
        change.base = chart;
    }
    change.asksMoment = kindShowsMomentAgainstBase(kind);
    if (!change.asksMoment) {
        return change;
    }
    change.moment = change.base;
    // A chart that is already one of another moment than its base keeps it.
    if (kindShowsMomentAgainstBase(chart.chartKind) || chart.utJd != change.base.utJd) {
        setMomentAtPlace(change.moment, chart, chart.utJd);
    } else {
        // Otherwise the present moment is used, at the residence or, without one, at the base's
        // place.
        setMomentAtPlace(change.moment, hasPlace(residence) ? residence : change.base,
                         presentUtJd);
    }
    return change;
}

void setKindChangeMoment(KindChange& change, double localJd)
{
    ChartRecord& moment = change.moment;
    moment.localJd = localJd;
    moment.utJd = localJd + moment.gmtCorrection;
    moment.calcJd = moment.utJd;
}

ChartRecord computeKindChange(const KindChange& change)
{
    // Kinds that do not ask a moment compute the base itself with the new kind.
    ChartRecord chart = change.asksMoment ? change.moment : change.base;
    computeChart(chart, &change.base, change.kind);
    return chart;
}

}  // namespace kelm
