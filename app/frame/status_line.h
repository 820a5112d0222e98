#pragma once
// The status line under the frame: the text of the present moment at the
// status-line place, refreshed by timer 1 every AML seconds; a left click
// asks for that moment's chart in a chart window.

#include <QLabel>
#include <QTimer>

#include "app/frame/status_text.h"

namespace kelm {

class StatusLine : public QLabel {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent = nullptr);

    // Timer 1 after a change of the status-line settings: every AML seconds,
    // or stopped with the line cleared when AML is 0.
    void restartTimer();
    bool timerRunning() const { return timer_.isActive(); }
    int timerIntervalMs() const { return timer_.interval(); }

    // One tick: computes the chart of the present moment and shows its text
    // (nothing when AML is 0).
    void refresh();

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QTimer timer_;
    MoonEventList moonEvents_;
};

}  // namespace kelm
