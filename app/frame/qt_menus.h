#pragma once
// Qt menus from the menu model of config/menu.h. Every command entry becomes
// an action that carries its command id (QAction::data) and, when triggered,
// hands the id to the window's command runner. A command the command table
// does not mark available is shown greyed; so is the stand-in entry of a
// missing menu text (id 0).

#include <QMenu>
#include <QMenuBar>
#include <functional>
#include <string_view>

#include "config/menu.h"

namespace kelm {

using CommandRunner = std::function<void(int commandId)>;

// Appends the entries of the menu to the menu bar (popups become its menus).
void fillMenuBar(QMenuBar& bar, const Menu& menu, const CommandRunner& run);

// Appends the entries to a popup menu, popups as submenus.
void fillMenu(QMenu& target, const Menu& menu, const CommandRunner& run);

// A right-click menu of the menu text of the key (buildContextMenu), owned by
// the parent; the caller shows it (exec) and may delete it afterwards.
QMenu* makeContextMenu(std::string_view key, QWidget* parent, const CommandRunner& run);

// The action of the command id inside the menu or its submenus; nullptr when none.
QAction* findCommandAction(const QWidget& menuOrBar, int commandId);

}  // namespace kelm
