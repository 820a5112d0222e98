/*
 * Paints the rulership circle: `layout` computes every point with chainCircleLayout from the given
 * area on each call, and `paintPage` draws the chart's name, then the arrows, then the glyphs over
 * them. Printing uses a square at the page's top-left, so the circle keeps its proportions.
 */
#include "app/analysis/chain_circle_window.h"

#include <QPainter>
#include <algorithm>

#include "app/frame/qt_text.h"

namespace kelm {
namespace {

constexpr double kGlyphShareOfRadius = 0.2;  // glyph size against the circle's radius
// At 400 pixels wide the name's font size is 0.035 × 400 = 14.
constexpr double kNameShareOfWidth = 0.035;  // the chart's name, top left

QPointF qpoint(const CirclePoint& point) { return QPointF(point.x, point.y); }

}  // namespace

ChainCircleWindow::ChainCircleWindow(const ChartRecord& chart, QWidget* parent)
    : AnalysisPage(chart, parent), entries_(chainCircle(chart))
{
    setWindowTitle(QString::fromUtf8(kChainCircleWindowTitle));
    resize(kChainCircleWindowSize, kChainCircleWindowSize);
}

ChainCircleLayout ChainCircleWindow::layout(const QRectF& area) const
{
    return chainCircleLayout(entries_, area.left(), area.top(), area.width(), area.height());
}

QRectF ChainCircleWindow::printedArea(const QRectF& page) const
{
    // The layout takes its radius from the width alone, so a square of the shorter side keeps the
    // circle on the page.
    const double side = std::min(page.width(), page.height());
    return QRectF(page.left(), page.top(), side, side);
}

void ChainCircleWindow::paintPage(QPainter& painter, const QRectF& area, const wheel::PaintStyle& style) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(area, wheel::itemColour(wheel::ItemColour{wheel::ColourRole::Background}, style));
    const ChainCircleLayout drawing = layout(area);
    const QColor ink(Qt::black);

    painter.setPen(ink);
    painter.setFont(analysisTextFont(std::max(1.0, kNameShareOfWidth * area.width())));
    // Both insets are taken from the width.
    painter.drawText(area.adjusted(area.width() * 0.02, area.width() * 0.01, 0.0, 0.0), Qt::AlignLeft | Qt::AlignTop,
                     qt(chart().name));

    QPen arrowPen(ink);
    arrowPen.setWidthF(style.penUnit);
    painter.setPen(arrowPen);
    // Arrows come first so the glyphs painted afterwards cover the ends near them.
    for (const ChainArrow& arrow : drawing.arrows) {
        painter.drawLine(qpoint(arrow.tail), qpoint(arrow.tip));
        painter.drawLine(qpoint(arrow.tip), qpoint(arrow.headLeft));
        painter.drawLine(qpoint(arrow.tip), qpoint(arrow.headRight));
    }

    // In a 400 pixel area the radius is 0.7 × 200 = 140, so the glyph size is 28, drawn centred in
    // a 56 × 56 box on its place.
    const double glyphSize = std::max(1.0, kGlyphShareOfRadius * drawing.radius);
    painter.setFont(wheel::symbolFont(glyphSize));
    for (std::size_t i = 0; i < drawing.places.size(); ++i) {
        // places has one point per entry, so index i matches entries_[i].
        const int body = entries_[i].body;
        const QPointF at = qpoint(drawing.places[i]);
        painter.setPen(bodyGlyphColour(body, style));
        painter.drawText(QRectF(at.x() - glyphSize, at.y() - glyphSize, 2 * glyphSize, 2 * glyphSize),
                         Qt::AlignCenter, wheel::symbolText(glyphs::SymbolKind::Body, body));
    }
    painter.restore();
}

}  // namespace kelm
