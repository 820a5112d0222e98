/*
 * Groups bodies into rulership chains by walking each body to the ruler of its sign.
 * buildRulershipChains starts a walk at each body not yet in a chain and marks every body it
 * passes with the current chain number. The walk stops when it meets its own marks (a cycle, whose
 * met body is the centre), an earlier chain (the walk joins it) or a ruler out of range.
 * rulershipCycle then lists a cycle from its centre.
 */
#include "texts/rulership_chains.h"

#include <algorithm>

namespace kelm {

RulershipChains buildRulershipChains(RulerSelector selector, int bodyCount,
                                     const std::array<int, kMaxChainBodies + 1>& signs)
{
    RulershipChains chains;
    chains.bodyCount = std::clamp(bodyCount, 0, kMaxChainBodies);
    int next = 1;
    for (int start = 1; start <= chains.bodyCount; ++start) {
        if (chains.chainOf[start] != 0) {
            continue;
        }
        std::vector<int> walk{start};
        chains.chainOf[start] = next;
        int body = start;
        for (;;) {
            const int ruler = signRuler(signs[body], selector);
            if (ruler < 1 || ruler > chains.bodyCount) {
                chains.centres.push_back(body);
                ++next;
                break;
            }
            // Example: body 1 is ruled by 2, and 2 by 1. The walk marks 1 and 2 with chain 1, then
            // meets 1 again, and 1 becomes the centre.
            if (chains.chainOf[ruler] == next) {
                chains.centres.push_back(ruler);
                ++next;
                break;
            }
            // The chain number is not advanced here, so chain numbers stay consecutive.
            if (chains.chainOf[ruler] != 0) {
                for (int passed : walk) {
                    chains.chainOf[passed] = chains.chainOf[ruler];
                }
                break;
            }
            chains.chainOf[ruler] = next;
            walk.push_back(ruler);
            body = ruler;
        }
    }
    return chains;
}

std::vector<int> rulershipCycle(int centre, RulerSelector selector,
                                const std::array<int, kMaxChainBodies + 1>& signs)
{
    std::vector<int> cycle{centre};
    int body = centre;
    // This caps the list at kMaxChainBodies + 1 entries when the walk never returns to the centre.
    while (cycle.size() <= kMaxChainBodies) {
        body = signRuler(signs.at(body), selector);
        if (body == centre || body < 1 || body > kMaxChainBodies) {
            break;
        }
        cycle.push_back(body);
    }
    return cycle;
}

}  // namespace kelm
