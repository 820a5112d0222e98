#pragma once
// The choice of two charts among the open chart windows, for an overlay, a
// synastry or the pair-chart viewer: dialog "Выбор карт для наложения и
// синастрий" with the inner chart (the user's own) on the left and the
// outer chart (the partner's) on the right.

#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/common/keyed_dialog.h"

class QListWidget;

namespace kelm {

inline constexpr const char* kChartPairDialogKey = "DPara";
// A window caption in the lists holds at most this many characters.
inline constexpr std::size_t kChartPairCaptionChars = 77;

struct ChartPairChoice {
    int inner = 0;  // the index of the inner chart's window
    int outer = 0;  // the index of the outer chart's window
};

class ChartPairDialog : public KeyedDialog {
    Q_OBJECT
public:
    ChartPairDialog(const std::vector<std::string>& captions, QWidget* parent = nullptr);

    QListWidget* innerList() const { return inner_; }
    QListWidget* outerList() const { return outer_; }
    ChartPairChoice choice() const;

private:
    QListWidget* inner_;
    QListWidget* outer_;
};

// The dialog, modal, over the captions of the open chart windows in window
// order, the first of each list preselected; none when cancelled or there is
// no window to choose.
std::optional<ChartPairChoice> chooseChartPair(const std::vector<std::string>& captions, QWidget* parent);

class ChartWindow;
class WindowHost;

struct ChartWindowPair {
    ChartWindow* inner = nullptr;  // the user's own chart
    ChartWindow* outer = nullptr;  // the partner's
};

// The dialog over the host's chart windows; none when cancelled or there is
// no window (the caller says so where it matters).
std::optional<ChartWindowPair> chooseChartWindows(WindowHost& host);

}  // namespace kelm
