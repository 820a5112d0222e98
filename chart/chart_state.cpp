/*
 * Keeps the current, second-place and return-work chart records in one file-local object; the
 * accessors return references into it, and resetChartState replaces all three with default
 * records.
 */
#include "chart/chart_state.h"

namespace kelm {
namespace {

struct ChartState {
    ChartRecord current;
    ChartRecord secondPlace;
    ChartRecord returnWork;
};

ChartState state;

}  // namespace

ChartRecord& currentChart() { return state.current; }
ChartRecord& secondPlace() { return state.secondPlace; }
ChartRecord& returnWorkRecord() { return state.returnWork; }

void resetChartState() { state = ChartState{}; }

}  // namespace kelm
