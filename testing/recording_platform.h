#pragma once
// Platform implementation for tests: records every message, question,
// editor run, started program and shown report, answers from settings the
// test controls, and turns the end of the process into an exception the test
// can catch.

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace kelm::testing {

// The scripted editor built beside the tests (testing/scripted_editor.cpp),
// an absolute path. Given a file, it appends "=== <name>\n<content>=== end\n"
// to "scripted-edit.log" of the working directory; then, when
// "scripted-edit.txt" exists there, the file's content becomes that file's;
// then it exits with the number in "scripted-edit.exit" when that exists
// (else 0). Tests edit files in a known way with it.
std::string scriptedEditorProgram();

struct StartedProgram {
    std::string program;
    std::string fileName;
};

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
    // Records the file; runs textEditorProgram with it when one is set.
    int runTextEditor(const std::string& fileName) override;
    // Records the program and its file; starts nothing.
    bool startExternalProgram(const std::string& program, const std::string& fileName) override;
    void showReport(const ShownReport& report) override;

    std::vector<RecordedMessage> messages;
    std::vector<std::string> questions;
    std::vector<std::string> missingEphemerisFiles;
    std::vector<std::string> editedFiles;       // runTextEditor, in order
    std::vector<StartedProgram> startedPrograms;
    std::vector<ShownReport> shownReports;

    std::deque<bool> yesNoAnswers;       // consumed in order; "no" when empty
    bool answerContinueToEphemeris = true;  // the "Продолжить" button
    // The program runTextEditor runs and waits for (runProgramAndWait); empty:
    // nothing runs and the editor counts as closed unchanged (exit code 0).
    std::string textEditorProgram;
    bool externalProgramsStart = true;       // what startExternalProgram answers
};

}  // namespace kelm::testing
