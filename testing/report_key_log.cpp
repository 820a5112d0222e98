/*
 * Opens a report, runs the writer with the catalog key log on, then closes the report and collects
 * the logged keys and the file's text.
 */
#include "testing/report_key_log.h"

#include <gtest/gtest.h>

#include "texts/catalog.h"
#include "texts/report_writer.h"

namespace kelm::testing {

LoggedReport logReportKeys(const ScratchDirectory& scratch, const std::function<void()>& write)
{
    std::string fileName;
    EXPECT_TRUE(openReport(fileName, "test"));
    startKeyLog();
    write();
    LoggedReport report;
    for (const KeyLookup& lookup : takeKeyLog()) {
        report.keys.push_back(lookup.key);
    }
    ReportWindow window;
    window.fileName = fileName;
    EXPECT_TRUE(closeReport(window).has_value());
    report.text = scratch.readFile(fileName);
    report.lookups = report.keys.size();
    // A leading "0" is the catalog heading's lookup; lookups was counted with it, and keys drops
    // it.
    if (!report.keys.empty() && report.keys.front() == "0") {
        report.keys.erase(report.keys.begin());
    }
    return report;
}

}  // namespace kelm::testing
