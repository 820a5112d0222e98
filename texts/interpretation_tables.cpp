/*
 * Fixed lookup tables for the reports: a 0..6 energy score for each sign and planet, classical and
 * modern sign rulers, and the conversion from a longitude to a sign. Each lookup checks its sign
 * (and body) range first and returns 0 outside it, so a caller gets 0 rather than an out-of-range
 * index.
 */
#include "texts/interpretation_tables.h"

#include <array>
#include <cmath>

namespace kelm {
namespace {

// Rows Aries..Pisces; columns Sun, Moon, Mercury, Venus, Mars, Jupiter,
// Saturn, Uranus, Neptune, Pluto. A planet scores most in its domicile and
// exaltation and least in its detriment and fall.
constexpr std::array<std::array<int, 10>, kSignCount> kEnergy{{
    {5, 3, 2, 0, 6, 4, 1, 2, 4, 6},
    {3, 5, 4, 6, 0, 2, 4, 1, 2, 0},
    {2, 3, 6, 4, 2, 0, 4, 4, 0, 2},
    {3, 6, 2, 2, 1, 5, 0, 0, 4, 4},
    {6, 3, 2, 2, 4, 4, 0, 0, 1, 5},
    {3, 2, 6, 1, 2, 0, 4, 4, 0, 2},
    {1, 3, 4, 6, 0, 2, 5, 4, 2, 0},
    {3, 1, 2, 0, 6, 4, 2, 5, 4, 6},
    {4, 3, 0, 2, 4, 6, 2, 2, 6, 4},
    {3, 0, 4, 4, 5, 1, 6, 6, 2, 2},
    {0, 3, 4, 4, 2, 2, 6, 6, 5, 1},
    {3, 4, 0, 5, 4, 6, 2, 2, 6, 4},
}};

// Body numbers as the reports count them, 1 Sun to 10 Pluto; kEnergy's columns are these numbers
// minus one.
constexpr int kSun = 1, kMoon = 2, kMercury = 3, kVenus = 4, kMars = 5, kJupiter = 6, kSaturn = 7,
              kUranus = 8, kNeptune = 9, kPluto = 10;

constexpr std::array<int, kSignCount> kClassicalRulers{
    kMars, kVenus, kMercury, kMoon, kSun, kMercury, kVenus, kMars, kJupiter, kSaturn, kSaturn, kJupiter};
constexpr std::array<int, kSignCount> kModernRulers{
    kMars, kVenus, kMercury, kMoon, kSun, kMercury, kVenus, kPluto, kJupiter, kSaturn, kUranus, kNeptune};

bool isSign(int sign) { return sign >= 1 && sign <= kSignCount; }

}  // namespace

int planetEnergy(int sign, int body)
{
    if (!isSign(sign) || body < 1 || body > 10) {
        return 0;
    }
    return kEnergy[sign - 1][body - 1];
}

int signRuler(int sign, RulerSelector selector)
{
    if (!isSign(sign)) {
        return 0;
    }
    const bool opposite =
        selector == RulerSelector::ClassicalOfOpposite || selector == RulerSelector::ModernOfOpposite;
    const bool modern = selector == RulerSelector::Modern || selector == RulerSelector::ModernOfOpposite;
    // The opposite sign is six places on, wrapping: Leo, index 4, gives (4 + 6) % 12 = 10,
    // Aquarius, whose modern ruler is kUranus.
    const int index = opposite ? (sign - 1 + 6) % kSignCount : sign - 1;
    return modern ? kModernRulers[index] : kClassicalRulers[index];
}

int houseRuler(int cuspSign) { return signRuler(cuspSign, RulerSelector::Modern); }

int signOf(double longitude)
{
    // fmod keeps the sign of its argument, so -30 stays -30 and is then moved to 330, which gives
    // sign 12.
    double wrapped = std::fmod(longitude, 360.0);
    if (wrapped < 0.0) {
        wrapped += 360.0;
    }
    const int sign = static_cast<int>(wrapped / 30.0) + 1;
    // A tiny negative longitude such as -1e-20 wraps to exactly 360.0 in double arithmetic, which
    // would give sign 13; the clamp turns it into 12.
    return sign > kSignCount ? kSignCount : sign;
}

}  // namespace kelm
