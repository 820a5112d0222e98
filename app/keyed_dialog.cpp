/*
 * A dialog tied to a key, which serves as its object name and as its help topic. F1 anywhere in
 * the dialog, or the help button a dialog adds to its button box, opens the help window for that
 * key.
 */
#include "app/keyed_dialog.h"

#include <QDialogButtonBox>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

#include "app/help_window.h"

namespace kelm {

KeyedDialog::KeyedDialog(std::string key, QWidget* parent) : QDialog(parent), key_(std::move(key))
{
    setObjectName(QString::fromStdString(key_));
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, &KeyedDialog::showHelp);
}

QPushButton* KeyedDialog::addHelpButton(QDialogButtonBox* buttons)
{
    QPushButton* button = buttons->addButton(QStringLiteral("Помощь"), QDialogButtonBox::HelpRole);
    connect(button, &QPushButton::clicked, this, &KeyedDialog::showHelp);
    return button;
}

void KeyedDialog::showHelp() { openHelpWindow(key_, this); }

}  // namespace kelm
