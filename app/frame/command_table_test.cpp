/*
 * Checks the command table against the shipped menu files. Each command id found in the four menus
 * must have an entry whose target is the window that owns that menu. Each table id must be unique
 * and must appear in some menu. Lookups of known and unknown ids must behave as expected. For the
 * fixture's test, the shipped menu file is copied into the scratch directory and its texts are
 * loaded, so buildMenu works on the shipped menus.
 */
#include "app/frame/command_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <set>

#include "config/menu.h"
#include "config/ui_texts.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;

// Walks the menu tree depth first and appends the id of each Command entry. Entries of other kinds
// are not recorded, but their children are still visited, so commands in submenus are found.
void collectIds(const Menu& menu, std::vector<int>& ids)
{
    for (const MenuEntry& entry : menu) {
        if (entry.kind == MenuEntryKind::Command) {
            ids.push_back(entry.commandId);
        }
        collectIds(entry.children, ids);
    }
}

class CommandTableTest : public testing::CoreTest {
protected:
    CommandTableTest()
    {
        // The menu file is copied into the scratch directory before loadUiTexts reads it.
        fs::copy_file(fs::path(KELM_DIST_DIR) / kMenuFile, scratch_.path() / kMenuFile);
        loadUiTexts(kMenuFile);
    }
};

// Every command of the shipped menus has its entry, carried out by the window
// whose menu holds it; the list of unavailable commands is printed, so that
// none of them is forgotten.
TEST_F(CommandTableTest, CoversEveryCommandIdOfTheShippedMenus)
{
    // Each menu key maps to the target that its commands must carry; a command of MKART, for
    // example, must be run by the chart window.
    const std::map<std::string, CommandTarget> menus = {
        {"MMENU", CommandTarget::Frame},
        {"MKART", CommandTarget::ChartWindow},
        {"MTEXT", CommandTarget::TextWindow},
        {"MGRE", CommandTarget::GraphicEphemerisWindow},
    };
    std::set<int> menuIds;
    for (const auto& [key, target] : menus) {
        std::vector<int> ids;
        collectIds(buildMenu(key), ids);
        // An empty id list means the menu built nothing; ASSERT stops the test at that menu.
        ASSERT_FALSE(ids.empty()) << key;
        for (const int id : ids) {
            // A command id of 0 is reported as a menu item without menu text.
            ASSERT_NE(id, 0) << key << " has no menu text";
            const CommandEntry* entry = findCommand(id);
            ASSERT_NE(entry, nullptr) << "command " << id << " of " << key << " has no entry";
            EXPECT_EQ(entry->target, target) << "command " << id << " of " << key;
            menuIds.insert(id);
        }
    }

    std::set<int> tableIds;
    std::cout << "Unavailable commands (shown greyed until their features are built):\n";
    for (const CommandEntry& entry : commandTable()) {
        // insert returns false in .second when the id is already in the set, which flags a
        // duplicate row of the table.
        EXPECT_TRUE(tableIds.insert(entry.id).second) << "command " << entry.id << " twice";
        // The dialog help command is exempt from the menu check; the frame runs it from its F1
        // shortcut, so it need not appear in any menu.
        if (entry.id != kDialogHelpCommand) {
            EXPECT_TRUE(menuIds.contains(entry.id)) << "command " << entry.id << " is in no menu";
        }
        // Unavailable entries are only printed, never failed, so their list stays visible in the
        // test output.
        if (!entry.available) {
            std::cout << "  " << entry.id << "  " << entry.feature << "\n";
        }
    }
}

TEST(CommandTable, LooksIdsUpAndKnowsWhichAreAvailable)
{
    ASSERT_NE(findCommand(601), nullptr);
    EXPECT_EQ(findCommand(601)->target, CommandTarget::Frame);
    EXPECT_TRUE(isCommandAvailable(601));
    EXPECT_TRUE(isCommandAvailable(3001));
    EXPECT_TRUE(isCommandAvailable(310));    // printer settings
    EXPECT_FALSE(isCommandAvailable(211));   // rectification: built later
    // Id 0 and an id absent from the table both give null, and an unknown id counts as unavailable
    // rather than failing.
    EXPECT_EQ(findCommand(0), nullptr);
    EXPECT_EQ(findCommand(7777), nullptr);
    EXPECT_FALSE(isCommandAvailable(7777));
}

}  // namespace
}  // namespace kelm
