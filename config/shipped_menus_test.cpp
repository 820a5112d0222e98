// The shipped menu file and help file, as the build writes them (cp866) into
// the runtime set: every command of the main window is reachable from the menu
// bar exactly once, the context menus carry their windows' commands, every menu
// is well formed (no empty popup, one unique mnemonic per entry), and every
// dialog has its help section.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "config/help.h"
#include "config/menu.h"
#include "config/ui_texts.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;

// Command ids the main window handles (the command table of the main window).
const std::vector<int> kMainWindowCommands = {
    200, 420, 201, 422, 421, 423, 424, 425, 426,                      // charts, texts, browsers
    901, 902, 903, 904, 905, 906, 907, 908, 920,                      // reports
    209, 210, 211, 212,                                               // graphics, rectification
    301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 312, 314, 315,  // settings
    316,                                                              // program for reports (NamRed)
    401, 402, 403, 404, 405, 406, 407, 408, 409, 418, 419,            // databases, towns
    601, 602, 604,                                                    // help, eclipses
    701, 702, 703, 704, 705, 706, 707, 708,                           // event searches
    811, 812, 813, 814, 820, 821, 822, 823, 801, 802,                 // cycles, catalogs, lunations
    1001, 1002, 1003, 1004,                                           // chart texts, horary work
};

// Window arrangement of the frame: the only menu-bar ids outside the table.
const std::vector<int> kWindowArrangementCommands = {501, 502, 503, 504};

// Chart-window commands: aspects 2001, analysis reports 2002-2012 and 2061,
// house variants 2021-2022, harmonic 2040, returns 2041, relocation 2042 and
// 2047, thematic 2044, composite and average 2051-2052, orbs 2057, animation
// 2058, forecast 2060, analysis windows 2062-2063, drawing variants 2100-2103.
const std::vector<int> kChartWindowCommands = {
    2001, 2002, 2003, 2004, 2005, 2006, 2008, 2009, 2010, 2011, 2012, 2061,
    2021, 2022, 2040, 2041, 2042, 2044, 2047, 2051, 2052, 2057, 2058, 2060,
    2062, 2063, 2100, 2101, 2102, 2103,
};

// Dialog keys that the program's dialogs are created with (their help buttons
// look these sections up), and the report window keys of the rectification.
const std::vector<const char*> kDialogKeys = {
    "VV",     "MetCalc", "Varg",   "DPrintS", "CorrOrb", "NewAsp", "Orbis",  "ZNOrb",
    "DVKomp", "Garmon",  "DVGeo",  "SmAsc",   "VMet",    "SmenOrb", "CreatBD", "CommBD",
    "SearBD", "DSTown",  "Town",   "SPTown",  "RedCsr",  "Chorar", "ATeka",  "ATvib",
    "ATnat",  "AIngr",   "APoint", "ALoop5",  "ALoop6",  "AVozvr", "Gnoz",   "RectDB",
    "RectSB", "Rect",    "DVExpr", "RectRep", "RPrep",
};

// Keys given to the dialogs whose key the chart-entry, database, report and
// settings commands leave to the shell: the interpretation and partnership
// dialogs, the text browsers, thematic chart and returns, the database
// browser, card and list, the settings dialogs, the chart choice and the
// ephemeris-file dialog.
const std::vector<const char*> kShellDialogKeys = {
    "DInter", "DPartn", "DPlZn",  "DAspB",  "DTemat", "DVozvr", "DBasa",   "DKart", "DListB",
    "DPlan",  "DHouse", "DDuga",  "DShag",  "DColor", "DStat",  "DChoose", "Ephem",
};

