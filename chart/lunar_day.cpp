#include "chart/lunar_day.h"

#include <swephexp.h>

#include <cmath>
#include <vector>

#include "astro/angles.h"
#include "astro/bodies.h"
#include "astro/calendar.h"
#include "astro/constants.h"
#include "astro/ephemeris.h"
#include "chart/root_search.h"
#include "config/options.h"
#include "platform/messages.h"

namespace kelm {
namespace {

constexpr double kMoonRisingAltitude = 0.1333;  // h0 of the Moon, degrees
constexpr double kScanStepDays = 0.1;
constexpr double kScanBeforeDays = 30.0;        // the scan starts a month back
constexpr double kScanAfterDays = 2.0;          // and ends when the day after has begun
constexpr double kNewMoonStepDays = 5.0;
constexpr double kNewMoonToleranceDays = 0.0009;
constexpr double kRisingTolerance = 1e-6;       // |R| in degrees
constexpr int kRisingIterations = 20;
// The span around the moment whose ephemeris the search reads: the scan and
// the new moons up to two months ahead.
constexpr double kSpanBeforeDays = 31.0;
constexpr double kSpanAfterDays = 90.0;

// One lunar day, in local time (Julian days).
struct LunarDayInterval {
    int number = 0;
    double start = 0.0;
    double end = 0.0;
};

double sunGeocentricLongitude(double utJd)
{
    const double sun = bodyLongitude(utJd, kSun);
    // With heliocentric positions body 1 is the Earth seen from the Sun.
    return heliocentric() ? opposite(sun) : sun;
}

struct EquatorialPosition {
    double rightAscension = 0.0;  // degrees
    double declination = 0.0;     // degrees
};

EquatorialPosition toEquatorial(const BodyPosition& position, double obliquityDeg)
{
    double ecliptic[3] = {position.longitude, position.latitude, 1.0};
    double equatorial[3] = {0.0, 0.0, 0.0};
    // A negative obliquity turns ecliptic into equatorial coordinates.
    swe_cotrans(ecliptic, equatorial, -obliquityDeg);
    return {equatorial[0], equatorial[1]};
}

// The lunar days of the month before the moment and of the two days after it.
class LunarDayScan {
public:
    LunarDayScan(double utJd, double gmtCorrection, double latitudeDeg, double longitudeDeg)
        : ut_(utJd), g_(gmtCorrection), latitudeDeg_(latitudeDeg), longitudeDeg_(longitudeDeg)
    {
    }

    std::vector<LunarDayInterval> run()
    {
        const double s = ut_ - kScanBeforeDays;
        dayStart_ = newMoonAfter(s);
        monthStart_ = dayStart_;
        nextNewMoon_ = newMoonAfter(s + 10.0);
        dayNumber_ = 1;

        double x = s;
        double y = rising(x);
        while (x + kScanStepDays < ut_ + kScanAfterDays) {
            const double xNext = x + kScanStepDays;
            const double yNext = rising(xNext);
            if (y < 0.0 && yNext >= 0.0) {
                const double c = refineRising([this](double t) { return rising(t); }, x, xNext,
                                              y, yNext);
                x = onRising(c);
                y = rising(x);
                continue;
            }
            x = xNext;
            y = yNext;
        }
        return intervals_;
    }

private:
    double rising(double x) const
    {
        return risingFunction(kMoon, x, latitudeDeg_, longitudeDeg_, kMoonRisingAltitude);
    }

    void addInterval(double start, double end)
    {
        intervals_.push_back({dayNumber_, start - g_, end - g_});
    }

    // Books the moonrise at c; returns where the scan goes on.
    double onRising(double c)
    {
        const double resume = c + kScanStepDays;
        if (c < monthStart_) {
            return resume;  // before the first new moon of the scan
        }
        if (c > nextNewMoon_) {
            // The day in progress ends at the new moon; the new month's first
            // day ends at this very rising, which the scan meets again.
            addInterval(dayStart_, nextNewMoon_);
            dayStart_ = nextNewMoon_;
            monthStart_ = dayStart_;
            dayNumber_ = 1;
            nextNewMoon_ = newMoonAfter(nextNewMoon_ + 20.0);
            return resume - 1.0;
        }
        addInterval(dayStart_, c);
        ++dayNumber_;
        dayStart_ = c;
        return resume;
    }

