#pragma once
// The pair-chart view: both wheels with a common centre, the outer chart in
// the plane z = +Z and the inner chart in z = -Z, drawn with OpenGL 1.1 in
// an orthographic projection. Every element is projected by the rotation of
// the view and drawn flat, so symbols keep their pixel size and face the
// viewer while lines and circles follow the rotation.

#include <QOpenGLWidget>
#include <QPoint>

#include <array>
#include <functional>
#include <optional>

#include "exchange/exchange_file.h"
#include "exchange/pair_model.h"
#include "exchange/pair_placement.h"
#include "exchange/viewer_settings.h"
#include "pairview/pair_images.h"

namespace kelm {

struct ViewUndo {
    double scale, panX, panY, angleX, angleY, angleZ;
};

class PairView : public QOpenGLWidget {
    Q_OBJECT
public:
    PairView(CCard card, const ExchangeContents& exchange, ViewerSettings& settings, PairImages images,
             QWidget* parent = nullptr);
    ~PairView() override;

    CCard& card() { return card_; }
    const ExchangeContents& exchange() const { return exchange_; }
    ViewerSettings& settings() { return settings_; }
    const PairImages& images() const { return images_; }

    // View changes; the ones by key and the rubber band store the undo record first.
    void pan(double dx, double dy, bool undoable = true);
    void rotate(double dx, double dy, double dz, bool undoable = true);
    void zoomBy(double step, bool undoable = true);
    bool changeCylinderHeight(double step);  // false after its message
    void presetView(int view);               // 1..4
    void undo();
    bool canUndo() const { return undo_.has_value(); }
    void setLevel(int level);
    // The body symbol size d: the larger of the Sun symbol's full width and
    // height in world units at the present size and scale.
    double symbolSize() const;
    // Redo the placement of the body symbols (after a size or radius change).
    void placeBodies();
    void refresh();  // placement, panels and a new frame

    // The full path of the panel picture file that could not be written or
    // read back when the view was made; empty when both panels are there.
    const QString& panelFailure() const { return panelFailure_; }

    // Called whenever the undo record changes.
    std::function<void()> undoChanged;

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Textures;
    ViewTurn turn() const;
    double planeZ(int chart) const;  // +Z for the outer chart, -Z for the inner
    // The point at the longitude on the radius of the chart's wheel, before the view's turn.
    std::array<double, 3> modelPoint(double angleDeg, double radius, int chart) const;
    // Where that point is shown: turned and panned, world units.
    QPointF project(double angleDeg, double radius, int chart) const;
    QPointF toWorld(const QPoint& pixel) const;
    void storeUndo();
    // The two text panels; false when one could not pass through its picture file.
    bool renderPanels();
    void drawImage(unsigned texture, const QImage& image, const QPointF& centre);
    void drawLineStrip(const std::vector<QPointF>& points, std::uint32_t colour, std::uint16_t pattern);
    // Through the modelview matrix, solid.
    void drawModelLineStrip(const std::vector<std::array<double, 3>>& points, std::uint32_t colour);
    void drawAspects(const std::vector<CAspectLink>& links, int firstChart, int secondChart, int mode);

    CCard card_;
    ExchangeContents exchange_;
    ViewerSettings& settings_;
    PairImages images_;
    std::unique_ptr<Textures> textures_;
    std::array<std::array<PlacedBody, kPairBodyCount>, 2> placed_{};
    std::array<QImage, 2> panels_;
    QString panelFailure_;  // the picture file that failed
    std::optional<ViewUndo> undo_;
    std::optional<QPoint> dragStart_;
    QPoint dragNow_;
    bool sized_ = false;
};

}  // namespace kelm
