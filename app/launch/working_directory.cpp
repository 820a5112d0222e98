/*
 * Chooses the working directory from environment variables, fills it from the program directory
 * and settles a fresh installation. prepareWorkingDirectory calls seedWorkingDirectory, which
 * creates the directory, copies the shipped entries it lacks and writes the ephemeris directory
 * file. It then enters the directory and, when the settings file is absent, creates and selects
 * the user's chart database and saves the settings. Filesystem calls use error codes rather than
 * exceptions, so one failing entry is skipped or reported and start-up goes on. The
 * fresh-installation step must come after current_path, because it works in the current directory.
 */
#include "app/launch/working_directory.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "chart/chart_settings.h"
#include "db/chart_cards.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPlanetFile = "sepl_18.se1";

// Files of a run, not of the shipment: a program directory that someone ran
// the command-line tool in may hold them, and they must not follow the
// shipped data into a user's working directory.
constexpr const char* kRunFileNames[] = {"jur.jur", kEphemerisDirectoryFile, "fkelmar.ini"};
// Extensions are compared with their dot, as path::extension returns them, so "r0001.tmp" gives
// ".tmp".
constexpr const char* kRunFileExtensions[] = {".tmp", ".aoj"};

std::optional<std::string> environmentValue(const char* name)
{
    // getenv returns null for an unset variable; an empty value is kept as an empty string, and
    // chooseWorkingDirectory decides what empty means.
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    // The four-iterator std::equal also compares lengths, so "jur.jur" does not match
    // "jur.jur.bak".
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

bool isRunFile(const fs::path& relativePath)
{
    const std::string name = relativePath.filename().string();
    const std::string extension = relativePath.extension().string();
    // A file is a run file by its exact name or by its last extension, both compared without case:
    // "0.AOJ" counts, but "report.tmp.txt" does not, because its extension is ".txt".
    return std::any_of(std::begin(kRunFileNames), std::end(kRunFileNames),
                       [&](const char* runName) { return equalIgnoringCase(name, runName); }) ||
           std::any_of(std::begin(kRunFileExtensions), std::end(kRunFileExtensions),
                       [&](const char* runExtension) { return equalIgnoringCase(extension, runExtension); });
}

bool isExecutable(const fs::file_status& status)
{
    // Any one of the owner, group or others execute bits marks the file as a program.
    constexpr fs::perms kAnyExecute = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    return (status.permissions() & kAnyExecute) != fs::perms::none;
}

bool pathExists(const fs::path& path)
{
    std::error_code error;
    // symlink_status makes a dangling link count as existing, so a link at the target is never
    // replaced; a status that cannot be read counts as missing.
    return fs::exists(fs::symlink_status(path, error));
}

bool sameDirectory(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    // equivalent compares the files themselves, so two spellings of one directory match; when a
    // path is missing or an error occurs, the result is false.
    return fs::equivalent(a, b, error);
}

// The first directory that holds the planet file, as the ephemeris search would find it.
std::optional<std::string> directoryWithPlanetFile(const std::vector<std::string>& directories)
{
    for (const std::string& directory : directories) {
        std::error_code error;
        // A trailing slash does not matter when joining, since "/x/" and "/x" both give
        // "/x/sepl_18.se1"; the directory is returned as given, slash included.
        if (fs::is_regular_file(fs::path(directory) / kPlanetFile, error)) {
            return directory;
        }
    }
    return std::nullopt;
}

void writeEphemerisDirectoryFile(const fs::path& workingDirectory,
                                 const std::vector<std::string>& ephemerisDirectories,
                                 SeedReport& report)
{
    const fs::path target = workingDirectory / kEphemerisDirectoryFile;
    // An existing file or link is never overwritten, so a directory the user has set stays as it
    // is.
    if (pathExists(target)) {
        return;
    }
    const auto directory = directoryWithPlanetFile(ephemerisDirectories);
    if (!directory) {
        return;
    }
    std::ofstream file(target, std::ios::binary);
    file << *directory << '\n';
    file.close();
    // The flag reads the stream state after close, so a failed open or write leaves it false.
    report.wroteEphemerisDirectoryFile = static_cast<bool>(file);
}

void copyShippedEntries(const fs::path& programDirectory, const fs::path& workingDirectory,
                        SeedReport& report)
{
    std::error_code error;
    // If the program directory cannot be opened, error is set and the loop body never runs.
    fs::recursive_directory_iterator entries(programDirectory, error);
    for (const fs::recursive_directory_iterator end; !error && entries != end; entries.increment(error)) {
        const fs::directory_entry& entry = *entries;
        // Paths are taken relative to the program directory, such as "asp-p/1.bmp", so they can be
        // appended to the working directory and reported.
        const fs::path relative = entry.path().lexically_relative(programDirectory);
        std::error_code statusError;
        // entry.status follows links, so a link to a shipped file is judged and copied as that
        // file.
        const fs::file_status status = entry.status(statusError);
        if (statusError || !isShippedEntry(relative, status) ||
            sameDirectory(entry.path(), workingDirectory)) {
            // A rejected directory is not descended into. This covers hidden directories,
            // unreadable ones and a working directory that lies inside the program directory;
            // without it, the walk would copy the copy into itself.
            if (fs::is_directory(status)) {
                entries.disable_recursion_pending();
            }
            continue;
        }
        const fs::path target = workingDirectory / relative;
        if (fs::is_directory(status)) {
            std::error_code createError;
            // An existing directory is not an error here; if creation fails, each file below it
            // fails its copy and is listed in failedFiles.
            fs::create_directory(target, createError);
            continue;
        }
        // A file already in the working directory is left alone, which is how the user's edits
        // survive later starts; entries that are neither directories nor regular files are
        // skipped.
        if (!fs::is_regular_file(status) || pathExists(target)) {
            continue;
        }
        std::error_code copyError;
        // skip_existing also covers a target that appears between the check above and the copy; a
        // path goes to failedFiles only when copy_file reports an error.
        fs::copy_file(entry.path(), target, fs::copy_options::skip_existing, copyError);
        (copyError ? report.failedFiles : report.copiedFiles).push_back(relative.string());
    }
}

}  // namespace

