/*
 * Works out the lock file's path and holds an exclusive, non-waiting flock on it through one open
 * descriptor. Closing that descriptor releases the lock.
 */
#include "app/launch/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace kelm {

std::string instanceLockPath(const std::optional<std::string>& xdgRuntimeDir)
{
    // An empty XDG_RUNTIME_DIR is treated like an unset one.
    if (xdgRuntimeDir && !xdgRuntimeDir->empty()) {
        return *xdgRuntimeDir + "/" + kInstanceLockName;
    }
    return std::string("/tmp/") + kInstanceLockName + "-" + std::to_string(::getuid());
}

std::string instanceLockPath()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return instanceLockPath(runtime ? std::optional<std::string>(runtime) : std::nullopt);
}

SingleInstanceLock::~SingleInstanceLock() { release(); }

InstanceLockResult SingleInstanceLock::acquire(const std::string& lockPath)
{
    // Releasing first lets acquire be called again on the same object, for example after a refused
    // attempt.
    release();
    const int descriptor = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        return InstanceLockResult::Unavailable;
    }
    // flock can be interrupted by a signal, and only then is it retried.
    int result = 0;
    do {
        result = ::flock(descriptor, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // errno is read before close, which could overwrite it. EWOULDBLOCK means another open
        // file holds the lock; any other error counts as Unavailable.
        const bool held = errno == EWOULDBLOCK;
        ::close(descriptor);
        return held ? InstanceLockResult::HeldByAnother : InstanceLockResult::Unavailable;
    }
    descriptor_ = descriptor;
    return InstanceLockResult::Acquired;
}

void SingleInstanceLock::release()
{
    if (descriptor_ >= 0) {
        ::close(descriptor_);  // closing the only descriptor drops the lock
        descriptor_ = -1;
    }
}

}  // namespace kelm
