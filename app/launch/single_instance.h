#pragma once
// One running copy of the main program per user session: an exclusive lock
// (flock) on the lock file "Kelmar" of the user's runtime directory. The
// kernel releases the lock when the process ends, however it ends, so a
// crashed copy never blocks the next start.

#include <optional>
#include <string>

#include "platform/product.h"

namespace kelm {

inline constexpr const char* kInstanceLockName = kProductName;

// "$XDG_RUNTIME_DIR/Kelmar"; without a runtime directory "/tmp/Kelmar-<uid>",
// so that one user's copy never refuses another user's.
std::string instanceLockPath(const std::optional<std::string>& xdgRuntimeDir);
// The same for this process's environment.
std::string instanceLockPath();

enum class InstanceLockResult {
    Acquired,       // this copy is the only one
    HeldByAnother,  // another copy runs
    Unavailable,    // the lock file cannot be opened or locked: run without the check
};

class SingleInstanceLock {
public:
    SingleInstanceLock() = default;
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // Opens the lock file (creating it) and takes the lock without waiting.
    // The descriptor is closed on exec, so programs started from this copy
    // (the editor, an export program left running) never hold the lock after
    // it has ended.
    InstanceLockResult acquire(const std::string& lockPath);
    void release();

    int descriptor() const { return descriptor_; }

private:
    int descriptor_ = -1;
};

}  // namespace kelm