    double ut_;
    double g_;
    double latitudeDeg_;
    double longitudeDeg_;
    double dayStart_ = 0.0;     // start of the lunar day in progress (UT)
    double monthStart_ = 0.0;   // the new moon that began the current month (UT)
    double nextNewMoon_ = 0.0;  // UT
    int dayNumber_ = 1;
    std::vector<LunarDayInterval> intervals_;
};

bool spanIsInEphemerisRange(double utJd)
{
    return utJd - kSpanBeforeDays >= kFirstValidJd && utJd + kSpanAfterDays <= kLastValidJd;
}

}  // namespace

double moonSunPhase(double utJd)
{
    return normalize360(bodyLongitude(utJd, kMoon) - sunGeocentricLongitude(utJd));
}

double newMoonAfter(double utJd)
{
    return findIncreasingAngleRoot(moonSunPhase, utJd, kNewMoonStepDays, kNewMoonToleranceDays);
}

double risingFunction(int body, double utJd, double latitudeDeg, double eastLongitudeDeg,
                      double h0)
{
    const double meanObliquity = obliquityAndNutation(utJd + deltaT(utJd)).meanObliquity;
    const EquatorialPosition eq = toEquatorial(bodyPosition(utJd, body), meanObliquity);
    const double hourAngle =
        normalize360(15.0 * meanSiderealTime(utJd) + eastLongitudeDeg - eq.rightAscension);
    const double phi = latitudeDeg * kDegToRad;
    const double delta = eq.declination * kDegToRad;
    const double altitude =
        std::asin(std::sin(phi) * std::sin(delta) +
                  std::cos(phi) * std::cos(delta) * std::cos(hourAngle * kDegToRad)) *
        kRadToDeg;
    // The altitude above the one at which the body counts as risen. (Flipping
    // the sign of h0 between the halves of the sky east and west of the
    // six-o'clock circle would put a jump of 2 h0 right at the risings of
    // bodies near the celestial equator, where no refinement can close on a
    // zero.)
    return altitude - h0;
}

double refineRising(const std::function<double(double)>& f, double x0, double x1, double y0,
                    double y1)
{
    // False position on the bracket [x0, x1]; when the same end is kept twice
    // running, the weight of that end's value is halved (the Illinois rule),
    // so that the bracket closes from both sides.
    double w0 = y0;
    double w1 = y1;
    int keptSide = 0;  // -1: x0 kept last time, +1: x1 kept
    double estimate = x1;
    for (int i = 1; i <= kRisingIterations; ++i) {
        estimate = x1 - w1 * (x1 - x0) / (w1 - w0);
        const double y = f(estimate);
        if (std::fabs(y) < kRisingTolerance) {
            return estimate;
        }
        if (y < 0.0) {
            x0 = estimate;
            y0 = w0 = y;
            if (keptSide == 1) {
                w1 *= 0.5;
            }
            keptSide = 1;
        } else {
            x1 = estimate;
            y1 = w1 = y;
            if (keptSide == -1) {
                w0 *= 0.5;
            }
            keptSide = -1;
        }
    }
    showWarningF("i=%d, x0=%.5f, x1=%.5f, y0=%.5f, y1=%.5f", kRisingIterations, x0, x1, y0, y1);
    return estimate;
}

int computeLunarDay(double utJd, double gmtCorrection, double latitude, double longitude)
{
    if (!spanIsInEphemerisRange(utJd)) {
        return 0;
    }
    LunarDayScan scan(utJd, gmtCorrection, toDecimalDegrees(latitude),
                      toDecimalDegrees(longitude));
    const double localMoment = utJd - gmtCorrection;
    for (const LunarDayInterval& day : scan.run()) {
        if (day.start <= localMoment && localMoment < day.end) {
            return day.number;
        }
    }
    return 0;
}

}  // namespace kelm
