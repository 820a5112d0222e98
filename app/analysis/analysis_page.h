#pragma once
// The base of the analysis windows of a chart (the balance page, the chain
// circle): a page drawn with a QPainter, on the screen and on the program's
// printer alike, and a context menu to print it. The window keeps a copy of
// the chart it was opened for; later changes of the chart window do not
// reach it.

#include <QWidget>

#include "app/wheel/wheel_painter.h"
#include "chart/chart_record.h"

class QPrinter;

namespace kelm {

class AnalysisPage : public QWidget {
    Q_OBJECT
public:
    const ChartRecord& chart() const { return chart_; }

    // Paints the whole page into the area of any paint device: the screen
    // style, or that of a printer (its pen unit, black on white when the
    // settings say the printer is monochrome).
    virtual void paintPage(QPainter& painter, const QRectF& area, const wheel::PaintStyle& style) const = 0;

    // The page printed on the program's printer: the print dialog first when
    // the graphics settings ask for it or the system has no printer.
    void print();
    bool printOn(QPrinter& printer);
    // Prints the page into a PDF file; false when the file cannot be written.
    bool printToPdf(const QString& fileName);

protected:
    AnalysisPage(const ChartRecord& chart, QWidget* parent);

    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    // The area of the printed page (device units) the page is painted in.
    virtual QRectF printedArea(const QRectF& page) const { return page; }

private:
    ChartRecord chart_;
};

// The text font of the pages ("Day New" unless the settings name another),
// at a pixel size.
QFont analysisTextFont(double pixelSize);

// The colour of the glyph of a body (1..16) in the style, as the wheel draws it.
QColor bodyGlyphColour(int body, const wheel::PaintStyle& style);

}  // namespace kelm
