#pragma once
// The program reports are passed to ("Передать в текстовый редактор", the
// setting NamRed) when the settings name none, as on a fresh installation:
// the desktop's opener xdg-open, which hands the text file to the user's
// own text program; where there is no such opener, the program's own text
// editor textvw beside kelm.

#include <filesystem>
#include <string>
#include <string_view>

namespace kelm {

inline constexpr const char* kDesktopOpener = "xdg-open";

// The first executable "xdg-open" of the search path (':'-separated, as PATH;
// empty parts are skipped); else "<programDirectory>/textvw".
std::string defaultExportProgram(std::string_view searchPath,
                                 const std::filesystem::path& programDirectory);

// The same with the search path of this process (PATH).
std::string defaultExportProgram(const std::filesystem::path& programDirectory);

// An empty NamRed becomes defaultExportProgram of the process's PATH; a
// program the user chose stays.
void fillDefaultExportProgram(const std::filesystem::path& programDirectory);

}  // namespace kelm
