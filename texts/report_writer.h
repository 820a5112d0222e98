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

// Report files and the editor's temporary files: "%s%04d.%s" of this prefix,
// a number 1..kMaxReportFileNumber and the extension.
inline constexpr const char* kReportFilePrefix = "r";
inline constexpr const char* kReportFileExtension = "tmp";
inline constexpr int kMaxReportFileNumber = 9999;
// Length of the text window's tag, in characters; "TEXT" when a report gives none.
inline constexpr std::size_t kReportTagMaxChars = 9;
inline constexpr const char* kDefaultReportTag = "TEXT";
// Empty lines that end every report, so its last text can be scrolled up.
inline constexpr int kReportTrailingEmptyLines = 15;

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
// over a time span. The date-time is that of the chart's local moment.
std::string reportChartHeader(const ChartRecord& chart, std::string_view title,
                              std::string_view spanBegin = {}, std::string_view spanEnd = {});

// Creates a new empty file "r%04d.tmp" in the working directory with the
// smallest free number, exclusively (a file that appears meanwhile under the
// same name is never taken over), and returns its name; none when no number
// is free or the directory refuses new files. No message.
std::optional<std::string> createNumberedTemporaryFile();

// Opens a new report file and writes its header: " <UI text Mark>\n <header>\n".
// The file's name is stored in fileName. When the file cannot be created: the
// warning of the UI text tmp, and false. A report still open is abandoned.
bool openReport(std::string& fileName, std::string_view headerLine);

// openReport for the texts the browsers show: the file holds the text only.
bool openReportWithoutHeader(std::string& fileName);

// Whether a report is open.
bool reportIsOpen();

// Appends formatted text to the open report (or to the report output that is
// installed when none is open).
void printReport(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes the 15 empty lines that end every report, closes the file, restores
// the default report output and shows the report in a text window through the
// platform (window.fileName is the report's own name). Nothing happens when no
// report is open. Returns the file name of the closed report; none when no
// report was open or the file could not be written completely (a full disk,
// say: warning "Не записывается файл %s", and the incomplete file is removed).
std::optional<std::string> closeReport(ReportWindow window);

// Closes an open report without showing it (a report command that failed);
// the file is removed and the default report output restored.
void abandonReport();

// The chart copy of a report shown in this run (the text window's chart,
// for the shell's text window); none when the report had none.
std::optional<ChartRecord> reportChart(const std::string& fileName);

// Abandons whatever is open and forgets the charts of shown reports (tests,
// start of a run).
void resetReportWriter();

}  // namespace kelm
