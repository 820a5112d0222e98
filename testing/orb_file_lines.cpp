/*
 * Builds orb file text for tests, one fixed-width line per aspect angle with the same orb for all
 * 22 objects.
 */
#include "testing/orb_file_lines.h"

#include "platform/text_format.h"

namespace kelm::testing {

std::string uniformOrbLine(int angle, double orb)
{
    // For example, angle 90 gives five spaces and then "90".
    std::string line = formatString("%7d", angle);
    for (int i = 0; i < 22; ++i) {
        line += formatString(" %6.3f", orb);
    }
    return line + " S 0 0 -1 0\n";
}

std::string majorAspectOrbFile(double orb)
{
    return uniformOrbLine(0, orb) + uniformOrbLine(180, orb) + uniformOrbLine(120, orb) + uniformOrbLine(90, orb) +
           uniformOrbLine(60, orb);
}

}  // namespace kelm::testing
