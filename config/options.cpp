#include "config/options.h"

namespace kelm {
namespace {

// Bodies 1..16 are governed by the masks; every later object always counts.
constexpr int kMaskedBodyCount = 16;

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

bool maskHasBody(std::int32_t mask, int body)
{
    return ((static_cast<std::uint32_t>(mask) >> (body - 1)) & 1U) != 0;
}

}  // namespace

ProgramOptions& programOptions() { return current; }

void resetProgramOptions() { current = defaultOptions(); }

bool isObjectShown(int objectIndex)
{
    if (objectIndex < 1) {
        return false;
    }
    return objectIndex > kMaskedBodyCount || maskHasBody(current.maskP, objectIndex);
}

bool takesPartInAspects(int objectIndex)
{
    if (objectIndex < 1) {
        return false;
    }
    return objectIndex > kMaskedBodyCount ||
           (maskHasBody(current.maskA, objectIndex) && maskHasBody(current.maskP, objectIndex));
}

}  // namespace kelm
