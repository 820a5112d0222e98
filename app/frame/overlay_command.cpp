/*
 * Lets the user pick two open chart windows and opens a new chart window that overlays one chart
 * on the other. The dialog returns row indices, which map straight back into the window list taken
 * just before it opens.
 */
#include "app/frame/overlay_command.h"

#include <QWidget>

#include "app/dialogs/chart/chart_entry_dialog.h"
#include "app/dialogs/common/chart_pair_dialog.h"
#include "app/dialogs/common/keyed_dialog.h"
#include "app/frame/qt_text.h"
#include "app/frame/window_host.h"
#include "app/wheel/chart_window.h"
#include "config/ui_texts.h"

namespace kelm {
namespace {

constexpr const char* kLevelListKey = "StPosv";
constexpr const char* kLevelDialogKey = "DChoose";
constexpr const char* kLevelCaption = "Уровень посвящения";

}  // namespace

std::optional<ChosenChartWindows> chooseChartWindows(WindowHost& host)
{
    // Captions are pushed in the same order as the windows, so a dialog row is also an index into
    // windows.
    const std::vector<ChartWindow*> windows = host.chartWindows();
    std::vector<std::string> captions;
    for (const ChartWindow* window : windows) {
        captions.push_back(utf8(window->windowTitle()));
    }
    const auto choice = chooseChartPair(captions, host.dialogParent());
    if (!choice) {
        return std::nullopt;
    }
    return ChosenChartWindows{windows[static_cast<std::size_t>(choice->inner)],
                              windows[static_cast<std::size_t>(choice->outer)]};
}

void runOverlayCommand(WindowHost& host, int commandId)
{
    const auto chosen = chooseChartWindows(host);
    if (!chosen) {
        // A cancelled choice ends the command without opening anything.
        return;
    }
    const ChartWindow& inner = *chosen->inner;
    const ChartWindow& outer = *chosen->outer;
    // Command 201 keeps the inner window's orb file; only 422 replaces it.
    std::string orbFile = inner.orbFile();
    if (commandId == kOverlayChosenChartsByLevelCommand) {
        const auto level =
            chooseFromList(host.dialogParent(), kLevelDialogKey, qt(kLevelCaption), uiList(kLevelListKey), 0);
        if (!level) {
            return;
        }
        // For example, the first list row (0) selects levelOrbFile(1).
        orbFile = levelOrbFile(*level + 1);  // levels count from 1
    }
    // The outer chart is passed first and the inner second, the same order as in the title built
    // on the next line.
    auto* window = new ChartWindow(outer.chart(), inner.chart(), orbFile);
    window->setWindowTitle(qt(overlayWindowTitle(outer.chart(), inner.chart())));
    host.addChartWindow(window);
}

}  // namespace kelm
