/*
 * Finds closed figures of aspects among planets and names their type. FigureSearch walks chains of
 * zodiac-order positions depth-first, each next position after the previous one. Any chain of
 * three or more whose last planet aspects the first is recorded with its side angles, a type from
 * aspectFigureType and, for triangles, an apex. The results are then stably sorted by type value.
 */
#include "texts/aspect_configurations.h"

#include <algorithm>
#include <initializer_list>

namespace kelm {
namespace {

// True when every side is one of the given angles; an empty side list also passes.
bool allSidesIn(const std::vector<int>& sides, std::initializer_list<int> angles)
{
    return std::all_of(sides.begin(), sides.end(), [&](int side) {
        return std::find(angles.begin(), angles.end(), side) != angles.end();
    });
}

int triangleApex(const std::vector<int>& planets, const std::vector<int>& sides)
{
    const auto widest = std::max_element(sides.begin(), sides.end());
    // A tie for the widest side means no single apex, so 0 is returned.
    if (std::count(sides.begin(), sides.end(), *widest) > 1) {
        return 0;
    }
    // Side k joins planets k and k+1; the planet off it follows them.
    const auto side = static_cast<std::size_t>(widest - sides.begin());
    // Example: for sides {90, 90, 180}, side 2 is widest and joins planets 2 and 0, so the apex is
    // planets[(2+2)%3], planets[1].
    return planets[(side + 2) % 3];
}

class FigureSearch {
public:
    FigureSearch(const std::array<ZodiacPlace, kPlanetCount>& order, const AspectMatrix& matrix)
        : order_(order), matrix_(matrix)
    {
    }

    std::vector<AspectFigure> run()
    {
        for (std::size_t start = 0; start < order_.size(); ++start) {
            // chain_ holds positions into order_, not body numbers; angle() maps them to bodies.
            chain_ = {start};
            extend();
        }
        std::stable_sort(figures_.begin(), figures_.end(),
                         [](const AspectFigure& a, const AspectFigure& b) { return a.type < b.type; });
        return figures_;
    }

private:
    float angle(std::size_t a, std::size_t b) const
    {
        return aspectBetween(matrix_, order_[a].body, order_[b].body);
    }

    void extend()
    {
        // Recording does not stop the search, so a closed triangle can still grow into a closed
        // quadrangle.
        if (chain_.size() >= 3 && angle(chain_.back(), chain_.front()) != kNoAspect) {
            record();
        }
        // Only later positions are tried, so each increasing chain is built once and no position
        // repeats.
        for (std::size_t next = chain_.back() + 1; next < order_.size(); ++next) {
            if (angle(chain_.back(), next) != kNoAspect) {
                chain_.push_back(next);
                extend();
                chain_.pop_back();
            }
        }
    }

    void record()
    {
        AspectFigure figure;
        for (std::size_t k = 0; k < chain_.size(); ++k) {
            figure.planets.push_back(order_[chain_[k]].body);
            const std::size_t following = chain_[(k + 1) % chain_.size()];
            // The cast truncates each angle to whole degrees; the last side wraps back to the
            // first planet.
            figure.sides.push_back(static_cast<int>(angle(chain_[k], following)));
        }
        figure.type = aspectFigureType(figure.sides);
        if (figure.planets.size() == 3) {
            figure.apex = triangleApex(figure.planets, figure.sides);
        }
        figures_.push_back(std::move(figure));
    }

    const std::array<ZodiacPlace, kPlanetCount>& order_;
    const AspectMatrix& matrix_;
    std::vector<std::size_t> chain_;
    std::vector<AspectFigure> figures_;
};

}  // namespace

float aspectBetween(const AspectMatrix& matrix, int first, int second)
{
    if (first == second) {
        return kNoAspect;
    }
    // Only the cell with the smaller index first is read, so argument order does not matter.
    return matrix.at(std::min(first, second), std::max(first, second));
}

int aspectFigureType(const std::vector<int>& sides)
{
    // The checks run in order and the first match wins: all-120 sides become a grand trine before
    // the {60, 120} small trine set is tried.
    if (sides.size() == 3) {
        if (allSidesIn(sides, {120})) return kGrandTrine;
        if (allSidesIn(sides, {90, 180})) return kTSquare;
        if (allSidesIn(sides, {60, 120})) return kSmallTrine;
        if (allSidesIn(sides, {36, 72, 108, 144})) return kQuintileTriangle;
        if (allSidesIn(sides, {180, 120, 60})) return kHarmonisedOpposition;
        if (allSidesIn(sides, {90, 135})) return kThorsHammer;
        if (allSidesIn(sides, {60, 150})) return kYod;
        return kOtherTriangle;
    }
    if (sides.size() == 4) {
        return allSidesIn(sides, {90}) ? kGrandCross : kOtherQuadrangle;
    }
    return kRingOfFiveOrMore;
}

std::vector<AspectFigure> findAspectFigures(const std::array<ZodiacPlace, kPlanetCount>& zodiacOrder,
                                            const AspectMatrix& matrix)
{
    return FigureSearch(zodiacOrder, matrix).run();
}

}  // namespace kelm
