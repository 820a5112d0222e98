/*
 * Runs deleteTemporaryFiles on a scratch directory that mixes matching names, near misses, a
 * matching directory, a match in a subdirectory and a link named like a temporary file.
 */
#include "app/launch/temporary_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/scratch_directory.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;

TEST(TemporaryFiles, OnlyFilesNamedTmpOrAojAreDeleted)
{
    testing::ScratchDirectory scratch;
    for (const char* name : {"r0001.tmp", "allur.tmp", "0.aoj", "OLD.TMP", "kelm.ini", "0.ao",
                             "report.tmp.txt", "tmp"}) {
        scratch.writeFile(name, "x");
    }
    fs::create_directory(scratch.path() / "dir.tmp");
    fs::create_directory(scratch.path() / "sub");
    scratch.writeFile("sub/inner.tmp", "x");
    // The link points at kelm.ini; only the link is deleted, and the kelm.ini check below shows
    // that its target survives.
    fs::create_symlink(scratch.path() / "kelm.ini", scratch.path() / "link.tmp");

    // The names are in byte order, as the function sorts them: digits and upper-case letters come
    // before lower-case.
    const std::vector<std::string> expected = {"0.aoj", "OLD.TMP", "allur.tmp", "link.tmp",
                                               "r0001.tmp"};
    EXPECT_EQ(deleteTemporaryFiles(scratch.path()), expected);
    // "sub/inner.tmp" still existing shows that the scan does not descend into subdirectories.
    for (const char* kept : {"kelm.ini", "0.ao", "report.tmp.txt", "tmp", "dir.tmp", "sub/inner.tmp"}) {
        EXPECT_TRUE(fs::exists(scratch.path() / kept)) << kept;
    }
}

}  // namespace
}  // namespace kelm