LauncherEnvironment launcherEnvironment()
{
    return {environmentValue("KELMAR_HOME"), environmentValue("XDG_DATA_HOME"),
            environmentValue("HOME")};
}

std::optional<fs::path> chooseWorkingDirectory(const LauncherEnvironment& environment)
{
    // An empty KELMAR_HOME counts as unset and falls through to the next rule.
    if (environment.kelmarHome && !environment.kelmarHome->empty()) {
        return fs::path(*environment.kelmarHome);
    }
    // A relative XDG_DATA_HOME is ignored, so {unset, "relative/data", "/home/u"} gives
    // "/home/u/.local/share/kelmar".
    if (environment.xdgDataHome && fs::path(*environment.xdgDataHome).is_absolute()) {
        return fs::path(*environment.xdgDataHome) / "kelmar";
    }
    if (environment.home && !environment.home->empty()) {
        return fs::path(*environment.home) / ".local" / "share" / "kelmar";
    }
    return std::nullopt;
}

bool isShippedEntry(const fs::path& relativePath, const fs::file_status& status)
{
    const std::string name = relativePath.filename().string();
    // A leading dot marks a hidden entry; the empty filename of a path that ends in a separator is
    // rejected too.
    if (name.empty() || name.front() == '.') {
        return false;
    }
    // Every directory that is not hidden counts as shipped, and the files inside it are judged one
    // by one.
    if (fs::is_directory(status)) {
        return true;
    }
    return fs::is_regular_file(status) && !isExecutable(status) && !isRunFile(relativePath);
}

std::optional<SeedReport> seedWorkingDirectory(const fs::path& programDirectory,
                                               const fs::path& workingDirectory,
                                               const std::vector<std::string>& ephemerisDirectories)
{
    SeedReport report;
    std::error_code error;
    // If is_directory reports an error, the directory is treated as missing and creation is
    // attempted.
    if (!fs::is_directory(workingDirectory, error)) {
        report.createdDirectory = fs::create_directories(workingDirectory, error);
        // The second is_directory confirms the result; a path under a plain file fails here, and
        // the caller gets none.
        if (error || !fs::is_directory(workingDirectory)) {
            return std::nullopt;
        }
    }
    // When the two paths name the same directory, nothing is copied, so no file is copied onto
    // itself.
    if (!sameDirectory(programDirectory, workingDirectory)) {
        copyShippedEntries(programDirectory, workingDirectory, report);
    }
    // This runs whether or not anything was copied, so even a working directory that is the
    // program directory gets the file.
    writeEphemerisDirectoryFile(workingDirectory, ephemerisDirectories, report);
    return report;
}

bool isFreshInstallation(const fs::path& workingDirectory)
{
    std::error_code error;
    // If the settings file's path cannot be checked, the file counts as absent and the
    // installation as fresh.
    return !fs::exists(workingDirectory / kSettingsFile, error);
}

void setUpFreshInstallation()
{
    // The database becomes current only when ensureUserChartDatabase returns true; the settings
    // are saved in either case.
    if (ensureUserChartDatabase()) {
        makeDatabaseCurrent(kUserChartDatabase);
    }
    saveSettings();
}

std::optional<SeedReport> prepareWorkingDirectory(const fs::path& programDirectory,
                                                  const fs::path& workingDirectory,
                                                  const std::vector<std::string>& ephemerisDirectories)
{
    auto report = seedWorkingDirectory(programDirectory, workingDirectory, ephemerisDirectories);
    if (!report) {
        return std::nullopt;
    }
    std::error_code error;
    // If the directory cannot be entered, the copied files stay in it and none is returned.
    fs::current_path(workingDirectory, error);
    if (error) {
        return std::nullopt;
    }
    if (isFreshInstallation(workingDirectory)) {
        setUpFreshInstallation();
    }
    return report;
}

}  // namespace kelm
