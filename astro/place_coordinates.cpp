#include "astro/place_coordinates.h"

#include <cmath>

#include "astro/angles.h"

namespace kelm {
namespace {

constexpr double kHalfTurn = 180.0;
constexpr double kFullTurn = 360.0;

}  // namespace

double foldedLongitude(double degreesMinutes)
{
    if (!std::isfinite(degreesMinutes)) {
        return degreesMinutes;
    }
    const double degrees = toDecimalDegrees(degreesMinutes);
    if (std::fabs(degrees) <= kHalfTurn) {
        return degreesMinutes;
    }
    double folded = std::fmod(degrees, kFullTurn);
    if (folded > kHalfTurn) {
        folded -= kFullTurn;
    } else if (folded < -kHalfTurn) {
        folded += kFullTurn;
    }
    // A whole turn west folds to 0, not to -0, which would be written "-0.00".
    return folded == 0.0 ? 0.0 : toDegreesMinutes(folded);
}

}  // namespace kelm
