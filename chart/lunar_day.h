#pragma once
// The lunar day of a moment: days counted from a new moon, each beginning at a
// moonrise at the place. Lunar day 1 runs from the new moon to the first
// moonrise after it.

#include <functional>

namespace kelm {

// Number of the lunar day at the UT moment for the place (latitude and east
// longitude in the degrees.minutes notation); gmtCorrection in days (UT minus
// local time). 0 when no interval holds the moment, and when the month around
// the moment lies outside the ephemeris range.
int computeLunarDay(double utJd, double gmtCorrection, double latitude, double longitude);

// The first new moon (geocentric Moon-Sun conjunction in longitude) after the
// UT moment, to 0.0009 day; kNoRoot of root_search.h when none is found.
double newMoonAfter(double utJd);

// Moon minus Sun in longitude, 0..360 degrees, at a UT moment. The Sun is the
// geocentric Sun also when body positions are heliocentric.
double moonSunPhase(double utJd);

// Rising function of a body at a UT moment and a place in decimal degrees:
// the body's geocentric altitude less h0, in degrees, so it changes from
// negative to non-negative at the rising. h0 is 0.1333 for the Moon (its
// upper limb on the horizon, with refraction and parallax), -0.8333 for the
// Sun, -0.5667 for other bodies. The altitude comes from the right ascension
// and declination with the mean obliquity of the moment and from the mean
// sidereal time.
double risingFunction(int body, double utJd, double latitudeDeg, double eastLongitudeDeg,
                      double h0);

// Refines a rising bracketed by x0 (f(x0) = y0 < 0) and x1 (f(x1) = y1 >= 0)
// by the secant method with halving, until |f| < 1e-6; after 20 iterations
// it shows "i=%d, x0=%.5f, x1=%.5f, y0=%.5f, y1=%.5f" and returns the last
// estimate.
double refineRising(const std::function<double(double)>& f, double x0, double x1, double y0,
                    double y1);

}  // namespace kelm
