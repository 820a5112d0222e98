#include "chart/lunar_day.h"

#include <swephexp.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "astro/angles.h"
#include "astro/bodies.h"
#include "astro/calendar.h"
#include "astro/constants.h"
#include "astro/ephemeris.h"
#include "chart/moon_track.h"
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
// The second new moon of the scan is the first one after this many days from its start.
constexpr double kSecondNewMoonSearchDays = 10.0;
static_assert(kSecondNewMoonSearchDays == 2.0 * kNewMoonStepDays,
              "the two new-moon searches share their steps");
constexpr double kRisingTolerance = 1e-6;       // |R| in degrees
constexpr int kRisingIterations = 20;
// The span around the moment that must lie within the ephemeris range for a
// lunar day to be given (the scan itself reads from 30 days before the moment
// to about 15 days after it).
constexpr double kSpanBeforeDays = 31.0;
constexpr double kSpanAfterDays = 90.0;
// Step for the slope of the interpolated rising function at a rising.
constexpr double kSlopeStepDays = 1e-4;
// A moment this close to the range in which an interpolated rising lies is
// compared with the rising refined from the ephemeris.
constexpr double kSettleMarginDays = 1e-6;
// Above any rate of change of an altitude: the sky turns 361 degrees a day and
// the Moon moves up to 16 degrees a day against it.
constexpr double kMaxAltitudeRateDegPerDay = 400.0;
// When a new month begins at a rising, the scan steps back this far from its
// next step to meet the rising again; it is at the rising after this many steps.
constexpr double kStepBackDays = 1.0;
constexpr int kStepsBackToTheRising = 9;
// Below any slope of a rising function at a rising that the scan meets.
constexpr double kMinRisingSlopeDegPerDay = 1.0;
// An approximate Moon-Sun phase this far from the wrap at 0/360 degrees is on
// the same side of the wrap as the true one (it is off by 0.2 degree at most).
constexpr double kPhaseClearanceDeg = 1.0;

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

EquatorialPosition toEquatorial(double longitudeDeg, double latitudeDeg, double obliquityDeg)
{
    double ecliptic[3] = {longitudeDeg, latitudeDeg, 1.0};
    double equatorial[3] = {0.0, 0.0, 0.0};
    // A negative obliquity turns ecliptic into equatorial coordinates.
    swe_cotrans(ecliptic, equatorial, -obliquityDeg);
    return {equatorial[0], equatorial[1]};
}

// Altitude in degrees at a UT moment and a place in decimal degrees, from the
// mean sidereal time.
double altitudeDeg(const EquatorialPosition& eq, double utJd, double latitudeDeg,
                   double eastLongitudeDeg)
{
    const double hourAngle =
        normalize360(15.0 * meanSiderealTime(utJd) + eastLongitudeDeg - eq.rightAscension);
    const double phi = latitudeDeg * kDegToRad;
    const double delta = eq.declination * kDegToRad;
    return std::asin(std::sin(phi) * std::sin(delta) +
                     std::cos(phi) * std::cos(delta) * std::cos(hourAngle * kDegToRad)) *
           kRadToDeg;
}

double meanObliquityAt(double utJd)
{
    return obliquityAndNutation(utJd + deltaT(utJd)).meanObliquity;
}

// The rising function at one moment of the scan.
struct RisingSample {
    double ut = 0.0;
    // Degrees. From the ephemeris when `exact`; otherwise the interpolated
    // value, farther from 0 than its error, so that its sign is the true one.
    double value = 0.0;
    double interpolated = 0.0;  // degrees
    bool exact = false;
};

// A moonrise between two samples of the scan. An exact rising is refined from
// the ephemeris; otherwise `moment` is the root of the interpolated rising
// function and the true rising lies strictly between `earliest` and `latest`.
struct Rising {
    double moment = 0.0;    // UT
    double earliest = 0.0;  // UT
    double latest = 0.0;    // UT
    RisingSample before;    // negative
    RisingSample after;     // non-negative
    bool exact = false;
};

// Which risings the scan refines from the ephemeris.
enum class RisingRefinement {
    // Only those whose moment decides a comparison; the others are roots of
    // the interpolated rising function.
    AsNeeded,
    // Every rising, over the scan's own bracket: the scan as defined, to the
    // last bit.
    Every,
};

