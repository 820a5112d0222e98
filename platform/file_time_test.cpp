/*
 * Checks compareFileTimes for equal times, a one-second gap in both argument orders, and missing
 * files, by setting modification times directly.
 */
#include "platform/file_time.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/scratch_directory.h"

namespace kelm {
namespace {

TEST(FileTimeTest, OrdersFilesByModificationTime)
{
    testing::ScratchDirectory scratch;
    scratch.writeFile("source.ao", "x");
    scratch.writeFile("cache.aoj", "y");
    const auto now = std::filesystem::last_write_time("source.ao");
    // Copying the source's time onto the cache makes the two times equal, however quickly the
    // files were written.
    std::filesystem::last_write_time("cache.aoj", now);
    EXPECT_EQ(compareFileTimes("source.ao", "cache.aoj"), 0);

    std::filesystem::last_write_time("source.ao", now + std::chrono::seconds(1));
    EXPECT_GT(compareFileTimes("source.ao", "cache.aoj"), 0);
    EXPECT_LT(compareFileTimes("cache.aoj", "source.ao"), 0);

    EXPECT_LT(compareFileTimes("missing", "cache.aoj"), 0);
    EXPECT_GT(compareFileTimes("cache.aoj", "missing"), 0);
    EXPECT_EQ(compareFileTimes("missing", "also-missing"), 0);
    EXPECT_FALSE(fileModificationTime("missing").has_value());
}

}  // namespace
}  // namespace kelm
