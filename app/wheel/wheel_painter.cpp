/*
 * Paints a wheel drawing, a flat list of circles, lines, glyphs, texts and filled sectors, through
 * a QPainter, and decides the colour and pen of each item. paintWheel fills the background, hands
 * every item to ItemPainter through std::visit, then writes the two header blocks. Colours resolve
 * through itemColour: monochrome first, then a colour fixed on the item, then the settings arrays
 * of the PaintStyle where -1 means unset, then the standard tables here. A PaintStyle comes from
 * screenPaintStyle or printPaintStyle, which differ in pen unit, monochrome and the printing flag.
 */
#include "app/wheel/wheel_painter.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "app/frame/qt_text.h"
#include "app/launch/program_fonts.h"
#include "config/options.h"
#include "config/settings.h"

namespace kelm::wheel {
namespace {

// Printed pens per option byte 31: thin, medium, thick, very thick.
constexpr std::array<double, 4> kPrintThickness{1.0, 1.5, 2.0, 3.0};
// One unit of the normal pen on paper is a screen pixel (1/96 inch) grown to
// the printer's resolution.
constexpr double kScreenDotsPerInch = 96.0;

// Standard colours of the drawing elements, in the order of ColourRole.
const std::array<QColor, kColourRoleCount>& standardColours()
{
    // Indexed by roleIndex, so the entries must stay in the enumerator order of ColourRole; the
    // static is built once, on the first call.
    static const std::array<QColor, kColourRoleCount> colours{
        QColor(255, 255, 255),  // background
        QColor(60, 60, 60),     // circles
        QColor(60, 60, 60),     // zodiac signs (drawn in their element colours)
        QColor(130, 130, 130),  // degree ticks
        QColor(110, 110, 150),  // house cusps
        QColor(20, 20, 20),     // axes
        QColor(50, 50, 150),    // house numbers
        QColor(30, 30, 30),     // bodies
        QColor(30, 30, 30),     // retrograde bodies (their body colour)
        QColor(0, 90, 220),     // conjunctions
        QColor(0, 90, 220),     // harmonious aspects: 0, 30, 60, 120, 150
        QColor(215, 25, 25),    // tense aspects: 45, 90, 135, 180
        QColor(0, 145, 60),     // creative aspects: 36, 72, 108, 144
        QColor(90, 90, 90),     // other aspects: the drawing's default colour
        QColor(205, 45, 0),     // fire signs
        QColor(120, 85, 10),    // earth signs
        QColor(175, 135, 0),    // air signs
        QColor(0, 85, 185),     // water signs
    };
    return colours;
}

// Standard colours of bodies 1..16.
const std::array<QColor, 16>& standardBodyColours()
{
    // Entry i is body i+1; bodyColour reaches it only for bodies 1..16.
    static const std::array<QColor, 16> colours{
        QColor(225, 120, 0),   // Sun
        QColor(70, 100, 160),  // Moon
        QColor(140, 110, 0),   // Mercury
        QColor(0, 140, 90),    // Venus
        QColor(205, 30, 30),   // Mars
        QColor(120, 40, 160),  // Jupiter
        QColor(90, 70, 40),    // Saturn
        QColor(0, 130, 170),   // Uranus
        QColor(40, 80, 200),   // Neptune
        QColor(110, 20, 40),   // Pluto
        QColor(60, 60, 60),    // North Node
        QColor(110, 110, 110), // seven-year point
        QColor(80, 120, 60),   // Chiron
        QColor(110, 110, 110), // slow point
        QColor(30, 30, 30),    // Black Moon
        QColor(60, 60, 60),    // South Node
    };
    return colours;
}

std::size_t roleIndex(ColourRole role) { return static_cast<std::size_t>(role); }

// -1 in a settings array or in an item's colour means no colour was chosen, so the next fallback
// applies.
bool isSet(std::int32_t colorRef) { return colorRef != -1; }

// Order for bodies: the body's own setting, then the retrograde setting for retrograde items, then
// the general body setting, then the standard colour of the body or, for body numbers outside
// 1..16, of the Bodies role.
QColor bodyColour(const ItemColour& colour, const PaintStyle& style)
{
    const bool isBody = colour.body >= 1 && colour.body <= 16;
    // For body 0 this wraps around to a huge index, but the && on the next line keeps it from
    // being read unless isBody holds.
    const auto bodyIndex = static_cast<std::size_t>(colour.body - 1);
    if (isBody && isSet(style.bodyColours[bodyIndex])) {
        return colourFromColorRef(style.bodyColours[bodyIndex]);
    }
    if (colour.role == ColourRole::RetrogradeBodies &&
        isSet(style.drawingColours[roleIndex(ColourRole::RetrogradeBodies)])) {
        return colourFromColorRef(style.drawingColours[roleIndex(ColourRole::RetrogradeBodies)]);
    }
    if (isSet(style.drawingColours[roleIndex(ColourRole::Bodies)])) {
        return colourFromColorRef(style.drawingColours[roleIndex(ColourRole::Bodies)]);
    }
    return isBody ? standardBodyColours()[bodyIndex] : standardColours()[roleIndex(ColourRole::Bodies)];
}

// A single ZodiacSigns setting colours all signs alike; only when it is unset does each sign take
// the colour of its element.
QColor signColour(const ItemColour& colour, const PaintStyle& style)
{
    if (isSet(style.drawingColours[roleIndex(ColourRole::ZodiacSigns)])) {
        return colourFromColorRef(style.drawingColours[roleIndex(ColourRole::ZodiacSigns)]);
    }
    // A sign of 0 or below is looked up as sign 1.
    const ColourRole element = elementRoleOfSign(std::max(1, colour.sign));
    if (isSet(style.drawingColours[roleIndex(element)])) {
        return colourFromColorRef(style.drawingColours[roleIndex(element)]);
    }
    return standardColours()[roleIndex(element)];
}

// The pen of a line style; the dotted patterns are measured in units of the
// normal pen, while Qt measures dash patterns in pen widths.
QPen penFor(const Pen& pen, const PaintStyle& style)
{
    QPen qpen(itemColour(pen.colour, style));
    const double unit = style.penUnit;
    qpen.setWidthF(unit);
    // Flat caps keep each dash and dot exactly as long as its pattern; Qt's default square cap
    // would lengthen every dash by a pen width.
    qpen.setCapStyle(Qt::FlatCap);
    switch (pen.style) {
    case LineStyle::Normal:
        break;
    case LineStyle::Thick:
        qpen.setWidthF(kThickPenUnits * unit);
        break;
    case LineStyle::SystemDotted:
        qpen.setStyle(Qt::DotLine);
        break;
    case LineStyle::Dots:
        // The pen width equals one unit here, so pattern entries in pen widths are also units: one
        // unit of ink, then the rest of kDotSpacingUnits as a gap, so dots repeat every
        // kDotSpacingUnits units.
        qpen.setDashPattern({1.0, kDotSpacingUnits - 1.0});
        break;
    case LineStyle::DashDot:
        // A dash of kDashUnits, a gap of 2, a dot of 1 and another gap of 2, all in units of the
        // normal pen.
        qpen.setDashPattern({kDashUnits, 2.0, 1.0, 2.0});
        break;
    }
    return qpen;
}

QPointF qpoint(WheelPoint point) { return QPointF(point.x, point.y); }

void drawCentredText(QPainter& painter, const QString& text, WheelPoint at, const QFont& font,
                     const QColor& colour)
{
    painter.setFont(font);
    painter.setPen(colour);
    const QFontMetricsF metrics(font);
    // Drawing into a box twice the text's size, centred on the point, with AlignCenter puts the
    // text's centre on the point; the minimum of 1 keeps the box non-empty for empty text.
    const double width = std::max(1.0, metrics.horizontalAdvance(text));
    const double height = std::max(1.0, metrics.height());
    painter.drawText(QRectF(at.x - width, at.y - height, 2.0 * width, 2.0 * height),
                     Qt::AlignCenter, text);
}

QFont textFont(double pixelSize)
{
    QFont font;
    // Rounded to whole pixels and at least 1, since QFont needs a positive pixel size: 0.4 rounds
    // to 0 and becomes 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    return font;
}

// Holds references, so it lives only within paintWheel's call; each overload sets its own pen, and
// the brush where a fill matters.
struct ItemPainter {
    QPainter& painter;
    const PaintStyle& style;

