#pragma once
// The base of every dialog of the program: each dialog has a key of its own
// (the help section that explains it, and its object name), a help button
// that opens the help window with that section, and F1 doing the same.

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

class QDialogButtonBox;
class QPushButton;

namespace kelm {

class KeyedDialog : public QDialog {
    Q_OBJECT
public:
    KeyedDialog(std::string key, QWidget* parent = nullptr);

    const std::string& key() const { return key_; }

    // Adds the button "Помощь" to the box (help role); it opens the help.
    QPushButton* addHelpButton(QDialogButtonBox* buttons);
    // OK, Cancel and "Помощь" in a box of the dialog, for its layout: OK
    // accepts the dialog, Cancel rejects it.
    QDialogButtonBox* addStandardButtons();

    // The push button of the caption, "&" left out on both sides; nullptr
    // when the dialog has none.
    QPushButton* button(const QString& caption) const;

public slots:
    // The help window with the dialog's section (helpSection(key)).
    void showHelp();

private:
    std::string key_;
};

// A modal choice among the items in a list dialog of the key (OK, cancel,
// help; a double click chooses): the index chosen, or none when cancelled.
std::optional<int> chooseFromList(QWidget* parent, const char* dialogKey, const QString& caption,
                                  const std::vector<std::string>& items, int selected);

}  // namespace kelm
