/*
 * Routes warnings, information, fatal errors and questions to the current platform() object, and
 * appends lines to the journal file. Warnings are shown and then journalled. journalText opens the
 * file for append per entry and writes the marker before a run's first entry, keyed on
 * journalStartedThisRun, which resetJournalState clears.
 */
#include "platform/messages.h"

#include <cstdarg>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"
#include "platform/text_format.h"

namespace kelm {
namespace {

bool journalStartedThisRun = false;

__attribute__((format(printf, 2, 0))) std::string formatV(std::size_t bufferSize,
                                                        const char* format, std::va_list args)
{
    std::string buffer(bufferSize, '\0');
    // vsnprintf writes at most bufferSize - 1 characters plus the terminator but returns the full
    // length. With 400 bytes and 1000 characters it returns 1000, and the resize keeps 399.
    const int written = std::vsnprintf(buffer.data(), buffer.size(), format, args);
    if (written < 0) {
        return {};
    }
    buffer.resize(std::min<std::size_t>(static_cast<std::size_t>(written), bufferSize - 1));
    return buffer;
}

}  // namespace

void showWarning(const std::string& text)
{
    platform().showMessage(MessageKind::Warning, kWarningCaption, text);
    journalText(text);
}

void showWarningF(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const std::string text = formatV(400, format, args);
    va_end(args);
    showWarning(text);
}

void showInformation(const std::string& text)
{
    platform().showMessage(MessageKind::Information, kInformationCaption, text);
}

void fatalError(const std::string& text)
{
    platform().showMessage(MessageKind::Fatal, kFatalCaption, text);
    platform().endProcess(1);
    std::abort();  // endProcess never returns; this keeps the promise of [[noreturn]]
}

bool askYesNo(const std::string& caption, const std::string& question)
{
    return platform().askYesNo(caption, question);
}

void journal(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const std::string text = formatStringV(format, args);
    va_end(args);
    journalText(text);
}

void journalText(const std::string& text)
{
    std::FILE* file = std::fopen(kJournalFileName, "a");
    if (!file) {
        return;  // the journal is a diagnostic aid; failing to write it is not reported
    }
    // The flag is set only after the marker is written, so a run whose journal could not be opened
    // earlier still gets its marker.
    if (!journalStartedThisRun) {
        std::fputs("*****\n", file);
        journalStartedThisRun = true;
    }
    std::fputs(text.c_str(), file);
    std::fputc('\n', file);
    std::fclose(file);
}

void resetJournalState() { journalStartedThisRun = false; }

}  // namespace kelm
