/*
 * Keeps one QTimer for the whole program and runs a stored action on each tick for whichever
 * window last called start. The owner is watched three ways: through a QPointer, through an event
 * filter that catches its Close, and through its destroyed signal. forgetOwner undoes the filter
 * and the connection, clears the kind and the action, then emits ownerReleased, so the former
 * window learns it lost the timer. setChartMoment is a separate helper that rewrites a chart's
 * three Julian-day fields.
 */
#include "app/frame/online_timer.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>

#include "astro/present_moment.h"

namespace kelm {

WindowTimer::WindowTimer(QObject* parent) : QObject(parent)
{
    connect(&timer_, &QTimer::timeout, this, &WindowTimer::tick);
}

WindowTimer& WindowTimer::instance()
{
    // A QPointer, so if the application object and its child timer are deleted, the next call
    // builds a new timer instead of returning a dangling reference.
    static QPointer<WindowTimer> timer;
    if (timer.isNull()) {
        timer = new WindowTimer(QCoreApplication::instance());
    }
    return *timer;
}

void WindowTimer::start(QObject* owner, int periodMs, TimerAction kind, std::function<void()> action)
{
    if (owner == nullptr) {
        stop();
        return;
    }
    // Restarting for the same owner only replaces the period, kind and action, so the event filter
    // and the destroyed connection are never installed twice.
    if (owner_ != owner) {
        forgetOwner();
        owner_ = owner;
        owner->installEventFilter(this);
        connect(owner, &QObject::destroyed, this, &WindowTimer::stop);
    }
    kind_ = kind;
    action_ = std::move(action);
    // A period of zero or less is raised to 1 ms; for example, periodMs 0 gives interval 1.
    timer_.start(std::max(1, periodMs));
}

void WindowTimer::stop()
{
    timer_.stop();
    forgetOwner();
}

void WindowTimer::release(const QObject* owner)
{
    if (owner != nullptr && owner_ == owner) {
        stop();
    }
}

bool WindowTimer::heldBy(const QObject* owner, TimerAction kind) const
{
    return owner != nullptr && owner_ == owner && kind_ == kind && timer_.isActive();
}

void WindowTimer::tick()
{
    // A vanished owner or an empty action ends the timer instead of calling into nothing.
    if (owner_.isNull() || !action_) {
        stop();
        return;
    }
    // The action may stop the timer or hand it on; it runs from a copy.
    const std::function<void()> action = action_;
    action();
}

bool WindowTimer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == owner_ && event->type() == QEvent::Close) {
        stop();
    }
    // The filter never consumes events, so the Close still reaches the window.
    return QObject::eventFilter(watched, event);
}

void WindowTimer::forgetOwner()
{
    // The pointer is taken before clear() so that the filter and connection can be removed and the
    // signal can name the former owner.
    QObject* former = owner_.data();
    if (former != nullptr) {
        former->removeEventFilter(this);
        disconnect(former, &QObject::destroyed, this, &WindowTimer::stop);
    }
    owner_.clear();
    kind_ = TimerAction::None;
    action_ = nullptr;
    // The signal is emitted only after the state is cleared, so a slot that reads owner() or
    // actionKind() sees no owner.
    if (former != nullptr) {
        emit ownerReleased(former);
    }
}

void resetWindowTimer()
{
    // Without an application object, instance() would build a timer with no parent, so nothing is
    // made or stopped.
    if (QCoreApplication::instance() != nullptr) {
        WindowTimer::instance().stop();
    }
}

void setChartMoment(ChartRecord& chart, double utJd)
{
    chart.localJd = localMomentAt(utJd, chart.gmtCorrection);
    // utJd is rebuilt from the stored localJd rather than copied from the argument, so utJd and
    // localJd stay consistent with each other.
    chart.utJd = chart.localJd + chart.gmtCorrection;
    chart.calcJd = chart.utJd;
}

}  // namespace kelm
