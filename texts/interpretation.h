#pragma once
// The interpretation harness: one report of a chosen kind, from its title to
// its text window.

#include <functional>
#include <optional>
#include <string>

#include "chart/chart_record.h"
#include "texts/horary_report.h"
#include "texts/natal_report.h"

namespace kelm {

enum InterpretationKind : int {
    kNatalInterpretation = 0,
    kChildHoroscope = 1,
    kRelocationInterpretation = 2,
    kHoraryInterpretation = 3,
    kFixedStarInterpretation = 4,
    kCareerOrientation = 5,
};
inline constexpr int kInterpretationKindCount = 6;

// Whether the harness has a generator for the kind (all six).
bool interpretationKindAvailable(int kind);

// The title of a kind: the item of the UI list INTER numbered by the kind.
std::string interpretationTitle(int kind);

// Opens a report with the chart's header and the kind's title, runs the
// kind's generator (the fixed-star and career kinds print the header only;
// the relocation kind takes the chart already moved to its new place, the
// horary kind the question asked, without which it writes nothing),
// ends the report and shows it in a text window. Returns the report file;
// none when the report could not be written (the warning has been shown) or
// the kind is not available.
std::optional<std::string> runInterpretation(int kind, const ChartRecord& chart, const NatalReportOptions& options,
                                             const std::optional<HoraryQuestion>& question = std::nullopt);

// The sections chosen in the interpretation dialog during this run; kept in
// memory only. None until the user first confirms the dialog.
std::optional<unsigned> chosenSectionMask();
void setChosenSectionMask(unsigned mask);
// Forgets the choice (tests, start of a run).
void resetInterpretationState();

}  // namespace kelm
