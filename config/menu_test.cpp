/*
 * Tests buildMenu and buildContextMenu on menu texts that are either loaded from the menu file or
 * appended entry by entry. Each test compares a whole tree with one built from the local command,
 * separator and popup helpers. PrintTo lets gtest print trees in failure messages, while
 * popupDepth and a counting lambda measure the depth and entry limits.
 */
#include "config/menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "config/ui_texts.h"
#include "platform/codepage.h"
#include "testing/core_test.h"

namespace kelm {

// Readable failure messages: the tree as text.
void PrintTo(const MenuEntry& entry, std::ostream* out);
void PrintTo(const MenuEntry& entry, std::ostream* out)
{
    // Indexed by the MenuEntryKind value, so these names must stay in the enum's order: Command,
    // Separator, Popup.
    static constexpr const char* kKinds[] = {"command", "separator", "popup"};
    *out << kKinds[static_cast<int>(entry.kind)] << " \"" << entry.caption << "\" " << entry.commandId;
    if (!entry.children.empty()) {
        *out << " {";
        for (const auto& child : entry.children) {
            PrintTo(child, out);
            *out << "; ";
        }
        *out << "}";
    }
}

namespace {

class MenuTest : public testing::CoreTest {};

MenuEntry command(std::string caption, int id)
{
    return MenuEntry{MenuEntryKind::Command, std::move(caption), id, {}};
}
MenuEntry separator() { return MenuEntry{}; }
MenuEntry popup(std::string caption, Menu children)
{
    return MenuEntry{MenuEntryKind::Popup, std::move(caption), 0, std::move(children)};
}

// Counts nested popup levels. A menu without popups gives 0, and a popup whose children hold a
// popup gives 2.
int popupDepth(const Menu& menu)
{
    int deepest = 0;
    for (const auto& entry : menu) {
        if (entry.kind == MenuEntryKind::Popup) {
            deepest = std::max(deepest, 1 + popupDepth(entry.children));
        }
    }
    return deepest;
}

TEST_F(MenuTest, ItemFormsFromTheMenuFile)
{
    // Besides the forms in menu.h, "-" has no bracket and becomes a separator. MEMPTY has a line
    // but no items, so its popup stays empty instead of showing the key. The ".lost" after MMORE's
    // '.' is ignored.
    scratch_.writeFile(kMenuFile, utf8ToOem("MMENU &Файл[SUB=MFILE.]/&Карта[200]/Черта[0]/-/"
                                            "Помощь[SUB=MHELP.]/Без точки[SUB=MFILE]/"
                                            "Пусто[SUB=MEMPTY.]\n"
                                            "MFILE &Открыть[401]/[0]/Ещё[SUB=MMORE.lost]/"
                                            "В&ыход[999]\n"
                                            "MMORE Глубже[811]\n"
                                            "MEMPTY\n"));
    loadUiTexts(kMenuFile);

    const Menu expected = {
        popup("&Файл", {command("&Открыть", 401), separator(),
                        popup("Ещё", {command("Глубже", 811)}), command("В&ыход", 999)}),
        command("&Карта", 200),
        separator(),
        separator(),
        popup("Помощь", {command("MHELP", 0)}),            // no menu text: the key stands in
        popup("Без точки", {command("MFILE]", 0)}),        // the key runs to the item's end
        popup("Пусто", {}),
    };
    EXPECT_EQ(buildMenu(kMainMenuKey), expected);
}

TEST_F(MenuTest, MissingMenuTextShowsTheKey)
{
    loadUiTexts(kMenuFile);  // absent
    EXPECT_EQ(messageTexts(MessageKind::Warning),
              std::vector<std::string>{"Не открывается файл menu.t"});
    const Menu expected = {command("MMENU", 0)};
    EXPECT_EQ(buildMenu("MMENU"), expected);
    EXPECT_EQ(buildContextMenu("MMENU"), expected);
}

TEST_F(MenuTest, ContextMenuHasOneLevelOfPopups)
{
    appendUiTextEntry("MTEXT Копировать[2001]/Вид[SUB=MVIEW.]/[0]/Нет[SUB=MNONE.]");
    appendUiTextEntry("MVIEW Тонко[2100]/Ещё[SUB=MMORE.]/Номер[2101]");
    appendUiTextEntry("MMORE Глубже[811]");
    // Inside the popup MVIEW, Ещё[SUB=MMORE.] is read flat and has number 0, so it becomes a
    // separator. At the top level, Нет[SUB=MNONE.] stays a popup.
    const Menu expected = {
        command("Копировать", 2001),
        popup("Вид", {command("Тонко", 2100), separator(), command("Номер", 2101)}),
        separator(),
        popup("Нет", {command("MNONE", 0)}),
    };
    EXPECT_EQ(buildContextMenu(kTextWindowMenuKey), expected);
    // Built with buildMenu, the same text nests Вид and then Ещё, which is two levels.
    EXPECT_EQ(popupDepth(buildMenu(kTextWindowMenuKey)), 2);
}

TEST_F(MenuTest, MenusThatNameThemselvesStop)
{
    appendUiTextEntry("MSELF Один[1]/Снова[SUB=MSELF.]");
    appendUiTextEntry("MA В[SUB=MB.]");
    appendUiTextEntry("MB А[SUB=MA.]/Два[2]");
    // A popup whose key is still open is left empty: MSELF inside MSELF, and MA inside MB inside
    // MA.
    EXPECT_EQ(buildMenu("MSELF"), (Menu{command("Один", 1), popup("Снова", {})}));
    EXPECT_EQ(buildMenu("MA"), (Menu{popup("В", {popup("А", {}), command("Два", 2)})}));
    // A context menu does not recurse: the popup shows its key's items once.
    EXPECT_EQ(buildContextMenu("MSELF"),
              (Menu{command("Один", 1), popup("Снова", {command("Один", 1), separator()})}));
}

TEST_F(MenuTest, SharedPopupsCannotMultiplyWithoutEnd)
{
    // Each level names the next one twice: unbounded, 2^30 entries.
    for (int level = 0; level < 30; ++level) {
        const std::string next = "K" + std::to_string(level + 1);
        appendUiTextEntry("K" + std::to_string(level) + " a[SUB=" + next + ".]/b[SUB=" + next + ".]");
    }
    // Depth stops this chain first. Popups at depths 1 to 8 get children, and those at depth 9
    // stay empty. The tree then holds 2 + 4 + ... + 512 = 1022 entries, far below kMaxMenuEntries.
    const Menu menu = buildMenu("K0");
    EXPECT_EQ(popupDepth(menu), kMaxMenuDepth + 1);  // the deepest popups are left empty

    // Unbounded, W's 3000 popups of W2 with 3000 commands each would make about nine million
    // entries. Each popup takes one slot plus its children's, so the slots run out inside the
    // fourth popup.
    std::string wide = "W";
    for (int i = 0; i < 3000; ++i) {
        wide += " x[SUB=W2.]/";
    }
    appendUiTextEntry(wide);
    std::string wide2 = "W2";
    for (int i = 0; i < 3000; ++i) {
        wide2 += " c[1]/";
    }
    appendUiTextEntry(wide2);
    std::size_t total = 0;
    // std::function lets the lambda call itself for the children.
    const std::function<void(const Menu&)> count = [&](const Menu& m) {
        for (const auto& entry : m) {
            ++total;
            count(entry.children);
        }
    };
    count(buildMenu("W"));
    EXPECT_LE(total, kMaxMenuEntries);
    // The lower bound checks that the build filled the slots up to the limit rather than stopping
    // early.
    EXPECT_GT(total, kMaxMenuEntries - 10);
}

}  // namespace
}  // namespace kelm
