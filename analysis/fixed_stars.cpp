/*
 * Computes where the catalog stars stand in ecliptic longitude and prints the catalog texts of
 * stars and degrees that chart objects touch. A star's data line is parsed, moved by its proper
 * motion, precessed from J2000 to the chart moment, and turned into longitude with the mean
 * obliquity. The two reports compare those longitudes, or the degree numbers 1..360, with the
 * objects from comparedObjects. Each generator opens one catalog, looks up entries by three-digit
 * keys, and closes the catalog at the end.
 */
#include "analysis/fixed_stars.h"

#include <cmath>

#include "analysis/catalog_listing.h"
#include "analysis/report_columns.h"
#include "analysis/structure_report.h"
#include "astro/angles.h"
#include "astro/calendar.h"
#include "astro/constants.h"
#include "astro/ephemeris.h"
#include "astro/houses.h"
#include "platform/text_format.h"
#include "config/options.h"
#include "config/ui_texts.h"
#include "platform/codepage.h"
#include "platform/number_text.h"
#include "texts/catalog.h"
#include "texts/catalog_lines.h"
#include "texts/report_lines.h"
#include "texts/report_text.h"
#include "texts/report_writer.h"

namespace kelm {
namespace {

// One second of arc in degrees, 1/3600. It turns proper motions, given in seconds per century,
// into degrees.
constexpr double kArcsecond = 2.777777777777778e-6;  // degrees
constexpr double kTropicalCenturyDays = 36524.2199;
constexpr double kB1900 = 2415020.313;                // Besselian epoch 1900.0
constexpr std::size_t kStarNameMaxChars = 39;
constexpr int kLastStarObject = 31;    // cusps, Vertex and the two lots
constexpr int kLastDegreeObject = 28;  // the cusps

// Catalog keys are zero-padded to three digits: 7 gives "007" and 360 gives "360". Stars and
// degrees share this format.
std::string starKey(int number) { return formatString("%03d", number); }

// An arc in degrees written as degrees.minutes: 1.5 degrees as 1.30.
double degreesMinutesValue(double degrees)
{
    const double magnitude = std::fabs(degrees);
    const double whole = std::trunc(magnitude);
    // The 1e-9 stops rounding from losing a minute. Worked: -0.4 gives magnitude 0.4, whole 0, and
    // minutes trunc(24 + 1e-9) = 24, so the result is -0.24.
    const double minutes = std::trunc((magnitude - whole) * 60.0 + 1e-9);
    return std::copysign(whole + minutes / 100.0, degrees);
}

// The star of the entry just looked up; none when its first line is no data line.
std::optional<StarData> lookedUpStar(const std::vector<std::string>& lines)
{
    // A missing key gives no lines, and a first line that is not a data line fails to parse. In
    // both cases the star is skipped.
    return lines.empty() ? std::nullopt : parseStarDataLine(lines.front());
}

// The sign (0 Aries .. 11 Pisces) and the degree 1..30 within it of degree
// number 1..360: degree 30 is the thirtieth of Aries (above 29 up to 30), not
// "0 Taurus", and degree 360 the thirtieth of Pisces.
int signIndexOfDegree(int degree) { return (degree - 1) / 30; }
// Worked: degree 30 gives sign 0 and degree 30, and degree 31 gives sign 1 and degree 1.
int degreeInSign(int degree) { return (degree - 1) % 30 + 1; }

}  // namespace

std::optional<StarData> parseStarDataLine(std::string_view line)
{
    const std::vector<std::string> tokens = splitTokens(line);
    // Tokens 7 and 8 are optional and default to 0. Fewer than six tokens means the line is text,
    // not data.
    if (tokens.size() < 6) {
        return std::nullopt;
    }
    StarData star;
    star.name = utf8Truncate(tokens[0], kStarNameMaxChars);
    // A token that cannot be read as a real number counts as 0.0.
    const auto number = [&](std::size_t i) { return readReal(tokens[i]).value_or(0.0); };
    star.rightAscensionHours = number(1);
    star.declinationDeg = number(2);
    star.properMotionRa = number(3);
    star.properMotionDec = number(4);
    star.magnitude = number(5);
    star.zone = tokens.size() > 6 ? static_cast<int>(readInteger(tokens[6])) : 0;
    star.number = tokens.size() > 7 ? static_cast<int>(readInteger(tokens[7])) : 0;
    return star;
}

Equatorial starEquatorial(const StarData& star, double jd)
{
    // t is centuries from J2000 to the moment. bigT is centuries from B1900 to J2000. The same t
    // drives both the proper motion and the precession.
    const double t = (jd - kJ2000) / kTropicalCenturyDays;
    const double bigT = (kJ2000 - kB1900) / kTropicalCenturyDays;
    // Hours times 15 give degrees. Seconds of time times 15 give seconds of arc, and kArcsecond
    // turns those into degrees.
    const double alpha0 = 15.0 * star.rightAscensionHours + t * 15.0 * star.properMotionRa * kArcsecond;
    const double delta0 = star.declinationDeg + t * star.properMotionDec * kArcsecond;
    // Newcomb's precession angles from J2000 to the moment, seconds of arc.
    const double zeta = ((2304.25 + 1.396 * bigT) * t + 0.302 * t * t + 0.018 * t * t * t) / 3600.0;
    const double z = ((2304.25 + 1.396 * bigT) * t + 0.791 * t * t + 0.001 * t * t * t) / 3600.0;
    const double theta = ((2004.682 - 0.853 * bigT) * t - 0.426 * t * t - 0.042 * t * t * t) / 3600.0;
    // The star is turned by zeta before the rotation through theta and by z after it. a, b and c
    // are the components of the precessed unit vector.
    const double a0 = (alpha0 + zeta) * kDegToRad;
    const double d0 = delta0 * kDegToRad;
    const double th = theta * kDegToRad;
    const double a = std::cos(d0) * std::sin(a0);
    const double b = std::cos(th) * std::cos(d0) * std::cos(a0) - std::sin(th) * std::sin(d0);
    const double c = std::sin(th) * std::cos(d0) * std::cos(a0) + std::cos(th) * std::sin(d0);
    Equatorial result;
    result.rightAscensionDeg = normalize360(std::atan2(a, b) * kRadToDeg + z);
    // The clamp keeps asin defined when rounding pushes c just past plus or minus 1.
    result.declinationDeg = std::asin(std::clamp(c, -1.0, 1.0)) * kRadToDeg;
    return result;
}

double starLongitude(const StarData& star, double utJd)
{
    const Equatorial place = starEquatorial(star, utJd);
    // The mean obliquity is evaluated at utJd plus deltaT(utJd), not at utJd itself.
    const double epsilon = obliquityAndNutation(utJd + deltaT(utJd)).meanObliquity * kDegToRad;
    const double alpha = place.rightAscensionDeg * kDegToRad;
    const double delta = place.declinationDeg * kDegToRad;
    // Equatorial-to-ecliptic longitude: atan2(sin α cos ε + tan δ sin ε, cos α). At RA 0 and Dec 0
    // this gives 0 Aries.
    const double longitude = std::atan2(std::sin(alpha) * std::cos(epsilon) + std::tan(delta) * std::sin(epsilon),
                                        std::cos(alpha));
    return normalize360(longitude * kRadToDeg);
}

std::vector<int> comparedObjects(const ChartRecord& chart, int lastObject)
{
    std::vector<int> objects;
    // Bodies are filtered by the body mask. Objects from kFirstCusp to lastObject are added
    // unmasked, and only when the chart has houses.
    for (int object = 1; object <= kBodyCount; ++object) {
        if (isObjectShown(object)) {
            objects.push_back(object);
        }
    }
    if (chart.houseSystem != kZodiacHouses) {
        for (int object = kFirstCusp; object <= lastObject; ++object) {
            objects.push_back(object);
        }
    }
    return objects;
}

int degreeNumber(double longitude)
{
    // Adding 0.99999 and truncating puts each longitude into the degree that ends at or above it.
    // Worked: 10.0 gives 10, 10.2 gives 11.19999 and so 11, and both 0.0 and 359.5 give 0 after
    // the modulo, which is returned as 360.
    const int number = static_cast<int>(normalize360(longitude) + 0.99999) % 360;
    return number == 0 ? 360 : number;
}

void fixedStarReport(const ChartRecord& chart)
{
    const double jd = chart.calcJd;
    // The calculation time is printed before the catalog is opened, so it appears even when
    // opening fails.
    printReport(" Расчетное время: %s\n\n", formatDateTime(jd).c_str());
    if (!openCatalogForReport(kStarCatalog, nullptr)) {
        return;
    }
    const std::vector<int> objects = comparedObjects(chart, kLastStarObject);
    for (int number = 1; number <= kMaxStarEntries; ++number) {
        const std::vector<std::string> lines = lookupText(starKey(number));
        const std::optional<StarData> star = lookedUpStar(lines);
        if (!star) {
            continue;
        }
        // This hides the data line, so the printed text carries only the star's description.
        hideLookedUpLine(0);
        const double longitude = starLongitude(*star, jd);
        bool matched = false;
        for (int object : objects) {
            // The sign follows the test charts: an object after the star gets a positive orb. The
            // Sun at 0.5 against a star at 0 gives +0.30, and the Moon at 359.6 gives -0.24.
            const double d = signedDifference(chart.points.at(static_cast<std::size_t>(object)), longitude);
            if (std::fabs(d) > kStarOrbDeg) {
                continue;
            }
            // The star's heading is printed once, before its first matching object. A star that
            // matches nothing prints nothing.
            if (!matched) {
                printReport(" `%s` %5.2f зв.вел. в %s\n", star->name.c_str(), star->magnitude,
                            positionText(longitude).c_str());
                matched = true;
            }
            printReport(" `%s` (орбис=%+4.2f)\n", uiListEntry("NOB", object).c_str(), degreesMinutesValue(d));
        }
        if (matched) {
            printLookedUpText();
        }
    }
    closeCatalog();
}

void degreeReport(const ChartRecord& chart)
{
    if (!openCatalogForReport(kDegreeCatalog, nullptr)) {
        return;
    }
    const bool noHouses = chart.houseSystem == kZodiacHouses;
    const std::vector<int> objects = comparedObjects(chart, noHouses ? kBodyCount : kLastDegreeObject);
    // The outer loop runs over degrees, so the output is in zodiac order. Objects sharing a degree
    // are listed together under one heading and one text.
    for (int degree = 1; degree <= 360; ++degree) {
        bool any = false;
        for (int object : objects) {
            if (degreeNumber(chart.points.at(static_cast<std::size_t>(object))) == degree) {
                printReport(" `%s` ", uiListEntry("NOB", object).c_str());
                any = true;
            }
        }
        if (any) {
            printReport(" %s %2d град. -\n", uiListEntry("ZOD", signIndexOfDegree(degree)).c_str(),
                        degreeInSign(degree));
            printText(starKey(degree));
        }
    }
    closeCatalog();
}

std::vector<double> catalogStarLongitudes(double utJd)
{
    std::vector<double> longitudes;
    // The plain catalog opener is used here, not the report opener, because nothing is printed.
    if (!openCatalog(kStarCatalog)) {
        return longitudes;
    }
    for (int number = 1; number <= kMaxStarEntries; ++number) {
        if (const std::optional<StarData> star = lookedUpStar(lookupText(starKey(number)))) {
            longitudes.push_back(starLongitude(*star, utJd));
        }
    }
    closeCatalog();
    return longitudes;
}

std::optional<std::string> starCatalogListing(double utJd)
{
    // writeListing runs the lambda to fill the report. utJd is captured by value for that call.
    return writeListing(kStarListingCommand, kStarListingLines, "StarL", [utJd] {
        if (!openCatalog(kStarCatalog)) {
            return;
        }
        printReport(" Положения на %s\n\n", formatDateTime(utJd).c_str());
        for (int number = 1; number <= kMaxStarEntries; ++number) {
            const std::string key = starKey(number);
            if (const std::optional<StarData> star = lookedUpStar(lookupText(key))) {
                // Padding the name to 20 characters aligns the columns. The trailing "@@" and key
                // let a double-click find the entry.
                const std::string name = padToChars(star->name, 20);
                printReport(" %s %s %5.2f зв.вел. %s @@%s\n", key.c_str(), name.c_str(), star->magnitude,
                            positionText(starLongitude(*star, utJd)).c_str(), key.c_str());
            }
        }
        closeCatalog();
    });
}

std::optional<std::string> degreeCatalogListing()
{
    return writeListing(kDegreeListingCommand, kDegreeListingLines, "GradL", [] {
        if (!openCatalog(kDegreeCatalog)) {
            return;
        }
        for (int degree = 1; degree <= 360; ++degree) {
            const std::vector<std::string> lines = lookupText(starKey(degree));
            // Every one of the 360 degrees gets a line. A missing entry leaves the text empty, and
            // a present one shows at most 60 characters of its first line.
            const std::string first = lines.empty() ? std::string() : utf8Truncate(lines.front(), 60);
            printReport(" %03d %s %2d град. %s\n", degree,
                        padToChars(uiListEntry("ZOD", signIndexOfDegree(degree)), 8).c_str(), degreeInSign(degree),
                        first.c_str());
        }
        closeCatalog();
    });
}

}  // namespace kelm
