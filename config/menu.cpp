#include "config/menu.h"

#include <algorithm>

#include "config/ui_texts.h"

namespace kelm {
namespace {

constexpr std::string_view kPopupMark = "SUB=";

// How the items of one menu text are read.
enum class PopupRule {
    Nested,  // "SUB=" items are popups
    Flat,    // "SUB=" items are read by their number (none: a separator)
};

MenuEntry separator() { return MenuEntry{}; }

MenuEntry command(std::string_view caption, int commandId)
{
    return MenuEntry{MenuEntryKind::Command, std::string(caption), commandId, {}};
}

// The key a popup item names: after "SUB=" up to the first '.', or all the rest.
std::string_view popupKey(std::string_view afterBracket)
{
    const std::string_view rest = afterBracket.substr(kPopupMark.size());
    return rest.substr(0, rest.find('.'));
}

class MenuBuilder {
public:
    // topRule reads the items of the built key itself, innerRule those of its popups.
    MenuBuilder(PopupRule topRule, PopupRule innerRule) : topRule_(topRule), innerRule_(innerRule) {}

    Menu build(std::string_view key) { return entriesOf(key, 0); }

private:
    Menu entriesOf(std::string_view key, int depth)
    {
        Menu menu;
        if (!findUiText(key)) {
            if (takeEntrySlot()) {
                menu.push_back(command(key, 0));
            }
            return menu;
        }
        openKeys_.emplace_back(key);
        for (const auto& item : uiList(key)) {
            if (!takeEntrySlot()) {
                break;
            }
            menu.push_back(entryOf(item, depth));
        }
        openKeys_.pop_back();
        return menu;
    }

    MenuEntry entryOf(std::string_view item, int depth)
    {
        const NumberedItem parts = splitNumberedItem(item);
        if (!parts.hasBracket) {
            return separator();
        }
        const PopupRule rule = depth == 0 ? topRule_ : innerRule_;
        if (rule == PopupRule::Nested && parts.afterBracket.starts_with(kPopupMark)) {
            return popup(parts.caption, popupKey(parts.afterBracket), depth + 1);
        }
        return parts.number != 0 ? command(parts.caption, parts.number) : separator();
    }

    MenuEntry popup(std::string_view caption, std::string_view key, int depth)
    {
        MenuEntry entry{MenuEntryKind::Popup, std::string(caption), 0, {}};
        // Popups read flat cannot recurse; only nested reading must stop at a key already open.
        const bool recurses = innerRule_ == PopupRule::Nested &&
                              std::find(openKeys_.begin(), openKeys_.end(), key) != openKeys_.end();
        if (!recurses && depth <= kMaxMenuDepth) {
            entry.children = entriesOf(key, depth);
        }
        return entry;
    }

    // Counts an entry before it is built, so that a popup's own slot is taken
    // before its children's and the whole menu stays within the limit.
    bool takeEntrySlot()
    {
        if (entryCount_ >= kMaxMenuEntries) {
            return false;
        }
        ++entryCount_;
        return true;
    }

    PopupRule topRule_;
    PopupRule innerRule_;
    std::vector<std::string> openKeys_;  // keys whose menus are being built, outermost first
    std::size_t entryCount_ = 0;
};

}  // namespace

Menu buildMenu(std::string_view key)
{
    return MenuBuilder(PopupRule::Nested, PopupRule::Nested).build(key);
}

Menu buildContextMenu(std::string_view key)
{
    return MenuBuilder(PopupRule::Nested, PopupRule::Flat).build(key);
}

}  // namespace kelm
