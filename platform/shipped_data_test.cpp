#include "platform/shipped_data.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/scratch_directory.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;

struct Layout {
    const char* description;
    const char* markerIn;  // directory (relative to the scratch root) holding kelmw.t, or nullptr
    const char* expected;  // the shipped data directory found for the programs in "usr/bin"
};

// The programs are always in usr/bin; the data lies beside them (the build's
// runtime set), in the standard usr/share/kelmar, or nowhere.
const Layout kLayouts[] = {
    {"beside the programs", "usr/bin", "usr/bin"},
    {"installed under share", "usr/share/kelmar", "usr/share/kelmar"},
    {"nowhere: the program directory is named", nullptr, "usr/bin"},
    {"under another name only", "usr/share/other", "usr/bin"},
};

TEST(ShippedDataTest, FindsTheDataBesideTheProgramsOrInTheInstalledDataDirectory)
{
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.description);
        testing::ScratchDirectory scratch;
        const fs::path root = fs::current_path();
        fs::create_directories(root / "usr/bin");
        if (layout.markerIn != nullptr) {
            fs::create_directories(root / layout.markerIn);
            scratch.writeFile(std::string(layout.markerIn) + "/kelmw.t", "x");
        }
        EXPECT_EQ(shippedDataDirectory(root / "usr/bin"), (root / layout.expected).lexically_normal());
    }
}

TEST(ShippedDataTest, BesideThePrograms_WinsOverTheInstalledDirectory)
{
    testing::ScratchDirectory scratch;
    const fs::path root = fs::current_path();
    fs::create_directories(root / "usr/bin");
    fs::create_directories(root / "usr/share/kelmar");
    scratch.writeFile("usr/bin/kelmw.t", "x");
    scratch.writeFile("usr/share/kelmar/kelmw.t", "x");
    EXPECT_EQ(shippedDataDirectory(root / "usr/bin"), root / "usr/bin");
}

}  // namespace
}  // namespace kelm
