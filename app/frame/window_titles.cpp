#include "app/frame/window_titles.h"

#include "app/frame/shell_state.h"
#include "config/ui_texts.h"
#include "platform/codepage.h"

namespace kelm {
namespace {

std::string padToCharacters(std::string_view text, std::size_t width)
{
    std::string result = utf8Truncate(text, width);
    const std::size_t length = utf8Length(result);
    if (length < width) {
        result.append(width - length, ' ');
    }
    return result;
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

std::string frameCaption() { return std::string(kProductName) + " " + kProductVersion; }

}  // namespace kelm