    void operator()(const CircleItem& circle) const
    {
        painter.setPen(penFor(circle.pen, style));
        // Cleared because a sector painted before may have left a colour brush set, which would
        // fill the circle.
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(qpoint(circle.centre), circle.radius, circle.radius);
    }
    void operator()(const LineItem& line) const
    {
        painter.setPen(penFor(line.pen, style));
        painter.drawLine(qpoint(line.from), qpoint(line.to));
    }
    void operator()(const GlyphItem& glyph) const
    {
        drawCentredText(painter, symbolText(glyph.kind, glyph.number), glyph.at,
                        symbolFont(glyph.size), itemColour(glyph.colour, style));
    }
    void operator()(const TextItem& text) const
    {
        drawCentredText(painter, qt(text.text), text.at,
                        textFont(text.size), itemColour(text.colour, style));
    }
    void operator()(const SectorItem& sector) const
    {
        // Monochrome drawings, and printouts of screen-only sectors, get no fill at all.
        if ((sector.screenOnly && style.printing) || style.monochrome) {
            return;
        }
        // Screen angles turn clockwise (y grows downwards); Qt's arcs turn the other way.
        const QPointF centre = qpoint(sector.centre);
        const QRectF outer(centre.x() - sector.outerRadius, centre.y() - sector.outerRadius,
                           2.0 * sector.outerRadius, 2.0 * sector.outerRadius);
        const QRectF inner(centre.x() - sector.innerRadius, centre.y() - sector.innerRadius,
                           2.0 * sector.innerRadius, 2.0 * sector.innerRadius);
        QPainterPath path;
        // The outline runs along the outer arc for spanDeg, straight in to the inner circle, back
        // along the inner arc and closes to the start. With fromDeg 30 and spanDeg 40, the outer
        // arc goes from Qt angle -30 to -70 and the inner one from -70 back to -30.
        path.arcMoveTo(outer, -sector.fromDeg);
        path.arcTo(outer, -sector.fromDeg, -sector.spanDeg);
        path.arcTo(inner, -(sector.fromDeg + sector.spanDeg), sector.spanDeg);
        path.closeSubpath();
        QColor colour = itemColour(sector.colour, style);
        // The density becomes the fill's alpha, so items drawn earlier show through a light
        // sector.
        colour.setAlpha(static_cast<int>(sector.density));
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPath(path);
    }
};

void paintHeader(QPainter& painter, const std::vector<std::string>& lines, double size,
                 const QRectF& area, Qt::Alignment side, const QColor& colour)
{
    // An empty block returns before touching the painter's font or pen.
    if (lines.empty()) {
        return;
    }
    const QFont font = textFont(size);
    painter.setFont(font);
    painter.setPen(colour);
    const double lineHeight = QFontMetricsF(font).lineSpacing();
    // Lines start half the text size below the top and stay that far from both sides; each line
    // takes one line spacing, and side picks the left or right corner.
    const double margin = size / 2.0;
    double y = area.top() + margin;
    for (const std::string& line : lines) {
        painter.drawText(QRectF(area.left() + margin, y, area.width() - 2.0 * margin, lineHeight),
                         side | Qt::AlignVCenter, qt(line));
        y += lineHeight;
    }
}

// The family of the system's Symbola file, registered on first use.
QString symbolaFileFamily()
{
    // The lambda runs once; if the file cannot be added the family list is empty, so the result is
    // an empty family for the rest of the run.
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(KELM_SYMBOL_FONT_FILE));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.front();
    }();
    return family;
}

}  // namespace

