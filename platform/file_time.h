#pragma once
// Modification times of files, for the rule "rebuild the derived file when its
// source is newer".

#include <optional>
#include <string>

namespace kelm {

// Modification time in nanoseconds since the epoch; none when the file is missing.
std::optional<long long> fileModificationTime(const std::string& path);

// Orders two files by modification time: negative when a is older than b, 0 when
// both have the same time, positive when a is newer. A missing file counts as
// older than any existing one; two missing files compare equal.
int compareFileTimes(const std::string& a, const std::string& b);

}  // namespace kelm
