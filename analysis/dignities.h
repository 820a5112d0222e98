#pragma once
// How the ten planets (bodies 1..10) support each other through their signs:
// the rulership chains (every planet points to the ruler of its sign; the
// planets fall into chains, each ending in a cycle, its centre) and the
// dignity table, a score of dignities (plus) and debilities (minus) of each
// planet from fixed essential and accidental rules.

#include <array>
#include <vector>

#include "chart/chart_record.h"
#include "texts/chart_summary.h"

namespace kelm {

// +5 domicile, +4 exaltation, -5 detriment, -4 fall, 0 otherwise; planet
// 1..10, sign 0..11 (Aries first). 0 outside those ranges.
int dignityOf(int planet, int signIndex);

// One chain table of the structure report, printed into the open report.
// Selector bit 0: 0 the septener (bodies 1..7) with the classical rulers, 1
// the ten planets with the modern ones; bit 1: 0 rulership, 1 exile (the
// ruler of the opposite sign). scores[b] is the energy of body b in its sign.
void chainTable(const ChartSummary& summary, int selector, const std::array<int, kPlanetCount + 1>& scores);

// One place of the chain circle, in drawing order.
struct ChainCircleEntry {
    int body = 0;     // 1..10
    int chain = 0;    // chain number (ten planets, modern rulers)
    bool inCycle = false;  // the body lies on its chain's centre cycle
    int ruler = 0;    // index in the list of the entry of its sign's ruler
};
// The entries of bodies 1..10 sorted by chain, then in-cycle flag (off
// first), then body; each ruler given as its entry's index.
std::vector<ChainCircleEntry> chainCircle(const ChartRecord& chart);

// The planetary day and hour of a moment at a place.
struct PlanetaryRulers {
    int dayRuler = 0;   // body ruling the calendar day of the local moment
    int hourRuler = 0;  // body ruling the planetary hour; 0 when the Sun
                        // neither rises nor sets at the place that day
};
// The day ruler from the local Julian day (weekday of the integer part of
// localJd + 0.5, 0 = Monday); the hour ruler from the sunrise and sunset of
// the chart's place (the library's rise and set search, upper limb with
// refraction): from sunrise to sunset the day has twelve equal hours, from
// sunset to the next sunrise the night has twelve; the first hour after
// sunrise belongs to the ruler of the weekday of that sunrise and each
// following hour to the next planet of the Chaldean order (Saturn, Jupiter,
// Mars, Sun, Venus, Mercury, Moon). A moment before the day's sunrise belongs
// to the night of the day before.
PlanetaryRulers planetaryRulers(const ChartRecord& chart);

// The ruler of the planetary hour of a UT moment, given the sunrise before it,
// the sunset after that sunrise, the sunrise after that sunset (UT Julian
// days) and the day ruler of the first sunrise. 0 when the moment lies
// outside the span.
int planetaryHourRuler(double utJd, double sunrise, double sunset, double nextSunrise, int dayRuler);

struct DignityScore {
    int plus = 0;
    int minus = 0;
    int total() const { return plus - minus; }
};
inline constexpr int kDignityRuleCount = 23;
// The points of each rule: [planet 1..10][rule 1..23].
using DignityRules = std::array<std::array<DignityScore, kDignityRuleCount + 1>, kPlanetCount + 1>;
DignityRules dignityRules(const ChartRecord& chart, const PlanetaryRulers& rulers);

// The scores of planets 1..10 (index 1..10) under the 23 rules, with the day
// and hour rulers given.
std::array<DignityScore, kPlanetCount + 1> dignityScores(const ChartRecord& chart, const PlanetaryRulers& rulers);

// The generator of the dignity report: the header, one line per planet and
// the total line "ИТОГО".
void dignityReport(const ChartRecord& chart);

}  // namespace kelm
