#pragma once
// The report writer: every report is written as plain text (UTF-8) into a new
// temporary file of the working directory, "r0001.tmp", "r0002.tmp", ... (the
// smallest free number), and shown in a text window when it is closed. While a
// report is open, everything printed to the report output (printReportText,
// printUiText, the catalog texts) goes into its file.

#include <optional>
#include <string>
#include <string_view>

#include "chart/chart_record.h"

namespace kelm {

// What a text window needs to show a closed report.
struct ReportWindow {
    std::string fileName;     // the report file in the working directory
    std::string title;        // the window caption
    std::string tag = "TEXT"; // short tag of the window, at most 9 characters
    std::optional<ChartRecord> chart;  // the report's chart, when it has one
    int lineKind = 0;         // 0: interpretation and analysis; 3, 4, 5: degree,
                              // asteroid and star listings (double-click edits)
};

// The chart header line of a report: " name date-time" ("\n" and the title
// when a title is given, followed by one blank), and " begin - end" for reports
// over a time span.
std::string reportChartHeader(const ChartRecord& chart, std::string_view title,
                              std::string_view spanBegin = {}, std::string_view spanEnd = {});

// Opens a new report file and writes its header: " <UI text Mark>\n <header>\n".
// The file's name is stored in fileName. When the file cannot be created: the
// warning of the UI text tmp, and false.
bool openReport(std::string& fileName, std::string_view headerLine);

// Whether a report is open.
bool reportIsOpen();

// Appends formatted text to the open report (or to the report output that is
// installed when none is open).
void printReport(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes the 15 empty lines that end every report, closes the file and shows
// it in a text window through the platform. Nothing happens when no report is
// open. Returns the file name of the closed report.
std::optional<std::string> closeReport(ReportWindow window);

// Closes an open report without showing it (a report command that failed);
// the file is removed.
void abandonReport();

// Closes whatever is open without showing it (tests, start of a run).
void resetReportWriter();

}  // namespace kelm
