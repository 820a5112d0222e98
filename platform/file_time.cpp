/*
 * Reads modification times through stat at nanosecond resolution and orders two files by them.
 */
#include "platform/file_time.h"

#include <sys/stat.h>

namespace kelm {

std::optional<long long> fileModificationTime(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return static_cast<long long>(info.st_mtim.tv_sec) * 1'000'000'000LL + info.st_mtim.tv_nsec;
}

int compareFileTimes(const std::string& a, const std::string& b)
{
    const auto timeA = fileModificationTime(a);
    const auto timeB = fileModificationTime(b);
    if (!timeA || !timeB) {
        // When only b is missing this gives 1 - 0 = 1, when only a is missing 0 - 1 = -1, and when
        // both are missing 0.
        return static_cast<int>(timeA.has_value()) - static_cast<int>(timeB.has_value());
    }
    return (*timeA > *timeB) - (*timeA < *timeB);
}

}  // namespace kelm