// The Moon's rising function at a place over the scan. Most of the scan's
// hundreds of values are needed only for their sign, which the interpolated
// track gives wherever the value is farther from 0 than its error.
class MoonRising {
public:
    MoonRising(const MoonTrack& track, double middleUt, double latitudeDeg, double longitudeDeg)
        : track_(track), latitudeDeg_(latitudeDeg), longitudeDeg_(longitudeDeg)
    {
        // Over the month the mean obliquity changes by 0.00001 degree.
        const double obliquity = meanObliquityAt(middleUt) * kDegToRad;
        sinObliquity_ = std::sin(obliquity);
        cosObliquity_ = std::cos(obliquity);
        sinLatitude_ = std::sin(latitudeDeg * kDegToRad);
        cosLatitude_ = std::cos(latitudeDeg * kDegToRad);
    }

    double exact(double ut) const
    {
        return risingFunction(kMoon, ut, latitudeDeg_, longitudeDeg_, kMoonRisingAltitude);
    }

    RisingSample sample(double ut) const
    {
        if (!track_.complete()) {
            const double value = exact(ut);
            return {ut, value, value, true};
        }
        const double value = interpolated(ut);
        if (std::fabs(value) > kMoonTrackErrorDeg) {
            return {ut, value, value, false};
        }
        return {ut, exact(ut), value, true};
    }

    Rising locate(const RisingSample& before, const RisingSample& after,
                  RisingRefinement refinement) const
    {
        Rising rising{after.ut, before.ut, after.ut, before, after, false};
        if (refinement == RisingRefinement::AsNeeded && before.interpolated < 0.0 &&
            after.interpolated >= 0.0) {
            const auto f = [this](double t) { return interpolated(t); };
            rising.moment =
                refineRising(f, before.ut, after.ut, before.interpolated, after.interpolated);
            narrow(rising);
        } else {
            refineInScanBracket(rising);
        }
        return rising;
    }

    // Refines the rising from the ephemeris when the UT moment may lie on
    // either side of it.
    void settle(Rising& rising, double moment) const
    {
        if (!rising.exact && rising.earliest - kSettleMarginDays <= moment &&
            moment <= rising.latest + kSettleMarginDays) {
            refineExactly(rising);
        }
    }

    void refineExactly(Rising& rising) const
    {
        if (rising.exact) {
            return;
        }
        const double y0 = exact(rising.earliest);
        const double y1 = exact(rising.latest);
        if (y0 < 0.0 && y1 >= 0.0) {
            const auto f = [this](double t) { return exact(t); };
            setExact(rising, refineRising(f, rising.earliest, rising.latest, y0, y1));
        } else {
            refineInScanBracket(rising);  // the interpolation was off more than its bound
        }
    }

    // Whether the Moon is surely below the horizon `step` days before the
    // rising and above it `step` days after, from the interpolated track.
    bool risesClearly(const Rising& rising, double step) const
    {
        // Where the rising lies in a range, so may the moments a step away;
        // no altitude changes faster than the sky turns.
        const double clearance = kMoonTrackErrorDeg + kMaxAltitudeRateDegPerDay *
                                                          (rising.latest - rising.earliest);
        return interpolated(rising.moment - step) < -clearance &&
               interpolated(rising.moment + step) > clearance;
    }

private:
    // The rising function of the interpolated Moon, within kMoonTrackErrorDeg
    // of the exact one (an altitude moves no more than the body). The
    // altitude comes from the Moon's direction as a unit vector, which spares
    // the inverse functions of right ascension and declination.
    double interpolated(double ut) const
    {
        const EclipticPoint moon = track_.at(ut);
        const double lambda = moon.longitude * kDegToRad;
        const double beta = moon.latitude * kDegToRad;
        const double eclipticY = std::cos(beta) * std::sin(lambda);
        const double eclipticZ = std::sin(beta);
        const double x = std::cos(beta) * std::cos(lambda);
        const double y = eclipticY * cosObliquity_ - eclipticZ * sinObliquity_;
        const double z = eclipticY * sinObliquity_ + eclipticZ * cosObliquity_;
        const double localSidereal = (15.0 * meanSiderealTime(ut) + longitudeDeg_) * kDegToRad;
        // cos(declination) cos(hour angle) = x cos(local sidereal) + y sin(local sidereal)
        const double sinAltitude =
            sinLatitude_ * z +
            cosLatitude_ * (x * std::cos(localSidereal) + y * std::sin(localSidereal));
        return std::asin(std::clamp(sinAltitude, -1.0, 1.0)) * kRadToDeg - kMoonRisingAltitude;
    }

