/*
 * Draws a graphical ephemeris: a dialog edits the date range and the body mask, and the window
 * turns those parameters and a chart into sampled longitude curves. Any change goes through
 * recompute, which rebuilds the curves, writes the parameters into the program settings, retitles
 * the window and repaints it. The dates are kept as local moments; adding the chart's
 * gmtCorrection gives the UT range for the computation, and subtracting it turns the start back
 * into a local date for the label. paintOn draws on the screen, on the printer and into the PNG
 * image alike, while SVG text comes from ephemerisSvg. Context-menu ids reach runCommand.
 */
#include "app/dialogs/forecast/graphic_ephemeris_window.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>

#include "app/dialogs/forecast/forecast_dialog.h"
#include "app/frame/printer_settings.h"
#include "app/frame/qt_menus.h"
#include "app/frame/qt_text.h"
#include "astro/bodies.h"
#include "astro/calendar.h"
#include "config/settings.h"
#include "config/ui_texts.h"
#include "platform/messages.h"

namespace kelm {
namespace {

// Key of the context menu whose items send the command ids 3101..3105.
constexpr const char* kMenuKey = "MGRE";
// Number of sample moments that ephemerisCurves takes over the range, for each body.
constexpr int kSamples = 721;
constexpr int kMargin = 40;
constexpr int kPictureWidth = 1200;
constexpr int kPictureHeight = 800;
// The body check boxes fill rows of four, so body 6 sits in row 1, column 1.
constexpr int kBodyColumns = 4;

// The names are indexed by body number, and callers fall back to the number when the list is too
// short.
std::vector<std::string> bodyNames() { return uiList("NOB"); }

}  // namespace

GraphicEphemerisDialog::GraphicEphemerisDialog(const GraphicEphemerisParameters& parameters, QWidget* parent)
    : QDialog(parent), initial_(parameters)
{
    setWindowTitle(QStringLiteral("Графическая эфемерида"));
    auto* form = new QFormLayout(this);
    range_ = new QLineEdit(qt(formatDate(parameters.startLocal) + "-" + formatDate(parameters.endLocal)), this);
    form->addRow(QStringLiteral("Интервал"), range_);
    auto* grid = new QGridLayout;
    const std::vector<std::string> names = bodyNames();
    // Body b is bit b-1 of the mask, so a mask of 1 checks only the first box.
    for (int body = 1; body <= kBodyCount; ++body) {
        const std::size_t index = static_cast<std::size_t>(body);
        auto* box = new QCheckBox(qt(index < names.size() ? names[index] : std::to_string(body)), this);
        box->setChecked(((parameters.bodyMask >> (body - 1)) & 1U) != 0);
        grid->addWidget(box, (body - 1) / kBodyColumns, (body - 1) % kBodyColumns);
        bodies_.push_back(box);
    }
    form->addRow(grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

std::optional<GraphicEphemerisParameters> GraphicEphemerisDialog::parameters() const
{
    // A date that does not parse, or a range that is empty or reversed, gives no parameters; the
    // caller then keeps the old ones.
    const auto range = parseRangeText(utf8(range_->text()));
    if (!range || range->second <= range->first) {
        return std::nullopt;
    }
    // The copy of the initial parameters carries over every field that the dialog does not edit.
    GraphicEphemerisParameters parameters = initial_;
    parameters.startLocal = range->first;
    parameters.endLocal = range->second;
    parameters.bodyMask = 0;
    for (std::size_t k = 0; k < bodies_.size(); ++k) {
        if (bodies_[k]->isChecked()) {
            // Box k sets bit k, the inverse of the constructor, so any mask bits at or above
            // kBodyCount are dropped.
            parameters.bodyMask |= 1U << k;
        }
    }
    return parameters;
}

GraphicEphemerisWindow::GraphicEphemerisWindow(const GraphicEphemerisParameters& parameters, const ChartRecord& natal,
                                               QWidget* parent)
    : QWidget(parent), parameters_(parameters), natal_(natal)
{
    setMinimumSize(320, 240);
    // paintOn fills its whole area with white, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The curves are computed before the first paint.
    recompute();
}

bool GraphicEphemerisWindow::handlesCommand(int commandId)
{
    // The window's commands are the contiguous ids 3101..3105.
    return commandId >= kEphemerisParametersCommand && commandId <= kEphemerisSaveCommand;
}

void GraphicEphemerisWindow::setParameters(const GraphicEphemerisParameters& parameters)
{
    parameters_ = parameters;
    recompute();
}

void GraphicEphemerisWindow::recompute()
{
    // Adding gmtCorrection turns the local range into UT. The chart is also passed, for the natal
    // longitudes drawn as dashed lines.
    curves_ = ephemerisCurves(parameters_.bodyMask, parameters_.startLocal + natal_.gmtCorrection,
                              parameters_.endLocal + natal_.gmtCorrection, kSamples, &natal_);
    // Every recompute stores the parameters, so shifting also changes the saved setting.
    programSettings().graphicEphemeris = formatGraphicEphemeris(parameters_);
    setWindowTitle(qt(title()));
    update();
}

std::string GraphicEphemerisWindow::title() const
{
    return formatDate(parameters_.startLocal) + "-" + formatDate(parameters_.endLocal);
}

void GraphicEphemerisWindow::shift(int direction)
{
    // From 01.01.2024-01.03.2024 the length is 60 days, so a step forward gives
    // 01.03.2024-30.04.2024.
    const double length = parameters_.endLocal - parameters_.startLocal;
    parameters_.startLocal += direction * length;
    parameters_.endLocal += direction * length;
    recompute();
}

bool GraphicEphemerisWindow::runCommand(int commandId)
{
    switch (commandId) {
    case kEphemerisParametersCommand: {
        GraphicEphemerisDialog dialog(parameters_, this);
        if (dialog.exec() == QDialog::Accepted) {
            // An invalid range is ignored without a message, and the window keeps showing its
            // previous parameters.
            if (const auto typed = dialog.parameters()) {
                setParameters(*typed);
            }
        }
        return true;
    }
    case kEphemerisForwardCommand:
        shift(1);
        return true;
    case kEphemerisBackCommand:
        shift(-1);
        return true;
    case kEphemerisPrintCommand: {
        QPrinter& printer = programPrinter();
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted) {
            QPainter painter(&printer);
            paintOn(painter, painter.viewport());
        }
        return true;
    }
    case kEphemerisSaveCommand: {
        const QString file = QFileDialog::getSaveFileName(this, windowTitle(), QString(),
                                                          QStringLiteral("PNG (*.png);;SVG (*.svg)"));
        // An empty name means the save dialog was cancelled; only a failed write raises the
        // warning.
        if (!file.isEmpty() && !savePicture(file)) {
            showWarningF("Не открывается файл %s", utf8(file).c_str());
        }
        return true;
    }
    default:
        return false;
    }
}

bool GraphicEphemerisWindow::savePicture(const QString& fileName)
{
    // The extension check ignores case; any other name is written as PNG, whatever its extension.
    if (fileName.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        QSaveFile file(fileName);
        const std::string svg =
            ephemerisSvg(curves_, kPictureWidth, kPictureHeight, title(), bodyNames(), natal_.gmtCorrection);
        // QSaveFile replaces the target only when commit succeeds, so a failed write leaves any
        // existing file as it was.
        return file.open(QIODevice::WriteOnly) && file.write(svg.data(), static_cast<qint64>(svg.size())) >= 0 &&
               file.commit();
    }
    // The picture is always 1200 by 800 pixels, whatever the size of the window.
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    paintOn(painter, image.rect());
    // The painter must end before the save so that all drawing has reached the image.
    painter.end();
    return image.save(fileName, "PNG");
}

void GraphicEphemerisWindow::paintOn(QPainter& painter, const QRect& area) const
{
    painter.fillRect(area, Qt::white);
    const QRectF plot = QRectF(area).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    // An area of 80 pixels or less in either direction leaves no plot, only the white fill.
    if (plot.width() <= 0 || plot.height() <= 0) {
        return;
    }
    // An empty or reversed span falls back to 1 so that the x mapping never divides by zero.
    const double span = curves_.end > curves_.start ? curves_.end - curves_.start : 1.0;
    const auto x = [&](double t) { return plot.left() + (t - curves_.start) / span * plot.width(); };
    // 0 degrees is at the bottom and 360 at the top; 90 degrees lies three quarters of the way
    // down.
    const auto y = [&](double longitude) { return plot.top() + (360.0 - longitude) / 360.0 * plot.height(); };
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0xc0, 0xc0, 0xc0));
    // Thirteen grey lines at 0, 30, ..., 360 degrees mark the sign boundaries.
    for (int sign = 0; sign <= 12; ++sign) {
        painter.drawLine(QPointF(plot.left(), y(30.0 * sign)), QPointF(plot.right(), y(30.0 * sign)));
    }
    painter.setPen(Qt::black);
    painter.drawText(QPointF(plot.left(), area.top() + kMargin / 2.0 + 5), qt(title()));
    painter.drawText(QPointF(plot.left(), plot.bottom() + 16), qt(formatDate(curves_.start - natal_.gmtCorrection)));
    const std::vector<std::string> names = bodyNames();
    double legend = plot.left();
    for (const EphemerisCurve& curve : curves_.curves) {
        const QColor colour(QString::fromStdString(curveColour(curve.body)));
        // Only a body whose natal longitude is non-negative gets a dashed line.
        if (curve.natalLongitude >= 0.0) {
            painter.setPen(QPen(colour, 1, Qt::DashLine));
            painter.drawLine(QPointF(plot.left(), y(curve.natalLongitude)), QPointF(plot.right(), y(curve.natalLongitude)));
        }
        painter.setPen(QPen(colour, 1.5));
        QPainterPath path;
        // The limit on both sizes keeps the loop within the shorter of the longitude and time
        // arrays.
        for (std::size_t k = 0; k < curve.longitudes.size() && k < curves_.times.size(); ++k) {
            const QPointF point(x(curves_.times[k]), y(curve.longitudes[k]));
            // Where curveBreaks says two samples are not to be joined, a new subpath starts there.
            if (k == 0 || curveBreaks(curve.longitudes[k - 1], curve.longitudes[k])) {
                path.moveTo(point);
            } else {
                path.lineTo(point);
            }
        }
        painter.drawPath(path);
        const std::size_t index = static_cast<std::size_t>(curve.body);
        painter.drawText(QPointF(legend, area.bottom() - 6),
                         qt(index < names.size() ? names[index] : std::to_string(curve.body)));
        // Legend entries sit 70 pixels apart along the bottom edge.
        legend += 70.0;
    }
}

void GraphicEphemerisWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintOn(painter, rect());
}

void GraphicEphemerisWindow::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu deletes itself once closed, and a chosen id goes through runCommand like any other
    // command.
    QMenu* menu = makeContextMenu(kMenuKey, this, [this](int id) { runCommand(id); });
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

}  // namespace kelm
