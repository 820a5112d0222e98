/*
 * Whole-file reads and writes through C stdio, and absolute path names for messages.
 * writeFileOrWarn adds the journalled warning on top of writeFileBytes.
 */
#include "platform/file_io.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/messages.h"

namespace kelm {

std::optional<std::string> readFileBytes(const std::string& fileName)
{
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (!file) {
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.append(buffer, count);
    }
    // A zero from fread means either end of file or an error. ferror tells them apart, so a read
    // that fails midway gives none instead of a short text.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        return std::nullopt;
    }
    return bytes;
}

bool writeFileBytes(const std::string& fileName, std::string_view bytes)
{
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    if (!file) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing flushes buffered bytes and can fail itself, so both results count. Empty bytes give
    // an empty file and true.
    return std::fclose(file) == 0 && written;
}

bool writeFileOrWarn(const std::string& fileName, std::string_view bytes)
{
    if (!writeFileBytes(fileName, bytes)) {
        showWarningF(kCannotWriteFile, fileName.c_str());
        return false;
    }
    return true;
}

std::string fullPath(const std::string& fileName)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(fileName, error);
    // lexically_normal works on the text only; from /home/x, "a/./b/../c" becomes "/home/x/a/c".
    return error ? fileName : absolute.lexically_normal().string();
}

}  // namespace kelm
