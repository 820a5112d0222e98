#include "astro/houses.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "astro/angles.h"
#include "astro/calendar.h"
#include "astro/constants.h"
#include "astro/ephemeris.h"

namespace kelm {
namespace {

// Below this size a quantity counts as zero at the singular points of the
// formulas (degrees, or a pure number for sines, cosines and tangents).
constexpr double kSingular = 1e-10;
// Quadrant systems give way to Porphyry beyond this latitude (degrees.minutes,
// compared as stored).
constexpr double kPolarLatitudeStored = 66.0;
// The poles themselves are moved this close so that tan(latitude) stays finite.
constexpr double kNearPoleDeg = 89.9999999999;
// Fixed number of refinements of each Placidus pole height, as the system has
// always had: far below 0.001" from convergence at middle latitudes, but near
// the polar circles a cusp can stay some 20" short of it.
constexpr int kPlacidusPasses = 4;

double sinDeg(double degrees) { return std::sin(degrees * kDegToRad); }
double cosDeg(double degrees) { return std::cos(degrees * kDegToRad); }
double tanDeg(double degrees) { return std::tan(degrees * kDegToRad); }
double asinDeg(double value) { return std::asin(value) * kRadToDeg; }
double atanDeg(double value) { return std::atan(value) * kRadToDeg; }
double atan2Deg(double y, double x) { return std::atan2(y, x) * kRadToDeg; }

// Cusps 1..12 at indexes 1..12; index 0 unused.
using Cusps = std::array<double, 13>;

// The sky of one house calculation: place, obliquity and sidereal angle.
struct HouseSky {
    double latitudeDeg = 0.0;       // phi, decimal degrees, never exactly +-90
    double tanLatitude = 0.0;
    double obliquityDeg = 0.0;      // true obliquity, eps
    double sinObliquity = 0.0;
    double cosObliquity = 0.0;
    double tanObliquity = 0.0;
    double nutationLongitudeDeg = 0.0;
    double armcDeg = 0.0;           // right ascension of the Midheaven
};

HouseSky skyOfQuery(const HouseQuery& query)
{
    HouseSky sky;
    const double etJd = query.calcJd + deltaT(query.calcJd);
    const ObliquityAndNutation nutation = obliquityAndNutation(etJd);
    sky.obliquityDeg = nutation.trueObliquity;
    sky.nutationLongitudeDeg = nutation.nutationLongitude;
    sky.sinObliquity = sinDeg(sky.obliquityDeg);
    sky.cosObliquity = cosDeg(sky.obliquityDeg);
    sky.tanObliquity = tanDeg(sky.obliquityDeg);

    double phi = toDecimalDegrees(query.northLatitude);
    if (std::fabs(std::fabs(phi) - 90.0) < kSingular) {
        phi = std::copysign(kNearPoleDeg, phi);
    }
    sky.latitudeDeg = phi;
    sky.tanLatitude = tanDeg(phi);
    return sky;
}

double armcFromClock(const HouseQuery& query, const HouseSky& sky)
{
    const double siderealHours =
        apparentSiderealTime(query.calcJd, sky.obliquityDeg, sky.nutationLongitudeDeg);
    return normalize360(siderealHours * 15.0 + toDecimalDegrees(query.eastLongitude));
}

// Right ascension of an ecliptic longitude on the ecliptic itself (latitude 0),
// written as the longitude less the reduction to the equator so that it keeps
// the quadrant of the longitude.
double armcFromMidheaven(double midheavenDeg, const HouseSky& sky)
{
    const double s = sinDeg(midheavenDeg);
    const double c = cosDeg(midheavenDeg);
    const double flattening = 1.0 - sky.cosObliquity;
    return normalize360(midheavenDeg - atanDeg(flattening * s * c / (1.0 - flattening * s * s)));
}

// Half of the meeting of a circle of pole height f with the ecliptic, for
// x in the first quadrant; 0..180.
double asc2(double xDeg, double poleDeg, const HouseSky& sky)
{
    double c = cosDeg(xDeg) * sky.cosObliquity - tanDeg(poleDeg) * sky.sinObliquity;
    if (std::fabs(c) < kSingular) {
        c = 0.0;
    }
    double s = sinDeg(xDeg);
    if (std::fabs(s) < kSingular) {
        s = 0.0;
    }
    double result = 0.0;
    if (s == 0.0) {
        result = c >= 0.0 ? kSingular : -kSingular;
    } else if (c == 0.0) {
        result = s > 0.0 ? 90.0 : -90.0;
    } else {
        result = atanDeg(s / c);
    }
    return result < 0.0 ? result + 180.0 : result;
}

double snapToQuadrantBoundary(double degrees)
{
    for (const double boundary : {90.0, 180.0, 270.0}) {
        if (std::fabs(degrees - boundary) < kSingular) {
            return boundary;
        }
    }
    return std::fabs(degrees - 360.0) < kSingular ? 0.0 : degrees;
}

// The ecliptic longitude where the circle of pole height f through the point
// of the equator at right ascension x - 90 meets the ecliptic in the east.
double asc1(double xDeg, double poleDeg, const HouseSky& sky)
{
    const double x = normalize360(xDeg);
    double result = 0.0;
    switch (static_cast<int>(x / 90.0) + 1) {
    case 1: result = asc2(x, poleDeg, sky); break;
    case 2: result = 180.0 - asc2(180.0 - x, -poleDeg, sky); break;
    case 3: result = 180.0 + asc2(x - 180.0, -poleDeg, sky); break;
    default: result = 360.0 - asc2(360.0 - x, poleDeg, sky); break;
    }
    return snapToQuadrantBoundary(normalize360(result));
}

double ascendantOfArmc(const HouseSky& sky)
{
    return opposite(atan2Deg(-cosDeg(sky.armcDeg),
                             sky.tanLatitude * sky.sinObliquity +
                                 sinDeg(sky.armcDeg) * sky.cosObliquity));
}

// The culminating degree, taken on the side of the sky that precedes the
// Ascendant (beyond the polar circles the formula alone can pick the nadir).
double midheavenOfArmc(const HouseSky& sky, double ascendantDeg)
{
    const double midheaven = normalize360(atanDeg(tanDeg(sky.armcDeg) / sky.cosObliquity));
    return signedDifference(midheaven, ascendantDeg) > 0.0 ? opposite(midheaven) : midheaven;
}

// The culminating degree in the quadrant of the ARMC, exact at the solstitial
// colure where tan(ARMC) has no value.
double midheavenInQuadrantOfArmc(const HouseSky& sky)
{
    const double armc = sky.armcDeg;
    if (std::fabs(armc - 90.0) < kSingular) {
        return 90.0;
    }
    if (std::fabs(armc - 270.0) < kSingular) {
        return 270.0;
    }
    double midheaven = atanDeg(tanDeg(armc) / sky.cosObliquity);
    if (armc > 90.0 && armc <= 270.0) {
        midheaven += 180.0;
    }
    return normalize360(midheaven);
}

// The western meeting of the prime vertical with the ecliptic. In the tropics
// it can swing to the east of the meridian; it is kept in the west there.
double vertexOfArmc(const HouseSky& sky, double midheavenDeg)
{
    const double phi = sky.latitudeDeg;
    const double colatitudePole = phi >= 0.0 ? 90.0 - phi : -90.0 - phi;
    const double vertex = asc1(sky.armcDeg - 90.0, colatitudePole, sky);
    if (std::fabs(phi) <= sky.obliquityDeg && signedDifference(vertex, midheavenDeg) > 0.0) {
        return opposite(vertex);
    }
    return vertex;
}

// The house circle through the equator point K (degrees) with the pole factor
// F: tan(pole height) = F x tan(latitude).
struct HouseCircle {
    double equatorPointDeg = 0.0;
    double poleFactor = 0.0;
};

// Koch's ascensional difference of the Midheaven's degree. It is taken with
// the true obliquity, the one every other formula of the chart uses: with the
// mean obliquity cusp 10 would leave the Midheaven by arc-seconds, near the
// polar circles by arc-minutes. Its sine is held to [-1, 1] so that a Midheaven given beyond the polar
// circles (where no polar rule applies) still yields finite cusps.
double kochAscensionalDifference(const HouseSky& sky)
{
    const double sine =
        sinDeg(sky.armcDeg) * sky.tanLatitude * sky.tanObliquity;
    return asinDeg(std::clamp(sine, -1.0, 1.0));
}

// The circle of cusp i + 1 (i = 7..11) in a system built from house circles.
HouseCircle houseCircle(int system, int i, const HouseSky& sky)
{
    const double offsetDeg = (i + 3) * 30.0;  // 300, 330, 360, 390, 420
    switch (system) {
    case kCampanus: {
        const double primeVerticalDeg = atanDeg(cosDeg(sky.latitudeDeg) * tanDeg(offsetDeg));
        return {sky.armcDeg + primeVerticalDeg, sinDeg(primeVerticalDeg)};
    }
    case kTopocentric:
        // The pole factor is the sine of the fraction, read as radians.
        return {sky.armcDeg + offsetDeg, std::sin(i / 3.0 - 3.0)};
    case kKoch: {
        const double ad = kochAscensionalDifference(sky);
        const double k0 = normalize360(offsetDeg);
        if (i + 1 >= 10) {
            return {sky.armcDeg + k0 + ad * (k0 / 90.0 - 1.0), 1.0};
        }
        return {sky.armcDeg + k0 + ad * (k0 / 90.0 - 3.0), -1.0};
    }
    default:  // Regiomontanus
        return {sky.armcDeg + offsetDeg, sinDeg(offsetDeg)};
    }
}

void fillFromHouseCircles(Cusps& cusps, int system, const HouseSky& sky, double ascendantDeg)
{
    cusps[1] = ascendantDeg;
    cusps[7] = opposite(ascendantDeg);
    for (int i = 7; i <= 11; ++i) {
        const HouseCircle circle = houseCircle(system, i, sky);
        const double k = circle.equatorPointDeg;
        cusps[i + 1] = normalize360(atan2Deg(
            sinDeg(k),
            cosDeg(k) * sky.cosObliquity - circle.poleFactor * sky.tanLatitude * sky.sinObliquity));
    }
    for (int n = 2; n <= 6; ++n) {
        cusps[n] = opposite(cusps[n + 6]);
    }
}

void fillThirtyDegreeSteps(Cusps& cusps, double firstCuspDeg)
{
    for (int k = 1; k <= 12; ++k) {
        cusps[k] = normalize360(firstCuspDeg + 30.0 * (k - 1));
    }
}

// Cusps 2, 3, 11, 12 by trisecting the quadrants between cusp 1 and cusp 10.
void fillPorphyry(Cusps& cusps)
{
    double ascendant = cusps[1];
    const double midheaven = cusps[10];
    double arc = signedDifference(ascendant, midheaven);
    if (arc < 0.0) {
        ascendant = opposite(ascendant);
        arc = signedDifference(ascendant, midheaven);
    }
    cusps[1] = ascendant;
    cusps[2] = normalize360(ascendant + (180.0 - arc) / 3.0);
    cusps[3] = normalize360(ascendant + 2.0 * (180.0 - arc) / 3.0);
    cusps[11] = normalize360(midheaven + arc / 3.0);
    cusps[12] = normalize360(midheaven + 2.0 * arc / 3.0);
}

// One intermediate Placidus cusp: the point whose semi-arc from the meridian
// is divided in the given ratio, found from a starting pole height by a fixed
// number of refinements.
double placidusCusp(const HouseSky& sky, double raOffsetDeg, double divisor, double startPoleDeg)
{
    const double rightAscension = normalize360(sky.armcDeg + raOffsetDeg);
    double cusp = asc1(rightAscension, startPoleDeg, sky);
    for (int pass = 0; pass < kPlacidusPasses; ++pass) {
        const double tanDeclination = std::tan(std::asin(sky.sinObliquity * sinDeg(cusp)));
        if (std::fabs(tanDeclination) < kSingular) {
            return rightAscension;
        }
        const double poleDeg = atanDeg(
            sinDeg(asinDeg(sky.tanLatitude * tanDeclination) / divisor) / tanDeclination);
        cusp = asc1(rightAscension, poleDeg, sky);
    }
    return cusp;
}

void fillPlacidus(Cusps& cusps, const HouseSky& sky)
{
    const double a = asinDeg(sky.tanLatitude * sky.tanObliquity);
    const double pole1 = atanDeg(sinDeg(a / 3.0) / sky.tanObliquity);
    const double pole2 = atanDeg(sinDeg(2.0 * a / 3.0) / sky.tanObliquity);
    cusps[11] = placidusCusp(sky, 30.0, 3.0, pole1);
    cusps[12] = placidusCusp(sky, 60.0, 1.5, pole2);
    cusps[2] = placidusCusp(sky, 120.0, 1.5, pole2);
    cusps[3] = placidusCusp(sky, 150.0, 3.0, pole1);
}

// Cusps 4..9 opposite cusps 10, 11, 12, 1, 2, 3.
void fillLowerHalfFromUpper(Cusps& cusps)
{
    for (int k = 4; k <= 6; ++k) {
        cusps[k] = opposite(cusps[k + 6]);
    }
    for (int k = 7; k <= 9; ++k) {
        cusps[k] = opposite(cusps[k - 6]);
    }
}

int validHouseSystem(int system)
{
    return system < kRegiomontanus || system > kEqualFromVertex ? kZodiacHouses : system;
}

bool isQuadrantSystem(int system) { return system >= kRegiomontanus && system <= kKoch; }

bool needsPolarFallback(const HouseQuery& query)
{
    return std::fabs(query.northLatitude) > kPolarLatitudeStored &&
           isQuadrantSystem(query.houseSystem);
}

struct ChartAngles {
    double ascendantDeg = 0.0;
    double midheavenDeg = 0.0;
    double vertexDeg = 0.0;
};

// Codes 3, 6, 10, 11, 12 (cusp 10 = midheaven before the equal systems
// overwrite it).
void fillMeridianSystem(Cusps& cusps, int system, const HouseSky& sky, const ChartAngles& angles)
{
    cusps[1] = angles.ascendantDeg;
    cusps[10] = angles.midheavenDeg;
    switch (system) {
    case kPlacidus:
        if (std::fabs(sky.latitudeDeg) < 90.0 - sky.obliquityDeg) {
            fillPlacidus(cusps, sky);
        } else {
            fillPorphyry(cusps);
        }
        fillLowerHalfFromUpper(cusps);
        break;
    case kPorphyry:
        fillPorphyry(cusps);
        fillLowerHalfFromUpper(cusps);
        break;
    case kEqualFromMidheaven:
        fillThirtyDegreeSteps(cusps, normalize360(angles.midheavenDeg + 90.0));
        break;
    case kEqualFromVertex:
        fillThirtyDegreeSteps(cusps, angles.vertexDeg);
        break;
    default:  // equal from the Ascendant
        fillThirtyDegreeSteps(cusps, angles.ascendantDeg);
        break;
    }
}

// Needs the cusps in place.
void storeLots(HousePositions& houses, const HouseQuery& query)
{
    double fortuneArc = query.moon - query.sun;
    double marsSaturnArc = query.mars - query.saturn;
    if (isBelowHorizon(query.sun, houses.cusps)) {
        fortuneArc = -fortuneArc;
        marsSaturnArc = -marsSaturnArc;
    }
    const double firstCusp = houses.cusps[0];
    houses.lotOfFortune = normalize360(firstCusp + fortuneArc);
    houses.secondLot = normalize360(firstCusp + marsSaturnArc);
}

void storeSky(HousePositions& houses, const HouseSky& sky)
{
    houses.latitude = sky.latitudeDeg;
    houses.tanLatitude = sky.tanLatitude;
    houses.cosObliquity = sky.cosObliquity;
    houses.sinObliquity = sky.sinObliquity;
    houses.tanObliquity = sky.tanObliquity;
    houses.armc = sky.armcDeg;
}

// Everything after the ARMC: angles, cusps, Vertex and lots.
HousePositions computeFromArmc(const HouseQuery& query, int system, const HouseSky& sky,
                               std::optional<double> givenMidheaven)
{
    ChartAngles angles;
    angles.ascendantDeg = ascendantOfArmc(sky);
    angles.midheavenDeg = midheavenOfArmc(sky, angles.ascendantDeg);
    if (givenMidheaven && system == kEqualFromAscendant) {
        angles.ascendantDeg = normalize360(*givenMidheaven + 90.0);
    }
    angles.vertexDeg = vertexOfArmc(sky, angles.midheavenDeg);

    Cusps cusps{};
    switch (system) {
    case kRegiomontanus:
    case kCampanus:
    case kTopocentric:
    case kKoch:
        fillFromHouseCircles(cusps, system, sky, angles.ascendantDeg);
        break;
    case kSolarHouses:
        fillThirtyDegreeSteps(cusps, query.sun);
        break;
    case kZodiacHouses:
        fillThirtyDegreeSteps(cusps, 0.0);
        break;
    case kSolarZodiacal:
        fillThirtyDegreeSteps(cusps, 30.0 * std::trunc(query.sun / 30.0));
        break;
    default:
        if (!givenMidheaven) {
            angles.midheavenDeg = midheavenInQuadrantOfArmc(sky);
            angles.ascendantDeg = asc1(sky.armcDeg + 90.0, sky.latitudeDeg, sky);
        }
        fillMeridianSystem(cusps, system, sky, angles);
        break;
    }

    HousePositions houses;
    for (int k = 1; k <= 12; ++k) {
        houses.cusps[static_cast<std::size_t>(k - 1)] = normalize360(cusps[k]);
    }
    houses.vertex = angles.vertexDeg;
    houses.ascendant = houses.cusps[0];
    houses.midheaven = angles.midheavenDeg;
    houses.houseSystem = system;
    storeLots(houses, query);
    storeSky(houses, sky);
    return houses;
}

}  // namespace

HousePositions housePositions(const HouseQuery& query)
{
    const bool polarFallback = needsPolarFallback(query);
    HouseSky sky = skyOfQuery(query);
    sky.armcDeg = armcFromClock(query, sky);
    HousePositions houses = computeFromArmc(
        query, polarFallback ? kPorphyry : validHouseSystem(query.houseSystem), sky, std::nullopt);
    houses.polarFallback = polarFallback;
    return houses;
}

HousePositions housePositionsFromMidheaven(const HouseQuery& query, double midheavenDeg)
{
    HouseSky sky = skyOfQuery(query);
    sky.armcDeg = armcFromMidheaven(midheavenDeg, sky);
    return computeFromArmc(query, validHouseSystem(query.houseSystem), sky, midheavenDeg);
}

int houseOf(double longitude, std::span<const double, 12> cusps, bool forward)
{
    const double x = normalize360(longitude);
    for (int i = 1; i <= 12; ++i) {
        const int j = i % 12 + 1;
        const double from = cusps[static_cast<std::size_t>(i - 1)];
        const double to = cusps[static_cast<std::size_t>(j - 1)];
        double lo = forward ? from : to;
        double hi = forward ? to : from;
        if (hi < lo) {
            if (x > 180.0) {
                hi += 360.0;
            } else {
                lo -= 360.0;
            }
        }
        if (lo <= x && x < hi) {
            return i;
        }
    }
    return 0;
}

bool isBelowHorizon(double longitude, std::span<const double, 12> cusps)
{
    const int house = houseOf(longitude, cusps, true);
    return house >= 1 && house <= 6;
}

}  // namespace kelm
