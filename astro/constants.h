#pragma once
// Fixed constants shared by the astronomical core and the chart calculation.

namespace kelm {

inline constexpr double kDegToRad = 0.017453292519943295;
inline constexpr double kRadToDeg = 57.29577951308232;
inline constexpr double kJ1900 = 2415020.0;           // Julian day, 1900 Jan 0.5
inline constexpr double kJ2000 = 2451545.0;           // Julian day, 2000 Jan 1.5
inline constexpr double kDaysPerJulianCentury = 36525.0;
inline constexpr double kOneMinuteDays = 1.0 / 1440.0;
inline constexpr double kSiderealPerSolar = 1.002737908;
inline constexpr double kSynodicMonthDays = 29.53058868;
inline constexpr double kJulianYearDays = 365.25;
inline constexpr double kTropicalYearDays = 365.2421;
inline constexpr double kHalfSecondDays = 5.787e-06;
inline constexpr double kNoValue = 999.0;             // marker for "no value"

// The span of moments the ephemeris data can serve (Julian days, UT).
inline constexpr double kFirstValidJd = 625673.5;
inline constexpr double kLastValidJd = 3035932.5;

}  // namespace kelm
