/*
 * Records each platform call in RecordingPlatform's public vectors and answers from its test-set
 * fields; an editor runs only when textEditorProgram names one, and endProcess becomes a
 * ProcessEnded exception.
 */
#include "testing/recording_platform.h"

#include "platform/external_programs.h"

namespace kelm::testing {

// KELM_SCRIPTED_EDITOR is a macro the build has to define with the scripted editor's path.
std::string scriptedEditorProgram() { return KELM_SCRIPTED_EDITOR; }

void RecordingPlatform::showMessage(MessageKind kind, const std::string& caption,
                                    const std::string& text)
{
    messages.push_back({kind, caption, text});
}

bool RecordingPlatform::askYesNo(const std::string& caption, const std::string& question)
{
    // Recorded before answering, so even unscripted questions appear, as caption and text joined
    // by ": ".
    questions.push_back(caption + ": " + question);
    if (yesNoAnswers.empty()) {
        return false;
    }
    const bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
}

bool RecordingPlatform::continueWithoutEphemerisFile(const std::string& fileName)
{
    missingEphemerisFiles.push_back(fileName);
    return answerContinueToEphemeris;
}

// Throwing keeps the [[noreturn]] promise while letting the test catch the exit code.
void RecordingPlatform::endProcess(int exitCode) { throw ProcessEnded(exitCode); }

int RecordingPlatform::runTextEditor(const std::string& fileName)
{
    editedFiles.push_back(fileName);
    if (textEditorProgram.empty()) {
        return 0;
    }
    return runProgramAndWait(textEditorProgram, fileName);
}

bool RecordingPlatform::startExternalProgram(const std::string& program,
                                             const std::string& fileName)
{
    startedPrograms.push_back({program, fileName});
    return externalProgramsStart;
}

void RecordingPlatform::showReport(const ShownReport& report) { shownReports.push_back(report); }

}  // namespace kelm::testing
