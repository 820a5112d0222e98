#pragma once
// The platform layer of the main program: message boxes, questions and the
// ephemeris dialog as Qt dialogs, the text editor and export programs as
// processes, shown reports as text windows.
//
// Where nobody can see a window (the Qt platforms "offscreen" and "minimal",
// which draw into memory only), a box would wait for an answer that never
// comes. There each message is written to the standard error stream as
// "caption: text" and each question gets the answer of a box closed without
// a choice: "no", and "Завершить" for the ephemeris dialog.

#include <functional>
#include <string>

#include "platform/platform.h"

namespace kelm {

enum class UserPresence {
    Present,  // boxes are shown and waited for
    Absent,   // no screen anyone sees: messages go to standard error
};

// Absent on the platforms that draw into memory only; needs the QGuiApplication.
UserPresence userPresenceOfThisDisplay();

class QtPlatform final : public PlatformServices {
public:
    explicit QtPlatform(UserPresence presence);

    // A box with the caption and the text (plain text), modal for the whole
    // program and owned by no window.
    void showMessage(MessageKind kind, const std::string& caption,
                     const std::string& text) override;
    bool askYesNo(const std::string& caption, const std::string& question) override;
    // "Эфемериды": the text "Не открывается файл эфемерид" and the file name,
    // with "Продолжить", "Завершить" and "Помощь" (the help section Ephem,
    // the dialog stays open).
    bool continueWithoutEphemerisFile(const std::string& fileName) override;
    // Ends the process at once: buffers of the C streams are flushed, nothing
    // else runs (the event loop may not be running, and no window may
    // outlive a fatal error).
    [[noreturn]] void endProcess(int exitCode) override;
    // Runs the editor and waits for it. While it runs, the program's windows
    // keep repainting and its timers keep ticking, but take no keyboard or
    // mouse input, so no command can change what is being edited.
    int runTextEditor(const std::string& fileName) override;
    // QProcess::startDetached with the file as the one argument.
    bool startExternalProgram(const std::string& program, const std::string& fileName) override;
    // Hands the report to the report viewer (the main window opens a text
    // window); journalled when no viewer is set.
    void showReport(const ShownReport& report) override;

    // The editor program; "textvw" of the program directory unless set (tests).
    void setTextEditorProgram(std::string program) { editorProgram_ = std::move(program); }
    const std::string& textEditorProgram() const { return editorProgram_; }

    using ReportViewer = std::function<void(const ShownReport&)>;
    void setReportViewer(ReportViewer viewer) { reportViewer_ = std::move(viewer); }

    UserPresence presence() const { return presence_; }

private:
    UserPresence presence_;
    std::string editorProgram_;
    ReportViewer reportViewer_;
};

inline constexpr const char* kEphemerisDialogCaption = "Эфемериды";
inline constexpr const char* kEphemerisHelpKey = "Ephem";
inline constexpr const char* kTextEditorProgram = "textvw";

}  // namespace kelm
