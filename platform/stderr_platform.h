#pragma once
// Platform implementation for programs without windows: messages go to the
// standard error stream, questions are answered "no", a missing ephemeris file
// continues the calculation (the positions stay 0), and ending the process is
// std::exit. The text editor is "textvw" of the program directory, external
// programs are started detached, and the text window is the standard output:
// a shown report is printed there.

#include <functional>
#include <string>
#include <utility>

#include "platform/platform.h"

namespace kelm {

class StderrPlatform final : public PlatformServices {
public:
    // A line printed once, before the first message for which the note gives
    // a text: what the reader should know to understand that message
    // (kelmcli: that it shows a key because the UI texts are missing).
    using MessageNote = std::function<std::string(const std::string& message)>;
    void setNoteBeforeMessages(MessageNote note) { note_ = std::move(note); }

    void showMessage(MessageKind kind, const std::string& caption,
                     const std::string& text) override;
    bool askYesNo(const std::string& caption, const std::string& question) override;
    bool continueWithoutEphemerisFile(const std::string& fileName) override;
    [[noreturn]] void endProcess(int exitCode) override;
    int runTextEditor(const std::string& fileName) override;
    bool startExternalProgram(const std::string& program, const std::string& fileName) override;
    void showReport(const ShownReport& report) override;

private:
    void printNoteOnce(const std::string& message);

    MessageNote note_;
};

}  // namespace kelm
