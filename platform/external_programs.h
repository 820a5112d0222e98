#pragma once
// Starting outside programs: the text editor the system waits for, and the
// programs it hands a file to and leaves running (the export program). A
// program gets exactly one argument, passed as one argv element and never
// through a shell, so blanks, quotes and shell characters in file names
// arrive as they are.

#include <string>

namespace kelm {

// Runs the program with the one argument and waits until it ends. Returns
// its exit status, or -1 when it could not be started (missing, not
// executable) or ended by a signal. The program path is used as it is: no
// search along PATH.
int runProgramAndWait(const std::string& program, const std::string& argument);

// Starts the program with the one argument in a session of its own and
// returns at once; false when it could not be started. It never becomes a
// zombie: a small thread of this process waits for exactly that child, so
// the process-wide SIGCHLD disposition stays untouched and other waits
// (runProgramAndWait, the GUI toolkit's own process handling) keep working.
bool startProgramDetached(const std::string& program, const std::string& argument);

// Back to the state of a fresh start (tests): of the children left without a
// reaper thread, those that have ended are collected and the rest forgotten.
void resetExternalProgramState();

// The directory of the running executable (from /proc/self/exe), without a
// trailing '/'; "" when it cannot be found.
std::string programDirectory();

}  // namespace kelm
