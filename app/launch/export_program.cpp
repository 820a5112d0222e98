/*
 * Chooses the program that reports are passed to. It walks the search path for an executable
 * desktop opener and otherwise falls back to the program's own text editor. The NamRed setting is
 * filled with that choice only when it is empty.
 */
#include "app/launch/export_program.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "config/settings.h"

namespace kelm {
namespace {

// The name of the program's own text editor (app/textvw), beside kelm.
constexpr const char* kOwnTextEditor = "textvw";

bool isExecutableFile(const std::filesystem::path& path)
{
    // The error_code overload keeps a missing or unreadable path from throwing; such a path simply
    // counts as no file.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string defaultExportProgram(std::string_view searchPath, const std::filesystem::path& programDirectory)
{
    // Each pass takes the text up to the next ':' and drops it together with the colon, and after
    // the last part the view is empty. For example, "/a::/b" yields "/a", "" (skipped) and "/b".
    while (!searchPath.empty()) {
        const auto colon = searchPath.find(':');
        const std::string_view directory = searchPath.substr(0, colon);
        searchPath = colon == std::string_view::npos ? std::string_view() : searchPath.substr(colon + 1);
        if (directory.empty()) {
            continue;
        }
        const std::filesystem::path opener = std::filesystem::path(directory) / kDesktopOpener;
        if (isExecutableFile(opener)) {
            return opener.string();
        }
    }
    return (programDirectory / kOwnTextEditor).string();
}

std::string defaultExportProgram(const std::filesystem::path& programDirectory)
{
    const char* path = std::getenv("PATH");
    // An unset PATH counts as empty, which leads straight to the program's own editor.
    return defaultExportProgram(path != nullptr ? path : "", programDirectory);
}

void fillDefaultExportProgram(const std::filesystem::path& programDirectory)
{
    std::string& program = programSettings().editorProgram;
    if (program.empty()) {
        program = defaultExportProgram(programDirectory);
    }
}

}  // namespace kelm
