#pragma once
// Command 421 "Парная карта (объемный вид)": the pair-chart viewer pairwin on
// two charts chosen among the open chart windows. The exchange file is
// written into the working directory, which the viewer shares, and the
// viewer started with "nHwnd=" and the frame's window id; nothing comes back.
// While the last viewer started still runs, a second one is refused (SVact).

#include <string>

namespace kelm {

class WindowHost;

inline constexpr int kPairChartCommand = 421;

void runPairChartCommand(WindowHost& host, unsigned long long frameWindowId);

// The viewer program; by default "pairwin" beside the running program.
// Tests point it elsewhere; an empty name restores the default.
void setPairViewerProgram(const std::string& program);
// Whether the last viewer started still runs.
bool pairViewerRunning();
// Ends the last viewer started and forgets it (the tests' clean-up).
void endPairViewer();

}  // namespace kelm
