#pragma once
// The horary judgment: the chart of the moment a question was asked, the
// house of the person asking (the subject) and the matter asked about (the
// object, counted from the subject), their ruling planets, and whether they
// come together by a perfecting aspect, directly, through the bodies in their
// houses or through the Moon, and whether anything prohibits it. The verdict
// texts come from the catalog "chorar".

#include <optional>
#include <string>
#include <vector>

#include "chart/chart_record.h"
#include "chart/perfecting.h"
#include "texts/chart_summary.h"

namespace kelm {

inline constexpr const char* kHoraryCatalog = "chorar";

struct HoraryQuestion {
    int subject = 1;  // the subject's house, 1..12
    int object = 1;   // the matter, counted from the subject: 1 the subject's own house
};

// The object's house: the object-th house counted from the subject's
// (subject 5, object 2: house 6).
int objectHouse(const HoraryQuestion& question);

// The ruler of a sign (1..12) as horary reads it: the classical rulers.
int horaryRuler(int sign);

// The outcome of one pair of significators.
struct PerfectionTest {
    int result = 0;       // 0 no perfection to come, -1 a square or opposition, 1 a harmonious one
    int prohibitor = 0;   // with 1: the body that perfects first and so prohibits; 0 none
    double utJd = 0.0;    // the moment of the pair's perfection
    double aspectDeg = 0.0;
};

// The pair's perfecting aspect from the table (either order); none when the
// pair has none.
std::optional<Perfection> perfectionOf(const PerfectingAspects& table, int first, int second);

// The test of the pair (x, y) at the chart's moment.
PerfectionTest testPerfection(const PerfectingAspects& table, int x, int y);

// What the judgment prints after the perfection table: lines (heading lines
// of the pair found or of the Moon) and catalog keys, in order.
struct JudgmentStep {
    std::string line;  // printed as it is; empty for a key
    std::string key;
};

// The search over the significators and the verdict: the subject's ruler
// and the bodies in the subject's house against the object's ruler and the
// bodies in the object's house, then the Moon when no pair perfects.
std::vector<JudgmentStep> judgeHorary(const ChartSummary& summary, const PerfectingAspects& table,
                                      const HoraryQuestion& question);

// Prints the judgment into the open report.
void horaryReport(const ChartRecord& chart, const HoraryQuestion& question);

}  // namespace kelm
