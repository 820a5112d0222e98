/*
 * Draws the two charts as wheels in one three-dimensional view with OpenGL, and handles the keys
 * and the mouse that move the view. The circles and dividing lines of the wheels are drawn in
 * model space through the modelview turn. Symbols, aspect lines, the rubber band and the text
 * panels are placed by hand with project and toWorld and drawn flat over the wheels. Scale, pan,
 * angles, cylinder half-height, radii and visibility live in the ViewerSettings the view refers
 * to, so every change is written back there. One undo step keeps the last scale, pan and angles.
 * Changes of scale or level go through refresh, which places the body symbols again and renders
 * the panels again before repainting.
 */
#include "pairview/pair_view.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QSurfaceFormat>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelm {
namespace {

constexpr double kViewDegToRad = std::numbers::pi / 180.0;
// Pan step in world units for each plain arrow key press.
constexpr double kPanStep = 0.1;
// Shift with an arrow key moves the half-height by a hundredth of its maximum, so 100 presses span
// the whole range from 0 to the maximum.
constexpr double kHeightStep = kCylinderHalfHeightMax / 100.0;
// Background colour of the panels, which keyed() turns transparent.
const QColor kPanelKey(212, 208, 200);

// Colours are packed with red in the low byte, green in the next byte and blue in bits 16 to 23:
// 0x0000FF is pure red and 0x7F7F7F is mid grey.
void glColour(std::uint32_t colour)
{
    glColor3ub(static_cast<GLubyte>(colour & 0xFF), static_cast<GLubyte>((colour >> 8) & 0xFF),
               static_cast<GLubyte>((colour >> 16) & 0xFF));
}

// Pulls an angle back by one turn only when it passes ±360, so 365 becomes 5 and -370 becomes -10,
// while 360 itself is kept.
double keptWithinTurn(double angle)
{
    if (angle > 360.0) {
        return angle - 360.0;
    }
    if (angle < -360.0) {
        return angle + 360.0;
    }
    return angle;
}

// A panel picture with its key colour left out.
QImage keyed(const QImage& image, const QColor& key)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // Only the RGB bits are compared, so a pixel matches the key whatever its alpha byte
            // holds; setting it to 0 makes it fully transparent.
            if ((line[x] & 0xFFFFFF) == (key.rgb() & 0xFFFFFF)) {
                line[x] = 0;
            }
        }
    }
    return out;
}

// The picture saved as a 24-bit BMP under the file name and read back; the
// file is removed either way. None when it cannot be written or read.
std::optional<QImage> throughPictureFile(const QImage& picture, const QString& fileName)
{
    std::optional<QImage> read;
    if (picture.convertToFormat(QImage::Format_RGB888).save(fileName, "BMP")) {
        QImage back(fileName, "BMP");
        if (!back.isNull()) {
            read = back;
        }
    }
    QFile::remove(fileName);
    return read;
}

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

}  // namespace

// Texture ids keyed by the address of the QImage each was made from. drawImage fills the map on
// first use, renderPanels drops the panel entries, and the destructor deletes every id.
struct PairView::Textures {
    std::map<const QImage*, GLuint> ids;
};

PairView::PairView(CCard card, const ExchangeContents& exchange, ViewerSettings& settings, PairImages images,
                   QWidget* parent)
    : QOpenGLWidget(parent),
      card_(std::move(card)),
      exchange_(exchange),
      settings_(settings),
      images_(std::move(images)),
      textures_(std::make_unique<Textures>())
{
    // 32-bit colour, double buffered, with a 16-bit depth buffer for the wheels in space.
    QSurfaceFormat surface = format();
    surface.setDepthBufferSize(16);
    surface.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    setFormat(surface);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 200);
    // Renders the panels before any GL context exists. A failure is kept in panelFailure_ for the
    // caller to check, and no textures are touched because context() is still null.
    renderPanels();
}

PairView::~PairView()
{
    // The widget's context must be current for glDeleteTextures to free the ids made in it.
    makeCurrent();
    for (const auto& [image, id] : textures_->ids) {
        glDeleteTextures(1, &id);
    }
    doneCurrent();
}

