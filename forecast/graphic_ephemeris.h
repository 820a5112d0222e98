#pragma once
// The graphical ephemeris: the longitudes of chosen bodies over a range of
// dates as curves, with the natal positions of the current chart as
// horizontal lines and the sign boundaries marked. The window draws these
// curves; this part samples them, keeps the saved parameters (GEF) and
// writes the picture as SVG. Moments are UT Julian days.

#include <cstdint>
#include <string>
#include <vector>

#include "chart/chart_record.h"

namespace kelm {

// The parameters kept in the settings text GEF: "30 2 DD.MM.YYYY DD.MM.YYYY
// YYYY 3 MASK MASK". The third and fourth words are the range (local dates),
// the seventh the bodies drawn (bit n-1: body n, 1..16); the other words are
// kept as they are.
struct GraphicEphemerisParameters {
    double startLocal = 0.0;
    double endLocal = 0.0;
    std::uint32_t bodyMask = 32767;
    std::vector<std::string> words;  // the whole text, for writing it back
};
GraphicEphemerisParameters parseGraphicEphemeris(const std::string& text);
std::string formatGraphicEphemeris(const GraphicEphemerisParameters& parameters);

// One curve: a body's longitude at each sample moment.
struct EphemerisCurve {
    int body = 0;
    std::vector<double> longitudes;
    double natalLongitude = -1.0;  // the current chart's position; -1 none
};
struct EphemerisCurves {
    double start = 0.0;  // UT
    double end = 0.0;    // UT
    std::vector<double> times;
    std::vector<EphemerisCurve> curves;
};

// The samples: `samples` moments evenly over [start, end] (at least two).
EphemerisCurves ephemerisCurves(std::uint32_t bodyMask, double start, double end, int samples,
                                const ChartRecord* natal);

// Whether the curve breaks between two samples: it crossed 0 Aries (the
// longitudes differ by more than half the circle).
bool curveBreaks(double before, double after);

// The colour of a body's curve as "#rrggbb".
std::string curveColour(int body);

// The picture as an SVG document of the size in pixels: the curves, the
// natal lines dashed, the sign boundaries every 30 degrees, the range's dates
// and the bodies' names.
std::string ephemerisSvg(const EphemerisCurves& curves, int width, int height, const std::string& title,
                         const std::vector<std::string>& bodyNames, double gmtCorrection);

}  // namespace kelm
