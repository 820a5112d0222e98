#pragma once
// Platform implementation for programs without windows: messages go to the
// standard error stream, questions are answered "no", a missing ephemeris file
// continues the calculation (the positions stay 0), and ending the process is
// std::exit.

#include "platform/platform.h"

namespace kelm {

class StderrPlatform final : public PlatformServices {
public:
    void showMessage(MessageKind kind, const std::string& caption,
                     const std::string& text) override;
    bool askYesNo(const std::string& caption, const std::string& question) override;
    bool continueWithoutEphemerisFile(const std::string& fileName) override;
    [[noreturn]] void endProcess(int exitCode) override;
};

}  // namespace kelm