QFont symbolFont(double pixelSize)
{
    QString family = symbolFontFamily();
    // The system font file is loaded only when the configured family is not known to the font
    // database.
    if (!QFontDatabase::hasFamily(family)) {
        family = symbolaFileFamily();
    }
    QFont font(family);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    return font;
}

QString symbolText(glyphs::SymbolKind kind, int number)
{
    const auto glyph = glyphs::findSymbol(kind, number);
    // Unknown symbols give empty text, which drawCentredText draws as nothing visible.
    if (!glyph) {
        return QString();
    }
    return QString::fromUtf8(glyph->text.data(), static_cast<qsizetype>(glyph->text.size()));
}

QColor colourFromColorRef(std::int32_t colorRef)
{
    // Example: 0x00336699 gives red 0x99, green 0x66, blue 0x33; the top byte is ignored, and -1
    // itself would give white.
    const auto value = static_cast<std::uint32_t>(colorRef);
    return QColor(static_cast<int>(value & 0xFFU), static_cast<int>((value >> 8) & 0xFFU),
                  static_cast<int>((value >> 16) & 0xFFU));
}

PaintStyle screenPaintStyle()
{
    PaintStyle style;
    // The style keeps copies of the arrays, so changed settings reach only styles made afterwards.
    style.bodyColours = programSettings().bodyColours;
    style.drawingColours = programSettings().drawingColours;
    return style;
}