    // Shrinks [earliest, latest] around the interpolated root to where the
    // interpolated function is beyond its error on both sides. The samples
    // that bracket the rising have their true signs already.
    void narrow(Rising& rising) const
    {
        const double c = rising.moment;
        const double slope =
            (interpolated(c + kSlopeStepDays) - interpolated(c - kSlopeStepDays)) /
            (2.0 * kSlopeStepDays);
        double reach = 2.0 * kMoonTrackErrorDeg / std::max(slope, kMinRisingSlopeDegPerDay);
        for (;;) {
            const double earliest = std::max(rising.before.ut, c - reach);
            const double latest = std::min(rising.after.ut, c + reach);
            const bool earliestBelow =
                earliest == rising.before.ut || interpolated(earliest) < -kMoonTrackErrorDeg;
            const bool latestAbove =
                latest == rising.after.ut || interpolated(latest) > kMoonTrackErrorDeg;
            if (earliestBelow && latestAbove) {
                rising.earliest = earliest;
                rising.latest = latest;
                return;
            }
            reach *= 2.0;
        }
    }

    // Refines the rising from the ephemeris over the scan's own bracket, as
    // the scan is defined.
    void refineInScanBracket(Rising& rising) const
    {
        const auto f = [this](double t) { return exact(t); };
        const double y0 = rising.before.exact ? rising.before.value : exact(rising.before.ut);
        const double y1 = rising.after.exact ? rising.after.value : exact(rising.after.ut);
        setExact(rising, refineRising(f, rising.before.ut, rising.after.ut, y0, y1));
    }

    static void setExact(Rising& rising, double moment)
    {
        rising.moment = rising.earliest = rising.latest = moment;
        rising.exact = true;
    }

    const MoonTrack& track_;
    double latitudeDeg_;
    double longitudeDeg_;
    double sinObliquity_ = 0.0;  // mean obliquity of the middle of the scan
    double cosObliquity_ = 0.0;
    double sinLatitude_ = 0.0;
    double cosLatitude_ = 0.0;
};

// Moon minus Sun over the scan, cheaply: the interpolated Moon less the Sun
// drawn as a straight line between its places at the ends of the scan. Within
// 0.2 degree of moonSunPhase: the Sun strays from the line by less than 0.08
// degree in a month, and it is taken against the mean equinox, which puts the
// phase off by the nutation in longitude, 0.005 degree at most.
class ApproximatePhase {
public:
    ApproximatePhase(const MoonTrack& moon, double fromUt, double spanDays)
        : moon_(moon), fromUt_(fromUt), toUt_(fromUt + spanDays)
    {
        double sunTo = 0.0;
        known_ = moon.complete() && meanEquinoxSunLongitude(fromUt, sunFrom_) &&
                 meanEquinoxSunLongitude(toUt_, sunTo);
        sunRateDegPerDay_ = signedDifference(sunTo, sunFrom_) / spanDays;
    }

    // Whether the phase is known at the UT moment.
    bool covers(double ut) const { return known_ && fromUt_ <= ut && ut <= toUt_; }

    // Degrees 0..360.
    double at(double ut) const
    {
        const double sun = sunFrom_ + sunRateDegPerDay_ * (ut - fromUt_);
        return normalize360(moon_.at(ut).longitude - sun);
    }

private:
    static bool meanEquinoxSunLongitude(double ut, double& longitudeDeg)
    {
        double sun[6];
        const bool known =
            calcWithEphemerisFiles(ut + deltaT(ut), SE_SUN, SEFLG_SWIEPH | SEFLG_NONUT, sun);
        longitudeDeg = sun[0];
        return known;
    }

