#pragma once
// Platform implementation for programs without windows: messages go to the
// standard error stream, questions are answered "no", a missing ephemeris file
// continues the calculation (the positions stay 0), and ending the process is
// std::exit. The text editor is "textvw" of the program directory, external
// programs are started detached, and the text window is the standard output:
// a shown report is printed there.

#include "platform/platform.h"

namespace kelm {

class StderrPlatform final : public PlatformServices {
public:
    void showMessage(MessageKind kind, const std::string& caption,
                     const std::string& text) override;
    bool askYesNo(const std::string& caption, const std::string& question) override;
    bool continueWithoutEphemerisFile(const std::string& fileName) override;
    [[noreturn]] void endProcess(int exitCode) override;
    int runTextEditor(const std::string& fileName) override;
    bool startExternalProgram(const std::string& program, const std::string& fileName) override;
    void showReport(const ShownReport& report) override;
};

}  // namespace kelm