class ShippedMenusTest : public testing::CoreTest {
protected:
    void SetUp() override
    {
        const fs::path dist(KELM_DIST_DIR);
        for (const char* name : {kUiTextFile, kMenuFile, kHelpFile}) {
            if (fs::exists(dist / name)) {
                fs::copy_file(dist / name, scratch_.path() / name);
            }
        }
        ASSERT_TRUE(fs::exists(scratch_.path() / kMenuFile)) << "no menu file in " << dist;
        ASSERT_TRUE(fs::exists(scratch_.path() / kHelpFile)) << "no help file in " << dist;
        // The program's order: UI texts first, so a UI text of the same key
        // would hide a menu; the test sees what the program sees.
        if (fs::exists(scratch_.path() / kUiTextFile)) {
            loadUiTexts(kUiTextFile);
        }
        loadUiTexts(kMenuFile);
        ASSERT_TRUE(messageTexts(MessageKind::Warning).empty());
    }
};

void collectCommandIds(const Menu& menu, std::multiset<int>& ids)
{
    for (const auto& entry : menu) {
        if (entry.kind == MenuEntryKind::Command) {
            ids.insert(entry.commandId);
        } else if (entry.kind == MenuEntryKind::Popup) {
            collectCommandIds(entry.children, ids);
        }
    }
}

std::multiset<int> commandIdsOf(const Menu& menu)
{
    std::multiset<int> ids;
    collectCommandIds(menu, ids);
    return ids;
}

// The next code point of UTF-8 text at position, which moves past it.
char32_t nextCodePoint(const std::string& text, std::size_t& position)
{
    const auto lead = static_cast<unsigned char>(text[position++]);
    int following = 0;
    char32_t code = lead;
    if (lead >= 0xF0) {
        following = 3;
        code = lead & 0x07u;
    } else if (lead >= 0xE0) {
        following = 2;
        code = lead & 0x0Fu;
    } else if (lead >= 0xC0) {
        following = 1;
        code = lead & 0x1Fu;
    }
    for (; following > 0 && position < text.size(); --following) {
        code = (code << 6) | (static_cast<unsigned char>(text[position++]) & 0x3Fu);
    }
    return code;
}

// Upper and lower case of Latin and Cyrillic letters name the same mnemonic.
char32_t foldCase(char32_t c)
{
    if (c >= U'A' && c <= U'Z') {
        return c + 0x20;
    }
    if (c >= U'А' && c <= U'Я') {
        return c + 0x20;
    }
    if (c == U'Ё') {
        return U'ё';
    }
    return c;
}

// The mnemonic letters marked in a caption ("&&" is a literal ampersand).
std::vector<char32_t> mnemonicsOf(const std::string& caption)
{
    std::vector<char32_t> marks;
    std::size_t position = 0;
    while (position < caption.size()) {
        if (nextCodePoint(caption, position) != U'&' || position >= caption.size()) {
            continue;
        }
        const char32_t marked = nextCodePoint(caption, position);
        if (marked != U'&') {
            marks.push_back(foldCase(marked));
        }
    }
    return marks;
}

// Failures of menu form, each naming the menu path: a popup without commands,
// an entry with no mnemonic or more than one, a mnemonic used twice in one menu,
// a command with id 0 (the stand-in of a missing menu text).
void checkMenuForm(const Menu& menu, const std::string& path)
{
    std::map<char32_t, std::string> captionOfMnemonic;
    for (const auto& entry : menu) {
        if (entry.kind == MenuEntryKind::Separator) {
            continue;
        }
        const std::string where = path + " / " + entry.caption;
        if (entry.kind == MenuEntryKind::Command) {
            EXPECT_NE(entry.commandId, 0) << where;
        } else {
            EXPECT_FALSE(commandIdsOf(entry.children).empty()) << "popup without commands " << where;
            checkMenuForm(entry.children, where);
        }
        const auto marks = mnemonicsOf(entry.caption);
        if (marks.size() != 1) {
            ADD_FAILURE() << marks.size() << " mnemonics in " << where;
            continue;
        }
        const auto [previous, inserted] = captionOfMnemonic.emplace(marks.front(), entry.caption);
        EXPECT_TRUE(inserted) << "mnemonic of " << where << " repeats " << previous->second;
    }
}

