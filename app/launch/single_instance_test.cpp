/*
 * Checks the lock path for a set, an unset and an empty runtime directory. It also checks that a
 * second holder is refused until the first releases, that the descriptor is close-on-exec, and
 * that a lock file that cannot be created gives Unavailable.
 */
#include "app/launch/single_instance.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "testing/scratch_directory.h"

namespace kelm {
namespace {

TEST(InstanceLockPath, IsKelmarInTheRuntimeDirectoryOrAPerUserFileInTmp)
{
    EXPECT_EQ(instanceLockPath(std::string("/run/user/1000")), "/run/user/1000/Kelmar");
    const std::string fallback = "/tmp/Kelmar-" + std::to_string(::getuid());
    EXPECT_EQ(instanceLockPath(std::nullopt), fallback);
    // An empty runtime directory falls back to /tmp just like an unset one.
    EXPECT_EQ(instanceLockPath(std::string()), fallback);
}

// flock locks belong to the open file, so a second open in the same process
// stands for a second copy of the program.
TEST(SingleInstanceLock, ASecondHolderIsRefusedUntilTheFirstReleases)
{
    testing::ScratchDirectory scratch;
    const std::string path = (scratch.path() / "Kelmar").string();
    SingleInstanceLock first;
    SingleInstanceLock second;
    ASSERT_EQ(first.acquire(path), InstanceLockResult::Acquired);
    EXPECT_EQ(second.acquire(path), InstanceLockResult::HeldByAnother);
    first.release();
    // The object that was refused can acquire the lock once it is free, because acquire releases
    // before it opens.
    EXPECT_EQ(second.acquire(path), InstanceLockResult::Acquired);
}

TEST(SingleInstanceLock, IsNotInheritedByStartedPrograms)
{
    testing::ScratchDirectory scratch;
    SingleInstanceLock lock;
    ASSERT_EQ(lock.acquire((scratch.path() / "Kelmar").string()), InstanceLockResult::Acquired);
    // The FD_CLOEXEC flag on the descriptor is what keeps started programs from inheriting the
    // lock.
    EXPECT_NE(::fcntl(lock.descriptor(), F_GETFD) & FD_CLOEXEC, 0);
}

TEST(SingleInstanceLock, ALockFileThatCannotBeCreatedLetsTheProgramRun)
{
    testing::ScratchDirectory scratch;
    SingleInstanceLock lock;
    // O_CREAT cannot create a file inside a directory that does not exist, so the result is
    // Unavailable, not HeldByAnother.
    EXPECT_EQ(lock.acquire((scratch.path() / "missing" / "Kelmar").string()),
              InstanceLockResult::Unavailable);
}

}  // namespace
}  // namespace kelm
