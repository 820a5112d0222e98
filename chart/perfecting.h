#pragma once
// Perfecting aspects: which pairs of the ten bodies Sun..Pluto of a chart will
// form an exact major aspect (0, 60, 90, 120, 180 degrees) before either of
// the two leaves its sign: the elective mode of a chart window and the horary
// report.
//
// Every moment here is a UT Julian day. Positions come from the ephemeris as
// the chart calculation takes them (bodyPosition), so the chart's options
// (heliocentric) hold for the search as well.
//
// How a sign change is found: from the moment on, a body is stepped by its
// coarse step until its degree within the sign comes within 2 degrees of a
// sign boundary (the Sun and the Moon, which never turn, only of the boundary
// ahead of them); there it is stepped by its fine step, and the cubic through
// four samples of the degree within the sign (taken one fine step apart, the
// samples of the next sign unwrapped by 30 degrees) gives the moment it
// crosses the boundary. A body that moves out of that zone again without
// crossing goes back to coarse steps; a coarse step that lands in another
// sign (only a body faster than any geocentric one can pass the zone so) is
// searched finely from its start. The same run backwards in time gives the
// moment the body entered the sign.
//
// How a perfection is found: from the moment on, the two longitudes are
// sampled with the smaller fine step of the two bodies; in each step the
// cubic through four samples of their difference is solved for each aspect
// angle (+a and -a, plus the multiples of 360 degrees the samples span); the
// earliest moment found that lies before the earlier window end of the two
// bodies (its sign exit, or with option byte 21 the station before it) is the
// perfection. The search starts at the moment, not at the later of the two
// sign entries: an aspect that was exact earlier in the signs is separating
// and does not count, but when a turning body makes it exact again before a
// sign change, that later perfection does. An aspect exact less than a second
// (the cubic's margin, 1e-5 day) before the moment counts as exact at it.

#include <array>
#include <optional>
#include <vector>

#include "chart/aspects.h"
#include "chart/chart_record.h"

namespace kelm {

// The bodies of the search: 1 (Sun) .. 10 (Pluto).
inline constexpr int kLastPerfectingBody = 10;

// The aspect angles tried, in order (degrees).
inline constexpr std::array<double, 5> kPerfectingAspectAngles = {0.0, 60.0, 90.0, 120.0, 180.0};

// Step sizes of a body's search, days.
struct SearchSteps {
    double fine = 0.0;
    double coarse = 0.0;
};
// Bodies 1..10; anything else has no steps (zeros).
SearchSteps perfectingSteps(int body);

// A body passing from one sign into another; signs are 0 (Aries) .. 11 (Pisces).
struct SignChange {
    double utJd = 0.0;
    int signLeft = 0;
    int signEntered = 0;
};

// A body's stay in its sign around a moment.
struct SignStay {
    bool located = false;              // the position at the moment was computed
    int sign = 0;                      // the sign at the moment
    std::optional<SignChange> entry;   // the last change into the sign; none: not found
    std::optional<SignChange> exit;    // the first change out of it; none: not found
    // With option byte 21, for bodies 3..10: the first station between the
    // moment and the exit, which then ends the body's window.
    std::optional<double> stationJd;

    // Until when an aspect of the body still counts: the station, else the
    // exit; none when the exit could not be found.
    std::optional<double> windowEndJd() const
    {
        if (!exit) {
            return std::nullopt;
        }
        return stationJd ? stationJd : std::optional<double>(exit->utJd);
    }
};

struct Perfection {
    int first = 0;            // body 1..9
    int second = 0;           // body first+1..10
    double aspectDeg = 0.0;   // one of kPerfectingAspectAngles
    double utJd = 0.0;        // the moment the aspect is exact
};

struct PerfectingAspects {
    double utJd = 0.0;                                      // the chart's moment
    std::array<SignStay, kLastPerfectingBody + 1> signs{};  // [1..10]; [0] unused
    std::vector<Perfection> perfections;                    // pairs in order (1,2), (1,3) ...
    // For i < j among 1..10 the perfecting aspect's angle (kNoAspect: none);
    // at j <= i the separation of the objects i and j (0..180) at the chart's
    // moment, for every object 1..28 (bodies 11..16 and the cusps from the
    // chart record); every other cell kNoAspect.
    AspectMatrix matrix;
    int ephemerisCalls = 0;  // positions computed for the search
};

// The perfecting aspects of the chart's bodies 1..10 at its calcJd. Option
// byte 21 (kOptElectiveUntilStation) ends the windows of bodies 3..10 at
// their first station. A body whose sign exit cannot be found (no ephemeris
// data ahead, or no exit within a span far beyond its longest stay in a
// sign) takes part in no pair; the search never runs past the ephemeris'
// range and never asks for the same position twice.
PerfectingAspects findPerfectingAspects(const ChartRecord& chart);

// The parts of the search, for the reports and the tests. Each runs its own
// search with its own positions.
SignStay findSignStay(int body, double utJd, bool untilStation);
// The first exact aspect of the two bodies (first < second) within
// [utJd, windowEndJd]; none when there is none or the ephemeris fails.
std::optional<Perfection> findPerfection(int first, int second, double utJd, double windowEndJd);

}  // namespace kelm
