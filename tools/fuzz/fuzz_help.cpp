// Help files are plain text edited by users, and they name further help files
// with "@@": any bytes must give a section or none, and the search must stay
// among the help files of the working directory.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "config/help.h"

namespace {

// A working directory of its own for each input, left and removed when the
// input is done (libFuzzer keeps its own working directory, where corpus
// paths point, and ends without running exit handlers).
class InputWorkingDirectory {
public:
    InputWorkingDirectory() : previous_(std::filesystem::current_path())
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-help-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::abort();
        }
        path_ = pattern;
        std::filesystem::current_path(path_);
    }
    ~InputWorkingDirectory()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    InputWorkingDirectory(const InputWorkingDirectory&) = delete;
    InputWorkingDirectory& operator=(const InputWorkingDirectory&) = delete;

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

void writeFile(const char* name, const std::uint8_t* data, std::size_t size)
{
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const InputWorkingDirectory directory;
    // The input is both the help file and a second file "b.lrn", so that "@@"
    // chains have a file to reach.
    writeFile(kelm::kHelpFile, data, size);
    writeFile("b.lrn", data, size);
    for (const char* key : {"A", "B", "GenHelp", "two words"}) {
        (void)kelm::helpSection(key);
    }
    return 0;
}
