/*
 * Draws the balance page: three grids of planet cells under a zodiac and a houses column, then the
 * lines of average scores, all sized in a unit u taken from the area. The constructor computes the
 * BalancePage once, and every paint reads it. `paintPage` goes down the page with a running y: the
 * name, the titles, each grid row by row, and then the score lines. Each cell's content is drawn
 * by `drawCell`. `cellText` builds the same content as a string, with a blank before the counts.
 */
#include "app/analysis/balance_window.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

#include "app/frame/qt_text.h"

namespace kelm {
namespace {

// The page is laid out in units of the text font's pixel size u, so that it
// scales with its area. Widths: margin, the row names, two cells of ten
// glyph places, the "/" and the counts "10/10", margin.
constexpr double kMarginU = 1.0;
constexpr double kNameColumnU = 5.0;
constexpr double kGlyphPlaceU = 1.4;
constexpr double kGlyphSizeU = 1.25;
constexpr double kSlashPlaceU = 0.8;
constexpr double kCellPaddingU = 0.4;
// 2 × 0.4 + 10 × 1.4 + 0.8 + 3.6 = 19.2 u per cell column, where the last 3.6 u holds the counts.
constexpr double kCellColumnU = 2 * kCellPaddingU + 10 * kGlyphPlaceU + kSlashPlaceU + 3.6;
// 2 + 5 + 2 × 19.2 = 45.4 u wide.
constexpr double kPageWidthU = 2 * kMarginU + kNameColumnU + 2 * kCellColumnU;
// Heights in rows of 1.8 u: the chart's name, the column titles, the rows of
// the three grids (2 + 4 + 3) with half a row between them, a row's space and
// the five lines of the table of scores.
constexpr double kRowU = 1.8;
constexpr double kGridGapRows = 0.5;
constexpr int kGridRows = 2 + 4 + 3;
// 2 + 9 + 1 + 1 + 5 = 18 rows.
constexpr double kPageRows = 2 + kGridRows + 2 * kGridGapRows + 1 + 5;
// 2 + 18 × 1.8 = 34.4 u high.
constexpr double kPageHeightU = 2 * kMarginU + kPageRows * kRowU;
// With this unit the size hint is 45.4 × 15 by 34.4 × 15, truncated to 681 × 516 pixels.
constexpr double kScreenUnitPx = 15.0;  // u of the window at its first size
// Lower bound on u, so text stays drawable in a tiny area; below it the page runs past the area.
constexpr double kSmallestUnit = 4.0;
constexpr int kSeptener = 7;

const char* const kColumnTitles[2] = {"ЗОДИАК", "ДОМА"};

QString countsText(const BalanceCell& cell)
{
    return QString::asprintf("%d/%d", cell.septener, cell.all);
}

// Bodies numbered up to kSeptener go left of the "/" and the rest go right of it, each in the
// order of content.bodies. Every glyph advances x by one glyph place, so ten bodies fill the ten
// places. The counts are right-aligned in the cell's last padding-inset stretch.
void drawCell(QPainter& painter, const QRectF& cell, const BalanceCell& content, double u,
              const wheel::PaintStyle& style, const QColor& ink)
{
    const QFont glyphFont = wheel::symbolFont(kGlyphSizeU * u);
    const QFont textFont = analysisTextFont(u);
    double x = cell.left() + kCellPaddingU * u;
    const auto drawGlyph = [&](int body) {
        painter.setFont(glyphFont);
        painter.setPen(bodyGlyphColour(body, style));
        painter.drawText(QRectF(x, cell.top(), kGlyphPlaceU * u, cell.height()), Qt::AlignCenter,
                         wheel::symbolText(glyphs::SymbolKind::Body, body));
        x += kGlyphPlaceU * u;
    };
    // Two passes over the same list split it at kSeptener without sorting.
    for (int body : content.bodies) {
        if (body <= kSeptener) {
            drawGlyph(body);
        }
    }
    painter.setFont(textFont);
    painter.setPen(ink);
    painter.drawText(QRectF(x, cell.top(), kSlashPlaceU * u, cell.height()), Qt::AlignCenter, QStringLiteral("/"));
    x += kSlashPlaceU * u;
    for (int body : content.bodies) {
        if (body > kSeptener) {
            drawGlyph(body);
        }
    }
    // Font and pen are reset because drawGlyph left the glyph font and a body colour set.
    painter.setFont(textFont);
    painter.setPen(ink);
    painter.drawText(cell.adjusted(0.0, 0.0, -kCellPaddingU * u, 0.0), Qt::AlignRight | Qt::AlignVCenter,
                     countsText(content));
}

}  // namespace

BalanceWindow::BalanceWindow(const ChartRecord& chart, QWidget* parent)
    : AnalysisPage(chart, parent), page_(balancePage(chart))
{
    setWindowTitle(QString::fromUtf8(kBalanceWindowTitle));
}

QSize BalanceWindow::sizeHint() const
{
    return QSize(static_cast<int>(kPageWidthU * kScreenUnitPx), static_cast<int>(kPageHeightU * kScreenUnitPx));
}

QString BalanceWindow::cellText(int grid, int row, int column) const
{
    // `at` throws std::out_of_range for a grid, row or column outside the page.
    const BalanceCell& cell = page_.grids.at(static_cast<std::size_t>(grid))
                                  .rows.at(static_cast<std::size_t>(row))
                                  .at(static_cast<std::size_t>(column));
    QString septener;
    QString outer;
    for (int body : cell.bodies) {
        (body <= kSeptener ? septener : outer) += wheel::symbolText(glyphs::SymbolKind::Body, body);
    }
    return septener + QStringLiteral("/") + outer + QStringLiteral(" ") + countsText(cell);
}

QStringList BalanceWindow::averageLines() const
{
    QStringList lines;
    for (const std::string& line : averageScoreLines(page_)) {
        lines.append(qt(line));
    }
    return lines;
}

void BalanceWindow::paintPage(QPainter& painter, const QRectF& area, const wheel::PaintStyle& style) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(area, wheel::itemColour(wheel::ItemColour{wheel::ColourRole::Background}, style));
    // u fits the page inside both sides. For example, 681 × 516 gives min(15.0, 15.0) = 15, while
    // a 100 pixel wide area gives 2.2, which is raised to 4.
    const double u = std::max(kSmallestUnit, std::min(area.width() / kPageWidthU, area.height() / kPageHeightU));
    const double rowHeight = kRowU * u;
    const QColor ink(Qt::black);
    QPen gridPen(ink);
    gridPen.setWidthF(style.penUnit);
    const double left = area.left() + kMarginU * u;
    const double nameWidth = kNameColumnU * u;
    const double cellWidth = kCellColumnU * u;
    double y = area.top() + kMarginU * u;

