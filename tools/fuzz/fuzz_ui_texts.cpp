// The UI text file and the menu file are edited by translators and users: the
// loader, the lists and the menus built from them must take any bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "config/menu.h"
#include "config/ui_texts.h"

namespace {

// A directory of its own for each input, removed when the input is done
// (libFuzzer ends without running exit handlers).
class InputDirectory {
public:
    InputDirectory()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-ui-texts-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::abort();
        }
        path_ = pattern;
    }
    ~InputDirectory()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    InputDirectory(const InputDirectory&) = delete;
    InputDirectory& operator=(const InputDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const InputDirectory directory;
    const std::filesystem::path file = directory.path() / kelm::kUiTextFile;
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                static_cast<std::streamsize>(size));
    kelm::resetUiTexts();
    kelm::loadUiTexts(file.string());
    for (const char* key : {"A", "B", "MMENU", "MTEXT"}) {
        (void)kelm::uiList(key);
        (void)kelm::uiListItem(0, key);
        (void)kelm::uiListItem(1, key);
        (void)kelm::buildMenu(key);
        (void)kelm::buildContextMenu(key);
    }
    kelm::resetUiTexts();
    return 0;
}
