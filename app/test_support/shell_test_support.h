#pragma once
// Answering the modal boxes and dialogs of the code under test: the test
// says beforehand which button to press; while the box waits in its own event
// loop, a timer finds it, records its caption and text, and presses the
// button. A box that never comes, or lacks the button, fails the test and is
// closed all the same, so no test can hang on it.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace kelm::testing {

struct AnsweredBox {
    std::string caption;
    std::string text;   // a message box's text; the labels of another dialog
    std::string button;
};

class ModalAnswerer {
public:
    ModalAnswerer()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }

    // The button (its text without '&') to press on the next box; the check
    // runs first, while the box is still open.
    void answer(const std::string& buttonText, std::function<void()> check = {})
    {
        answers_.push_back({buttonText, std::move(check)});
    }

    std::vector<AnsweredBox> boxes;
    std::vector<std::string> failures;  // boxes that could not be answered as told

private:
    static std::string plain(const QString& text)
    {
        QString copy = text;
        return copy.remove(QLatin1Char('&')).toStdString();
    }

    static std::string textOf(QWidget& box)
    {
        if (auto* message = qobject_cast<QMessageBox*>(&box)) {
            return message->text().toStdString();
        }
        std::string text;
        for (QLabel* label : box.findChildren<QLabel*>()) {
            text += label->text().toStdString();
        }
        return text;
    }

    void poll()
    {
        QWidget* box = QApplication::activeModalWidget();
        if (box == nullptr) {
            return;
        }
        if (answers_.empty()) {
            failures.push_back("unexpected box '" + box->windowTitle().toStdString() + "': " + textOf(*box));
            if (auto* dialog = qobject_cast<QDialog*>(box)) {
                dialog->reject();
            } else {
                box->close();
            }
            return;
        }
        const Answer next = answers_.front();
        answers_.pop_front();
        if (next.check) {
            next.check();
        }
        const std::string& wanted = next.button;
        AnsweredBox answered{box->windowTitle().toStdString(), textOf(*box), wanted};
        boxes.push_back(answered);
        for (QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
            if (plain(button->text()) == wanted) {
                button->click();
                return;
            }
        }
        failures.push_back("no button '" + wanted + "' on the box '" + answered.caption + "'");
        if (auto* dialog = qobject_cast<QDialog*>(box)) {
            dialog->reject();
        } else {
            box->close();
        }
    }

    struct Answer {
        std::string button;
        std::function<void()> check;
    };

    QTimer timer_;
    std::deque<Answer> answers_;
};

}  // namespace kelm::testing
