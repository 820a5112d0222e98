#pragma once
// Where the read-only shipped data lies (UI texts, menus, help, catalogs, the
// fixed database, orb files, fonts, the viewer's pictures): beside the
// executables in the build's runtime set, or in the installed data directory
// (<prefix>/share/kelmar, reached from <prefix>/bin) when the programs are
// installed with the standard directories.

#include <filesystem>

namespace kelm {

// The file whose presence marks a directory as holding the shipped data.
inline constexpr const char* kShippedDataMarker = "kelmw.t";

// The shipped data directory of the programs in programDirectory: the program
// directory itself when it holds the marker file; else the installed data
// directory when that holds it; else the program directory (whatever is
// missing is then reported under the name the user knows).
std::filesystem::path shippedDataDirectory(const std::filesystem::path& programDirectory);

// The installed data directory as seen from the program directory, for
// example "../share/kelmar".
std::filesystem::path installedDataDirectoryFromPrograms();

}  // namespace kelm
