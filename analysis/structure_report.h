#pragma once
// The balance of a chart: how the ten planets (bodies 1..10) fall into the
// crosses, elements, axes and quarters of the zodiac, how strong each is in
// its sign, and the synthetic sign that the strongest cross and element make.
// Shown as the structure report (a plain-text report, followed by the
// rulership chains, the pattern figure and the aspect figures) and as the
// balance page of the analysis window.

#include <array>
#include <string>
#include <vector>

#include "chart/chart_record.h"
#include "texts/chart_summary.h"

namespace kelm {

// Counters of the structure report, for the bodies counted so far.
struct BalanceCounts {
    std::array<unsigned, 3> crosses{};   // cardinal, fixed, mutable
    std::array<unsigned, 4> elements{};  // fire, earth, air, water
    std::array<unsigned, 6> axes{};      // Aries-Libra .. Virgo-Pisces
    std::array<unsigned, 4> zones{};     // quarters Aries..Gemini .. Capricorn..Pisces
    std::array<int, kPlanetCount + 1> score{};  // [1..10]: energy of the body in its sign
    std::array<unsigned, 4> decans{};    // [1..3]: bodies 1..10 in decan 1, 2, 3

    unsigned yin() const { return elements[1] + elements[3]; }
    unsigned yang() const { return elements[0] + elements[2]; }
    unsigned intellectual() const { return elements[1] + elements[2]; }
    unsigned emotional() const { return elements[0] + elements[3]; }

    // Adds body (1..10) in sign (1..12) to crosses, elements, axes and zones
    // and sets its score.
    void add(int body, int sign);
};

// Decan 1..3 of a position within its sign (degrees 0..30): 10.0 is still
// decan 1, 20.0 decan 2.
int decanOf(double degreesInSign);

// The synthetic sign(s), 1..12: the sign of the strongest cross and the
// strongest element; two signs when two elements (or two crosses) tie at
// the top; none when more ties make it undefined.
std::vector<int> syntheticSigns(const std::array<unsigned, 3>& crosses, const std::array<unsigned, 4>& elements);

// "%02u%s%02u": degrees within the sign, the two-letter sign abbreviation
// (Ar .. Pi) and minutes, of the longitude rounded to the nearest minute.
std::string positionText(double longitude);

// The numbers of the structure report (kelmcli --json).
struct StructureFacts {
    BalanceCounts septener;  // after bodies 1..7
    BalanceCounts all;       // after bodies 1..10 (decans of all ten)
    std::vector<int> syntheticSeptener;
    std::vector<int> syntheticAll;
};
StructureFacts structureFacts(const ChartRecord& chart);

// The structure report: positions, balance counters, scores, decans, the four
// rulership chain tables, the pattern figure and the aspect figures (under
// the orb file; empty: the ORBFILE setting). Printed into the open report.
void structureReport(const ChartRecord& chart, const std::string& orbFile);

// --- the balance page of the analysis window ---------------------------------

// One cell of a balance grid: the bodies 1..10 of the row's group, in body
// order, and how many of them are among bodies 1..7 and 1..10.
struct BalanceCell {
    std::vector<int> bodies;
    int septener = 0;
    int all = 0;
};

// A grid: rows (groups) by two columns, [0] the zodiac (the bodies' signs)
// and [1] the houses (the bodies' house numbers taken as sign numbers; a body
// without a house is in no row).
struct BalanceGrid {
    std::vector<std::string> rowNames;
    std::vector<std::array<BalanceCell, 2>> rows;
};

struct BalancePage {
    std::array<BalanceGrid, 3> grids;  // yang/yin, elements, crosses
    // The table "Средний балл", [0] by sign, [1] by house (house 1 as Aries).
    std::array<double, 2> personal{};       // bodies 1..5, sum x 0.2
    std::array<double, 2> social{};         // bodies 6..10, sum x 0.2
    std::array<double, 2> septenerMean{};   // bodies 1..7, sum / 7
    std::array<double, 2> allMean{};        // bodies 1..10, sum x 0.1
};
BalancePage balancePage(const ChartRecord& chart);

// The lines of the table "Средний балл" in the fixed formats of the page.
std::vector<std::string> averageScoreLines(const BalancePage& page);

}  // namespace kelm