void PairView::initializeGL()
{
    // Alpha test and blending let keyed pixels (alpha 0) drop out of the textured quads.
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void PairView::resizeGL(int width, int height)
{
    // The first resize is not written to the settings; only later ones are saved as the window
    // size.
    if (sized_) {
        settings_.windowWidth = width;
        settings_.windowHeight = height;
    }
    sized_ = true;
    // Body spacing depends on the pixel size through symbolSize, so the symbols are placed again
    // on every resize.
    placeBodies();
}

ViewTurn PairView::turn() const { return {settings_.angleX, settings_.angleY, settings_.angleZ}; }

// The outer chart (0) lies at +z and the inner chart at -z, so z is half of the cylinder height
// between the wheels.
double PairView::planeZ(int chart) const { return chart == 0 ? settings_.z : -settings_.z; }

std::array<double, 3> PairView::modelPoint(double angleDeg, double radius, int chart) const
{
    // For a clockwise chart the angle is negated: 90 degrees maps to (0, -radius) instead of (0,
    // radius).
    const double theta = (exchange_.clockwise ? -angleDeg : angleDeg) * kViewDegToRad;
    return {radius * std::cos(theta), radius * std::sin(theta), planeZ(chart)};
}

QPointF PairView::project(double angleDeg, double radius, int chart) const
{
    const auto [x, y, z] = modelPoint(angleDeg, radius, chart);
    // Applies the current view turn and then the pan to a wheel point, giving the flat position
    // where symbols and aspect ends are drawn.
    const auto [shownX, shownY] = turnedPoint(turn(), x, y, z);
    return {shownX + settings_.panX, shownY + settings_.panY};
}

QPointF PairView::toWorld(const QPoint& pixel) const
{
    const double s = settings_.scale;
    // Maps a widget pixel to the orthographic view of ±2·scale. At scale 1 and width 800, pixel x
    // 0 gives -2, 400 gives 0 and 800 gives 2. The y axis is flipped because pixel rows grow
    // downward. max(1, …) avoids dividing by zero before the widget has a size.
    return {-2 * s + 4 * s * pixel.x() / std::max(1, width()), 2 * s - 4 * s * pixel.y() / std::max(1, height())};
}

double PairView::symbolSize() const
{
    const QImage& sun = images_.planets[0][kPairSun];
    const double s = settings_.scale;
    // The outer chart's Sun picture sets the symbol size, taken as the larger of its width and
    // height in world units: 32 pixels at scale 1 in an 800-pixel-wide view give 32·4/800 = 0.16.
    return std::max(sun.width() * 4 * s / std::max(1, width()), sun.height() * 4 * s / std::max(1, height()));
}

void PairView::placeBodies()
{
    for (int chart = 0; chart < 2; ++chart) {
        // The symbols are pulled together until they touch as the view shows them now.
        const RingProjection shown = [this, chart](double x, double y) { return turnedPoint(turn(), x, y, planeZ(chart)); };
        // Ring 5 holds the body symbols. On failure the earlier placement stays in placed_, and
        // the message appears only while the widget is visible.
        const auto placed = kelm::placeBodies(card_.charts[chart].bodies, settings_.radii[chart][5], symbolSize(),
                                              exchange_.clockwise, shown);
        if (placed) {
            placed_[chart] = *placed;
        } else if (isVisible()) {
            QMessageBox::critical(this, QStringLiteral("Ошибка"),
                                  chart == 0 ? QStringLiteral("Радиус планетного круга внешней карты не может быть столь мал. "
                                                              "Увеличьте его или увеличьте размер окна.")
                                             : QStringLiteral("Радиус планетного круга внутренней карты не может быть столь мал. "
                                                              "Увеличьте его или увеличьте размер окна."));
        }
    }
}

void PairView::refresh()
{
    placeBodies();
    // A panel that cannot pass through its picture file ends the viewer: the message is shown and
    // the window is closed.
    if (!renderPanels()) {
        QMessageBox::critical(this, QStringLiteral("Ошибка"), pictureFileMessage(panelFailure_));
        window()->close();
        return;
    }
    update();
}

bool PairView::renderPanels()
{
    // Cleared first so that a later success leaves no stale path.
    panelFailure_.clear();
    const int lineHeight = 18;
    for (int chart = 0; chart < 2; ++chart) {
        const CBirthChart& c = card_.charts[chart];
        QStringList lines;
        lines << (chart == 0 ? QStringLiteral("Внешняя Карта") : QStringLiteral("Внутренняя Карта"));
        lines << QString::fromStdString(c.name);
        lines << QStringLiteral("%1.%2.%3").arg(twoDigits(c.day), twoDigits(c.month)).arg(c.year);
        lines << QStringLiteral("%1:%2").arg(twoDigits(c.hour), twoDigits(c.minute));
        lines << QStringLiteral("GMT%1%2").arg(c.gmt > 0 ? QStringLiteral("+") : QStringLiteral("-")).arg(std::abs(c.gmt));
        lines << QStringLiteral("Уровень %1").arg(card_.level);
        lines << QString::fromStdString(c.location);
        lines << QStringLiteral("%1°%2' %3").arg(c.latitude.degrees).arg(twoDigits(c.latitude.minutes))
                     .arg(c.north ? QStringLiteral("N") : QStringLiteral("S"));
        lines << QStringLiteral("%1°%2' %3").arg(c.longitude.degrees).arg(twoDigits(c.longitude.minutes))
                     .arg(c.east ? QStringLiteral("E") : QStringLiteral("W"));
        lines << QString::fromUtf8(pairHouseSystemName(exchange_.houseSystemIndex));
        // Counts the visible bodies because each one takes a panel line: 10 text lines and 11
        // visible bodies make (10 + 11)·18 + 8 = 386 pixels of height.
        int visible = 0;
        for (const bool shown : card_.visible) {
            visible += shown ? 1 : 0;
        }
        // Drawn on the key colour without smoothing, so that the key leaves
        // only the text and the symbols over the wheels.
        QImage panel(170, (static_cast<int>(lines.size()) + visible) * lineHeight + 8, QImage::Format_RGB32);
        panel.fill(kPanelKey);
        QPainter painter(&panel);
        QFont font = painter.font();
        font.setStyleStrategy(QFont::NoAntialias);
        font.setPixelSize(13);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // Text baselines start at 18 and step by 18, so after this loop y is the baseline of the
        // first body row.
        int y = lineHeight;
        for (const QString& line : lines) {
            painter.drawText(4, y, line);
            y += lineHeight;
        }
        // The bar picture sits 4 pixels below the baseline of the last text line, above the first
        // body row.
        painter.drawImage(QPointF(4, y - lineHeight + 4), keyed(images_.bar, kPanelKey));
        for (int body = 0; body < kPairBodyCount; ++body) {
            if (!card_.visible[body]) {
                continue;
            }
            const CAngle& longitude = c.bodies[body].longitude;
            // Small pictures are drawn 13 pixels above the baseline to match the 13-pixel font.
            painter.drawImage(QPointF(4, y - 13), keyed(images_.smallBodies[body], kPanelKey));
            // Degrees are shown within the sign, and the sign picture comes from the whole
            // degrees: 245°30' shows as "05° 30'" with small sign 8.
            painter.drawText(26, y, QStringLiteral("%1° %2'").arg(twoDigits(longitude.degrees % 30), twoDigits(longitude.minutes)));
            painter.drawImage(QPointF(90, y - 13), keyed(images_.smallSigns[longitude.degrees / 30], kPanelKey));
            y += lineHeight;
        }
        painter.end();
        // The panel passes through its picture file in the working directory:
        // saved, read back and the file removed.
        const QString fileName = chart == 0 ? QStringLiteral("vnesh.bmp") : QStringLiteral("vnut.bmp");
        const std::optional<QImage> stored = throughPictureFile(panel, fileName);
        if (!stored) {
            panelFailure_ = QFileInfo(fileName).absoluteFilePath();
            return false;
        }
        // Keyed again after reading back, so the key colour that survives the round trip becomes
        // transparent.
        panels_[chart] = keyed(*stored, kPanelKey);
    }
    // Panels are drawn by address, so their old textures are deleted here and drawImage uploads
    // the new pictures on the next paint. In the constructor there is no context and nothing to
    // free.
    if (context()) {
        makeCurrent();
        for (QImage& panel : panels_) {
            const auto found = textures_->ids.find(&panel);
            if (found != textures_->ids.end()) {
                glDeleteTextures(1, &found->second);
                textures_->ids.erase(found);
            }
        }
        doneCurrent();
    }
    return true;
}

void PairView::drawImage(unsigned textureHint, const QImage& image, const QPointF& centre)
{
    (void)textureHint;
    // operator[] inserts 0 for an image not seen before, which marks it for upload. Keying by
    // address needs each image to stay in place, as the members images_ and panels_ do.
    GLuint& id = textures_->ids[&image];
    if (id == 0) {
        const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba.width(), rgba.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba.constBits());
    }
    const double s = settings_.scale;
    // Keeps the picture at its pixel size at any scale: half of width·4·scale/width() world units.
    const double halfWidth = image.width() * 2 * s / std::max(1, width());
    const double halfHeight = image.height() * 2 * s / std::max(1, height());
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, id);
    glColor3ub(255, 255, 255);
    glBegin(GL_QUADS);
    // Texture row 0 is the picture's top row, so the bottom corners take v = 1 and the picture is
    // not drawn upside down.
    glTexCoord2d(0, 1);
    glVertex2d(centre.x() - halfWidth, centre.y() - halfHeight);
    glTexCoord2d(1, 1);
    glVertex2d(centre.x() + halfWidth, centre.y() - halfHeight);
    glTexCoord2d(1, 0);
    glVertex2d(centre.x() + halfWidth, centre.y() + halfHeight);
    glTexCoord2d(0, 0);
    glVertex2d(centre.x() - halfWidth, centre.y() + halfHeight);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