PaintStyle printPaintStyle(int dotsPerInch)
{
    PaintStyle style = screenPaintStyle();
    // Option values above 3 are clamped to the thickest pen.
    const std::size_t thickness =
        std::min<std::size_t>(optionByte(kOptPrintLineThickness), kPrintThickness.size() - 1);
    // Example: 600 dpi with option value 2 gives 600/96 = 6.25 times 2.0, a pen unit of 12.5 dots;
    // below 96 dpi the factor stays 1.
    style.penUnit = std::max(1.0, dotsPerInch / kScreenDotsPerInch) * kPrintThickness[thickness];
    style.monochrome = optionByte(kOptMonochromePrinter) != 0;
    style.printing = true;
    return style;
}

QColor itemColour(const ItemColour& colour, const PaintStyle& style)
{
    // Monochrome wins over every other rule, fixed item colours included.
    if (style.monochrome) {
        return colour.role == ColourRole::Background ? QColor(Qt::white) : QColor(Qt::black);
    }
    if (isSet(colour.colour)) {
        return colourFromColorRef(colour.colour);
    }
    switch (colour.role) {
    case ColourRole::Bodies:
    case ColourRole::RetrogradeBodies:
        return bodyColour(colour, style);
    case ColourRole::ZodiacSigns:
        return signColour(colour, style);
    default:
        break;
    }
    // All other roles read their own entry of drawingColours, falling back to the standard table
    // at the same index.
    const std::int32_t setting = style.drawingColours[roleIndex(colour.role)];
    return isSet(setting) ? colourFromColorRef(setting) : standardColours()[roleIndex(colour.role)];
}

void paintWheel(QPainter& painter, const WheelDrawing& drawing, const PaintStyle& style,
                const QRectF& area)
{
    // save and restore keep the hints, pen, brush and font set here from leaking to the caller.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(area, itemColour(ItemColour{ColourRole::Background}, style));
    const ItemPainter itemPainter{painter, style};
    // Items are painted in list order, so later items lie on top of earlier ones, and the headers,
    // painted last, lie over all of them.
    for (const WheelItem& item : drawing.items) {
        std::visit(itemPainter, item);
    }
    // Header texts share the colour of the circles.
    const QColor headerColour = itemColour(ItemColour{ColourRole::Circles}, style);
    paintHeader(painter, drawing.headerLines, drawing.headerTextSize, area, Qt::AlignLeft,
                headerColour);
    paintHeader(painter, drawing.secondHeaderLines, drawing.headerTextSize, area, Qt::AlignRight,
                headerColour);
    painter.restore();
}

}  // namespace kelm::wheel
