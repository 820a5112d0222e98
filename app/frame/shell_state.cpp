/*
 * Keeps the shared shell values in one function-local static, built on first use; resetShellState
 * assigns a default-constructed copy, so every field returns to its initial value.
 */
#include "app/frame/shell_state.h"

namespace kelm {
namespace {

struct ShellState {
    ChartRecord entryChart;
    int lineUnit = 0;
    int chartWindowsOpened = 0;
};

ShellState& state()
{
    static ShellState instance;
    return instance;
}

}  // namespace

ChartRecord& entryChart() { return state().entryChart; }

int lineUnit() { return state().lineUnit; }

// E.g. a 1080-pixel screen gives 25.
void setLineUnit(int screenHeightPixels) { state().lineUnit = screenHeightPixels / 42; }

int chartWindowsOpened() { return state().chartWindowsOpened; }

void countChartWindow() { ++state().chartWindowsOpened; }

void resetShellState() { state() = ShellState{}; }

}  // namespace kelm
