/*
 * Runs a shell command through popen, reads all of its standard output and decodes the exit
 * status; runProgram adds the rule that a non-zero status throws.
 */
#include "testing/run_program.h"

#include <sys/wait.h>

#include <cstdio>
#include <stdexcept>
#include <utility>

namespace kelm::testing {

ProgramResult runProgramForResult(const std::string& commandLine)
{
    std::FILE* pipe = ::popen(commandLine.c_str(), "r");
    if (!pipe) {
        throw std::runtime_error("cannot start: " + commandLine);
    }
    ProgramResult result;
    char buffer[4096];
    std::size_t got = 0;
    // Reads to end of file before pclose waits for the child.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.output.append(buffer, got);
    }
    const int status = ::pclose(pipe);
    // A death by signal or a failing pclose leaves exitCode at -1, which runProgram also treats as
    // failure.
    if (status != -1 && WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    }
    return result;
}

std::string runProgram(const std::string& commandLine)
{
    ProgramResult result = runProgramForResult(commandLine);
    if (result.exitCode != 0) {
        throw std::runtime_error("failed: " + commandLine + "\n" + result.output);
    }
    return std::move(result.output);
}

}  // namespace kelm::testing
