/*
 * Writes a catalog or point listing as a report. The title comes from the command's MKTL item, the
 * caller's callback prints the lines into the open report, and the window takes the tag and line
 * kind.
 */
#include "analysis/catalog_listing.h"

#include "config/ui_texts.h"
#include "texts/report_writer.h"

namespace kelm {
namespace {

constexpr const char* kListingTitles = "MKTL";

}  // namespace

std::optional<std::string> writeListing(int command, int lineKind, const char* tag,
                                        const std::function<void()>& printLines)
{
    const std::string title = uiListItem(command, kListingTitles);
    std::string fileName;
    if (!openReport(fileName, title)) {
        return std::nullopt;
    }
    // Runs only after openReport succeeds, so printLines always writes into an open report.
    printLines();
    ReportWindow window;
    window.fileName = fileName;
    window.title = title;
    window.tag = tag;
    window.lineKind = lineKind;
    return closeReport(window);
}

}  // namespace kelm
