/*
 * Scores the ten planets' dignities and prints the rulership-chain tables for the structure
 * report. The dignity table gives each planet's standing in each sign. dignityRules applies 23
 * rules per planet to the chart's longitudes, houses, speeds and the planetary day and hour
 * rulers. planetaryRulers finds those rulers with Swiss Ephemeris sunrise and sunset searches.
 * dignityScores sums the rules and dignityReport prints them. chainTable and chainCircle lay out
 * the chains that buildRulershipChains derives from the planets' signs.
 */
#include "analysis/dignities.h"

#include "analysis/report_columns.h"

#include <swephexp.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "astro/angles.h"
#include "chart/chart.h"
#include "config/ui_texts.h"
#include "platform/codepage.h"
#include "texts/interpretation_tables.h"
#include "texts/report_text.h"
#include "texts/report_writer.h"
#include "texts/rulership_chains.h"

namespace kelm {
namespace {

// The first seven bodies. This count bounds the septener chain tables and the motion comparison of
// rule 11.
constexpr int kSeptener = 7;

// Rows Sun .. Pluto, columns Aries .. Pisces.
constexpr std::array<std::array<int, kSignCount>, kPlanetCount> kDignityTable{{
    {4, 0, 0, 0, 5, 0, -4, 0, 0, 0, -5, 0},
    {0, 4, 0, 5, 0, 0, 0, -4, 0, -5, 0, 0},
    {0, 0, 5, 0, 0, 5, 0, 0, -5, 0, 0, -5},
    {-5, 5, 0, 0, 0, -4, 5, -5, 0, 0, 0, 4},
    {5, -5, 0, -4, 0, 0, -5, 5, 0, 4, 0, 0},
    {0, 0, -5, 4, 0, -5, 0, 0, 5, -4, 0, 5},
    {-4, 0, 0, -5, -5, 0, 4, 0, 0, 5, 5, 0},
    {0, -4, 0, 0, -5, 0, 0, 4, 0, 0, 5, 0},
    {0, 0, 0, 0, -4, -5, 0, 0, 0, 0, 4, 5},
    {0, -5, 0, 0, 4, 0, 0, 5, 0, 0, -4, 0},
}};

// Whole degrees of absolute longitude.
constexpr std::array<int, kPlanetCount> kExaltationDegree{19, 33, 165, 357, 298, 105, 201, 235, 320, 143};

// Faces and degree rulers: Mars, Sun, Venus, Mercury, Moon, Saturn, Jupiter.
constexpr std::array<int, 7> kChaldean{kMars, kSun, kVenus, kMercury, kMoon, kSaturn, kJupiter};
// The planetary hours in descending order of the spheres.
constexpr std::array<int, 7> kHourOrder{kSaturn, kJupiter, kMars, kSun, kVenus, kMercury, kMoon};
// Day rulers by weekday, Monday first.
constexpr std::array<int, 7> kDayRulers{kMoon, kMars, kMercury, kJupiter, kVenus, kSaturn, kSun};

// One term: its ruler holds every longitude up to and including bound that an earlier entry did
// not claim.
struct Term {
    int bound;  // absolute degrees
    int ruler;
};
// Five terms per sign in table order; the Gemini bounds are kept as the table
// has always had them (67, 64, 71, ...): the lookup takes the first bound not
// below the longitude, so there the bound 64 never matches.
constexpr std::array<Term, 60> kTerms{{
    {6, kJupiter}, {14, kVenus}, {21, kMercury}, {26, kMars}, {30, kSaturn},
    {38, kVenus}, {45, kMercury}, {52, kJupiter}, {56, kSaturn}, {60, kMars},
    {67, kMercury}, {64, kJupiter}, {71, kVenus}, {75, kSaturn}, {90, kMars},
    {96, kMars}, {103, kJupiter}, {110, kMercury}, {117, kVenus}, {120, kSaturn},
    {126, kSaturn}, {133, kMercury}, {139, kVenus}, {145, kJupiter}, {150, kSaturn},
    {157, kMercury}, {163, kVenus}, {168, kJupiter}, {174, kSaturn}, {180, kMars},
    {186, kSaturn}, {191, kVenus}, {199, kJupiter}, {204, kMercury}, {210, kMars},
    {216, kMars}, {224, kJupiter}, {231, kVenus}, {237, kMercury}, {240, kSaturn},
    {248, kJupiter}, {254, kVenus}, {259, kMercury}, {265, kSaturn}, {270, kMars},
    {276, kVenus}, {282, kMercury}, {289, kJupiter}, {295, kMars}, {300, kSaturn},
    {306, kSaturn}, {312, kMercury}, {320, kVenus}, {325, kJupiter}, {330, kMars},
    {338, kVenus}, {344, kJupiter}, {350, kMercury}, {356, kMars}, {360, kSaturn},
}};

// Indexed by house - 1. A positive value is added to plus and a negative one to minus as its
// absolute value.
constexpr std::array<int, 12> kHousePoints{5, 3, 1, 4, 3, -4, 4, -4, 2, 5, 4, 5};
// Mean daily motions of the septener, degrees per day.
constexpr std::array<double, kSeptener> kMeanDailyMotion{0.9856, 13.1767, 0.9856, 0.9856, 0.5242, 0.0831, 0.0336};

// Fixed-star degrees of the last rule: Regulus, Spica, Algol (absolute degrees).
constexpr double kRegulus = 149.4, kSpica = 203.4, kAlgol = 56.01;

// Symmetric: the order of a and b does not matter.
bool enemies(int a, int b)
{
    const auto pair = [&](int x, int y) { return (a == x && b == y) || (a == y && b == x); };
    return pair(kSun, kMoon) || pair(kVenus, kMars) || pair(kJupiter, kSaturn);
}

// Takes the first entry whose bound is at least the longitude. For example, 10.5 skips 6 and
// matches 14, so the ruler is Venus. kSaturn is returned only when the longitude passes every
// bound.
int termRuler(double longitude)
{
    for (const Term& term : kTerms) {
        if (term.bound >= longitude) {
            return term.ruler;
        }
    }
    return kSaturn;
}

// Copies the 1-based signs of bodies 1..10 into the array the chain builder takes. Slots above 10
// stay 0.
std::array<int, kMaxChainBodies + 1> signsOf(const ChartSummary& summary)
{
    std::array<int, kMaxChainBodies + 1> signs{};
    for (int body = 1; body <= kPlanetCount; ++body) {
        signs[body] = summary.sign.at(body);
    }
    return signs;
}

// Picks the word ending by count: one form for 1, one for 2..4, and a space for every other count.
const char* planetWord(int count)
{
    if (count == 1) {
        return "а";
    }
    return count >= 2 && count <= 4 ? "ы" : " ";
}

// The first sunrise or sunset (event) after a UT moment at the place (east
// longitude, latitude, height in degrees and metres); none when the Sun does
// not rise or set there.
std::optional<double> nextSunEvent(double utJd, int event, double (&geopos)[3])
{
    // Swiss Ephemeris returns the event time as a UT Julian day in result[0].
    double result[10] = {};
    char error[AS_MAXCH] = {};
    const int status = swe_rise_trans(utJd, SE_SUN, nullptr, SEFLG_SWIEPH, event, geopos, 0.0, 0.0, result, error);
    // Any nonzero status, whether an error or a Sun that never crosses the horizon, means no
    // event.
    if (status != 0) {
        return std::nullopt;
    }
    return result[0];
}

// floor(jd + 0.5) is the integer day number, and day number mod 7 = 0 falls on a Monday. For
// example, 2451545 mod 7 = 5 gives kSaturn, and that day was a Saturday. Adding 7 before the
// second mod keeps negative day numbers in 0..6.
int dayRulerOfLocalJd(double localJd)
{
    const auto day = static_cast<long long>(std::floor(localJd + 0.5));
    return kDayRulers[static_cast<std::size_t>(((day % 7) + 7) % 7)];
}

}  // namespace

int dignityOf(int planet, int signIndex)
{
    // Out-of-range planets or signs score 0, like a sign without dignity. This is what callers
    // such as rule 2 rely on when a sign lookup fails.
    if (planet < 1 || planet > kPlanetCount || signIndex < 0 || signIndex >= kSignCount) {
        return 0;
    }
    return kDignityTable[planet - 1][signIndex];
}

void chainTable(const ChartSummary& summary, int selector, const std::array<int, kPlanetCount + 1>& scores)
{
    // The two low bits are cast straight to RulerSelector, so its values must match the four
    // selector combinations.
    const auto rulers = static_cast<RulerSelector>(selector & 3);
    const bool tenPlanets = (selector & 1) != 0;
    const int bodyCount = tenPlanets ? kPlanetCount : kSeptener;
    printReport(" --- Цепочки по %sнию (%s):\n", (selector & 2) != 0 ? "изгна" : "владе",
                tenPlanets ? "Десять планет" : "Планеты септенера");
    const std::array<int, kMaxChainBodies + 1> signs = signsOf(summary);
    const RulershipChains chains = buildRulershipChains(rulers, bodyCount, signs);
    printReport(" Кол-во отдельных цепочек (центров) = %d\n", static_cast<int>(chains.centres.size()));
    // Chains are numbered from 1, chainOf holds those numbers, and centres[c - 1] is the centre of
    // chain c.
    for (std::size_t c = 1; c <= chains.centres.size(); ++c) {
        printReport(" Цепочка\u00a0 %d:", static_cast<int>(c));
        int members = 0;
        for (int body = 1; body <= bodyCount; ++body) {
            if (chains.chainOf[body] == static_cast<int>(c)) {
                printReport(" %s", uiListEntry("PLH2", body).c_str());
                ++members;
            }
        }
        printReport(" (%d планет%s)\n", members, planetWord(members));
        printReport(" Центр:");
        const std::vector<int> cycle = rulershipCycle(chains.centres[c - 1], rulers, signs);
        for (int body : cycle) {
            // Each body on the centre cycle is printed with its score from the caller's array,
            // indexed by body number.
            printReport(" %s - %u б. ", uiListEntry("PLH2", body).c_str(),
                        static_cast<unsigned>(scores.at(static_cast<std::size_t>(body))));
        }
        const int length = static_cast<int>(cycle.size());
        printReport(" (%d планет%s)\n", length, planetWord(length));
    }
}

std::vector<ChainCircleEntry> chainCircle(const ChartRecord& chart)
{
    const ChartSummary summary = summarizeChart(chart);
    const std::array<int, kMaxChainBodies + 1> signs = signsOf(summary);
    // The circle always uses the ten planets with modern rulers, matching the
    // ChainCircleEntry.chain numbering.
    const RulershipChains chains = buildRulershipChains(RulerSelector::Modern, kPlanetCount, signs);
    std::vector<ChainCircleEntry> entries;
    for (int body = 1; body <= kPlanetCount; ++body) {
        ChainCircleEntry entry;
        entry.body = body;
        entry.chain = chains.chainOf[body];
        const int centre = chains.centres.at(static_cast<std::size_t>(entry.chain - 1));
        const std::vector<int> cycle = rulershipCycle(centre, RulerSelector::Modern, signs);
        // A body is in the cycle when it appears in the rulership cycle reached from its chain's
        // centre.
        entry.inCycle = std::find(cycle.begin(), cycle.end(), body) != cycle.end();
        entry.ruler = signRuler(signs[body], RulerSelector::Modern);
        entries.push_back(entry);
    }
    // Sort by chain first. Within a chain, bodies off the cycle come before bodies on it, and body
    // number breaks ties.
    std::sort(entries.begin(), entries.end(), [](const ChainCircleEntry& a, const ChainCircleEntry& b) {
        if (a.chain != b.chain) {
            return a.chain < b.chain;
        }
        if (a.inCycle != b.inCycle) {
            return !a.inCycle;
        }
        return a.body < b.body;
    });
    // Rulers are rewritten as positions only after sorting, because sorting moves the entries. The
    // match is on body, which this loop never changes, so rulers rewritten earlier do not disturb
    // later lookups.
    for (ChainCircleEntry& entry : entries) {
        const auto found = std::find_if(entries.begin(), entries.end(),
                                        [&](const ChainCircleEntry& other) { return other.body == entry.ruler; });
        entry.ruler = static_cast<int>(found - entries.begin());
    }
    return entries;
}

int planetaryHourRuler(double utJd, double sunrise, double sunset, double nextSunrise, int dayRuler)
{
    // Accepts only a moment inside one ordered sunrise–sunset–next sunrise span, with sunrise
    // inclusive and next sunrise exclusive.
    if (!(sunrise <= utJd && sunrise < sunset && sunset < nextSunrise && utJd < nextSunrise)) {
        return 0;
    }
    int hour = 0;
    if (utJd < sunset) {
        // Day hours are twelfths of sunrise to sunset; night hours 12..23 are twelfths of sunset
        // to the next sunrise. For example, sunrise 0.25, sunset 0.75 and moment 0.5 give hour 6.
        hour = static_cast<int>((utJd - sunrise) / (sunset - sunrise) * 12.0);
    } else {
        hour = 12 + static_cast<int>((utJd - sunset) / (nextSunrise - sunset) * 12.0);
    }
    // Keeps a fraction that rounds to exactly 12 inside the 24 hours.
    hour = std::clamp(hour, 0, 23);
    const auto first = std::find(kHourOrder.begin(), kHourOrder.end(), dayRuler);
    if (first == kHourOrder.end()) {
        return 0;
    }
    // Steps hour places along the descending order from the day ruler. With the Sun (position 3)
    // and hour 6, (3 + 6) % 7 = 2 gives Mars.
    return kHourOrder[static_cast<std::size_t>((first - kHourOrder.begin()) + hour) % kHourOrder.size()];
}

PlanetaryRulers planetaryRulers(const ChartRecord& chart)
{
    PlanetaryRulers rulers;
    rulers.dayRuler = dayRulerOfLocalJd(chart.localJd);
    double geopos[3] = {toDecimalDegrees(chart.longitude), toDecimalDegrees(chart.latitude), 0.0};
    const double moment = chart.utJd;
    // The last sunrise at or before the moment: the first after a day and a
    // half before it, then on while the next one is still not later.
    std::optional<double> sunrise = nextSunEvent(moment - 1.5, SE_CALC_RISE, geopos);
    // At most three steps forward, which is enough to reach the moment from a start 1.5 days back.
    // The 0.01-day offset stops the search from finding the same sunrise again.
    for (int step = 0; sunrise && step < 3; ++step) {
        const std::optional<double> later = nextSunEvent(*sunrise + 0.01, SE_CALC_RISE, geopos);
        if (!later || *later > moment) {
            break;
        }
        sunrise = later;
    }
    // No sunrise at or before the moment leaves hourRuler at 0 but keeps the day ruler.
    if (!sunrise || *sunrise > moment) {
        return rulers;
    }
    const std::optional<double> sunset = nextSunEvent(*sunrise, SE_CALC_SET, geopos);
    const std::optional<double> nextSunrise = sunset ? nextSunEvent(*sunset, SE_CALC_RISE, geopos) : std::nullopt;
    if (!sunset || !nextSunrise) {
        return rulers;
    }
    // The weekday comes from the sunrise converted to local time, not from the moment. This way a
    // moment before sunrise takes the previous day's ruler.
    const int firstHourRuler = dayRulerOfLocalJd(*sunrise - chart.gmtCorrection);
    rulers.hourRuler = planetaryHourRuler(moment, *sunrise, *sunset, *nextSunrise, firstHourRuler);
    return rulers;
}

DignityRules dignityRules(const ChartRecord& chart, const PlanetaryRulers& rulers)
{
    const ChartSummary summary = summarizeChart(chart);
    // Longitudes are normalized once here, so every rule sees values in one turn of the circle.
    const auto lonOf = [&](int body) { return normalize360(chart.points.at(static_cast<std::size_t>(body))); };
    const auto signIndexOf = [&](int body) { return summary.sign.at(static_cast<std::size_t>(body)) - 1; };
    DignityRules rules{};
    const double sun = lonOf(kSun);
    for (int l = 1; l <= kPlanetCount; ++l) {
        // R(rule) is planet l's score cell for that rule, and each rule adds only to its own cell.
        const auto R = [&](int rule) -> DignityScore& { return rules[static_cast<std::size_t>(l)][static_cast<std::size_t>(rule)]; };
        const double lon = lonOf(l);
        const int whole = static_cast<int>(lon);
        const int s = signIndexOf(l);
        // Degree within the sign. For example, lon 47.3 in sign index 1 gives 17.3, which is decan
        // 1 below.
        const double g = lon - 30.0 * s;
        const int house = summary.house.at(static_cast<std::size_t>(l));
        const auto sep = [&](int x) { return separation(lon, lonOf(x)); };
        // Score for an aspect of angle a within orb k: int(k + 1 - off). For example, near(x, 120,
        // 4) at a separation of 121.5 gives int(3.5) = 3. An exact aspect gives k + 1, and off = k
        // or more gives 0.
        const auto near = [&](int x, double a, double k) {
            const double off = std::fabs(sep(x) - a);
            return off < k ? static_cast<int>(k + 1.0 - off) : 0;
        };
        // 1. Essential dignity of the sign.
        const int v = dignityOf(l, s);
        if (v > 0) {
            R(1).plus += v;
        } else if (v < 0) {
            R(1).minus += -v;
        } else {
            // A planet with no essential dignity in its sign loses 3.
            R(1).minus += 3;
        }
        // 2. Mutual receptions by domicile or by exaltation.
        for (int m = 1; m <= kPlanetCount; ++m) {
            // Domicile (5) and exaltation (4) are tested separately, so a pair in mutual reception
            // both ways earns both.
            for (int w : {4, 5}) {
                if (m != l && dignityOf(m, s) == w && dignityOf(l, signIndexOf(m)) == w) {
                    R(2).plus += w;
                }
            }
        }
        // 3. The element of the sign.
        for (int k = 0; k < 3; ++k) {
            const int d = dignityOf(l, (s + 4 * k) % kSignCount);
            if (d == 5) {
                R(3).plus += 3;
                break;
            }
            if (d == -5) {
                R(3).minus += 3;
                break;
            }
        }
        // 4. The decan by element.
        const int decan = static_cast<int>(g * 0.1);
        // Decan 0 maps to the sign itself, and decans 1 and 2 to the next two signs of its
        // element.
        if (dignityOf(l, (4 * decan + s) % kSignCount) == 5) {
            R(4).plus += 3;
        }
        // 5. Exaltation and fall degrees.
        const int exaltation = kExaltationDegree[static_cast<std::size_t>(l - 1)];
        if (whole == exaltation) {
            R(5).plus += 5;
        } else {
            // Otherwise +5 when another planet exalted at l's degree stands on l's exaltation
            // degree, an exchange of degrees.
            for (int m = 1; m <= kPlanetCount; ++m) {
                if (m != l && kExaltationDegree[static_cast<std::size_t>(m - 1)] == whole &&
                    static_cast<int>(lonOf(m)) == exaltation) {
                    R(5).plus += 5;
                    break;
                }
            }
        }
        // The degree opposite the exaltation. For example, the Sun at 199: (199 + 180) % 360 = 19
        // loses 5.
        if ((whole + 180) % 360 == exaltation) {
            R(5).minus += 5;
        }
        // 6. The ruler of the degree.
        const int degreeRuler = kChaldean[static_cast<std::size_t>(whole % 7)];
        R(6).plus += degreeRuler == l ? 1 : 0;
        R(6).minus += enemies(l, degreeRuler) ? 1 : 0;
        // 7. Terms.
        const int term = termRuler(lon);
        if (term == l) {
            R(7).plus += 2;
        } else if (term == kVenus || term == kJupiter) {
            R(7).plus += 1;
        } else if (term == kMars || term == kSaturn) {
            R(7).minus += 1;
        }
        // This is added on top of the term score, so an enemy ruling the term can lose 1 + 2.
        R(7).minus += enemies(l, term) ? 2 : 0;
        // 8. Face.
        R(8).plus += kChaldean[static_cast<std::size_t>(static_cast<int>(lon * 0.1) % 7)] == l ? 3 : 0;
        // 9 and 10. The house taken as a sign, and the points of the house.
        if (house >= 1 && house <= 12) {
            const int h = house - 1;
            switch (dignityOf(l, h)) {
            case 5: R(9).plus += 6; break;
            case 4: R(9).plus += 5; break;
            case -5: R(9).minus += 6; break;
            case -4: R(9).minus += 5; break;
            default: break;
            }
            const int points = kHousePoints[static_cast<std::size_t>(h)];
            (points > 0 ? R(10).plus : R(10).minus) += std::abs(points);
        }
        // 11. Motion.
        if (!isRetrograde(chart, l)) {
            R(11).plus += 4;
            // Only the septener has mean motions. A direct planet slower than its mean loses 2 and
            // a faster one gains 2.
            if (l <= kSeptener) {
                (chart.speeds.at(static_cast<std::size_t>(l)) < kMeanDailyMotion[static_cast<std::size_t>(l - 1)]
                     ? R(11).minus
                     : R(11).plus) += 2;
            }
        } else {
            R(11).minus += 5;
        }
        // 12. The ruler of the day and of the hour.
        R(12).plus += l == rulers.dayRuler ? 4 : 0;
        R(12).plus += l == rulers.hourRuler ? 3 : 0;
        // 13. The sex of the sign (Aries, Gemini, ... are the odd signs).
        const bool oddSign = s % 2 == 0;
        if (l == kMoon || l == kVenus || l == kNeptune) {
            (oddSign ? R(13).minus : R(13).plus) += 3;
        } else if (l != kMercury) {
            (oddSign ? R(13).plus : R(13).minus) += 3;
        }
        // 14. Distance from the Sun.
        if (l >= 2) {
            const double x = sep(kSun);
            if (x > 17.0 || x <= 0.17) {
                R(14).plus += 5;
            } else {
                R(14).minus += x < 8.5 ? 5 : 3;
            }
        }
        // 15. The burnt zone.
        R(15).minus += lon > 195.0 && lon < 225.0 ? 4 : 0;
        // 16. East and west of the Sun: a planet behind the Sun in the zodiac
        // (within half a circle) rises before it, it is oriental. Taken as a
        // signed arc, so the turn of the zodiac at 0 Aries between a planet
        // and the Sun does not change the side (plain differences of
        // longitudes would put a planet at 355 degrees west of a Sun at 5).
        const bool oriental = signedDifference(lon, sun) < 0.0;
        if (l == kMars || l == kJupiter || l == kSaturn) {
            (oriental ? R(16).plus : R(16).minus) += 2;
        } else if (l == kMoon || l == kMercury || l == kVenus) {
            (!oriental ? R(16).plus : R(16).minus) += 2;
        }
        // 17. Enclosure between the nearest bodies on either side.
        int ahead = 0, behind = 0;
        double aheadArc = 0.0, behindArc = 0.0;
        for (int m = 1; m <= kPlanetCount; ++m) {
            if (m == l) {
                continue;
            }
            // Negative d marks the nearest body on one side and positive the nearest on the other.
            // A body at exactly the same longitude counts on neither side.
            const double d = signedDifference(lon, lonOf(m));
            if (d < 0.0 && (ahead == 0 || d > aheadArc)) {
                ahead = m;
                aheadArc = d;
            } else if (d > 0.0 && (behind == 0 || d < behindArc)) {
                behind = m;
                behindArc = d;
            }
        }
        if (ahead != 0 && behind != 0) {
            // Sorting the pair makes the test independent of which neighbour is on which side.
            const int first = std::min(ahead, behind), second = std::max(ahead, behind);
            if (first == kVenus && second == kJupiter) {
                R(17).plus += 6;
            } else if ((first == kMars && second == kSaturn) || (first == kUranus && second == kPluto)) {
                R(17).minus += 6;
            }
        }
        // 18. Aspects of the benefics.
        for (int x : {kVenus, kJupiter}) {
            if (x != l) {
                // A conjunction orb of 5, trine 4, sextile 3 and square 2. Each adds its near()
                // score.
                R(18).plus += near(x, 0, 5) + near(x, 120, 4) + near(x, 60, 3) + near(x, 90, 2);
            }
        }
        // 19. The North Node.
        R(19).plus += near(kNorthNode, 0, 4);
        R(19).minus += near(kNorthNode, 180, 4);
        // 20. The lights.
        for (int x : {kSun, kMoon}) {
            if (x != l) {
                R(20).plus += near(x, 120, 2);
                R(20).minus += near(x, 180, 2) + near(x, 90, 2);
                R(20).minus += x == kMoon ? near(x, 0, 2) : 0;
            }
        }
        // 21. The malefics.
        for (int x : {kMars, kSaturn}) {
            if (x != l) {
                R(21).minus += near(x, 0, 5);
                R(21).plus += near(x, 120, 3) + near(x, 60, 2);
                R(21).minus += near(x, 180, 4) + near(x, 90, 3);
            }
        }
        // 22. The Moon's light.
        if (l == kMoon) {
            (signedDifference(lon, sun) > 0.0 ? R(22).plus : R(22).minus) += 2;
        }
        // 23. Stars: Regulus, Spica, Algol.
        R(23).plus += std::fabs(lon - kRegulus) < 1.0 ? 6 : 0;
        R(23).plus += std::fabs(lon - kSpica) < 1.0 ? 5 : 0;
        R(23).minus += std::fabs(lon - kAlgol) < 1.0 ? 6 : 0;
    }
    return rules;
}

std::array<DignityScore, kPlanetCount + 1> dignityScores(const ChartRecord& chart, const PlanetaryRulers& rulers)
{
    const DignityRules rules = dignityRules(chart, rulers);
    std::array<DignityScore, kPlanetCount + 1> scores{};
    for (std::size_t l = 1; l <= kPlanetCount; ++l) {
        // Index 0 of each rule row is never written, so summing it adds nothing.
        for (const DignityScore& rule : rules[l]) {
            scores[l].plus += rule.plus;
            scores[l].minus += rule.minus;
        }
    }
    return scores;
}

void dignityReport(const ChartRecord& chart)
{
    printUiText("P+-S");
    printReportText("\n");
    printUiText("-");
    printReportText("\n");
    // Rulers come from the chart's own place and moment. When no sunrise was found, the hour ruler
    // is 0 and rule 12 gives only the day points.
    const std::array<DignityScore, kPlanetCount + 1> scores = dignityScores(chart, planetaryRulers(chart));
    int plus = 0, minus = 0;
    for (int l = 1; l <= kPlanetCount; ++l) {
        const DignityScore& score = scores[static_cast<std::size_t>(l)];
        // Names are padded to 6 characters so the three number columns line up under the P+-S
        // header.
        printReport("%s %6d %6d %6d\n", padToChars(uiListEntry("PLH2", l), 6).c_str(), score.plus, score.minus,
                    score.total());
        plus += score.plus;
        minus += score.minus;
    }
    printUiText("-");
    printReportText("\n");
    // The grand total is the sum of pluses minus the sum of minuses, which equals the sum of the
    // planets' totals.
    printReport("ИТОГО %7d %6d %6d\n", plus, minus, plus - minus);
}

}  // namespace kelm
