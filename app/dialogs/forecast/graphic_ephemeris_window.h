#pragma once
// The graphical ephemeris window (command 209): the longitudes of the chosen
// bodies over a range of dates, one coloured curve each, the current chart's
// positions as dashed horizontal lines and the sign boundaries. Its context
// menu MGRE: parameters (3101), forward and back by the range (3102, 3103),
// printing (3104) and saving the picture as PNG or SVG (3105).

#include <QDialog>
#include <QWidget>
#include <optional>
#include <vector>

#include "chart/chart_record.h"
#include "forecast/graphic_ephemeris.h"

class QCheckBox;
class QLineEdit;
class QPainter;

namespace kelm {

inline constexpr int kGraphicEphemerisCommand = 209;
inline constexpr int kEphemerisParametersCommand = 3101;
inline constexpr int kEphemerisForwardCommand = 3102;
inline constexpr int kEphemerisBackCommand = 3103;
inline constexpr int kEphemerisPrintCommand = 3104;
inline constexpr int kEphemerisSaveCommand = 3105;

class GraphicEphemerisDialog : public QDialog {
    Q_OBJECT
public:
    GraphicEphemerisDialog(const GraphicEphemerisParameters& parameters, QWidget* parent = nullptr);
    // The parameters as typed; none when the range is not valid.
    std::optional<GraphicEphemerisParameters> parameters() const;

    QLineEdit* range() const { return range_; }
    const std::vector<QCheckBox*>& bodies() const { return bodies_; }

private:
    GraphicEphemerisParameters initial_;
    QLineEdit* range_ = nullptr;
    std::vector<QCheckBox*> bodies_;
};

class GraphicEphemerisWindow : public QWidget {
    Q_OBJECT
public:
    GraphicEphemerisWindow(const GraphicEphemerisParameters& parameters, const ChartRecord& natal,
                           QWidget* parent = nullptr);

    static bool handlesCommand(int commandId);
    bool runCommand(int commandId);

    // The parameters shown; they are stored back into GEF.
    void setParameters(const GraphicEphemerisParameters& parameters);
    const GraphicEphemerisParameters& parameters() const { return parameters_; }
    const EphemerisCurves& curves() const { return curves_; }
    // By the length of the range, forward (+1) or back (-1).
    void shift(int direction);
    // PNG, or SVG when the name ends with ".svg"; false when it cannot be written.
    bool savePicture(const QString& fileName);
    void paintOn(QPainter& painter, const QRect& area) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void recompute();
    std::string title() const;

    GraphicEphemerisParameters parameters_;
    ChartRecord natal_;
    EphemerisCurves curves_;
};

}  // namespace kelm
