#pragma once
// The window "Цепочки по владению" (chart window command 2063): the ten
// planets on a circle, ordered by their rulership chains (modern rulers), and
// an arrow from each planet to the ruler of its sign; a planet in its own
// sign has none. 400 x 400 at first; printable from its context menu.

#include <vector>

#include "analysis/dignities.h"
#include "app/analysis/analysis_page.h"
#include "app/analysis/chain_circle_layout.h"

namespace kelm {

inline constexpr const char* kChainCircleWindowTitle = "Цепочки по владению";
inline constexpr int kChainCircleWindowSize = 400;

class ChainCircleWindow final : public AnalysisPage {
    Q_OBJECT
public:
    explicit ChainCircleWindow(const ChartRecord& chart, QWidget* parent = nullptr);

    const std::vector<ChainCircleEntry>& entries() const { return entries_; }
    // The layout in an area (device units).
    ChainCircleLayout layout(const QRectF& area) const;

    void paintPage(QPainter& painter, const QRectF& area, const wheel::PaintStyle& style) const override;
    QSize sizeHint() const override { return QSize(kChainCircleWindowSize, kChainCircleWindowSize); }

protected:
    // A square at the top of the page: the circle takes its width.
    QRectF printedArea(const QRectF& page) const override;

private:
    std::vector<ChainCircleEntry> entries_;
};

}  // namespace kelm
