/*
 * Picks the shipped data directory by probing for the marker file, first beside the programs and
 * then in the installed data directory reached relatively from them.
 */
#include "platform/shipped_data.h"

#include <system_error>

#ifndef KELM_DATA_FROM_BINDIR
#define KELM_DATA_FROM_BINDIR "../share/kelmar"
#endif

namespace kelm {
namespace {

bool holdsShippedData(const std::filesystem::path& directory)
{
    std::error_code error;
    // The error_code overload makes an unreadable or missing path count as no data instead of
    // throwing.
    return std::filesystem::is_regular_file(directory / kShippedDataMarker, error);
}

}  // namespace

std::filesystem::path installedDataDirectoryFromPrograms()
{
    return KELM_DATA_FROM_BINDIR;
}

std::filesystem::path shippedDataDirectory(const std::filesystem::path& programDirectory)
{
    if (holdsShippedData(programDirectory)) {
        return programDirectory;
    }
    // lexically_normal folds the "..", so usr/bin joined with "../share/kelmar" becomes
    // usr/share/kelmar.
    const std::filesystem::path installed =
        (programDirectory / installedDataDirectoryFromPrograms()).lexically_normal();
    if (holdsShippedData(installed)) {
        return installed;
    }
    return programDirectory;
}

}  // namespace kelm
