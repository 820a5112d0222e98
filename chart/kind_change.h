#pragma once
// A chart window changing the kind of its chart: which chart the new kind is
// computed from and for which moment and place. A natal chart turned into a
// transit or a progression stays the base; the transit or progression is a
// chart of another moment, by default the present one where the user lives.

#include "chart/chart_record.h"

namespace kelm {

// Whether a chart of the kind shows a moment of its own against a base chart
// (transits 3, progressions, directions, composite and average, draconic and
// converse charts, 6..15 and 17..24) rather than standing for its moment
// alone (moment, natal, horary and event charts, harmonics and returns).
bool kindShowsMomentAgainstBase(int kind);

// Whether the place holds a place: a name or coordinates.
bool hasPlace(const ChartRecord& place);

// A change of kind before it is computed.
struct KindChange {
    int kind = 0;
    // The chart the kind is computed from: the window's base chart; without
    // one the window's chart itself, unless that chart is one of a moment
    // against a base, which then has lost its base and takes the current
    // chart (the base computeChart takes by default).
    ChartRecord base;
    // Kinds against a base only: the moment and place the user is offered
    // (localJd, utJd, calcJd, gmtCorrection, latitude, longitude, place).
    // It is the chart's own moment and place when the chart already is one
    // of a kind against a base or of another moment than the base;
    // otherwise (the chart is the base) the present moment at the residence
    // (the status-line place), or at the base's place when no residence is
    // set.
    bool asksMoment = false;
    ChartRecord moment;
};

// The change of the window's chart (its base chart, or nullptr) to the kind,
// at the present moment (UT Julian day) and residence given.
KindChange planKindChange(const ChartRecord& chart, const ChartRecord* windowBase, int kind,
                          double presentUtJd, const ChartRecord& residence);

// The moment of the change set to a local time (Julian day) of its place.
void setKindChangeMoment(KindChange& change, double localJd);

// The new chart, computed: for a kind against a base, the base's name, texts
// and house system at the change's moment and place, computed against the
// base; for any other kind the base itself computed with the kind.
ChartRecord computeKindChange(const KindChange& change);

}  // namespace kelm
