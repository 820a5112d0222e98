#include "testing/run_program.h"

#include <sys/wait.h>

#include <cstdio>
#include <stdexcept>

namespace kelm::testing {

std::string runProgram(const std::string& commandLine)
{
    std::FILE* pipe = ::popen(commandLine.c_str(), "r");
    if (!pipe) {
        throw std::runtime_error("cannot start: " + commandLine);
    }
    std::string output;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, got);
    }
    const int status = ::pclose(pipe);
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("failed: " + commandLine + "\n" + output);
    }
    return output;
}

}  // namespace kelm::testing
