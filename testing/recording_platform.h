#pragma once
// Platform implementation for tests: records every message and question,
// answers from settings the test controls, and turns the end of the process
// into an exception the test can catch.

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace kelm::testing {

struct RecordedMessage {
    MessageKind kind;
    std::string caption;
    std::string text;
};

// Thrown where the real program would end the process.
struct ProcessEnded : std::runtime_error {
    explicit ProcessEnded(int code)
        : std::runtime_error("process ended with code " + std::to_string(code)), exitCode(code)
    {
    }
    int exitCode;
};

class RecordingPlatform final : public PlatformServices {
public:
    void showMessage(MessageKind kind, const std::string& caption,
                     const std::string& text) override;
    bool askYesNo(const std::string& caption, const std::string& question) override;
    bool continueWithoutEphemerisFile(const std::string& fileName) override;
    [[noreturn]] void endProcess(int exitCode) override;

    std::vector<RecordedMessage> messages;
    std::vector<std::string> questions;
    std::vector<std::string> missingEphemerisFiles;

    std::deque<bool> yesNoAnswers;       // consumed in order; "no" when empty
    bool answerContinueToEphemeris = true;  // the "Продолжить" button
};

}  // namespace kelm::testing
