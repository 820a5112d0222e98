#pragma once
// The fixture of the shell's window tests: the core's test fixture (recording
// platform, fresh process-wide state, a scratch working directory) with the
// shipped runtime files the windows read copied into the scratch directory.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/frame/online_timer.h"
#include "app/frame/printer_settings.h"
#include "app/frame/shell_state.h"
#include "app/launch/program_fonts.h"
#include "testing/core_test.h"

namespace kelm::testing {

class ShellTest : public CoreTest {
protected:
    ShellTest()
    {
        resetShellState();
        resetWindowTimer();
    }
    ~ShellTest() override
    {
        resetWindowTimer();
        resetProgramPrinter();
        removeProgramFonts();
    }

    // Copies files of the runtime set (build/dist) into the working directory.
    void copyShippedFiles(const std::vector<std::string>& names) const
    {
        for (const std::string& name : names) {
            std::filesystem::copy_file(std::filesystem::path(KELM_DIST_DIR) / name, scratch_.path() / name,
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }

    // The UI texts, menus, help, fonts, transneptunian elements and the fixed
    // database, and the ephemeris directory of the system.
    void copyRuntimeSet() const
    {
        copyShippedFiles({"kelmw.t", "menu.t", "kelmw.lrn", "atm.ttf", "daycour.ttf", "swkelm.ctl",
                          "abasa.bod", "abasa.btr"});
        scratch_.writeFile("dirswe.ctl", "/usr/share/libswe/ephe/\n");
    }
};

// Runs the command of the frame; the modal dialog it opens is handed to
// `use`, which accepts or rejects it. A failure when the dialog is not of
// the type (it is closed then) or none opened.
template <typename Dialog, typename Frame>
void runWithModalDialog(Frame& frame, int commandId, std::function<void(Dialog&)> use)
{
    bool seen = false;
    QTimer::singleShot(50, [&] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "not the dialog expected";
            if (QWidget* other = QApplication::activeModalWidget()) other->close();
            return;
        }
        seen = true;
        use(*dialog);
    });
    EXPECT_TRUE(frame.runCommand(commandId));
    EXPECT_TRUE(seen);
}

}  // namespace kelm::testing
