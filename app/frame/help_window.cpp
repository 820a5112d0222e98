/*
 * Builds and places the read-only help window. The constructor fills the window with the help
 * section found by its key. openHelpWindow picks the title: the given title, else the caption of
 * the dialog the parent sits in, else the key. It then finds the window to lay the help over and
 * sizes it through helpWindowGeometry, which converts between QRect and the WindowRect used by
 * helpWindowRect. The window deletes itself when closed, so the returned pointer must not be used
 * after the user closes it.
 */
#include "app/frame/help_window.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>

#include "app/frame/qt_text.h"
#include "config/help.h"

namespace kelm {
namespace {

// Returns the first visible QMainWindow among the top-level widgets, or null. Hidden main windows
// are skipped, so the help is not placed over a window the user cannot see.
QWidget* programMainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(widget) != nullptr && widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

// The caption of the dialog the widget belongs to; empty when it is in none.
QString dialogCaption(const QWidget* widget)
{
    // window() is the top-level ancestor, so a button deep inside a dialog still yields that
    // dialog; a null widget gives an empty caption.
    const QWidget* window = widget != nullptr ? widget->window() : nullptr;
    return qobject_cast<const QDialog*>(window) != nullptr ? window->windowTitle() : QString();
}

QString sectionText(const std::string& key)
{
    const auto lines = helpSection(key);
    // A missing help file or section gives an empty text rather than an error.
    if (!lines) {
        return {};
    }
    QStringList text;
    for (const std::string& line : *lines) {
        text.push_back(qt(line));
    }
    // The lines are joined with newlines, so the text has no trailing newline.
    return text.join(QLatin1Char('\n'));
}

}  // namespace

HelpWindow::HelpWindow(const std::string& key, const QString& title, QWidget* parent)
    : QPlainTextEdit(parent), key_(key)
{
    // Qt::Window makes it a top-level window of its own even with a parent, so it is not drawn
    // inside the parent.
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    // Falls back to the key when no title is given.
    setWindowTitle(title.isEmpty() ? qt(key) : title);
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setPlainText(sectionText(key));
}

QRect helpWindowGeometry(const QRect& mainWindow)
{
    const WindowRect rect = helpWindowRect(
        {mainWindow.left(), mainWindow.top(), mainWindow.width(), mainWindow.height()});
    return {rect.left, rect.top, rect.width, rect.height};
}

HelpWindow* openHelpWindow(const std::string& key, QWidget* parent, const QString& title)
{
    // An explicit title wins. Otherwise the dialog caption is used, and if that is empty too, the
    // constructor falls back to the key.
    auto* window = new HelpWindow(key, title.isEmpty() ? dialogCaption(parent) : title, parent);
    QWidget* over = programMainWindow();
    // Without a visible main window, the help goes over the parent's top-level window. With
    // neither, it keeps Qt's default position and size.
    if (over == nullptr && parent != nullptr) {
        over = parent->window();
    }
    if (over != nullptr) {
        // frameGeometry includes the window decoration, so the placement is computed from the
        // outer rectangle.
        const QRect place = helpWindowGeometry(over->frameGeometry());
        window->move(place.topLeft());
        window->resize(place.size());
    }
    window->show();
    // raise puts it above sibling windows, such as the dialog it was opened from.
    window->raise();
    return window;
}

}  // namespace kelm
