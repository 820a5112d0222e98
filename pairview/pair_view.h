#pragma once
// The pair-chart view: both wheels with a common centre, the outer chart in
// the plane z = +Z and the inner chart in z = -Z, drawn with OpenGL 1.1 in
// an orthographic projection. Every element is projected by the rotation of
// the view and drawn flat, so symbols keep their pixel size and face the
// viewer while lines and circles follow the rotation.

#include <QMatrix4x4>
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
    // Redo the placement of the body symbols (after a size or radius change).
    void placeBodies();
    void refresh();  // placement, panels and a new frame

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
    QMatrix4x4 rotation() const;
    QPointF project(double angleDeg, double radius, int chart) const;
    QPointF toWorld(const QPoint& pixel) const;
    void storeUndo();
    double symbolSize() const;
    void renderPanels();
    void drawImage(unsigned texture, const QImage& image, const QPointF& centre);
    void drawLineStrip(const std::vector<QPointF>& points, std::uint32_t colour, std::uint16_t pattern);
    void drawAspects(const std::vector<CAspectLink>& links, int firstChart, int secondChart, int mode);

    CCard card_;
    ExchangeContents exchange_;
    ViewerSettings& settings_;
    PairImages images_;
    std::unique_ptr<Textures> textures_;
    std::array<std::array<PlacedBody, kPairBodyCount>, 2> placed_{};
    std::array<QImage, 2> panels_;
    std::optional<ViewUndo> undo_;
    std::optional<QPoint> dragStart_;
    QPoint dragNow_;
    bool sized_ = false;
};

}  // namespace kelm