void PairView::drawLineStrip(const std::vector<QPointF>& points, std::uint32_t colour, std::uint16_t pattern)
{
    glEnable(GL_LINE_STIPPLE);
    // The pattern is a 16-bit stipple mask used with factor 1.
    glLineStipple(1, pattern);
    glColour(colour);
    glBegin(GL_LINE_STRIP);
    for (const QPointF& point : points) {
        glVertex2d(point.x(), point.y());
    }
    glEnd();
    glDisable(GL_LINE_STIPPLE);
}

void PairView::drawModelLineStrip(const std::vector<std::array<double, 3>>& points, std::uint32_t colour)
{
    glColour(colour);
    glBegin(GL_LINE_STRIP);
    for (const auto& [x, y, z] : points) {
        glVertex3d(x, y, z);
    }
    glEnd();
}

void PairView::drawAspects(const std::vector<CAspectLink>& links, int firstChart, int secondChart, int mode)
{
    // kAspectsHidden draws nothing. kAspectLinesAndSymbols adds each link's symbol at the midpoint
    // of its line. Any other mode draws only the lines.
    if (mode == kAspectsHidden) {
        return;
    }
    const auto ends = [&](const CAspectLink& link) {
        // Both ends lie on ring 6 of their own chart at the body's true longitude, not at its
        // placed symbol, so synastric lines run between the two wheel planes.
        return std::pair{project(card_.charts[firstChart].bodies[link.first].longitude.decimalDegrees(),
                                 settings_.radii[firstChart][6], firstChart),
                         project(card_.charts[secondChart].bodies[link.second].longitude.decimalDegrees(),
                                 settings_.radii[secondChart][6], secondChart)};
    };
    if (mode == kAspectLinesAndSymbols) {
        for (const CAspectLink& link : links) {
            const auto [a, b] = ends(link);
            // Symbols go first, so the lines drawn afterwards lie over them.
            drawImage(0, images_.aspects[link.type->symbol], (a + b) / 2.0);
        }
    }
    for (const CAspectLink& link : links) {
        const auto [a, b] = ends(link);
        drawLineStrip({a, b}, link.type->colour, link.type->pattern);
    }
}

