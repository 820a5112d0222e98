#include "config/options.h"

namespace kelm {
namespace {

ProgramOptions defaultOptions()
{
    ProgramOptions options;
    auto& bytes = options.optionBytes;
    bytes[4] = 1;   // chart drawing: aspect symbols
    bytes[5] = 1;   // planet-arc direction by the Moon
    bytes[27] = 1;  // wheel drawn clockwise
    bytes[28] = 1;  // wheel origin at the Ascendant
    bytes[30] = 1;  // new windows maximised
    bytes[45] = 3;  // decimals of orb values
    options.houseSetting = 3;
    return options;
}

ProgramOptions current = defaultOptions();

}  // namespace

ProgramOptions& programOptions() { return current; }

void resetProgramOptions() { current = defaultOptions(); }

}  // namespace kelm
