#pragma once
// The balance page of the analysis window (chart window command 2062): how
// the ten planets fall into yang and yin, the elements and the crosses, by
// their signs (column "ЗОДИАК") and by their houses taken as signs (column
// "ДОМА"), and below the grids the table "Средний балл" of their average
// scores. A cell shows the glyphs of its planets in body order, a "/" after
// the place of Saturn (the septener before it, the outer planets after), and
// "%d/%d": how many of the septener and of all ten stand in it. The page is
// printable from its context menu.

#include <QString>
#include <QStringList>

#include "analysis/structure_report.h"
#include "app/analysis/analysis_page.h"

namespace kelm {

inline constexpr const char* kBalanceWindowTitle = "Баланс стихий и крестов";

class BalanceWindow final : public AnalysisPage {
    Q_OBJECT
public:
    explicit BalanceWindow(const ChartRecord& chart, QWidget* parent = nullptr);

    const BalancePage& page() const { return page_; }

    // A cell as the page draws it: the glyph texts of its bodies (those of
    // the symbol font), the "/", the glyphs of the outer planets, a blank and
    // the counts. grid 0 yang/yin, 1 elements, 2 crosses; column 0 the
    // zodiac, 1 the houses.
    QString cellText(int grid, int row, int column) const;
    // The lines of the table "Средний балл" as drawn.
    QStringList averageLines() const;

    void paintPage(QPainter& painter, const QRectF& area, const wheel::PaintStyle& style) const override;
    QSize sizeHint() const override;

private:
    BalancePage page_;
};

}  // namespace kelm
