#pragma once
// Rulership chains: every planet is led to the ruler of its sign, that one to
// the ruler of its own sign, and so on, until the walk closes a cycle. The
// planets that end in one cycle form a chain; the cycle is its centre (a
// planet in its own sign, a mutual reception, or a longer circle).

#include <array>
#include <vector>

#include "texts/interpretation_tables.h"

namespace kelm {

inline constexpr int kMaxChainBodies = 10;

struct RulershipChains {
    int bodyCount = 0;
    std::array<int, kMaxChainBodies + 1> chainOf{};  // [1..bodyCount]: chain 1, 2, ...
    std::vector<int> centres;  // one body of each cycle, in order of discovery
};

// The chains of bodies 1..bodyCount (7 with the classical rulers, 10 with the
// modern ones) from their signs (signs[b] for b = 1..bodyCount). A ruler
// outside 1..bodyCount ends its walk there: the last body is taken as the
// centre.
RulershipChains buildRulershipChains(RulerSelector selector, int bodyCount,
                                     const std::array<int, kMaxChainBodies + 1>& signs);

// The bodies of the cycle through `centre`, starting with it, each the ruler
// of the previous one's sign; its size is the cycle length.
std::vector<int> rulershipCycle(int centre, RulerSelector selector,
                                const std::array<int, kMaxChainBodies + 1>& signs);

}  // namespace kelm
