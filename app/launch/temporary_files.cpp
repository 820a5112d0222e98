/*
 * Deletes, from one directory level only, the non-directory entries whose names end in ".tmp" or
 * ".aoj" in any letter case, and returns the deleted names sorted. A case-blind suffix test feeds
 * the filter. The scan reads each entry's own status without following links, so a link is judged
 * and removed as itself. Errors skip the entry or end the scan instead of throwing.
 */
#include "app/launch/temporary_files.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace kelm {
namespace {

namespace fs = std::filesystem;

bool endsWithIgnoringCase(const std::string& name, std::string_view suffix)
{
    // A name shorter than the suffix cannot end in it, and this guard keeps name.end() minus the
    // suffix length inside the string.
    if (name.size() < suffix.size()) {
        return false;
    }
    return std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) {
                          // Casting to unsigned char keeps std::tolower defined for bytes above
                          // 127, such as those of UTF-8 names.
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

bool isTemporaryName(const std::string& name)
{
    // Only the end of the name is compared: "OLD.TMP" matches, while "report.tmp.txt" and a bare
    // "tmp" do not.
    return endsWithIgnoringCase(name, ".tmp") || endsWithIgnoringCase(name, ".aoj");
}

}  // namespace

std::vector<std::string> deleteTemporaryFiles(const fs::path& directory)
{
    std::vector<std::string> deleted;
    std::error_code error;
    // An error while opening or advancing ends the loop quietly, and the names removed so far are
    // still returned.
    for (fs::directory_iterator entries(directory, error), end; !error && entries != end;
         entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        std::error_code statusError;
        // A link is removed as a link; what it points to stays.
        const fs::file_status status = entries->symlink_status(statusError);
        // Entries whose status cannot be read are skipped, and so are directories, even one named
        // "dir.tmp".
        if (statusError || fs::is_directory(status) || !isTemporaryName(name)) {
            continue;
        }
        std::error_code removeError;
        // Only a removal that returns true is recorded; a failed one leaves the name out without
        // throwing.
        if (fs::remove(entries->path(), removeError)) {
            deleted.push_back(name);
        }
    }
    // Directory order is unspecified, so sorting gives a stable list; in byte order "OLD.TMP"
    // comes before "allur.tmp".
    std::sort(deleted.begin(), deleted.end());
    return deleted;
}

}  // namespace kelm