void PairView::paintGL()
{
    const double s = settings_.scale;
    const std::uint32_t background = settings_.colours.background;
    glClearColor((background & 0xFF) / 255.0F, ((background >> 8) & 0xFF) / 255.0F, ((background >> 16) & 0xFF) / 255.0F, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Near and far planes lie at 20 times the larger of scale and 1/scale: scale 0.5 gives ±40 and
    // scale 4 gives ±80.
    const double depth = 20 * std::max(s, 1 / s);
    glOrtho(-2 * s, 2 * s, -2 * s, 2 * s, -depth, depth);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The camera sits on the z axis looking at the origin with y up, so an unturned wheel faces
    // the viewer.
    gluLookAt(0, 0, 2 * s, 0, 0, 0, 0, 1, 0);

    // The flat elements (the rubber band, symbols, aspect lines, panels) are
    // projected by hand and lie over the wheels in the order they are drawn.
    glDisable(GL_DEPTH_TEST);
    if (dragStart_) {
        const QPointF a = toWorld(*dragStart_);
        const QPointF b = toWorld(dragNow_);
        // The rubber band is the rectangle from the press point to the pointer, closed back at its
        // start.
        drawLineStrip({a, {b.x(), a.y()}, b, {a.x(), b.y()}, a}, 0x7F7F7F, kDottedLine);
    }
    // The circles and the dividing lines of both wheels are drawn in space
    // through the modelview matrix, the nearer wheel over the farther one.
    glEnable(GL_DEPTH_TEST);
    glPushMatrix();
    // The pan is applied outermost and then the turns about x, y and z, so the wheels turn about
    // their own centre before being shifted.
    glTranslated(settings_.panX, 0, 0);
    glTranslated(0, settings_.panY, 0);
    glRotated(settings_.angleX, 1, 0, 0);
    glRotated(settings_.angleY, 0, 1, 0);
    glRotated(settings_.angleZ, 0, 0, 1);
    for (int chart = 0; chart < 2; ++chart) {
        const auto& show = settings_.show[chart];
        const auto& r = settings_.radii[chart];
        const int circleFlags[4] = {kShowCircle1, kShowCircle2, kShowCircle3, kShowCircle4};
        // Circles 1 to 4 lie on rings 0, 2, 4 and 6 of the chart's radii.
        const int circleRings[4] = {0, 2, 4, 6};
        for (int circle = 0; circle < 4; ++circle) {
            if (show[circleFlags[circle]]) {
                // 361 chords from 0 to 361 degrees.
                std::vector<std::array<double, 3>> points;
                for (int degree = 0; degree <= 361; ++degree) {
                    points.push_back(modelPoint(degree, r[circleRings[circle]], chart));
                }
                drawModelLineStrip(points, settings_.colours.circles[circle]);
            }
        }
        if (show[kShowCuspLines]) {
            for (int house = 1; house <= 12; ++house) {
                // Cusps are indexed 1 to 12; cusp lines run between rings 0 and 2, and sign lines
                // between rings 2 and 4.
                const double angle = card_.charts[chart].cusps[house].decimalDegrees();
                drawModelLineStrip({modelPoint(angle, r[0], chart), modelPoint(angle, r[2], chart)}, settings_.colours.cuspLines);
            }
        }
        if (show[kShowSignLines]) {
            for (int sign = 0; sign < 12; ++sign) {
                drawModelLineStrip({modelPoint(30.0 * sign, r[2], chart), modelPoint(30.0 * sign, r[4], chart)},
                                   settings_.colours.signLines);
            }
        }
    }
    glPopMatrix();
    glDisable(GL_DEPTH_TEST);
    for (int chart = 0; chart < 2; ++chart) {
        if (settings_.show[chart][kShowSigns]) {
            for (int sign = 0; sign < 12; ++sign) {
                // Each sign picture sits mid-sign on ring 3: the first at 15 degrees, the twelfth
                // at 345.
                drawImage(0, images_.signs[chart][sign], project(15.0 + 30.0 * sign, settings_.radii[chart][3], chart));
            }
        }
    }
    for (int chart = 0; chart < 2; ++chart) {
        if (settings_.show[chart][kShowHouseNumbers]) {
            const auto& cusps = card_.charts[chart].cusps;
            for (int house = 1; house <= 12; ++house) {
                const double from = cusps[house].decimalDegrees();
                // The arc to the next cusp wraps past 360: cusps at 350 and 20 give 30 degrees, so
                // the number sits at 365, the same direction as 5.
                double arc = cusps[house == 12 ? 1 : house + 1].decimalDegrees() - from;
                if (arc < 0) {
                    arc += 360.0;
                }
                drawImage(0, images_.houses[chart][house - 1], project(from + arc / 2, settings_.radii[chart][1], chart));
            }
        }
    }
    for (int chart = 0; chart < 2; ++chart) {
        if (settings_.show[chart][kShowBodies]) {
            for (int body = 0; body < kPairBodyCount; ++body) {
                if (card_.visible[body]) {
                    // Drawn at the angle chosen by placeBodies on ring 5, which differs from the
                    // true longitude when bodies crowd together.
                    drawImage(0, images_.planets[chart][body], project(placed_[chart][body].angleDeg, settings_.radii[chart][5], chart));
                }
            }
        }
    }
    for (int chart = 0; chart < 2; ++chart) {
        if (settings_.show[chart][kShowPrivateAspects]) {
            drawAspects(card_.privates[chart], chart, chart, settings_.privateAspects[chart]);
        }
    }
    for (int chart = 0; chart < 2; ++chart) {
        if (settings_.show[chart][kShowPointerLines]) {
            for (int body = 0; body < kPairBodyCount; ++body) {
                if (card_.visible[body]) {
                    // Each pointer line joins a placed symbol on ring 5 to the body's true
                    // longitude on ring 6.
                    drawLineStrip({project(placed_[chart][body].angleDeg, settings_.radii[chart][5], chart),
                                   project(card_.charts[chart].bodies[body].longitude.decimalDegrees(), settings_.radii[chart][6], chart)},
                                  settings_.colours.pointerLines, kSolidLine);
                }
            }
        }
    }
    // Synastric links join a body of the outer chart to one of the inner chart, each end on its
    // own wheel.
    drawAspects(card_.synastric, 0, 1, settings_.synastricAspects);
    // The text panels at their pixel size: the outer top left, the inner top right.
    for (int chart = 0; chart < 2; ++chart) {
        if (settings_.panels[chart] && !panels_[chart].isNull()) {
            const QImage& panel = panels_[chart];
            // The inset grows by one pixel for each 200 pixels of panel height, and is at least 1.
            const int inset = std::max(1, panel.height() / 200);
            const int left = chart == 0 ? inset : width() - panel.width() - inset;
            const QPoint centrePixel(left + panel.width() / 2, inset + panel.height() / 2);
            drawImage(0, panel, toWorld(centrePixel));
        }
    }
    glFlush();
}

void PairView::storeUndo()
{
    // Only one step is kept, so each store replaces the last. undoChanged tells whoever set it
    // that undo availability changed.
    undo_ = ViewUndo{settings_.scale, settings_.panX, settings_.panY, settings_.angleX, settings_.angleY, settings_.angleZ};
    if (undoChanged) {
        undoChanged();
    }
}

void PairView::pan(double dx, double dy, bool undoable)
{
    if (undoable) {
        storeUndo();
    }
    settings_.panX += dx;
    settings_.panY += dy;
    update();
}

void PairView::rotate(double dx, double dy, double dz, bool undoable)
{
    if (undoable) {
        storeUndo();
    }
    settings_.angleX = keptWithinTurn(settings_.angleX + dx);
    settings_.angleY = keptWithinTurn(settings_.angleY + dy);
    settings_.angleZ = keptWithinTurn(settings_.angleZ + dz);
    update();
}

void PairView::zoomBy(double step, bool undoable)
{
    // In while the scale is at least 0.1, out while it is at most 4.
    if ((step < 0 && settings_.scale < kViewerScaleMin) || (step > 0 && settings_.scale > kViewerScaleMax)) {
        return;
    }
    if (undoable) {
        storeUndo();
    }
    // refresh places the bodies again because the symbol size depends on the scale.
    settings_.scale += step;
    refresh();
}

bool PairView::changeCylinderHeight(double step)
{
    const double z = settings_.z + step;
    // The 1e-9 tolerance lets repeated hundredth steps reach 0 and the maximum despite rounding;
    // the clamp then snaps z onto the range.
    if (z > kCylinderHalfHeightMax + 1e-9) {
        QMessageBox::critical(this, QStringLiteral("Ошибка"), QStringLiteral("Высота цилиндра уже максимальна, увеличение невозможно."));
        return false;
    }
    if (z < -1e-9) {
        QMessageBox::critical(this, QStringLiteral("Ошибка"), QStringLiteral("Высота цилиндра уже минимальна, уменьшение невозможно."));
        return false;
    }
    settings_.z = std::clamp(z, 0.0, kCylinderHalfHeightMax);
    update();
    return true;
}

void PairView::presetView(int view)
{
    // Angles in degrees for views 1 to 4. Other numbers are clamped, so 0 gives view 1 and 9 gives
    // view 4.
    static constexpr double kViews[4][3] = {{0, 0, 0}, {297, 0, 0}, {297, 27, 0}, {0, 46, 0}};
    const auto& angles = kViews[std::clamp(view, 1, 4) - 1];
    settings_.angleX = angles[0];
    settings_.angleY = angles[1];
    settings_.angleZ = angles[2];
    update();
}

void PairView::undo()
{
    if (!undo_) {
        return;
    }
    settings_.scale = undo_->scale;
    settings_.panX = undo_->panX;
    settings_.panY = undo_->panY;
    settings_.angleX = undo_->angleX;
    settings_.angleY = undo_->angleY;
    settings_.angleZ = undo_->angleZ;
    // The stored view is used once; another undo does nothing until a new change stores one.
    undo_.reset();
    if (undoChanged) {
        undoChanged();
    }
    refresh();
}

void PairView::setLevel(int level)
{
    settings_.level = level;
    // The level goes into the settings and into the card, whose aspects are rebuilt before refresh
    // renders the panels that print it.
    card_.level = level;
    card_.BuildAllAspects();
    refresh();
}

void PairView::keyPressEvent(QKeyEvent* event)
{
    // Arrow keys always work. Plain arrows pan, Ctrl turns about y (left and right) or about x (up
    // and down), and Shift with up or down changes the cylinder height. Other keys need
    // allowHotKeys.
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const double step = settings_.rotateStep;
    switch (event->key()) {
    case Qt::Key_Left:
        ctrl ? rotate(0, -step, 0) : pan(-kPanStep, 0);
        return;
    case Qt::Key_Right:
        ctrl ? rotate(0, step, 0) : pan(kPanStep, 0);
        return;
    case Qt::Key_Up:
        if (shift) {
            changeCylinderHeight(kHeightStep);
        } else {
            ctrl ? rotate(step, 0, 0) : pan(0, kPanStep);
        }
        return;
    case Qt::Key_Down:
        if (shift) {
            changeCylinderHeight(-kHeightStep);
        } else {
            ctrl ? rotate(-step, 0, 0) : pan(0, -kPanStep);
        }
        return;
    default:
        break;
    }
    if (!settings_.allowHotKeys) {
        QOpenGLWidget::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Backspace) {
        undo();
        return;
    }
    const QString text = event->text();
    if (text == QStringLiteral(",")) {
        rotate(0, 0, step);
    } else if (text == QStringLiteral(".")) {
        rotate(0, 0, -step);
    } else if (text == QStringLiteral("+") || text == QStringLiteral("=") || text == QStringLiteral("*")) {
        // A smaller scale narrows the ±2·scale view, so "+" zooms in by lowering it.
        zoomBy(-kViewerScaleStep);
    } else if (text == QStringLiteral("/") || text == QStringLiteral("-") || text == QStringLiteral("_")) {
        zoomBy(kViewerScaleStep);
    } else {
        QOpenGLWidget::keyPressEvent(event);
    }
}

void PairView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // The left button starts a rubber band; the mouse is grabbed so the release arrives even
        // outside the widget.
        dragStart_ = event->position().toPoint();
        dragNow_ = *dragStart_;
        setCursor(Qt::CrossCursor);
        grabMouse();
    }
}

