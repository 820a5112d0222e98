#pragma once
// Orb sets: the aspects a calculation looks for, each with an orb per chart
// object. An orb set is kept in a text file the user edits (the orb file,
// ".ao") and compiled on demand into a binary cache beside it (".aoj").
//
// Orb file: one aspect a line. Numbers are separated by blanks (and tabs), or
// by the byte 01 when the line holds one; a line that begins with the byte 01
// is skipped. The line is: the angle (degrees), the orbs of objects 1, 2, ...
// (degrees; bodies 1..16, house cusps 1..12 as objects 17..28), the letter
// "S", then four integers: disabled, reserved, colour, line type. At most 29
// numbers are used (the angle and 28 orbs). An object without an orb on the
// line gets 1.0, except that cusps 7..12 (objects 23..28) take the orbs of
// the opposite cusps 1..6 (objects 17..22), so that opposite cusps share
// orbs. After "S" a missing colour reads as -1, the other missing integers
// as 0. The system writes 22 orbs a line:
//   "%7.*f" angle, 22 x " %6.*f" orbs, " S %d %d %ld %d\n"
// with the decimals of option bytes 48 (angles) and 45 (orbs).
//
// Reading is lenient, as a hand-edited file deserves: a number is read from
// the front of its word as C's atof reads it (an orb word without one reads
// as 0), a line whose first word is not a number is skipped, values out of
// range of their byte are clamped. A line whose angle or any orb is NaN or infinite (also a number
// too large for a float32) is skipped whole: such an aspect cannot be
// measured against, and a partial aspect would be wrong. At most 32767
// entries are read, the most the cache's 16-bit count can hold.
//
// Cache ".aoj", little-endian, no padding:
//   offset 0          int16   count n
//   offset 2 + 123 k  record k (k = 0..n-1):
//                       0  float32     angle
//                       4  float32[28] orbs of objects 1..28
//                     116  uint8       disabled
//                     117  uint8       reserved
//                     118  int32       colour (-1: the standard colour)
//                     122  uint8       line type (index into the UI list TL)
//   offset 2 + 123 n  float32[n] the angles again
// The cache is rebuilt whenever the orb file is newer than it (by file time)
// or it is missing. A cache that does not hold exactly what its count says
// (too short or too long, a negative count, an angle list that disagrees
// with the records, a NaN or infinite number) is damaged: it is rebuilt from
// the orb file, and when the orb file is missing the set is empty. No byte
// beyond the file is ever read.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelm {

inline constexpr int kOrbObjectCount = 28;    // bodies 1..16, cusps 1..12
inline constexpr int kVisibleOrbCount = 22;   // the orbs an orb file line carries
inline constexpr int kFirstCuspObject = 17;   // cusp of house 1 (the Ascendant)
inline constexpr int kOppositeCuspOffset = 6; // cusp 7 shares the orb of cusp 1
inline constexpr std::size_t kOrbRecordBytes = 123;
inline constexpr int kMaxOrbEntries = 32767;
inline constexpr float kDefaultOrb = 1.0F;    // degrees
inline constexpr int kMaxOrbDecimals = 9;     // beyond that a float32 has no digits

inline constexpr const char* kOrbFileExtension = ".ao";
inline constexpr const char* kOrbCacheExtension = ".aoj";

// One aspect of an orb set.
struct OrbEntry {
    float angle = 0.0F;                         // degrees, 0..360
    std::array<float, kOrbObjectCount> orbs{};  // degrees; orbs[k - 1] is object k's
    std::uint8_t disabled = 0;                  // 1: kept in the file, never matched
    std::uint8_t reserved = 0;                  // carried through unchanged
    std::int32_t colour = -1;                   // COLORREF of the aspect line; -1 standard
    std::uint8_t lineType = 0;                  // index into the UI list TL

    // Orb in degrees of object 1..28.
    float orbOf(int object) const { return orbs.at(static_cast<std::size_t>(object - 1)); }
    bool operator==(const OrbEntry&) const = default;
};

// The orb file and cache names of a name: its extension replaced by ".ao" or
// ".aoj" (added when it has none); an empty name means the ORBFILE setting.
std::string orbFileName(std::string_view name);
std::string orbCacheName(std::string_view name);

// Decimals of orb tables from the option bytes 48 (angles) and 45 (orbs),
// limited to 0..kMaxOrbDecimals.
int orbTableAngleDecimals();
int orbTableOrbDecimals();

// The words of an orb file line: split at the byte 01 when the line holds
// one, else at blanks and tabs; empty words are dropped.
std::vector<std::string> orbLineWords(std::string_view line);
// The short name of an object 1..28 in orb tables (UI list PLH2); its
// number when the UI texts lack it.
std::string orbTableObjectName(int object);

// One line of an orb file (without its line end); none for a line that
// gives no entry (skipped, empty, without a number, or not finite).
std::optional<OrbEntry> parseOrbLine(std::string_view line);
// Every entry of an orb file's text, in file order.
std::vector<OrbEntry> parseOrbFileText(std::string_view text);
// The line the system writes for an entry, with its line end.
std::string orbLineText(const OrbEntry& entry, int angleDecimals, int orbDecimals);

// The cache bytes of a set, and the set of cache bytes (none when damaged).
std::string encodeOrbCache(const std::vector<OrbEntry>& entries);
std::optional<std::vector<OrbEntry>> decodeOrbCache(std::string_view bytes);

// Brings the cache of the orb file up to date. 0 when it is up to date or has
// been rebuilt; -1 when the orb file does not exist (or cannot be read), or
// when the cache cannot be written ("Не открывается файл %s").
int compileOrbFile(const std::string& name);

// The entries of an orb set in file order, without the disabled ones unless
// includeDisabled; empty on any failure.
std::vector<OrbEntry> loadOrbSet(const std::string& name, bool includeDisabled);

// The set a chart kind uses, without the disabled entries, from the orb file
// assigned to the kind (db/orb_assignments.h orbFileForKind).
std::vector<OrbEntry> orbSetForKind(const std::string& orbFile);

// Prints the orb set as a table into the report output: the caption line
// "\n Блок орбисов '%s'\n", a heading "Аспект" with the short names of
// objects 1..22 (UI list PLH2), and one line per entry, disabled ones too
// (marked " v"), with the angle and the orbs of objects 1..22.
void listOrbSet(const std::string& name);

}  // namespace kelm
