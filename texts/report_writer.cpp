/*
 * Writes reports into numbered files of the working directory and hands each closed one to the
 * platform's text window. One report is open at a time: openReportFileOnly abandons any open
 * report, creates a file exclusively, keeps it in openReportFile and installs writeToReport as the
 * report sink, so printReport and printReportText reach the file. closeReport appends the trailing
 * empty lines, closes and checks the file, records its chart by name and shows it; abandonReport
 * closes and deletes it instead. shownReportCharts lives until resetReportWriter.
 */
#include "texts/report_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>
#include <utility>

#include "astro/calendar.h"
#include "config/ui_texts.h"
#include "platform/codepage.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "platform/text_format.h"

namespace kelm {
namespace {


// The one open report of the process.
struct OpenReport {
    std::string fileName;
    std::FILE* file = nullptr;
};
// A null file means no report is open, and reportIsOpen reads only this.
OpenReport openReportFile;

// Charts of the reports shown in this run, by file name.
std::map<std::string, ChartRecord> shownReportCharts;

// Number 3 gives "r0003.tmp".
std::string numberedFileName(int number)
{
    char name[32];
    std::snprintf(name, sizeof name, "%s%04d.%s", kReportFilePrefix, number, kReportFileExtension);
    return name;
}

struct CreatedFile {
    std::string name;
    int descriptor = -1;
};

// The smallest free number, taken with O_EXCL so that two writers never
// share a file. Any refusal other than "exists" ends the search: the next
// number would be refused the same way.
std::optional<CreatedFile> createNumberedFile()
{
    for (int number = 1; number <= kMaxReportFileNumber; ++number) {
        std::string name = numberedFileName(number);
        // O_CLOEXEC keeps the descriptor out of programs this process starts. The mode is reduced
        // by the umask.
        const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor != -1) {
            return CreatedFile{std::move(name), descriptor};
        }
        if (errno != EEXIST) {
            return std::nullopt;
        }
    }
    // Every number up to kMaxReportFileNumber exists already.
    return std::nullopt;
}

void writeToReport(std::string_view text)
{
    if (openReportFile.file) {
        std::fwrite(text.data(), 1, text.size(), openReportFile.file);
    }
}

// Closes the file; true when every byte written reached it.
bool closeReportFile()
{
    // Both callers check reportIsOpen first, so file is not null here. Clearing the global before
    // closing makes reportIsOpen false at once.
    std::FILE* file = std::exchange(openReportFile.file, nullptr);
    setReportSink(nullptr);
    // ferror is read before fclose because a closed stream cannot be queried. fclose's own flush
    // of buffered text can fail separately.
    const bool failedBefore = std::ferror(file) != 0;
    const bool closed = std::fclose(file) == 0;
    return closed && !failedBefore;
}

void removeFile(const std::string& fileName)
{
    // Errors are ignored, so a file that is already gone is no failure.
    std::error_code ignored;
    std::filesystem::remove(fileName, ignored);
}

std::string windowTag(std::string_view tag)
{
    // "Звёздочки1" is cut to "Звёздочки", and an empty tag becomes kDefaultReportTag.
    return tag.empty() ? std::string(kDefaultReportTag) : utf8Truncate(tag, kReportTagMaxChars);
}

}  // namespace

std::string reportChartHeader(const ChartRecord& chart, std::string_view title,
                              std::string_view spanBegin, std::string_view spanEnd)
{
    std::string header = " " + chart.name + " " + formatDateTime(chart.localJd);
    if (!title.empty()) {
        header += "\n";
    }
    // Without a title, the blank follows the date directly. A span adds its own blank, so two
    // blanks stand before its begin.
    header.append(title).append(" ");
    if (!spanBegin.empty() || !spanEnd.empty()) {
        header.append(" ").append(spanBegin).append(" - ").append(spanEnd);
    }
    return header;
}

std::optional<std::string> createNumberedTemporaryFile()
{
    const auto created = createNumberedFile();
    if (!created) {
        return std::nullopt;
    }
    ::close(created->descriptor);
    return created->name;
}

namespace {

bool openReportFileOnly(std::string& fileName)
{
    // A report that is still open is removed first, so only one file is ever being written.
    abandonReport();
    auto created = createNumberedFile();
    std::FILE* file = created ? ::fdopen(created->descriptor, "w") : nullptr;
    // When fdopen fails, the descriptor is closed and the empty file removed, so no numbered file
    // is left behind. Both failures give the same tmp warning.
    if (!file) {
        if (created) {
            ::close(created->descriptor);
            removeFile(created->name);
        }
        uiWarning("tmp");
        return false;
    }
    openReportFile = {created->name, file};
    fileName = created->name;
    // The sink is installed only after openReportFile holds the stream.
    setReportSink(writeToReport);
    return true;
}

}  // namespace

bool openReport(std::string& fileName, std::string_view headerLine)
{
    if (!openReportFileOnly(fileName)) {
        return false;
    }
    printReportText(" " + uiText("Mark") + "\n " + std::string(headerLine) + "\n");
    return true;
}

bool openReportWithoutHeader(std::string& fileName) { return openReportFileOnly(fileName); }

bool reportIsOpen() { return openReportFile.file != nullptr; }

void printReport(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const std::string text = formatStringV(format, args);
    va_end(args);
    printReportText(text);
}

std::optional<std::string> closeReport(ReportWindow window)
{
    if (!reportIsOpen()) {
        return std::nullopt;
    }
    // These lines are written before the close, so a failure to write them also counts.
    writeToReport(std::string(kReportTrailingEmptyLines, '\n'));
    const std::string fileName = openReportFile.fileName;
    if (!closeReportFile()) {
        showWarningF(kCannotWriteFile, fileName.c_str());
        removeFile(fileName);
        return std::nullopt;
    }
    // File numbers are reused once a file is removed, so a report without a chart erases any chart
    // kept under the same name.
    if (window.chart) {
        shownReportCharts[fileName] = *window.chart;
    } else {
        shownReportCharts.erase(fileName);
    }
    platform().showReport({fileName, window.title, windowTag(window.tag), window.lineKind});
    return fileName;
}

void abandonReport()
{
    if (!reportIsOpen()) {
        return;
    }
    // The result is ignored because the file is removed anyway.
    closeReportFile();
    removeFile(openReportFile.fileName);
    openReportFile.fileName.clear();
}

std::optional<ChartRecord> reportChart(const std::string& fileName)
{
    const auto found = shownReportCharts.find(fileName);
    if (found == shownReportCharts.end()) {
        return std::nullopt;
    }
    return found->second;
}

void resetReportWriter()
{
    abandonReport();
    shownReportCharts.clear();
}

}  // namespace kelm
