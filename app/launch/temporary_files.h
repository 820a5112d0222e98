#pragma once
// The clean-up of the working directory when the program ends (option byte
// 23): report files and other temporary files ("*.tmp") and the orb caches
// ("*.aoj"), which the program rebuilds whenever it needs them.

#include <filesystem>
#include <string>
#include <vector>

namespace kelm {

// Deletes the files of the directory (not of its subdirectories) whose names
// end in ".tmp" or ".aoj", compared without case as the patterns "*.tmp" and
// "*.aoj" match them; directories are never touched, whatever their names.
// Returns the names deleted.
std::vector<std::string> deleteTemporaryFiles(const std::filesystem::path& directory);

}  // namespace kelm
