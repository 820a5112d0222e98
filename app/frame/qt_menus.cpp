/*
 * Turns the menu model into Qt actions under a widget: fillMenuBar and fillMenu walk the entries,
 * and addEntry makes a command action, a separator or a submenu filled by recursion, each parented
 * to the widget it is added to. Command actions keep their id in QAction::data, which
 * findCommandAction later searches depth-first.
 */
#include "app/frame/qt_menus.h"

#include "app/frame/command_table.h"
#include "app/frame/qt_text.h"

namespace kelm {
namespace {

QString caption(const MenuEntry& entry) { return qt(entry.caption); }

QAction* makeCommandAction(const MenuEntry& entry, QWidget& owner, const CommandRunner& run)
{
    auto* action = new QAction(caption(entry), &owner);
    const int id = entry.commandId;
    action->setData(id);
    // An entry with id 0, or with a command the table does not mark available, is still added but
    // greyed.
    action->setEnabled(id != 0 && isCommandAvailable(id));
    // The runner is copied into the lambda, so the connection does not depend on the caller's
    // reference outliving this call.
    QObject::connect(action, &QAction::triggered, &owner, [run, id] { run(id); });
    return action;
}

void addEntry(QWidget& owner, const MenuEntry& entry, const CommandRunner& run)
{
    switch (entry.kind) {
    case MenuEntryKind::Command:
        owner.addAction(makeCommandAction(entry, owner, run));
        break;
    case MenuEntryKind::Separator: {
        auto* separator = new QAction(&owner);
        separator->setSeparator(true);
        owner.addAction(separator);
        break;
    }
    case MenuEntryKind::Popup: {
        auto* popup = new QMenu(caption(entry), &owner);
        fillMenu(*popup, entry.children, run);
        owner.addAction(popup->menuAction());
        break;
    }
    }
}

}  // namespace

void fillMenuBar(QMenuBar& bar, const Menu& menu, const CommandRunner& run)
{
    for (const MenuEntry& entry : menu) {
        addEntry(bar, entry, run);
    }
}

void fillMenu(QMenu& target, const Menu& menu, const CommandRunner& run)
{
    for (const MenuEntry& entry : menu) {
        addEntry(target, entry, run);
    }
}

QMenu* makeContextMenu(std::string_view key, QWidget* parent, const CommandRunner& run)
{
    auto* menu = new QMenu(parent);
    fillMenu(*menu, buildContextMenu(key), run);
    return menu;
}

QAction* findCommandAction(const QWidget& menuOrBar, int commandId)
{
    for (QAction* action : menuOrBar.actions()) {
        if (QMenu* submenu = action->menu()) {
            if (QAction* found = findCommandAction(*submenu, commandId)) {
                return found;
            }
        } else if (!action->isSeparator() && action->data().toInt() == commandId) {
            return action;
        }
    }
    return nullptr;
}

}  // namespace kelm
