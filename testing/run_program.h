#pragma once
// Runs an outside program (a reference such as swetest) and captures what it prints.

#include <string>

namespace kelm::testing {

// Runs the command line through the shell and returns its standard output.
// Throws when the program cannot be started or exits with a non-zero status.
std::string runProgram(const std::string& commandLine);

struct ProgramResult {
    int exitCode = -1;   // -1 when the program did not end normally
    std::string output;  // standard output (add 2>&1 to the command for both)
};
// Runs the command line through the shell whatever its exit status.
ProgramResult runProgramForResult(const std::string& commandLine);

}  // namespace kelm::testing
