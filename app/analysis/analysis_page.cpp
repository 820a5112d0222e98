/*
 * Provides a widget base whose subclasses draw one page through paintPage, used unchanged for the
 * screen and for printers. paintEvent paints the widget rect in the screen style, and the context
 * menu's print action goes to print, then printOn. printToPdf sets up a high-resolution PDF
 * printer and reuses printOn. Also supplies the page text font and body glyph colours.
 */
#include "app/analysis/analysis_page.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>

#include "app/frame/printer_settings.h"
#include "app/frame/qt_text.h"
#include "config/options.h"
#include "config/settings.h"

namespace kelm {
namespace {

constexpr const char* kPrintCaption = "П&ечать...";

}  // namespace

AnalysisPage::AnalysisPage(const ChartRecord& chart, QWidget* parent) : QWidget(parent), chart_(chart)
{
    // Qt does not clear the background first, so paintPage must cover the whole area.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void AnalysisPage::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    paintPage(painter, QRectF(rect()), wheel::screenPaintStyle());
}

void AnalysisPage::contextMenuEvent(QContextMenuEvent* event)
{
    auto* menu = new QMenu(this);
    // A new menu is built on every right click; deleting it on close keeps them from piling up
    // under the widget.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QString::fromUtf8(kPrintCaption), this, [this] { print(); });
    menu->popup(event->globalPos());
}

void AnalysisPage::print()
{
    // A null printer, such as from a cancelled dialog, prints nothing.
    if (QPrinter* printer = printerForPrintout(this, optionByte(wheel::kOptPrintDialog) != 0)) {
        printOn(*printer);
    }
}

bool AnalysisPage::printOn(QPrinter& printer)
{
    QPainter painter;
    if (!beginPrintout(painter, printer, windowTitle())) {
        return false;
    }
    // Only the page size is used; painting starts at the origin.
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    paintPage(painter, printedArea(QRectF(0.0, 0.0, page.width(), page.height())),
              wheel::printPaintStyle(printer.resolution()));
    // The result of end() reports whether the output was finished.
    return painter.end();
}

bool AnalysisPage::printToPdf(const QString& fileName)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    return printOn(printer);
}

QFont analysisTextFont(double pixelSize)
{
    QFont font(qt(programSettings().textFontFace));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    // Rounded, and at least 1, since a pixel size must be positive.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    return font;
}

QColor bodyGlyphColour(int body, const wheel::PaintStyle& style)
{
    return wheel::itemColour(wheel::ItemColour{wheel::ColourRole::Bodies, body}, style);
}

}  // namespace kelm
