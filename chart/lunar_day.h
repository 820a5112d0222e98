#pragma once
// The lunar day of a moment: days counted from a new moon, each beginning at a
// moonrise at the place.

namespace kelm {

// Number of the lunar day at the UT moment for the place (degrees.minutes
// notation); gmtCorrection in days. 0 when no interval holds the moment.
int computeLunarDay(double utJd, double gmtCorrection, double latitude, double longitude);

// Altitude-based rising function of a body at a UT moment and a place in
// decimal degrees: changes from negative to non-negative at the rising.
// h0 is 0.1333 for the Moon, -0.8333 for the Sun, -0.5667 for other bodies.
double risingFunction(int body, double utJd, double latitudeDeg, double eastLongitudeDeg,
                      double h0);

}  // namespace kelm
