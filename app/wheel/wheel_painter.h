#pragma once
// Draws the items of a wheel (app/wheel/wheel_geometry.h) with a QPainter: on the
// screen and on the printer alike, only the pen unit and the colours differ.
// Glyphs come from the symbol font through the one mapping table
// app/wheel/symbol_font_table.h.

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <array>
#include <cstdint>

#include "app/wheel/wheel_geometry.h"

class QPainter;

namespace kelm::wheel {

// The symbol font at the pixel size (device units of the painter's device):
// the family of the program's font file atm.ttf when it is installed, else
// the Symbola font of the system, loaded from its file when no family of that
// name is registered.
QFont symbolFont(double pixelSize);

// The text that draws the symbol in the symbol font; empty when the table has
// no such symbol.
QString symbolText(glyphs::SymbolKind kind, int number);

// A Windows COLORREF (red in the low byte, then green, then blue).
QColor colourFromColorRef(std::int32_t colorRef);

struct PaintStyle {
    double penUnit = 1.0;     // width of the normal pen, device units
    bool monochrome = false;  // black on white (a black-and-white printer)
    bool printing = false;    // a printout: screen-only fills are left out
    std::array<std::int32_t, 16> bodyColours{};     // ColrPE: -1 the standard colour
    std::array<std::int32_t, 18> drawingColours{};  // ColGor: -1 the standard colour
};

// The colours of the settings for the screen (pen unit 1).
PaintStyle screenPaintStyle();
// For a printer of the resolution (dots per inch): the pen grows with the
// resolution and the printed line thickness (option byte 31); option byte 9
// prints black on white.
PaintStyle printPaintStyle(int dotsPerInch);

// The colour an item is drawn in: a colour the data fixes, else the setting
// of its element, else the standard colour of the element.
QColor itemColour(const ItemColour& colour, const PaintStyle& style);

// Paints the drawing into the area: the background, the items in their
// order, then the header texts in the top corners of the area.
void paintWheel(QPainter& painter, const WheelDrawing& drawing, const PaintStyle& style,
                const QRectF& area);

}  // namespace kelm::wheel
