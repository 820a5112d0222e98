#pragma once
// Fixed stars and degree texts: the stars of the catalog "star" that stand
// within one degree of a chart object, and the texts of the catalog "grad"
// for every zodiac degree that a chart object occupies.
//
// A star entry (keys "001".."200") begins with its data line, blank-separated:
//   1  name (up to 39 characters)
//   2  right ascension, hours (decimal), equinox and epoch J2000 (JD 2451545.0)
//   3  declination, degrees (decimal)
//   4  proper motion in right ascension, seconds of time per century
//      (shift after t centuries: t x 15 x value / 3600 degrees)
//   5  proper motion in declination, seconds of arc per century
//   6  visual magnitude
//   7, 8  two integers carried with the star (its Durchmusterung zone and number)
// The other lines are the star's text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_record.h"

namespace kelm {

inline constexpr const char* kStarCatalog = "star";
inline constexpr const char* kDegreeCatalog = "grad";
inline constexpr int kMaxStarEntries = 200;
// A star conjoins an object within this arc, degrees.
inline constexpr double kStarOrbDeg = 1.0;

struct StarData {
    std::string name;
    double rightAscensionHours = 0.0;
    double declinationDeg = 0.0;
    double properMotionRa = 0.0;   // seconds of time per century
    double properMotionDec = 0.0;  // seconds of arc per century
    double magnitude = 0.0;
    int zone = 0;
    int number = 0;
};

// The data line of a star entry; none when it has fewer than six tokens.
std::optional<StarData> parseStarDataLine(std::string_view line);

// Mean equatorial coordinates of the star at a Julian day: proper motion
// applied, then precessed from J2000 with Newcomb's angles (no nutation, no
// aberration). Degrees.
struct Equatorial {
    double rightAscensionDeg = 0.0;
    double declinationDeg = 0.0;
};
Equatorial starEquatorial(const StarData& star, double jd);

// Ecliptic longitude of the star at a UT Julian day, degrees 0..360: the
// coordinates of starEquatorial turned by the mean obliquity of the moment.
double starLongitude(const StarData& star, double utJd);

// The objects stars and degrees are compared with: the bodies 1..16 shown
// by the body mask and, unless the chart has no houses (system 8),
// objects 17..lastObject without a mask.
std::vector<int> comparedObjects(const ChartRecord& chart, int lastObject);

// Degree number 1..360 of a longitude: the degree i holds the longitudes
// above i - 1 up to i (10.0 is degree 10, 10.2 degree 11); the last degree of
// Pisces, above 359 up to 0 Aries itself, is degree 360.
int degreeNumber(double longitude);
// Degree i is headed as the sign of (i - 1) div 30 and the degree (i - 1) mod
// 30 + 1 within it ("Овен 30 град." for degree 30, "Рыбы 30 град." for 360).

// The generators of the star report and the degree report, printed into the
// open report; nothing but the star report's first line when the catalog
// cannot be opened.
void fixedStarReport(const ChartRecord& chart);
void degreeReport(const ChartRecord& chart);

// The longitudes (degrees) of the stars of the catalog "star" at a UT Julian
// day, for drawing them at the wheel; empty when the catalog cannot be opened.
// The catalog is closed afterwards.
std::vector<double> catalogStarLongitudes(double utJd);

// The listings of the catalogs "star" and "grad" as reports: one line per
// entry, which leads the text window's double-click to the entry (star lines
// end in "@@" and the key, degree lines begin with the degree number).
// Return the report file; none when the report could not be written.
std::optional<std::string> starCatalogListing(double utJd);
std::optional<std::string> degreeCatalogListing();

}  // namespace kelm
