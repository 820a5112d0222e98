#pragma once
// The partnership report: two charts, yours (the inner chart) and the
// partner's (the outer chart), read together from the catalog "wzaim": what
// each expects of partnership, the aspects between the charts, the partner's
// planets in your houses, your planets the partner does not reach, and the
// compatibility block.
//
// The compatibility block compares the two charts as wholes. Its lines and
// keys (every key has text in the shipped catalog):
//   " Ваша выделенная планета - %s, а у партнера - %s"  and  M%02dY%02d:
//       the planet of each chart with the highest score of the energy table
//       (ties to the lower body number, so the lights first);
//   MJ%dYJ%d  the activity of each chart: bodies 1..10 in the odd (fire and
//       air) signs plus the Ascendant's sign when odd; 1 receptive (0..4),
//       2 balanced (5..6), 3 active (7..11);
//   E%d       how many of the pairs Sun-Sun, Moon-Moon, Ascendant-Ascendant
//       (the last only when both charts have houses) stand in the same or a
//       friendly element (fire with air, earth with water);
//   EL++ EL+ EL- EL--  your energy sum against the partner's: 8 or more
//       above, 0..7 above, 1..7 below, 8 or more below;
//   S%dS%d    the dominant elements (most bodies 1..10; ties to the one with
//       more personal planets, then the first), yours first;
//   s%ds%d    the dominant crosses, the same way;
//   " Оценка совместимости: %+d (гармоничные связи %d, напряжённые %d)" and
//       a%da%d: every aspect between your planet i and the partner's planet j
//       (1..10) weighs w(i) * w(j), w = 3 for the lights, 2 for Mercury,
//       Venus, Mars and 1 for the rest; sextiles, trines and the conjunctions
//       that involve none of Mars, Saturn, Uranus, Pluto are harmonious,
//       squares, oppositions and the other conjunctions tense; the figure is
//       the harmonious sum less the tense one; the key holds the band of each
//       sum (0: below 10, 1: 10..24, 2: 25..44, 3: 45 and above);
//   m%dm%d or mmm  attraction: the aspects from your Venus and Mars to the
//       partner's Sun, Moon, Venus, Mars (first digit: 0 none, 1 one or two,
//       2 three or more) and from the partner's to yours; mmm when both are 0.

#include <optional>
#include <string>

#include "chart/aspects.h"
#include "chart/chart_record.h"

namespace kelm {

inline constexpr const char* kSynastryCatalog = "wzaim";

// Bits of the synastry mask ("Состав выдачи" of the partnership dialog).
enum SynastrySection : unsigned {
    kSynastryRelations = 1U << 0,
    kSynastryYourExpectations = 1U << 1,
    kSynastryPartnerExpectations = 1U << 2,
    kSynastryIntroduction = 1U << 3,
    kSynastryYourHouses = 1U << 4,
    kSynastryPartnerHouses = 1U << 5,
};
inline constexpr int kSynastrySectionCount = 6;
inline constexpr unsigned kAllSynastrySections = (1U << kSynastrySectionCount) - 1;

struct SynastryOptions {
    unsigned sectionMask = kAllSynastrySections;
    std::string orbFile;  // empty: the ORBFILE setting
};

// The figures of the compatibility block.
struct Compatibility {
    int yourPlanet = 0;
    int partnerPlanet = 0;
    int yourActivity = 0;      // 1..3
    int partnerActivity = 0;
    int elementAccord = 0;     // 0..3
    int energyDifference = 0;  // yours less the partner's
    int yourElement = 0;       // 1..4
    int partnerElement = 0;
    int yourCross = 0;         // 1..3
    int partnerCross = 0;
    int harmony = 0;
    int tension = 0;
    int yourAttraction = 0;    // 0..2
    int partnerAttraction = 0;
};

// The matrix is that of your chart against the partner's (computeAspects
// with `yours` first and two charts).
Compatibility compareCharts(const ChartRecord& yours, const ChartRecord& partner, const AspectMatrix& aspects);

// Prints the report into the open report.
void synastryReport(const ChartRecord& yours, const ChartRecord& partner, const SynastryOptions& options);

// The whole command after its dialog: a report titled with the UI text PartS,
// the data lines of both charts, the report, the text window. The report
// file; none when it could not be written.
std::optional<std::string> runSynastry(const ChartRecord& yours, const ChartRecord& partner,
                                       const SynastryOptions& options);

// The section mask chosen in the partnership dialog during this run (memory
// only); none until the dialog was first confirmed.
std::optional<unsigned> chosenSynastryMask();
void setChosenSynastryMask(unsigned mask);
void resetSynastryState();

}  // namespace kelm
