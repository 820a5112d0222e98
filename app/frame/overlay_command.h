#pragma once
// Commands 201 and 422: the overlay of two charts chosen among the open chart
// windows ("Выбор карт для наложения и синастрий"), opened as a pair window
// "Наложение %s - %s" with the outer chart around the inner one. 201 uses the
// orb file of the inner chart's window, 422 the orb file of an initiation
// level the user chooses.

#include <optional>

namespace kelm {

class ChartWindow;
class WindowHost;

// Two chart windows chosen in the dialog "Выбор карт для наложения и
// синастрий" among the open ones; none when cancelled or none is open.
struct ChosenChartWindows {
    const ChartWindow* inner = nullptr;
    const ChartWindow* outer = nullptr;
};
std::optional<ChosenChartWindows> chooseChartWindows(WindowHost& host);

inline constexpr int kOverlayChosenChartsCommand = 201;
inline constexpr int kOverlayChosenChartsByLevelCommand = 422;

void runOverlayCommand(WindowHost& host, int commandId);

}  // namespace kelm
