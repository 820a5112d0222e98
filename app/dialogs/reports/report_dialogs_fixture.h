#pragma once
// The fixture of the report dialogs' tests: the runtime set with the shipped
// catalogs and orb files in the working directory, the settings and the
// ephemeris loaded; reports are recorded by the test platform.

#include <filesystem>
#include <string>

#include "app/test_support/shell_fixture.h"
#include "astro/ephemeris.h"
#include "chart/chart_settings.h"
#include "chart/chart_state.h"

namespace kelm::testing {

class ReportDialogsTest : public ShellTest {
protected:
    ReportDialogsTest()
    {
        copyRuntimeSet();
        for (const auto& entry : std::filesystem::directory_iterator(KELM_DIST_DIR)) {
            const auto extension = entry.path().extension();
            if (extension == ".csr" || extension == ".ao") {
                std::filesystem::copy_file(entry.path(), scratch_.path() / entry.path().filename());
            }
        }
        loadSettings();
        initEphemeris();
        platform_.messages.clear();
    }

    // The current chart under another name, moved by some days.
    static ChartRecord named(const std::string& name, double daysLater = 0.0)
    {
        ChartRecord chart = currentChart();
        chart.name = name;
        chart.localJd += daysLater;
        chart.utJd = chart.calcJd = chart.localJd + chart.gmtCorrection;
        return chart;
    }

    std::string lastReportText() const
    {
        return platform_.shownReports.empty() ? std::string()
                                              : scratch_.readFile(platform_.shownReports.back().fileName);
    }
};

}  // namespace kelm::testing
