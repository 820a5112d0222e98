/*
 * Gives every keyed dialog its key as the Qt object name and makes F1 open the help for that key.
 * addStandardButtons adds OK, Cancel and a help button, wired to accept, reject and the same help.
 * button() finds a push button by its caption while ignoring '&' mnemonic markers. chooseFromList
 * puts these parts together into a modal single-list choice that returns the chosen row.
 */
#include "app/dialogs/common/keyed_dialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

#include "app/frame/help_window.h"
#include "app/frame/qt_text.h"

namespace kelm {

KeyedDialog::KeyedDialog(std::string key, QWidget* parent) : QDialog(parent), key_(std::move(key))
{
    setObjectName(qt(key_));
    // The shortcut belongs to the dialog, so F1 opens this dialog's help while the dialog is the
    // active window.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, &KeyedDialog::showHelp);
}

QPushButton* KeyedDialog::addHelpButton(QDialogButtonBox* buttons)
{
    QPushButton* button = buttons->addButton(QStringLiteral("Помощь"), QDialogButtonBox::HelpRole);
    connect(button, &QPushButton::clicked, this, &KeyedDialog::showHelp);
    return button;
}

QDialogButtonBox* KeyedDialog::addStandardButtons()
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    addHelpButton(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    return buttons;
}

QPushButton* KeyedDialog::button(const QString& caption) const
{
    // The '&' mnemonic markers are removed on both sides, so a lookup of "OK" also matches a
    // button whose text is "&OK".
    const auto plain = [](QString text) { return text.remove(QLatin1Char('&')); };
    const QString wanted = plain(caption);
    // findChildren searches all descendants, and the first button whose plain caption matches
    // wins. A caption that is not found gives null.
    for (QPushButton* candidate : findChildren<QPushButton*>()) {
        if (plain(candidate->text()) == wanted) {
            return candidate;
        }
    }
    return nullptr;
}

void KeyedDialog::showHelp() { openHelpWindow(key_, this); }

std::optional<int> chooseFromList(QWidget* parent, const char* dialogKey, const QString& caption,
                                  const std::vector<std::string>& items, int selected)
{
    KeyedDialog dialog(dialogKey, parent);
    dialog.setWindowTitle(caption);
    auto* list = new QListWidget(&dialog);
    for (const std::string& item : items) {
        list->addItem(qt(item));
    }
    // A selected index outside the list leaves no row current. Pressing OK then still returns
    // none, because of the check after exec.
    if (selected >= 0 && selected < list->count()) {
        list->setCurrentRow(selected);
    }
    QDialogButtonBox* buttons = dialog.addStandardButtons();
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addWidget(buttons);
    // Cancel, or OK with no row current, gives none. A double click accepts with the clicked row
    // as the current one.
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0) {
        return std::nullopt;
    }
    return list->currentRow();
}

}  // namespace kelm
