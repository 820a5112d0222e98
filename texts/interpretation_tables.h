#pragma once
// The fixed tables of the interpretation reports: how much energy a planet
// has in each sign, and which planet rules a sign.

namespace kelm {

inline constexpr int kSignCount = 12;

// Score 0..6 of planet `body` (1 Sun .. 10 Pluto) in `sign` (1 Aries .. 12
// Pisces); 0 outside those ranges.
int planetEnergy(int sign, int body);

// Which ruler of a sign `signRuler` gives.
enum class RulerSelector : int {
    Classical = 0,          // Scorpio Mars, Aquarius Saturn, Pisces Jupiter
    Modern = 1,             // Scorpio Pluto, Aquarius Uranus, Pisces Neptune
    ClassicalOfOpposite = 2,
    ModernOfOpposite = 3,
};

// The body (1..10) ruling the sign (1..12); 0 for a sign outside 1..12.
int signRuler(int sign, RulerSelector selector);

// The ruler of a house cusp's sign, as house rulers are read: the modern
// rulers (Scorpio Pluto, Aquarius Uranus, Pisces Neptune). 0 outside 1..12.
int houseRuler(int cuspSign);

// Sign 1..12 of an ecliptic longitude in degrees (any value, wrapped).
int signOf(double longitude);

}  // namespace kelm
