/*
 * Classifies the ring of ten planets by the empty arcs between zodiac neighbours. gapsOf turns the
 * sorted longitudes into one arc per planet. findPlanetPattern then finds the widest arc and the
 * next widest, and figureOfLargestGap names a shape from the widest alone. The spacing of the two
 * arcs may then turn that shape into a seesaw or a bucket, and the index that finally anchors the
 * figure picks the leading and trailing planets.
 */
#include "texts/planet_pattern.h"

#include <cstdlib>

namespace kelm {
namespace {

constexpr int kCount = kPlanetCount;

// Works for negatives too: with ten planets, -1 gives 9 and 10 gives 0, so neighbours can be taken
// across the wrap.
int wrapIndex(int index) { return ((index % kCount) + kCount) % kCount; }

// The empty arc in front of planet k: from its predecessor in zodiac order.
struct Gaps {
    std::array<double, kCount> arc{};
    double operator()(int index) const { return arc[static_cast<std::size_t>(wrapIndex(index))]; }
};

Gaps gapsOf(const std::array<ZodiacPlace, kCount>& order)
{
    Gaps gaps;
    // The arc across 0 Aries, from the last planet to the first.
    gaps.arc[0] = order[0].longitude - order[kCount - 1].longitude + 360.0;
    for (int k = 1; k < kCount; ++k) {
        gaps.arc[static_cast<std::size_t>(k)] = order[static_cast<std::size_t>(k)].longitude -
                                                order[static_cast<std::size_t>(k - 1)].longitude;
    }
    return gaps;
}

// Three neighbours within 30 degrees somewhere on the circle.
bool hasCluster(const Gaps& gaps)
{
    for (int k = 1; k < kCount; ++k) {
        // Two adjacent arcs span three consecutive planets.
        if (gaps(k - 1) + gaps(k) < 30.0) {
            return true;
        }
    }
    return false;
}

int figureOfLargestGap(const Gaps& gaps, int largest)
{
    const double arc = gaps(largest);
    if (arc >= 210.0) {
        return kBundle;
    }
    if (arc >= 150.0) {
        return gaps(largest - 1) < 60.0 && gaps(largest + 1) < 60.0 ? kBowl : kNoFigure;
    }
    if (arc >= 110.0) {
        return kLocomotive;
    }
    return hasCluster(gaps) ? kSplay : kSplash;
}

}  // namespace

PlanetPattern findPlanetPattern(const std::array<ZodiacPlace, kPlanetCount>& zodiacOrder)
{
    const Gaps gaps = gapsOf(zodiacOrder);
    auto planet = [&](int index) { return zodiacOrder[static_cast<std::size_t>(wrapIndex(index))].body; };

    int largest = 0;
    // The strict comparison keeps the lowest index among equal widest arcs.
    for (int k = 1; k < kCount; ++k) {
        if (gaps(k) > gaps(largest)) {
            largest = k;
        }
    }
    const double firstArc = gaps(largest);
    int second = -1;
    double secondArc = 0.0;
    for (int k = 0; k < kCount; ++k) {
        if (k != largest && gaps(k) > secondArc) {
            second = k;
            secondArc = gaps(k);
        }
    }

    PlanetPattern pattern;
    pattern.figure = figureOfLargestGap(gaps, largest);
    if (secondArc > 60.0) {
        const int d = largest - second;
        // The distance of the two arcs the shorter way round, 0..5: 1 means they share a planet,
        // and 2 means one arc lies between them.
        int between = wrapIndex(d);
        if (between > 5) {
            between = kCount - between;
        }
        if (between >= 3) {
            pattern.figure = kSeesaw;
        } else if (between == 1 && firstArc + secondArc > 170.0) {
            // The one planet between the two arcs is the handle.
            const int handle = d == 1 || d == -9 ? second : largest;
            pattern.handles = {planet(handle)};
            largest = handle;
            pattern.figure = firstArc + secondArc < 210.0 ? kBucket : kWedgeBucket;
        } else if (between == 2) {
            // The arc between them, also across the wrap: largest 9 and second 1 give (9+1+10)/2 %
            // 10 = 0.
            const int middle = std::abs(d) == 2 ? (largest + second) / 2 : ((largest + second + 10) / 2) % 10;
            if (firstArc + secondArc + gaps(middle) > 170.0) {
                pattern.handles = {planet(middle), planet(middle - 1)};
                largest = middle;
                pattern.figure = kDoubleHandleBucket;
            }
        }
    }

    switch (pattern.figure) {
    case kBundle:
    case kBowl:
    case kLocomotive:
        pattern.leading = planet(largest);
        pattern.trailing = planet(largest - 1);
        break;
    case kBucket:
    case kWedgeBucket:
        // largest now holds the handle, so these are its two neighbours.
        pattern.leading = planet(largest + 1);
        pattern.trailing = planet(largest - 1);
        break;
    case kDoubleHandleBucket:
        pattern.leading = planet(largest + 1);
        pattern.trailing = planet(largest - 2);
        break;
    default:
        break;
    }
    return pattern;
}

}  // namespace kelm
