#pragma once
// The help window: one help section of "kelmw.lrn", read-only, over the right
// part of the main window.

#include <QPlainTextEdit>
#include <QRect>
#include <string>

namespace kelm {

class HelpWindow : public QPlainTextEdit {
    Q_OBJECT
public:
    // A window titled with the title (the key when the title is empty)
    // showing helpSection(key); empty when the help file or the section is
    // missing.
    explicit HelpWindow(const std::string& key, const QString& title = {}, QWidget* parent = nullptr);

    const std::string& key() const { return key_; }

private:
    std::string key_;
};

// Where the help window goes for a main window of the geometry (the help
// window's outer frame): from 35 % of its width, 0.65 of its width wide, 80
// pixels below its top and 100 pixels shorter.
QRect helpWindowGeometry(const QRect& mainWindow);

// Opens a help window for the key, placed over the program's main window (or
// over the parent's window when there is no main window), and returns it. It
// is a window of its own that deletes itself when closed; the parent (a
// dialog, say) keeps it usable while that dialog is modal. Its title is the
// title given, else the caption of the dialog it is opened from (the
// parent's window, when that is a dialog with a caption): the user reads
// what the help is about, never the internal key.
HelpWindow* openHelpWindow(const std::string& key, QWidget* parent = nullptr, const QString& title = {});

}  // namespace kelm
