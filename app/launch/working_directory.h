#pragma once
// The launcher's half of start-up: which directory the system works in, and
// filling it from the shipped data of the program directory.
//
// The program directory holds the executables and the shipped files (UI
// texts, menus, help, the fixed database, the time-zone table, orb files,
// pictures, fonts). Everything the system opens by bare name lives in the
// working directory, so the user's changes never touch the program
// directory. On the first start the working directory is created and every
// shipped file is copied into it; later starts copy only the files that are
// missing (a new program version's new files), so a file the user changed is
// never overwritten.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelm {

inline constexpr const char* kEphemerisDirectoryFile = "dirswe.ctl";

// The environment variables the working directory is chosen from; none when unset.
struct LauncherEnvironment {
    std::optional<std::string> kelmarHome;   // KELMAR_HOME
    std::optional<std::string> xdgDataHome;  // XDG_DATA_HOME
    std::optional<std::string> home;         // HOME
};

LauncherEnvironment launcherEnvironment();

// $KELMAR_HOME when set and not empty; else $XDG_DATA_HOME/kelmar when that is
// an absolute path (a relative one is invalid and ignored); else
// $HOME/.local/share/kelmar. None when not even HOME is known.
std::optional<std::filesystem::path> chooseWorkingDirectory(const LauncherEnvironment& environment);

// Whether an entry of the program directory (its path relative to it) is
// shipped data: everything but the programs (files with an execute bit), hidden
// entries, and the files the system itself writes as it runs (the journal,
// temporary files, orb caches, the exchange file, the viewer's settings, the
// ephemeris directory file).
bool isShippedEntry(const std::filesystem::path& relativePath,
                    const std::filesystem::file_status& status);

struct SeedReport {
    bool createdDirectory = false;          // the first start
    std::vector<std::string> copiedFiles;   // relative paths, in copy order
    std::vector<std::string> failedFiles;   // relative paths that could not be copied
    bool wroteEphemerisDirectoryFile = false;
};

// Creates the working directory when it is missing and copies every shipped
// file of the program directory (subdirectories too) that the working
// directory does not have yet. When "dirswe.ctl" is missing, it is written
// with the first of the ephemeris directories that holds the planet file
// "sepl_18.se1" (none holds it: the file is not written, and the ephemeris
// search of start-up looks on its own). Returns none when the working
// directory cannot be created.
std::optional<SeedReport> seedWorkingDirectory(const std::filesystem::path& programDirectory,
                                               const std::filesystem::path& workingDirectory,
                                               const std::vector<std::string>& ephemerisDirectories);

// A working directory without the settings file kelm.ini is a fresh
// installation, whether the launcher has just created it or found it empty:
// nothing the user made is there yet.
bool isFreshInstallation(const std::filesystem::path& workingDirectory);

// Settles a fresh installation in the current directory: the user's chart
// database "mycharts" ("Мои карты") is created (unless it is there) and
// becomes the current database, so that charts never land in the town and
// settings reference; then the settings file is written, and the first start
// reads it instead of warning that there is none.
void setUpFreshInstallation();

// Seeds the working directory (seedWorkingDirectory), makes it the current
// directory and settles it when it is a fresh installation. None when it
// cannot be created or entered.
std::optional<SeedReport> prepareWorkingDirectory(const std::filesystem::path& programDirectory,
                                                  const std::filesystem::path& workingDirectory,
                                                  const std::vector<std::string>& ephemerisDirectories);

}  // namespace kelm
