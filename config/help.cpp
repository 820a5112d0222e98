#include "config/help.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/codepage.h"

namespace kelm {
namespace {

bool isFieldSeparator(char c) { return c == ' ' || c == '\t'; }

// Words split at blanks and tabs; a word that begins with '"' runs to the next
// '"' (or the end of the text) and loses its quotes.
std::vector<std::string_view> sectionKeys(std::string_view text)
{
    std::vector<std::string_view> keys;
    std::size_t i = 0;
    while (i < text.size()) {
        if (isFieldSeparator(text[i])) {
            ++i;
            continue;
        }
        if (text[i] == '"') {
            const std::size_t close = std::min(text.find('"', i + 1), text.size());
            keys.push_back(text.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !isFieldSeparator(text[end])) {
            ++end;
        }
        keys.push_back(text.substr(i, end - i));
        i = end;
    }
    return keys;
}

std::string_view trimFieldSeparators(std::string_view text)
{
    while (!text.empty() && isFieldSeparator(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isFieldSeparator(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Help files lie in the working directory or below it. Keeping "@@" names
// there means a help file can never send the search to a system file.
bool isHelpFilePath(const std::filesystem::path& path)
{
    if (path.empty() || !path.is_relative() || path.has_root_name()) {
        return false;
    }
    return std::none_of(path.begin(), path.end(), [](const auto& part) { return part == ".."; });
}

// The help files to search, in order, each once.
class HelpFileList {
public:
    HelpFileList() { add(kHelpFile); }

    void add(std::string_view name)
    {
        const std::filesystem::path path = std::filesystem::path(name).lexically_normal();
        if (files_.size() < kMaxHelpFiles && isHelpFilePath(path) &&
            std::find(files_.begin(), files_.end(), path) == files_.end()) {
            files_.push_back(path);
        }
    }

    std::size_t size() const { return files_.size(); }
    const std::filesystem::path& operator[](std::size_t index) const { return files_[index]; }

private:
    std::vector<std::filesystem::path> files_;
};

// Only regular files are read: a device or a pipe could be read without end.
bool openRegularFile(const std::filesystem::path& path, std::ifstream& file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    file.open(path, std::ios::binary);
    return file.is_open();
}

// Searches one help file for the key; "@@" names seen on the way join the list.
std::optional<std::vector<std::string>> searchHelpFile(const std::filesystem::path& path,
                                                       std::string_view key, HelpFileList& files)
{
    std::ifstream file;
    if (!openRegularFile(path, file)) {
        return std::nullopt;
    }
    std::optional<std::vector<std::string>> section;
    std::string line;
    while (std::getline(file, line)) {
        if (line.ends_with('\r')) {
            line.pop_back();
        }
        if (!line.starts_with('@')) {
            if (section) {
                section->push_back(oemToUtf8(line));
            }
            continue;
        }
        if (section) {
            return section;  // any '@' line ends the section
        }
        if (line.starts_with("@@")) {
            files.add(oemToUtf8(trimFieldSeparators(std::string_view(line).substr(2))));
            continue;
        }
        const std::string keyText = oemToUtf8(std::string_view(line).substr(1));
        const auto keys = sectionKeys(keyText);
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
            section.emplace();
        }
    }
    return section;  // a section that runs to the end of the file
}

}  // namespace

std::optional<std::vector<std::string>> helpSection(std::string_view key)
{
    if (key.empty()) {
        return std::nullopt;  // an empty key would match an empty quoted key
    }
    HelpFileList files;
    for (std::size_t i = 0; i < files.size(); ++i) {
        auto section = searchHelpFile(files[i], key, files);
        if (section) {
            return section;
        }
    }
    return std::nullopt;
}

WindowRect helpWindowRect(const WindowRect& mainWindow)
{
    const long long width = mainWindow.width;
    return WindowRect{
        mainWindow.left + static_cast<int>(width * 35 / 100),
        mainWindow.top + 80,
        static_cast<int>(width * 65 / 100),
        std::max(0, mainWindow.height - 100),
    };
}

}  // namespace kelm
