#pragma once
// Whole-file reading for the readers of the system's text files.

#include <optional>
#include <string>
#include <string_view>

namespace kelm {

// The whole file, or none when it cannot be opened or read (a directory, say).
std::optional<std::string> readFileBytes(const std::string& fileName);

// The file's absolute path, as a message names the file; the name as it is
// when the path cannot be made.
std::string fullPath(const std::string& fileName);

// Writes the bytes as the whole file (created or truncated); false when the
// file cannot be opened or written completely.
bool writeFileBytes(const std::string& fileName, std::string_view bytes);
// writeFileBytes with the warning "Не записывается файл %s" on failure.
bool writeFileOrWarn(const std::string& fileName, std::string_view bytes);

}  // namespace kelm