TEST_F(ShippedMenusTest, MenuBarReachesEveryMainWindowCommandOnce)
{
    const Menu bar = buildMenu(kMainMenuKey);
    for (const auto& entry : bar) {
        EXPECT_EQ(entry.kind, MenuEntryKind::Popup) << "menu bar entry " << entry.caption;
    }
    const std::multiset<int> ids = commandIdsOf(bar);
    for (const int id : kMainWindowCommands) {
        EXPECT_EQ(ids.count(id), 1u) << "command " << id;
    }
    std::set<int> known(kMainWindowCommands.begin(), kMainWindowCommands.end());
    known.insert(kWindowArrangementCommands.begin(), kWindowArrangementCommands.end());
    for (const int id : ids) {
        EXPECT_TRUE(known.contains(id)) << "menu bar holds unknown command " << id;
    }
    for (const int id : kWindowArrangementCommands) {
        EXPECT_EQ(ids.count(id), 1u) << "window command " << id;
    }
}

TEST_F(ShippedMenusTest, ChartWindowMenuReachesEveryChartCommandOnce)
{
    const std::multiset<int> ids = commandIdsOf(buildContextMenu("MKART"));
    for (const int id : kChartWindowCommands) {
        EXPECT_EQ(ids.count(id), 1u) << "chart window command " << id;
    }
    for (const int id : ids) {
        EXPECT_EQ(ids.count(id), 1u) << "chart window command " << id << " repeats";
    }
}

TEST_F(ShippedMenusTest, EveryMenuIsWellFormed)
{
    checkMenuForm(buildMenu(kMainMenuKey), kMainMenuKey);
    for (const char* key : {"MKART", kTextWindowMenuKey, kGraphicEphemerisMenuKey}) {
        const Menu menu = buildContextMenu(key);
        EXPECT_FALSE(commandIdsOf(menu).empty()) << key;
        checkMenuForm(menu, key);
    }
}

TEST_F(ShippedMenusTest, ContextMenusKeepClearOfMainWindowCommands)
{
    const std::set<int> mainIds(kMainWindowCommands.begin(), kMainWindowCommands.end());
    for (const char* key : {"MKART", kTextWindowMenuKey, kGraphicEphemerisMenuKey}) {
        for (const int id : commandIdsOf(buildContextMenu(key))) {
            EXPECT_FALSE(mainIds.contains(id)) << key << " holds main-window command " << id;
        }
    }
}

bool hasText(const std::vector<std::string>& lines)
{
    return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find_first_not_of(" \t") != std::string::npos;
    });
}

TEST_F(ShippedMenusTest, EveryDialogHasItsHelpSection)
{
    for (const auto* keys : {&kDialogKeys, &kShellDialogKeys}) {
        for (const char* key : *keys) {
            const auto section = helpSection(key);
            ASSERT_TRUE(section.has_value()) << "no help section " << key;
            EXPECT_TRUE(hasText(*section)) << "empty help section " << key;
        }
    }
}

std::string withoutMnemonicMark(std::string caption)
{
    std::erase(caption, '&');
    return caption;
}

TEST_F(ShippedMenusTest, UsersGuideWalksThroughTheMenuBar)
{
    const auto guide = helpSection(kGeneralHelpKey);
    ASSERT_TRUE(guide.has_value());
    std::string text;
    for (const auto& line : *guide) {
        text += line + '\n';
    }
    // The guide names each menu of the bar as the user sees it, in quotes, so
    // a renamed menu leaves no stale guide behind.
    for (const auto& entry : buildMenu(kMainMenuKey)) {
        const std::string quoted = '"' + withoutMnemonicMark(entry.caption) + '"';
        EXPECT_NE(text.find(quoted), std::string::npos) << "guide does not name " << quoted;
    }
}

}  // namespace
}  // namespace kelm
