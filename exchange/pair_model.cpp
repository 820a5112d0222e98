/*
 * Implements CAngle arithmetic in whole arc-seconds, the body name tables and the building of a
 * pair card's three aspect lists. Each builder measures the shorter arc between two longitudes,
 * takes the first aspect type of the current level's table whose inclusive range holds it, and
 * appends a link only when both bodies are visible. WriteAspectReport rebuilds every list at
 * levels 4 down to 1 and copies them. It then restores the saved level and rebuilds once more, so
 * the card's lists match its level again.
 */
#include "exchange/pair_model.h"

#include <cstdlib>
#include <utility>

#include "platform/platform.h"
#include "platform/text_format.h"

namespace kelm {
namespace {

// Entry i belongs to PairBody i, so this order has to follow the enum; kBodySymbolFiles below
// follows the same order.
constexpr const char* kBodyNames[kPairBodyCount] = {
    "Солнце", "Луна",   "Меркурий", "Венера",        "Марс",        "Юпитер", "Сатурн", "Хирон",
    "Уран",   "Нептун", "Плутон",   "Северный Узел", "Южный Узел", "Лилит",  "Тома"};
constexpr const char* kBodySymbolFiles[kPairBodyCount] = {
    "sun",    "moon",    "mercury", "venus", "mars",  "jupiter", "saturn", "hiron",
    "uranus", "neptune", "pluto",   "nnode", "snode", "lilit",   "toma"};

constexpr const char* kOpposition = "Оппозиция";
constexpr const char* kCrLf = "\r\n";

}  // namespace

// Parts are reduced separately with no carry: (370, 61, 62) becomes 10°1'2", not 11°2'2".
CAngle::CAngle(unsigned deg, unsigned min, unsigned sec)
    : degrees(static_cast<std::uint16_t>(deg % 360)),
      minutes(static_cast<std::uint8_t>(min % 60)),
      seconds(static_cast<std::uint8_t>(sec % 60))
{
}

CAngle CAngle::fromArcSeconds(std::int64_t arcSeconds)
{
    // C++ % keeps the sign of the dividend, so -60 stays -60 here; adding a turn gives 1295940,
    // which is 359°59'0".
    std::int64_t value = arcSeconds % kArcSecondsPerTurn;
    if (value < 0) {
        value += kArcSecondsPerTurn;
    }
    CAngle angle;
    // The reduced value is split into parts, e.g. 3661 gives 1°1'1".
    angle.seconds = static_cast<std::uint8_t>(value % 60);
    angle.minutes = static_cast<std::uint8_t>(value / 60 % 60);
    angle.degrees = static_cast<std::uint16_t>(value / 3600 % 360);
    return angle;
}

CAngle CAngle::opposite() const
{
    const std::int32_t value = arcSeconds();
    // Adding or subtracting half a turn keeps the result within one turn, e.g. 200°30' gives
    // 20°30'.
    return fromArcSeconds(value < kArcSecondsPerHalfTurn ? value + kArcSecondsPerHalfTurn
                                                         : value - kArcSecondsPerHalfTurn);
}

const char* pairBodyName(int body)
{
    // An index outside the table gives an empty name instead of reading past the array.
    return body >= 0 && body < kPairBodyCount ? kBodyNames[body] : "";
}

const char* pairBodySymbolFile(int body)
{
    return body >= 0 && body < kPairBodyCount ? kBodySymbolFiles[body] : "";
}

std::int32_t separationArcSeconds(const CAngle& a, const CAngle& b)
{
    // The plain difference can be nearly a whole turn; its complement is the shorter way round.
    // 359°50' and 0°10' differ by 1294800, and 1296000 - 1294800 = 1200, i.e. 20'.
    const std::int32_t d = std::abs(a.arcSeconds() - b.arcSeconds());
    return std::min(d, kArcSecondsPerTurn - d);
}

CAngle CAspectLink::deviation() const
{
    // Expects a link with a type, as the builders below always set. A separation of 90°5'7"
    // against an exact 90° gives 0°5'7".
    return CAngle::fromArcSeconds(std::abs(separation.arcSeconds() - type->exact.arcSeconds()));
}

namespace {

// The first aspect type of the table whose range holds the separation, or
// none; the ranges of one level never overlap.
const CAspectType* matchingType(const std::vector<CAspectType>& table, std::int32_t separation)
{
    for (const CAspectType& type : table) {
        if (type.lower.arcSeconds() <= separation && separation <= type.upper.arcSeconds()) {
            return &type;
        }
    }
    return nullptr;
}

// Nodes and Lilith with Toma are opposite by construction.
bool oppositeByConstruction(int first, int second)
{
    return (first == kPairNorthNode && second == kPairSouthNode) ||
           (first == kPairLilith && second == kPairToma);
}

}  // namespace

void CCard::BuildSynastricAspects()
{
    // Cleared first so that repeated builds do not pile up links.
    synastric.clear();
    const auto& table = AspectTable(level, AspectTableKind::Synastric);
    // All 15×15 ordered pairs, a body with itself included, so links come sorted by outer body,
    // then by inner body.
    for (int i = 0; i < kPairBodyCount; ++i) {
        for (int j = 0; j < kPairBodyCount; ++j) {
            const std::int32_t separation =
                separationArcSeconds(charts[0].bodies[i].longitude, charts[1].bodies[j].longitude);
            const CAspectType* type = matchingType(table, separation);
            // A body hidden in either chart drops the link even when an aspect matched.
            if (type && visible[i] && visible[j]) {
                synastric.push_back({static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(j),
                                     CAngle::fromArcSeconds(separation), type});
            }
        }
    }
}

void CCard::BuildPrivateAspects(int ind)
{
    // Only 0 and 1 name a chart; any other index reports the error and ends the process before
    // indexing privates.
    if (ind != 0 && ind != 1) {
        platform().showMessage(MessageKind::Fatal, "Error",
                               "Ошибка при передаче параметра в CCard::BuildPrivateAspects(WORD ind)");
        platform().endProcess(-1);
    }
    auto& list = privates[ind];
    list.clear();
    const auto& table = AspectTable(level, AspectTableKind::WithinChart);
    const CBirthChart& chart = charts[ind];
    for (int i = 0; i < kPairBodyCount; ++i) {
        // Starting at i + 1 takes each unordered pair once and never a body with itself.
        for (int j = i + 1; j < kPairBodyCount; ++j) {
            const std::int32_t separation =
                separationArcSeconds(chart.bodies[i].longitude, chart.bodies[j].longitude);
            const CAspectType* type = matchingType(table, separation);
            // Because i < j, the lower index always comes first (North Node 11 before South Node
            // 12, Lilith 13 before Toma 14), so one order of each pair suffices. Only their
            // opposition is dropped; other aspects between them stay.
            if (!type || (std::string_view(type->name) == kOpposition && oppositeByConstruction(i, j))) {
                continue;
            }
            if (visible[i] && visible[j]) {
                list.push_back({static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(j),
                                CAngle::fromArcSeconds(separation), type});
            }
        }
    }
}

void CCard::BuildAllAspects()
{
    BuildSynastricAspects();
    BuildPrivateAspects(0);
    BuildPrivateAspects(1);
}

std::string aspectLinkText(const CAspectLink& link)
{
    const CAngle deviation = link.deviation();
    return formatString("%s %s-%s (Отклонение %d°%d'%d)", link.type->name, pairBodyName(link.first),
                        pairBodyName(link.second), deviation.degrees, deviation.minutes, deviation.seconds);
}

std::string CCard::WriteAspectReport()
{
    // BuildAllAspects reads level, so the caller's level is kept here and restored below.
    const int savedLevel = level;
    struct Lists {
        std::vector<CAspectLink> outer, inner, synastric;
    };
    std::array<Lists, kAspectLevelCount> byLevel;
    // Each pass overwrites the three lists, so they are copied out before the next level is built.
    for (int l = kAspectLevelCount; l >= 1; --l) {
        level = l;
        BuildAllAspects();
        byLevel[l - 1] = {privates[0], privates[1], synastric};
    }
    level = savedLevel;
    // The last pass above ran at level 1; without this rebuild the card would keep level-1 lists.
    BuildAllAspects();

    const auto linkLine = [](const CAspectLink& link) { return aspectLinkText(link) + kCrLf; };
    std::string text;
    // The member pointer picks outer, inner or synastric from each level's copies. Each section is
    // the heading, a blank line, then per level its heading, its link lines and two line breaks.
    const auto section = [&](const char* heading, std::vector<CAspectLink> Lists::*member) {
        text += std::string(heading) + kCrLf + kCrLf;
        for (int l = 1; l <= kAspectLevelCount; ++l) {
            text += formatString("%d Уровень", l) + kCrLf + kCrLf;
            for (const CAspectLink& link : byLevel[l - 1].*member) {
                text += linkLine(link);
            }
            text += std::string(kCrLf) + kCrLf;
        }
    };
    section("Аспекты внешней карты", &Lists::outer);
    section("Аспекты внутренней карты", &Lists::inner);
    section("Аспекты синастрической карты", &Lists::synastric);
    return text;
}

}  // namespace kelm
