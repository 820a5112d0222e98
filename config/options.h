#pragma once
// The option bytes (settings key Ov), the body masks (MaskP, MaskA) and the
// house-system setting (HouseSet): process-wide values that the settings file
// fills at start-up and the calculations read. Defaults are those of a fresh
// installation.

#include <array>
#include <cstddef>
#include <cstdint>

namespace kelm {

inline constexpr std::size_t kOptionByteCount = 60;

// Indices of the option bytes that carry a named meaning in the core.
enum OptionByte : std::size_t {
    kOptTrueNode = 0,           // lunar node: 0 mean, 1 true
    kOptOsculatingApogee = 1,   // Black Moon: 0 mean apogee, 1 osculating
    kOptHeliocentric = 2,       // 0 geocentric, 1 heliocentric
    kOptPlanetArcBody = 5,      // body of the planet-arc direction (index + 1; 15 and up = 0)
    kOptDebugJournal = 12,      // delete the journal at each start-up
    kOptElectiveUntilStation = 21,  // perfecting aspects: also stop at a station
    kOptDeleteTemporaries = 23, // at exit delete "*.tmp" and "*.aoj"
    kOptJustifyTexts = 24,      // catalog texts justified to 72 columns in reports
    kOptMaximiseNewWindows = 30,  // new chart and text windows open maximised
    kOptNoStatusLine = 38,      // the frame has no status line
    kOptCareerThreshold = 40,   // "Порог для профориентации" of the interpretation dialog
    kOptOrbDecimals = 45,       // decimals of orb values in orb tables and reports
    kOptAngleDecimals = 48,     // decimals of aspect angles in orb tables and reports
};

// Bodies 1..10 (Sun to Pluto): the masks of a fresh installation.
inline constexpr std::int32_t kDefaultBodyMask = 1023;

struct ProgramOptions {
    std::array<std::uint8_t, kOptionByteCount> optionBytes{};
    std::int16_t houseSetting = 3;  // house system code for new charts
    // Bit n-1 set: body n (1..16) is shown and used (MaskP) / takes part in
    // aspects (MaskA). Bits above 16 carry nothing but are kept for the file.
    std::int32_t maskP = kDefaultBodyMask;
    std::int32_t maskA = kDefaultBodyMask;

    bool operator==(const ProgramOptions&) const = default;
};

ProgramOptions& programOptions();
// Back to the defaults of a fresh installation.
void resetProgramOptions();

inline std::uint8_t optionByte(std::size_t index) { return programOptions().optionBytes.at(index); }
inline bool trueNode() { return optionByte(kOptTrueNode) != 0; }
inline bool osculatingApogee() { return optionByte(kOptOsculatingApogee) != 0; }
inline bool heliocentric() { return optionByte(kOptHeliocentric) != 0; }
// The check box "Выравнивание текстов" of the interpretation dialog.
inline bool justifyTexts() { return optionByte(kOptJustifyTexts) != 0; }

// Whether an object (index 1..16 a body, 17 and above house cusps and the
// points after them) is shown and used: bodies by MaskP, the rest always.
bool isObjectShown(int objectIndex);
// Whether an object takes part in aspects: a body only when both MaskA and
// MaskP have it, the rest always. Index 0 and below is no object.
bool takesPartInAspects(int objectIndex);

}  // namespace kelm
