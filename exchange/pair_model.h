#pragma once
// The pair chart of the viewer: two charts read from the exchange file (the
// outer chart, the partner's, and the inner chart, the user's own), the bodies
// shown, the two graded tables of aspect types and the three lists of aspects
// found at the current level: within the outer chart, within the inner chart
// and between the two (synastric).
//
// Angles are CAngle: degrees, minutes and seconds of arc, compared and
// subtracted as whole arc-seconds, so that a range bound matches exactly.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kelm {

inline constexpr std::int32_t kArcSecondsPerTurn = 1296000;   // 360 degrees
inline constexpr std::int32_t kArcSecondsPerHalfTurn = 648000;  // 180 degrees

// An ecliptic angle or an arc: degrees 0..359, minutes 0..59, seconds 0..59.
struct CAngle {
    std::uint16_t degrees = 0;
    std::uint8_t minutes = 0;
    std::uint8_t seconds = 0;

    CAngle() = default;
    // Each part is taken modulo its range: degrees 360, minutes and seconds 60.
    CAngle(unsigned deg, unsigned min, unsigned sec);
    // Any count of arc-seconds, taken modulo a whole turn.
    static CAngle fromArcSeconds(std::int64_t arcSeconds);
    std::int32_t arcSeconds() const { return degrees * 3600 + minutes * 60 + seconds; }
    double decimalDegrees() const { return arcSeconds() / 3600.0; }
    CAngle opposite() const;
    bool operator==(const CAngle&) const = default;
};

// The bodies of a pair chart, in the order of the exchange file.
inline constexpr int kPairBodyCount = 15;
enum PairBody : int {
    kPairSun = 0, kPairMoon, kPairMercury, kPairVenus, kPairMars, kPairJupiter, kPairSaturn,
    kPairChiron, kPairUranus, kPairNeptune, kPairPluto, kPairNorthNode, kPairSouthNode,
    kPairLilith, kPairToma
};
// "Солнце", "Луна", ... as the texts of the viewer name them.
const char* pairBodyName(int body);
// "sun", "moon", ...: the base name of the body's symbol pictures.
const char* pairBodySymbolFile(int body);

struct PairBodyPosition {
    CAngle longitude;  // ecliptic longitude
};

// One chart as the exchange file gives it.
struct CBirthChart {
    std::string location;
    std::string name;
    std::uint16_t year = 0, month = 0, day = 0;
    std::uint16_t hour = 0;    // local time
    std::uint8_t minute = 0;
    std::int32_t gmt = 0;      // zone, hours east of Greenwich
    bool north = true;
    bool east = true;
    CAngle latitude;
    CAngle longitude;
    std::array<CAngle, 13> cusps{};  // [1..12]: houses 1..12; [0] unused
    std::array<PairBodyPosition, kPairBodyCount> bodies{};
};

inline constexpr std::uint32_t rgbColour(unsigned red, unsigned green, unsigned blue)
{
    return red | (green << 8) | (blue << 16);  // red in the low byte
}

inline constexpr std::uint16_t kSolidLine = 0xFFFF;
inline constexpr std::uint16_t kDashedLine = 0x1F1F;
inline constexpr std::uint16_t kDottedLine = 0x3333;

struct CAspectType {
    const char* name = "";   // as the lists show it
    CAngle exact;
    CAngle lower;            // smallest separation of the aspect, inclusive
    CAngle upper;            // largest separation of the aspect, inclusive
    std::uint32_t colour = 0;
    std::uint16_t pattern = kSolidLine;  // OpenGL line stipple, repeat factor 1
    int symbol = 0;          // 0..40: the picture aspectSymbolFile(symbol)
};

inline constexpr int kAspectLevelCount = 4;
inline constexpr int kAspectSymbolCount = 41;
enum class AspectTableKind { Synastric, WithinChart };
// The aspect types of level 1..4 (4, 12, 24 or 41 of them).
const std::vector<CAspectType>& AspectTable(int level, AspectTableKind kind);
// "soedinenie", ...: the base name of aspect picture number symbol (0..40).
const char* aspectSymbolFile(int symbol);

// The separation of two longitudes, 0..180 degrees in arc-seconds.
std::int32_t separationArcSeconds(const CAngle& a, const CAngle& b);

struct CAspectLink {
    std::uint16_t first = 0;   // body of the outer chart (synastric) or the lower body
    std::uint16_t second = 0;  // body of the inner chart (synastric) or the higher body
    CAngle separation;
    const CAspectType* type = nullptr;
    // How far the separation lies from the exact angle.
    CAngle deviation() const;
};

// "Квадрат Солнце-Луна (Отклонение 0°5'7)": the aspect, the first and the
// second body, the deviation; as the aspect report prints a link.
std::string aspectLinkText(const CAspectLink& link);

class CCard {
public:
    std::array<CBirthChart, 2> charts{};  // 0 outer, 1 inner
    std::array<bool, kPairBodyCount> visible{};
    std::vector<CAspectLink> synastric;                // at most 225
    std::array<std::vector<CAspectLink>, 2> privates;  // at most 105 each

    // The level 1..4 of both tables; the lists are built at it.
    int level = 1;

    void BuildSynastricAspects();
    // Chart 0 or 1; any other index ends the program with exit code -1 after
    // its message.
    void BuildPrivateAspects(int ind);
    // The synastric list, then the private lists of charts 0 and 1.
    void BuildAllAspects();
    // The three lists at each level 1..4 as the aspect text window shows
    // them, lines ending in CR LF; the lists are left as they were.
    std::string WriteAspectReport();
};

}  // namespace kelm
