#pragma once
// Menus described by UI texts ("menu.t"): the menu text of a key is a list
// whose items each make one entry, in item order:
//
//   caption[n]           n != 0: a command entry with command id n
//   caption[0], caption  a separator (an item without '[')
//   caption[SUB=key.]    a popup whose entries come from the menu text of key
//                        (key runs up to the first '.', or to the end of the
//                        item when it has no '.')
//
// The tree is free of any toolkit; the shell turns it into its own menus.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelm {

inline constexpr const char* kMainMenuKey = "MMENU";        // the main window's menu bar
inline constexpr const char* kTextWindowMenuKey = "MTEXT";  // context menu of text windows
inline constexpr const char* kGraphicEphemerisMenuKey = "MGRE";

// Popups nest at most this deep below the menu that is built; a deeper popup,
// and a popup whose key is already being built above it (a menu naming itself,
// directly or through others), is left empty.
inline constexpr int kMaxMenuDepth = 8;
// Entries of one built menu, all levels together; items past this are left out,
// so a menu text whose popups share keys cannot multiply without end.
inline constexpr std::size_t kMaxMenuEntries = 10000;

enum class MenuEntryKind { Command, Separator, Popup };

struct MenuEntry {
    MenuEntryKind kind = MenuEntryKind::Separator;
    std::string caption;  // as written; '&' marks the mnemonic letter
    int commandId = 0;    // Command: the id of the command; 0 for the stand-in of a missing menu text
    std::vector<MenuEntry> children;  // Popup: its entries

    friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
};

using Menu = std::vector<MenuEntry>;

// The menu of the key's menu text with popups built recursively. A key without
// a menu text gives one command entry captioned with the key and id 0.
Menu buildMenu(std::string_view key);

// As buildMenu, but the popups' own items are taken only as commands or
// separators (an item "SUB=" inside a popup becomes a separator): one level of
// popups, as a right-click menu has.
Menu buildContextMenu(std::string_view key);

}  // namespace kelm
