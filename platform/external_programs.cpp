#include "platform/external_programs.h"

#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

extern char** environ;

namespace kelm {
namespace {

// Spawn attributes that give the child the signal state of a fresh program:
// no blocked signals and default dispositions (a GUI toolkit or the caller
// may ignore SIGPIPE, and an ignored signal would survive the exec).
class SpawnAttributes {
public:
    explicit SpawnAttributes(bool newSession)
    {
        posix_spawnattr_init(&attributes_);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes_, &none);
        sigset_t all;
        sigfillset(&all);
        posix_spawnattr_setsigdefault(&attributes_, &all);
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        if (newSession) {
            flags |= POSIX_SPAWN_SETSID;
        }
        posix_spawnattr_setflags(&attributes_, flags);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    const posix_spawnattr_t* get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

// Starts the program with argv = {program, argument}; the child's id, or -1.
pid_t spawnProgram(const std::string& program, const std::string& argument, bool newSession)
{
    if (program.empty()) {
        return -1;
    }
    std::string programCopy = program;
    std::string argumentCopy = argument;
    char* argv[] = {programCopy.data(), argumentCopy.data(), nullptr};
    const SpawnAttributes attributes(newSession);
    pid_t child = -1;
    if (posix_spawn(&child, program.c_str(), nullptr, attributes.get(), argv, environ) != 0) {
        return -1;
    }
    return child;
}

// Waits for the child to end; its wait status, or none when waiting failed.
bool waitForChild(pid_t child, int& status)
{
    while (waitpid(child, &status, 0) == -1) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

// Children whose reaper thread could not be started; collected without
// blocking at the next start, so they stay zombies no longer than that.
std::mutex unreapedMutex;
std::vector<pid_t> unreapedChildren;

void reapFinishedLeftovers()
{
    const std::lock_guard lock(unreapedMutex);
    std::erase_if(unreapedChildren, [](pid_t child) {
        int status = 0;
        return waitpid(child, &status, WNOHANG) != 0;  // ended (or not ours any more)
    });
}

void* reapChild(void* childAsPointer)
{
    const auto child = static_cast<pid_t>(reinterpret_cast<std::intptr_t>(childAsPointer));
    int status = 0;
    waitForChild(child, status);
    return nullptr;
}

// A detached thread that waits for the child; no exceptions, so a failure
// to create it leaves the child to reapFinishedLeftovers.
void reapInBackground(pid_t child)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const int error = pthread_create(&thread, &attributes, reapChild,
                                     reinterpret_cast<void*>(static_cast<std::intptr_t>(child)));
    pthread_attr_destroy(&attributes);
    if (error != 0) {
        const std::lock_guard lock(unreapedMutex);
        unreapedChildren.push_back(child);
    }
}

}  // namespace

int runProgramAndWait(const std::string& program, const std::string& argument)
{
    const pid_t child = spawnProgram(program, argument, false);
    if (child == -1) {
        return -1;
    }
    int status = 0;
    if (!waitForChild(child, status) || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

bool startProgramDetached(const std::string& program, const std::string& argument)
{
    reapFinishedLeftovers();
    const pid_t child = spawnProgram(program, argument, true);
    if (child == -1) {
        return false;
    }
    reapInBackground(child);
    return true;
}

void resetExternalProgramState()
{
    reapFinishedLeftovers();
    const std::lock_guard lock(unreapedMutex);
    unreapedChildren.clear();
}

std::string programDirectory()
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    return executable.parent_path().string();
}

}  // namespace kelm
