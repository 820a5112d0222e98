/*
 * Implements the platform for windowless programs by writing messages and questions to standard
 * error, answering every question "no", continuing past a missing ephemeris file, running textvw,
 * and printing reports to standard output. An optional note is printed once, before the first
 * message it gives a text for.
 */
#include "platform/stderr_platform.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/external_programs.h"
#include "platform/file_io.h"
#include "platform/messages.h"

namespace kelm {

void StderrPlatform::printNoteOnce(const std::string& message)
{
    // With no note set, or once it has been printed, nothing happens.
    if (!note_) {
        return;
    }
    if (const std::string text = note_(message); !text.empty()) {
        std::fprintf(stderr, "%s\n", text.c_str());
        // Clearing the note after its first non-empty text is what makes it print once; an empty
        // text keeps it for later messages.
        note_ = nullptr;
    }
}

void StderrPlatform::showMessage(MessageKind, const std::string& caption,
                                 const std::string& text)
{
    printNoteOnce(text);
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

bool StderrPlatform::askYesNo(const std::string& caption, const std::string& question)
{
    printNoteOnce(question);
    // The printed "(нет)" matches the false returned below.
    std::fprintf(stderr, "%s: %s (нет)\n", caption.c_str(), question.c_str());
    return false;
}

bool StderrPlatform::continueWithoutEphemerisFile(const std::string& fileName)
{
    std::fprintf(stderr, "Эфемериды: Не открывается файл эфемерид %s (Продолжить)\n",
                 fileName.c_str());
    return true;
}

void StderrPlatform::endProcess(int exitCode)
{
    std::fflush(stdout);
    std::exit(exitCode);
}

int StderrPlatform::runTextEditor(const std::string& fileName)
{
    const std::string editor = programDirectory() + "/textvw";
    std::error_code error;
    // A missing editor is reported here, as the interface requires, and gives -1 without starting
    // anything.
    if (!std::filesystem::is_regular_file(editor, error)) {
        showWarningF(kCannotOpenFile, editor.c_str());
        return -1;
    }
    return runProgramAndWait(editor, fileName);
}

bool StderrPlatform::startExternalProgram(const std::string& program, const std::string& fileName)
{
    return startProgramDetached(program, fileName);
}

void StderrPlatform::showReport(const ShownReport& report)
{
    const auto text = readFileBytes(report.fileName);
    if (!text) {
        showWarningF(kCannotOpenFile, report.fileName.c_str());
        return;
    }
    // The report bytes go to standard output unchanged.
    std::fwrite(text->data(), 1, text->size(), stdout);
    std::fflush(stdout);
}

}  // namespace kelm
