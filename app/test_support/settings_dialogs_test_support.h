#pragma once
// Driving modal dialogs in the tests of the settings and orb dialogs: the
// test queues what to do with each dialog in the order they come; while a
// dialog waits in its own event loop, a timer finds it and runs the action,
// which must close it (or defer a click that opens the next one, so that the
// next action's timer can run). A dialog that never comes fails the test, and
// whatever modal widget is then open is closed, so no test hangs on it.

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace kelm::testing {

class DialogScript {
public:
    using Action = std::function<void(QDialog&)>;

    ~DialogScript()
    {
        if (!actions_.empty()) {
            ADD_FAILURE() << actions_.size() << " dialog(s) never came";
        }
    }

    // The action for the next dialog to come.
    void then(Action action)
    {
        actions_.push_back(std::move(action));
        if (!timer_) {
            startTimer();
        }
    }

    bool done() const { return actions_.empty(); }

private:
    static constexpr int kPollMs = 10;
    static constexpr int kMaxPolls = 500;  // 5 s of polling for one dialog

    void startTimer()
    {
        timer_ = new QTimer;
        polls_ = 0;
        QObject::connect(timer_, &QTimer::timeout, [this] { poll(); });
        timer_->start(kPollMs);
    }

    void stopTimer()
    {
        timer_->stop();
        timer_->deleteLater();
        timer_ = nullptr;
    }

    void poll()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The dialog handled last may still be the active one until the next shows.
        const bool isNew = dialog != nullptr && (dialog != lastHandled_.data() || !dialog->isVisible());
        if (!isNew) {
            if (++polls_ > kMaxPolls) {
                ADD_FAILURE() << "no dialog came";
                actions_.clear();
                stopTimer();
                if (QWidget* open = QApplication::activeModalWidget()) {
                    open->close();
                }
            }
            return;
        }
        // The timer goes on for the next action from a fresh timer, so an
        // action that opens a dialog of its own (deferred) can be served.
        Action action = std::move(actions_.front());
        actions_.pop_front();
        lastHandled_ = dialog;
        stopTimer();
        if (!actions_.empty()) {
            startTimer();
        }
        action(*dialog);
    }

    std::deque<Action> actions_;
    QTimer* timer_ = nullptr;
    int polls_ = 0;
    QPointer<QDialog> lastHandled_;
};

}  // namespace kelm::testing
