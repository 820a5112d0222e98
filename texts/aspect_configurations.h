#pragma once
// Closed figures of aspects among the ten planets: triangles such as the
// grand trine and the T-square, quadrangles such as the grand cross, and
// larger closed rings.

#include <array>
#include <vector>

#include "chart/aspects.h"
#include "texts/chart_summary.h"

namespace kelm {

enum AspectFigureType : int {
    kRingOfFiveOrMore = 0,
    kOtherTriangle = 1,
    kOtherQuadrangle = 2,
    kGrandCross = 3,
    kTSquare = 4,
    kSmallTrine = 5,
    kHarmonisedOpposition = 6,
    kGrandTrine = 7,
    kQuintileTriangle = 8,
    kThorsHammer = 9,
    kYod = 10,
};

struct AspectFigure {
    std::vector<int> planets;  // bodies in zodiac order, c1, c2, ...
    std::vector<int> sides;    // whole degrees of c1-c2, c2-c3, ..., ck-c1
    int type = kOtherTriangle;
    int apex = 0;              // triangles: the planet facing the widest side; 0 none
};

// The aspect angle of two planets (either order) in a chart's matrix with
// itself; kNoAspect when they are not in aspect.
float aspectBetween(const AspectMatrix& matrix, int first, int second);

// Every closed figure: each chain of planets taken in increasing zodiac order
// position, each in aspect with the previous one, of three or more planets
// whose last is in aspect with the first. Sorted by type (stable).
std::vector<AspectFigure> findAspectFigures(const std::array<ZodiacPlace, kPlanetCount>& zodiacOrder,
                                            const AspectMatrix& matrix);

// The type of a figure from its side angles.
int aspectFigureType(const std::vector<int>& sides);

}  // namespace kelm