    painter.setFont(analysisTextFont(u));
    painter.setPen(ink);
    painter.drawText(QRectF(left, y, area.width() - 2 * kMarginU * u, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     qt(chart().name));
    y += rowHeight;
    for (int column = 0; column < 2; ++column) {
        painter.drawText(QRectF(left + nameWidth + column * cellWidth, y, cellWidth, rowHeight), Qt::AlignCenter,
                         QString::fromUtf8(kColumnTitles[column]));
    }
    y += rowHeight;

    for (std::size_t g = 0; g < page_.grids.size(); ++g) {
        const BalanceGrid& grid = page_.grids[g];
        for (std::size_t row = 0; row < grid.rows.size(); ++row) {
            const QRectF nameCell(left, y, nameWidth, rowHeight);
            // Set on every row because drawCell of the previous row leaves its own font and pen.
            painter.setFont(analysisTextFont(u));
            painter.setPen(ink);
            painter.drawText(nameCell.adjusted(kCellPaddingU * u, 0.0, 0.0, 0.0), Qt::AlignLeft | Qt::AlignVCenter,
                             qt(grid.rowNames.at(row)));
            painter.setPen(gridPen);
            // Outlines are drawn after the text so the grid pen lies over it.
            painter.drawRect(nameCell);
            for (std::size_t column = 0; column < 2; ++column) {
                const QRectF cell(left + nameWidth + static_cast<double>(column) * cellWidth, y, cellWidth, rowHeight);
                drawCell(painter, cell, grid.rows[row][column], u, style, ink);
                painter.setPen(gridPen);
                painter.drawRect(cell);
            }
            y += rowHeight;
        }
        // Adds half a row after every grid, including the last.
        y += kGridGapRows * rowHeight;
    }

    // The last grid already added half a row, so this adds the other half, giving the full row's
    // space before the scores. This matches 2 × 0.5 + 1 rows counted in kPageRows.
    y += rowHeight - kGridGapRows * rowHeight;
    painter.setFont(analysisTextFont(u));
    painter.setPen(ink);
    // The layout reserves five rows for these lines; more lines would be drawn below that height.
    for (const QString& line : averageLines()) {
        painter.drawText(QRectF(left, y, area.width() - 2 * kMarginU * u, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         line);
        y += rowHeight;
    }
    painter.restore();
}

}  // namespace kelm
