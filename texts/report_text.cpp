/*
 * Builds the small text pieces of interpretation reports: heading lines sent to the report output,
 * and the names of objects, signs and aspects, looked up by index in the UI text lists, with ""
 * for an index outside a list.
 */
#include "texts/report_text.h"

#include <cstdarg>
#include <vector>

#include "astro/bodies.h"
#include "config/ui_texts.h"
#include "platform/text_format.h"

namespace kelm {
namespace {

constexpr int kLastNamedBody = 15;  // P-H names bodies 1..15, then the cusps

}  // namespace

void printHeading(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const std::string text = formatStringV(format, args);
    va_end(args);
    printReportText(" " + text);
}

std::string uiListEntry(std::string_view key, int index)
{
    const std::vector<std::string> items = uiList(key);
    // The list is fetched anew on each call.
    return index >= 0 && static_cast<std::size_t>(index) < items.size() ? items[static_cast<std::size_t>(index)]
                                                                         : std::string();
}

std::string objectName(int object)
{
    if (object == kSouthNode) {
        return uiListEntry("PLAN", kSouthNode - 1);
    }
    // Objects after 15 take the entry one lower, so object 17, the first cusp, is entry 16.
    return uiListEntry("P-H", object <= kLastNamedBody ? object : object - 1);
}

std::string objectNameWith(int object) { return uiListEntry("PLANd", object); }

std::string signInPrepositional(int sign) { return uiListEntry("ZODp", sign - 1); }

std::string aspectWord(double angle)
{
    // The angle is cut toward zero first: 60.7 gives "секстиле", while 59.9 falls to the default
    // and prints "59.9".
    switch (static_cast<int>(angle)) {
    case 0: return "соединении";
    case 60: return "секстиле";
    case 90: return "квадрате";
    case 120: return "тригоне";
    case 180: return "оппозиции";
    default: return formatString("%.1f", angle);
    }
}

}  // namespace kelm
