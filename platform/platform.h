#pragma once
// The one interface through which the core talks to the user and to the
// process. The Qt shell installs its implementation at start-up, kelmcli
// installs the standard-error one, tests install a recording one. Until one
// is installed the standard-error implementation serves.

#include <string>

namespace kelm {

enum class MessageKind {
    Warning,      // "Предупреждение"
    Information,  // an information box (house-system fallback and the like)
    Fatal,        // "Аварийное завершение"; the process ends afterwards
};

class PlatformServices {
public:
    virtual ~PlatformServices() = default;

    // A task-modal message box with the given caption.
    virtual void showMessage(MessageKind kind, const std::string& caption,
                             const std::string& text) = 0;

    // A yes/no question box; true for "yes".
    virtual bool askYesNo(const std::string& caption, const std::string& question) = 0;

    // The dialog "Эфемериды" for an ephemeris data file that cannot be opened:
    // true when the user chose "Продолжить", false for any other way of closing
    // it ("Завершить", the close box). "Помощь" is handled inside the dialog.
    virtual bool continueWithoutEphemerisFile(const std::string& fileName) = 0;

    // Ends the process with the exit code. Never returns.
    [[noreturn]] virtual void endProcess(int exitCode) = 0;
};

// Installs the implementation used from now on; the caller keeps ownership and
// keeps it alive while it is installed. Passing nullptr restores the default.
void installPlatform(PlatformServices* services);
PlatformServices& platform();

}  // namespace kelm
