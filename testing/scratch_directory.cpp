/*
 * Creates a unique temporary directory with mkdtemp and makes it the working directory; on
 * destruction it returns to the earlier directory before removing the scratch tree.
 */
#include "testing/scratch_directory.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kelm::testing {

ScratchDirectory::ScratchDirectory() : previous_(std::filesystem::current_path())
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kelm-test-XXXXXX").string();
    // mkdtemp replaces XXXXXX in place, so pattern then holds the created directory's name.
    if (!::mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot create a scratch directory");
    }
    path_ = pattern;
    std::filesystem::current_path(path_);
}

ScratchDirectory::~ScratchDirectory()
{
    // The error_code overloads keep the destructor from throwing.
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::writeFile(const std::string& name, const std::string& bytes) const
{
    std::ofstream out(path_ / name, std::ios::binary);
    out << bytes;
}

std::string ScratchDirectory::readFile(const std::string& name) const
{
    std::ifstream in(path_ / name, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace kelm::testing
