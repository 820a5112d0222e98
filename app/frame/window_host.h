#pragma once
// The frame as the dialogs see it: the few things a dialog's command asks of
// the main window. The dialogs' command runners take this instead of the main
// window, so that a dialog depends on these services only and the frame's
// command table stays the one place that knows the frame and the dialogs.

#include <string>
#include <vector>

#include "chart/chart_record.h"

class QWidget;

namespace kelm {

class ChartWindow;
class StatusLine;

class WindowHost {
public:
    // The parent of the modal dialogs a command opens.
    virtual QWidget* dialogParent() = 0;

    // A chart window for a copy of the chart, with its title and orb file.
    virtual ChartWindow* openChartWindow(const ChartRecord& chart, const std::string& orbFile,
                                         const std::string& title) = 0;

    // Places a chart window made elsewhere (a pair window) among the windows.
    virtual void addChartWindow(ChartWindow* window) = 0;

    // The open chart windows, in the order of the window area.
    virtual std::vector<ChartWindow*> chartWindows() const = 0;

    // The status line; nullptr when the frame has none (option byte 38).
    virtual StatusLine* statusLine() const = 0;

protected:
    // Nothing is deleted through the interface: the frame owns itself.
    ~WindowHost() = default;
};

}  // namespace kelm
