#pragma once
// Whole-file reading for the readers of the system's text files.

#include <optional>
#include <string>

namespace kelm {

// The whole file, or none when it cannot be opened or read (a directory, say).
std::optional<std::string> readFileBytes(const std::string& fileName);

}  // namespace kelm