    const MoonTrack& moon_;
    double fromUt_;
    double toUt_;
    bool known_ = false;
    double sunFrom_ = 0.0;  // degrees
    double sunRateDegPerDay_ = 0.0;
};

// The first new moon after the UT moment `from`, as newMoonAfter finds it.
// That search steps forward until the phase wraps; it is started at its last
// step that the approximate phase shows to lie before the wrap, from where it
// takes the same steps to the same bracket and value with fewer ephemeris
// reads.
double newMoonAfterSkippingSteps(double from, const ApproximatePhase& phase)
{
    const auto clearOfTheWrap = [](double phaseDeg) {
        return phaseDeg > kPhaseClearanceDeg && phaseDeg < 360.0 - kPhaseClearanceDeg;
    };
    double x = from;
    double phaseAtX = phase.at(x);
    for (;;) {
        const double next = x + kNewMoonStepDays;
        if (!phase.covers(next)) {
            break;
        }
        const double phaseAtNext = phase.at(next);
        if (!clearOfTheWrap(phaseAtX) || !clearOfTheWrap(phaseAtNext) || phaseAtNext < phaseAtX) {
            break;  // the wrap may lie in this step
        }
        x = next;
        phaseAtX = phaseAtNext;
    }
    return newMoonAfter(x);
}

// The new moon after s + kSecondNewMoonSearchDays, given the first one after
// s. A search from there takes the same steps as the one from s once that one
// has passed it without finding the new moon, so when the first new moon lies
// beyond that point both searches end in the same bracket with the same value.
double secondNewMoonOfTheScan(double s, double first, const ApproximatePhase& phase)
{
    const double from = s + kSecondNewMoonSearchDays;
    const bool sameSteps = (s + kNewMoonStepDays) + kNewMoonStepDays == from;
    return sameSteps && first > from ? first : newMoonAfterSkippingSteps(from, phase);
}

// The lunar days of the month before the moment and of the two days after it.
class LunarDayScan {
public:
    LunarDayScan(double utJd, double gmtCorrection, const MoonRising& moon,
                 const ApproximatePhase& phase, RisingRefinement refinement)
        : ut_(utJd), end_(utJd + kScanAfterDays), g_(gmtCorrection), moon_(moon), phase_(phase),
          refinement_(refinement)
    {
    }

    std::vector<LunarDayInterval> run()
    {
        const double s = ut_ - kScanBeforeDays;
        dayStart_ = newMoonAfterSkippingSteps(s, phase_);
        monthStart_ = dayStart_;
        nextNewMoon_ = secondNewMoonOfTheScan(s, dayStart_, phase_);
        dayNumber_ = 1;

        double x = s;
        RisingSample y = moon_.sample(x);
        while (x + kScanStepDays < end_ && !hingesOnRounding_) {
            const double xNext = x + kScanStepDays;
            const RisingSample yNext = moon_.sample(xNext);
            if (y.value < 0.0 && yNext.value >= 0.0) {
                x = onRising(moon_.locate(y, yNext, refinement_));
                // The scan ends before a sample this late is looked at.
                y = x + kScanStepDays < end_ ? moon_.sample(x) : RisingSample{};
                continue;
            }
            x = xNext;
            y = yNext;
        }
        return intervals_;
    }

    // Whether the lunar days hang on the last bits of a rising that the scan
    // did not refine over its own bracket; they are then those of the scan
    // that refines every rising.
    bool hingesOnRounding() const { return hingesOnRounding_; }

private:
    void addInterval(double start, double end)
    {
        intervals_.push_back({dayNumber_, start - g_, end - g_});
    }

