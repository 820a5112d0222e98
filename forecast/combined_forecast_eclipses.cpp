/*
 * Predicts solar and lunar eclipses from mean lunations alone, with no ephemeris search.
 * eclipseOfLunation turns a lunation number k into the Moon's argument of latitude and drops
 * lunations too far from a node. For the rest it corrects the mean time of new or full moon with
 * periodic terms, derives gamma and u, sorts the result into a class by fixed limits, and converts
 * the time to UT. eclipsesBetween maps a UT range onto a span of lunation numbers with a margin.
 * It tests each new or full moon in increasing k and keeps those whose UT time lies inside the
 * range.
 */
#include "forecast/combined_forecast_eclipses.h"

#include <cmath>
#include <numbers>

#include "astro/ephemeris.h"

namespace kelm::mean_lunation {
namespace {

constexpr double kRad = std::numbers::pi / 180.0;
// Dividing k by this gives t in centuries counted from the lunation epoch, which the polynomial
// terms below use.
constexpr double kLunationsPerCentury = 1236.85;
constexpr double kFirstNewMoonJde = 2451550.09766;  // 6 January 2000, mean new moon
// No eclipse while the Moon is this far from a node (|sin F| above it).
constexpr double kNodeLimit = 0.36;
// Solar limits on gamma and u.
constexpr double kSolarLimit = 1.5433;
// Below this |gamma| the shadow axis meets the Earth, which makes a solar eclipse central.
constexpr double kCentralLimit = 0.9972;
// Together with kAnnularLimit, this bounds the narrow band of small positive u in which a central
// eclipse can be hybrid rather than annular.
constexpr double kHybridFactor = 0.00464;
constexpr double kAnnularLimit = 0.0047;
// Lunar: the penumbral and umbral radii at the Moon, and the Moon's diameter.
constexpr double kPenumbralRadius = 1.5573;
constexpr double kUmbralRadius = 1.0128;
constexpr double kMoonDiameter = 0.5450;

double sinDeg(double x) { return std::sin(x * kRad); }
double cosDeg(double x) { return std::cos(x * kRad); }

}  // namespace

bool eclipseOfLunation(double k, Eclipse& eclipse)
{
    const double t = k / kLunationsPerCentury;
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double t4 = t3 * t;
    const double f = 160.7108 + 390.67050284 * k - 0.0016118 * t2 - 0.00000227 * t3 + 0.000000011 * t4;
    // Near a node sin F is close to zero. For example F = 30 gives 0.5, which is above the limit,
    // so the lunation is rejected before any other series is evaluated.
    if (std::abs(sinDeg(f)) > kNodeLimit) {
        return false;
    }
    // A whole k is a new moon and k + 0.5 a full moon. Using floor keeps this right for negative
    // k: k = -0.5 gives -0.5 - (-1) = 0.5, a full moon.
    const bool solar = std::abs(k - std::floor(k)) < 0.25;
    const double jde0 = kFirstNewMoonJde + kSynodicMonth * k + 0.00015437 * t2 - 0.000000150 * t3 + 0.00000000073 * t4;
    const double m = 2.5534 + 29.10535670 * k - 0.0000014 * t2 - 0.00000011 * t3;
    const double mp = 201.5643 + 385.81693528 * k + 0.0107582 * t2 + 0.00001238 * t3 - 0.000000058 * t4;
    const double omega = 124.7746 - 1.56375588 * k + 0.0020672 * t2 + 0.00000215 * t3;
    const double e = 1.0 - 0.002516 * t - 0.0000074 * t2;
    const double f1 = f - 0.02665 * sinDeg(omega);
    const double a1 = 299.77 + 0.107408 * k - 0.009173 * t2;

    double jde = jde0;
    // New and full moons take slightly different leading coefficients, and the terms that follow
    // are shared by both.
    jde += solar ? -0.4075 * sinDeg(mp) + 0.1721 * e * sinDeg(m) : -0.4065 * sinDeg(mp) + 0.1727 * e * sinDeg(m);
    jde += 0.0161 * sinDeg(2 * mp) - 0.0097 * sinDeg(2 * f1) + 0.0073 * e * sinDeg(mp - m) -
           0.0050 * e * sinDeg(mp + m) - 0.0023 * sinDeg(mp - 2 * f1) + 0.0021 * e * sinDeg(2 * m) +
           0.0012 * sinDeg(mp + 2 * f1) + 0.0006 * e * sinDeg(2 * mp + m) - 0.0004 * sinDeg(3 * mp) -
           0.0003 * e * sinDeg(m + 2 * f1) + 0.0003 * sinDeg(a1) - 0.0002 * e * sinDeg(m - 2 * f1) -
           0.0002 * e * sinDeg(2 * mp - m) - 0.0002 * sinDeg(omega);

    const double p = 0.2070 * e * sinDeg(m) + 0.0024 * e * sinDeg(2 * m) - 0.0392 * sinDeg(mp) +
                     0.0116 * sinDeg(2 * mp) - 0.0073 * e * sinDeg(mp + m) + 0.0067 * e * sinDeg(mp - m) +
                     0.0118 * sinDeg(2 * f1);
    const double q = 5.2207 - 0.0048 * e * cosDeg(m) + 0.0020 * e * cosDeg(2 * m) - 0.3299 * cosDeg(mp) -
                     0.0060 * e * cosDeg(mp + m) + 0.0041 * e * cosDeg(mp - m);
    const double w = std::abs(cosDeg(f1));
    const double gamma = (p * cosDeg(f1) + q * sinDeg(f1)) * (1.0 - 0.0048 * w);
    const double u = 0.0059 + 0.0046 * e * cosDeg(m) - 0.0182 * cosDeg(mp) + 0.0004 * cosDeg(2 * mp) -
                     0.0005 * cosDeg(m + mp);
    const double g = std::abs(gamma);

    Eclipse found;
    found.type = solar ? kSolarEclipse : kLunarEclipse;
    found.gamma = gamma;
    if (solar) {
        if (g > kSolarLimit + u) {
            return false;
        }
        if (g < kCentralLimit) {
            found.central = true;
            if (u < 0.0) {
                found.eclipseClass = kEclipseTotal;
            } else if (u > kAnnularLimit) {
                found.eclipseClass = kEclipseAnnular;
            } else {
                // Worked case: gamma 0.6 gives sqrt(0.64) = 0.8 and a limit of 0.003712, so u =
                // 0.003 is hybrid and u = 0.004 is annular.
                const double limit = kHybridFactor * std::sqrt(1.0 - gamma * gamma);
                found.eclipseClass = u < limit ? kEclipseHybrid : kEclipseAnnular;
            }
        } else if (g < kCentralLimit + std::abs(u)) {
            // The shadow axis misses the Earth, the shadow cone touches it.
            found.eclipseClass = u < 0.0 ? kEclipseTotal : kEclipseAnnular;
        } else {
            found.eclipseClass = kEclipsePartial;
        }
    } else {
        // These are depths into the penumbra and umbra in Moon diameters. For example g = 0.3 and
        // u = 0.01 give umbral (1.0128 - 0.01 - 0.3) / 0.545 ≈ 1.29, which is total.
        const double penumbral = (kPenumbralRadius + u - g) / kMoonDiameter;
        const double umbral = (kUmbralRadius - u - g) / kMoonDiameter;
        if (penumbral <= 0.0) {
            return false;
        }
        if (umbral >= 1.0) {
            found.eclipseClass = kEclipseTotal;
            found.magnitude = umbral;
        } else if (umbral > 0.0) {
            found.eclipseClass = kEclipsePartial;
            found.magnitude = umbral;
        } else {
            found.eclipseClass = kEclipsePenumbral;
            found.magnitude = penumbral;
        }
    }
    // Dynamical time to UT (delta T changes by far less than a second over
    // the correction itself).
    found.utJd = jde - deltaT(jde);
    // The output is written only here, so on every false return the caller's Eclipse keeps its
    // former contents.
    eclipse = found;
    return true;
}

std::vector<Eclipse> eclipsesBetween(int type, double fromUt, double toUt)
{
    std::vector<Eclipse> eclipses;
    // Writing the test negated also returns an empty list when either bound is NaN.
    if (!(toUt >= fromUt)) {
        return eclipses;
    }
    const double phase = type == kSolarEclipse ? 0.0 : 0.5;
    // One lunation of margin on both sides: the true lunation is at most
    // about 0.6 day from the mean one.
    const double first = std::floor((fromUt - kFirstNewMoonJde) / kSynodicMonth) - 1.0;
    const double last = std::ceil((toUt - kFirstNewMoonJde) / kSynodicMonth) + 1.0;
    for (double k = first; k <= last; k += 1.0) {
        Eclipse eclipse;
        // Lunations from the margins are dropped unless their UT time lands inside the range, and
        // both ends of the range are inclusive.
        if (eclipseOfLunation(k + phase, eclipse) && eclipse.utJd >= fromUt && eclipse.utJd <= toUt) {
            eclipses.push_back(eclipse);
        }
    }
    return eclipses;
}

}  // namespace kelm::mean_lunation