void PairView::mouseMoveEvent(QMouseEvent* event)
{
    if (dragStart_) {
        dragNow_ = event->position().toPoint();
        update();
    }
}

void PairView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!dragStart_ || event->button() != Qt::LeftButton) {
        return;
    }
    releaseMouse();
    unsetCursor();
    const QPointF a = toWorld(*dragStart_);
    const QPointF b = toWorld(event->position().toPoint());
    dragStart_.reset();
    // The band is made square by its longer side.
    const double side = std::max(std::fabs(a.x() - b.x()), std::fabs(a.y() - b.y()));
    if (side == 0.0) {
        update();
        return;  // a click without movement
    }
    // The side becomes the new view width of 4·scale, so a side of 1 gives scale 0.25. Sides of
    // 0.4 or less (scale at most 0.1) are refused with a warning.
    const double scale = side / 4.0;
    if (scale <= 2.0 / 20.0) {
        update();
        QMessageBox::warning(this, QStringLiteral("Предупреждение"), QStringLiteral("Выбран слишком крупный масштаб"));
        return;
    }
    storeUndo();
    const QPointF centre = (a + b) / 2.0;
    // Shifts the pan by the band's centre so that centre moves to the middle of the view.
    settings_.panX -= centre.x();
    settings_.panY -= centre.y();
    settings_.scale = scale;
    refresh();
}

}  // namespace kelm
