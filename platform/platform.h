#pragma once
// The one interface through which the core talks to the user and to the
// process. The Qt shell installs its implementation at start-up, kelmcli
// installs the standard-error one, tests install a recording one. Until one
// is installed the standard-error implementation serves.

#include <string>

namespace kelm {

// A closed report as its text window shows it. The report's chart is not
// part of it: the platform knows nothing of charts, and the shell takes the
// chart copy from the report writer (reportChart in texts/report_writer.h).
struct ShownReport {
    std::string fileName;  // the report file in the working directory
    std::string title;     // the window caption
    std::string tag;       // short tag of the window, at most 9 characters
    int lineKind = 0;      // 0: interpretation and analysis; 3, 4, 5: degree,
                           // asteroid and star listings (double-click edits)
};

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

    // External programs and the text window. Implementations without a user
    // (fuzz targets, say) may keep these defaults: nothing is started and
    // nothing shown.

    // Starts the text editor "textvw" with the file as its one argument and
    // waits until it ends. Returns its exit code (0 when the user closed it
    // normally), or -1 when it could not be started or did not end normally;
    // the implementation shows the warning when it cannot be started.
    virtual int runTextEditor(const std::string& fileName);

    // Starts the program with the file name as its one argument and returns
    // at once, without waiting for it. False when it could not be started.
    virtual bool startExternalProgram(const std::string& program, const std::string& fileName);

    // Opens a text window showing the closed report.
    virtual void showReport(const ShownReport& report);
};

// Installs the implementation used from now on; the caller keeps ownership and
// keeps it alive while it is installed. Passing nullptr restores the default.
void installPlatform(PlatformServices* services);
PlatformServices& platform();

}  // namespace kelm
