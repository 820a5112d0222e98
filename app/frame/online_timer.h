#pragma once
// Timer 2 of the frame: the timer of the one chart window that follows the
// clock (the on-line chart) or animates its chart. It belongs to one window
// at a time; starting it for another window takes it from the first. On each
// tick it carries out the action stored with the window. It stops when asked,
// when another window takes it, and when its window closes or is destroyed,
// so a tick never reaches a window that is gone.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

#include "chart/chart_record.h"

namespace kelm {

// What the stored action of timer 2 does, so that a window can tell whether
// it holds the timer for its on-line mode or for something else.
enum class TimerAction : int {
    None = 0,
    OnlineChart = 1,  // recompute the chart at the present moment
    Animation = 2,    // step the chart through time
};

class WindowTimer : public QObject {
    Q_OBJECT
public:
    // The one timer 2 of the program; made on first use as a child of the
    // application object, so it lives as long as the application.
    static WindowTimer& instance();

    // Gives the timer to the window: every periodMs milliseconds (at least 1)
    // the action runs. A window that held it before loses it (ownerReleased).
    void start(QObject* owner, int periodMs, TimerAction kind, std::function<void()> action);
    // Stops the timer and clears the stored window and action.
    void stop();
    // Stops only when the window holds the timer.
    void release(const QObject* owner);

    bool isActive() const { return timer_.isActive(); }
    QObject* owner() const { return owner_.data(); }
    TimerAction actionKind() const { return kind_; }
    int periodMs() const { return timer_.interval(); }
    bool heldBy(const QObject* owner, TimerAction kind) const;

public slots:
    // One tick: the stored action, when the stored window still exists.
    void tick();

signals:
    // The window lost the timer (stopped, taken by another window, closed).
    void ownerReleased(QObject* formerOwner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowTimer(QObject* parent);
    void forgetOwner();

    QTimer timer_;
    QPointer<QObject> owner_;
    TimerAction kind_ = TimerAction::None;
    std::function<void()> action_;
};

// Timer 2 stopped and its window forgotten: the state of a fresh start.
void resetWindowTimer();

// Sets the chart's moment to the UT moment seen at the chart's place:
// localJd = localMomentAt(utJd, gmtCorrection), utJd = calcJd = localJd +
// gmtCorrection.
// The chart is not recomputed.
void setChartMoment(ChartRecord& chart, double utJd);

}  // namespace kelm
