#include "forecast/eclipses.h"

#include <swephexp.h>

#include <algorithm>
#include <cstdint>

#include "astro/bodies.h"
#include "astro/ephemeris.h"
#include "platform/messages.h"

namespace kelm {
namespace {

// The library's search begins at the lunation next to its start; starting a
// day early keeps an eclipse at the very start of the range.
constexpr double kSearchLead = 1.0;
// After one eclipse the next search begins well past it (eclipses of one kind
// are at least a lunation apart).
constexpr double kSearchSkip = 10.0;

int solarClass(std::int32_t flags)
{
    if (flags & SE_ECL_ANNULAR_TOTAL) {
        return kHybridEclipse;
    }
    if (flags & SE_ECL_TOTAL) {
        return kTotalEclipse;
    }
    return (flags & SE_ECL_ANNULAR) ? kAnnularEclipse : kPartialEclipse;
}

int lunarClass(std::int32_t flags)
{
    if (flags & SE_ECL_TOTAL) {
        return kTotalEclipse;
    }
    return (flags & SE_ECL_PARTIAL) ? kPartialEclipse : kPenumbralEclipse;
}

void collect(int type, double start, double end, std::vector<Eclipse>& out)
{
    double from = start - kSearchLead;
    while (from <= end) {
        double times[10] = {};
        char error[AS_MAXCH] = {};
        const std::int32_t flags = type == kSolarEclipse
                                       ? swe_sol_eclipse_when_glob(from, SEFLG_SWIEPH, 0, times, 0, error)
                                       : swe_lun_eclipse_when(from, SEFLG_SWIEPH, 0, times, 0, error);
        if (flags == ERR || flags == 0) {
            journal("Err eclipse search: %f %s", from, error);
            return;
        }
        const double greatest = times[0];
        if (greatest > end) {
            return;
        }
        if (greatest >= start) {
            Eclipse eclipse;
            eclipse.type = type;
            eclipse.eclipseClass = type == kSolarEclipse ? solarClass(flags) : lunarClass(flags);
            eclipse.utJd = greatest;
            eclipse.longitude = bodyLongitude(greatest, type == kSolarEclipse ? kSun : kMoon);
            out.push_back(eclipse);
        }
        from = greatest + kSearchSkip;
    }
}

}  // namespace

std::vector<Eclipse> eclipsesBetween(double start, double end, bool solar, bool lunar)
{
    std::vector<Eclipse> all;
    if (solar) {
        collect(kSolarEclipse, start, end, all);
    }
    if (lunar) {
        collect(kLunarEclipse, start, end, all);
    }
    std::stable_sort(all.begin(), all.end(), [](const Eclipse& a, const Eclipse& b) { return a.utJd < b.utJd; });
    return all;
}

}  // namespace kelm
