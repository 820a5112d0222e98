/*
 * Builds the titles of the shell's windows and the frame caption from chart data and UI lists.
 * Widths are measured in UTF-8 characters, not bytes, so a Cyrillic name is padded and cut like a
 * Latin one.
 */
#include "app/frame/window_titles.h"

#include "app/frame/shell_state.h"
#include "config/ui_texts.h"
#include "platform/codepage.h"
#include "platform/text_format.h"

namespace kelm {
namespace {

// Cuts to width first, then pads with blanks. For example, "Ян" at width 10 has length 2 and gets
// 8 blanks, while a 20-character name is cut to 10 and gets none.
std::string padToCharacters(std::string_view text, std::size_t width)
{
    std::string result = utf8Truncate(text, width);
    const std::size_t length = utf8Length(result);
    if (length < width) {
        result.append(width - length, ' ');
    }
    return result;
}

// The item of a list at a position (0 first), "" past its end.
std::string listItemAt(std::string_view key, int position)
{
    // A negative position or one past the end gives "" instead of reading out of range, so an
    // unknown body or kind leaves its name empty.
    const std::vector<std::string> items = uiList(key);
    return position >= 0 && position < static_cast<int>(items.size())
               ? items[static_cast<std::size_t>(position)]
               : std::string();
}

}  // namespace

std::string formatChartWindowTitle(std::string_view name, std::string_view kindName)
{
    return padToCharacters(name, 10) + " (" + utf8Truncate(kindName, 20) + ")";
}

std::string chartWindowTitle(const ChartRecord& chart)
{
    return formatChartWindowTitle(chart.name, uiListItem(chart.chartKind, "MetChet"));
}

std::string pairChartWindowTitle(int number, bool composite)
{
    return formatString("Карта %d:", number) + (composite ? "Композит" : "Средняя");
}

std::string harmonicWindowTitle(int number, int harmonic)
{
    return formatString("Карта %d: ", number) + formatString("Гармоника %d", harmonic);
}

std::string thematicWindowTitle(int bodyA, int bodyB)
{
    // Bodies are numbered from 1 and the list from 0, so body 1 takes the list's first item.
    std::string title = "Тематическая карта: " + listItemAt("PLAN", bodyA - 1);
    // A body B of 0 or less means there is no second body, and the title stops after body A.
    if (bodyB > 0) {
        title += " - " + listItemAt("PLAN", bodyB - 1);
    }
    return title;
}

// Kind 104 takes the item at position 4; a kind below 100 falls before the list and gives "".
std::string returnKindWindowTitle(int kind) { return listItemAt("TSL", kind - 100); }

std::string frameCaption() { return std::string(kProductName) + " " + kProductVersion; }

}  // namespace kelm
