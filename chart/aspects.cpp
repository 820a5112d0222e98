#include "chart/aspects.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "astro/angles.h"
#include "chart/orb_set.h"

namespace kelm {
namespace {

bool isCusp(int object) { return object >= kFirstCuspObject; }

// The orb (degrees) that the pair must be within for the entry's aspect.
// Between a cusp and a body the body's orb decides: cusps carry small orbs
// for cusp-to-cusp contacts, and the body's reach should not shrink to them.
float pairOrb(const OrbEntry& entry, int row, int column, bool twoCharts)
{
    if (isCusp(row) != isCusp(column)) {
        return entry.orbOf(isCusp(row) ? column : row);
    }
    if (twoCharts) {
        return entry.orbOf(row);
    }
    return std::max(entry.orbOf(row), entry.orbOf(column));
}

// The angle of the first entry, in file order, that the separation is within.
float matchingAspect(const std::vector<OrbEntry>& entries, double separationDeg, int row, int column,
                     bool twoCharts)
{
    for (const OrbEntry& entry : entries) {
        const auto orb = static_cast<double>(pairOrb(entry, row, column, twoCharts));
        if (std::fabs(separationDeg - static_cast<double>(entry.angle)) <= orb) {
            return entry.angle;
        }
    }
    return kNoAspect;
}

}  // namespace

void computeAspects(const ChartRecord& first, const ChartRecord& second, bool twoCharts,
                    AspectMatrix& matrix, const std::string& orbFile)
{
    const std::vector<OrbEntry> entries = loadOrbSet(orbFile, false);
    for (int row = 1; row <= kAspectObjectCount; ++row) {
        for (int column = 1; column <= kAspectObjectCount; ++column) {
            const double separationDeg = separation(second.points[row], first.points[column]);
            float& cell = matrix.at(row, column);
            cell = static_cast<float>(separationDeg);
            if (!twoCharts && column <= row) {
                continue;
            }
            cell = matchingAspect(entries, separationDeg, row, column, twoCharts);
        }
    }
}

}  // namespace kelm
