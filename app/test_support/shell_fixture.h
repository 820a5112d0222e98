#pragma once
// The fixture of the shell's window tests: the core's test fixture (recording
// platform, fresh process-wide state, a scratch working directory) with the
// shipped runtime files the windows read copied into the scratch directory.

#include <filesystem>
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

}  // namespace kelm::testing
