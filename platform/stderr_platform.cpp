#include "platform/stderr_platform.h"

#include <cstdio>
#include <cstdlib>

namespace kelm {

void StderrPlatform::showMessage(MessageKind, const std::string& caption,
                                 const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

bool StderrPlatform::askYesNo(const std::string& caption, const std::string& question)
{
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

}  // namespace kelm