    // Books the moonrise; returns where the scan goes on.
    double onRising(Rising rising)
    {
        // Only the comparisons with the new moons and with the moment need
        // the rising to the refinement tolerance.
        moon_.settle(rising, monthStart_);
        moon_.settle(rising, nextNewMoon_);
        moon_.settle(rising, ut_);
        const double c = rising.moment;
        const double resume = c + kScanStepDays;
        if (c < monthStart_) {
            return resume;  // before the first new moon of the scan
        }
        if (c > nextNewMoon_) {
            // The day in progress ends at the new moon; the new month's first
            // day ends at this very rising, which the scan meets again.
            if (refinement_ == RisingRefinement::AsNeeded &&
                !metAgainWhateverItsLastBits(rising)) {
                hingesOnRounding_ = true;
            }
            addInterval(dayStart_, nextNewMoon_);
            dayStart_ = nextNewMoon_;
            monthStart_ = dayStart_;
            dayNumber_ = 1;
            // The next new moon comes at least 29 days after this one, which
            // is at least 10 days into the scan: after the scan's end.
            nextNewMoon_ = std::numeric_limits<double>::infinity();
            return (rising.moment + kScanStepDays) - kStepBackDays;  // maybe refined above
        }
        addInterval(dayStart_, c);
        ++dayNumber_;
        dayStart_ = c;
        return resume;
    }

    // Stepping back a day by steps of a tenth from a rising lands on the
    // rising itself, where the sign of the rising function is that of the
    // refinement's last value. The rising is met again whatever that sign
    // when the Moon is below the horizon a step before it and above it a
    // step after, and missed whatever it when the other way round.
    bool metAgainWhateverItsLastBits(Rising& rising) const
    {
        if (rising.moment + 2.0 * kScanStepDays < end_ &&
            moon_.risesClearly(rising, kScanStepDays)) {
            return true;
        }
        moon_.refineExactly(rising);
        // The steps around the rising, as the scan will take them.
        double before = (rising.moment + kScanStepDays) - kStepBackDays;
        for (int step = 1; step < kStepsBackToTheRising; ++step) {
            before += kScanStepDays;
        }
        const double at = before + kScanStepDays;
        const double after = at + kScanStepDays;
        if (!(before + kScanStepDays < end_)) {
            return true;  // the scan ends before it looks at the rising
        }
        const bool metWhenNotNegative = moon_.exact(before) < 0.0;
        const bool metWhenNegative = at + kScanStepDays < end_ && moon_.exact(after) >= 0.0;
        return metWhenNotNegative == metWhenNegative;
    }

    double ut_;
    double end_;  // UT
    double g_;
    const MoonRising& moon_;
    const ApproximatePhase& phase_;
    RisingRefinement refinement_;
    double dayStart_ = 0.0;     // start of the lunar day in progress (UT)
    double monthStart_ = 0.0;   // the new moon that began the current month (UT)
    double nextNewMoon_ = 0.0;  // UT
    int dayNumber_ = 1;
    bool hingesOnRounding_ = false;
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
    const double meanObliquity = meanObliquityAt(utJd);
    const BodyPosition position = bodyPosition(utJd, body);
    const EquatorialPosition eq = toEquatorial(position.longitude, position.latitude, meanObliquity);
    // The altitude above the one at which the body counts as risen. (Flipping
    // the sign of h0 between the halves of the sky east and west of the
    // six-o'clock circle would put a jump of 2 h0 right at the risings of
    // bodies near the celestial equator, where no refinement can close on a
    // zero.)
    return altitudeDeg(eq, utJd, latitudeDeg, eastLongitudeDeg) - h0;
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
    const double scanStart = utJd - kScanBeforeDays;
    const double scanDays = kScanBeforeDays + kScanAfterDays;
    const MoonTrack track(scanStart, scanDays);
    const MoonRising moon(track, scanStart + 0.5 * scanDays, toDecimalDegrees(latitude),
                          toDecimalDegrees(longitude));
    const ApproximatePhase phase(track, scanStart, scanDays);
    // Without the whole track (an ephemeris file missing) the scan reads the
    // ephemeris at every step.
    LunarDayScan scan(utJd, gmtCorrection, moon, phase,
                      track.complete() ? RisingRefinement::AsNeeded : RisingRefinement::Every);
    std::vector<LunarDayInterval> days = scan.run();
    if (scan.hingesOnRounding()) {
        days = LunarDayScan(utJd, gmtCorrection, moon, phase, RisingRefinement::Every).run();
    }
    const double localMoment = utJd - gmtCorrection;
    for (const LunarDayInterval& day : days) {
        if (day.start <= localMoment && localMoment < day.end) {
            return day.number;
        }
    }
    return 0;
}

}  // namespace kelm
