#include "testing/recording_platform.h"

namespace kelm::testing {

void RecordingPlatform::showMessage(MessageKind kind, const std::string& caption,
                                    const std::string& text)
{
    messages.push_back({kind, caption, text});
}

bool RecordingPlatform::askYesNo(const std::string& caption, const std::string& question)
{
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

void RecordingPlatform::endProcess(int exitCode) { throw ProcessEnded(exitCode); }

}  // namespace kelm::testing
