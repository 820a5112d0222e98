#pragma once
// The aspect matrix of one chart or of two: for every pair of objects 1..28
// (bodies 1..16, house cusps 1..12 as 17..28) the angle of the aspect of the
// orb set that the pair is within, or kNoAspect.

#include <array>
#include <string>

#include "chart/chart_record.h"

namespace kelm {

inline constexpr int kAspectObjectCount = 28;
inline constexpr float kNoAspect = 999.0F;

// Cells [i][j] for i, j = 1..28 (index 0 unused): row i is the second
// chart's object i, column j the first chart's object j. For a chart against
// itself only the cells with j > i hold aspects; the cells with j <= i hold
// the plain separation (0..180 degrees) of the two objects.
struct AspectMatrix {
    std::array<std::array<float, kAspectObjectCount + 1>, kAspectObjectCount + 1> cells{};

    float& at(int row, int column) { return cells.at(row).at(column); }
    float at(int row, int column) const { return cells.at(row).at(column); }
};

// Fills the matrix for chart `first` against chart `second` (with twoCharts)
// or for `first` against itself (second is then the same chart), under the
// orb file `orbFile` (an empty name means the ORBFILE setting). A missing or
// empty orb set leaves kNoAspect in every aspect cell.
void computeAspects(const ChartRecord& first, const ChartRecord& second, bool twoCharts,
                    AspectMatrix& matrix, const std::string& orbFile);

}  // namespace kelm
