#pragma once
// The listings of the catalogs and points the analysis reports use (the
// frame's commands 820..823): reports shown in a text window, titled by the
// command's item of the UI list MKTL. In the catalog listings a double-click
// on a line edits the catalog entry behind it (texts/report_lines.h).

#include <functional>
#include <optional>
#include <string>

namespace kelm {

inline constexpr int kStarListingCommand = 820;
inline constexpr int kAsteroidListingCommand = 821;
inline constexpr int kTransneptunianListingCommand = 822;
inline constexpr int kDegreeListingCommand = 823;

// Opens the report of the command's listing, lets printLines print into it and
// closes it into a text window of the line kind and the tag. The report file;
// none when the report could not be written.
std::optional<std::string> writeListing(int command, int lineKind, const char* tag,
                                        const std::function<void()>& printLines);

}  // namespace kelm
