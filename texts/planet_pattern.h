#pragma once
// The shape the ten planets make around the zodiac, read from the empty arcs
// between neighbours: bundle, bowl, locomotive, splay, splash, seesaw, and
// the buckets with one or two planets as the handle.

#include <array>
#include <vector>

#include "texts/chart_summary.h"

namespace kelm {

enum PlanetFigure : int {
    kNoFigure = 0,
    kBundle = 1,
    kBowl = 2,
    kLocomotive = 3,
    kSplay = 4,
    kSplash = 5,
    kSeesaw = 6,
    kBucket = 7,
    kWedgeBucket = 8,
    kDoubleHandleBucket = 9,
};

struct PlanetPattern {
    int figure = kNoFigure;
    std::vector<int> handles;  // the handle planets of figures 7..9
    int leading = 0;           // the planet after the largest empty arc; 0 none
    int trailing = 0;          // the planet before it; 0 none
};

// The pattern of bodies 1..10 in zodiac order (increasing longitude).
PlanetPattern findPlanetPattern(const std::array<ZodiacPlace, kPlanetCount>& zodiacOrder);

}  // namespace kelm
