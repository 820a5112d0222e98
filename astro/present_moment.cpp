/*
 * Gives the present as a UT Julian day from the system clock, and a place's local moment.
 */
#include "astro/present_moment.h"

#include <ctime>

namespace kelm {
namespace {

constexpr double kUnixEpochJd = 2440587.5;  // 01.01.1970 00:00 UT
constexpr double kSecondsPerDay = 86400.0;

}  // namespace

double presentUtJd()
{
    std::timespec now{};
    std::timespec_get(&now, TIME_UTC);
    // 43200 s after the epoch gives JD 2440588.0; the nanoseconds add the fraction of a second.
    return kUnixEpochJd + (static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9) / kSecondsPerDay;
}

double localMomentAt(double utJd, double gmtCorrection) { return utJd - gmtCorrection; }

}  // namespace kelm
