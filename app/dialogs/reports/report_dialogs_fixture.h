#pragma once
// The fixture of the report dialogs' tests: the runtime set with the shipped
// catalogs and orb files in the working directory, the settings and the
// ephemeris loaded; reports are recorded by the test platform.

#include <QApplication>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>

#include "app/test_support/shell_fixture.h"
#include "astro/ephemeris.h"
#include "chart/chart_settings.h"
#include "chart/chart_state.h"

namespace kelm::testing {

// Answers the modal dialogs of a command one after the other: each step gets
// the dialog that is open when its turn comes and closes it.
class DialogSteps {
public:
    explicit DialogSteps(std::deque<std::function<void(QWidget&)>> steps) : steps_(std::move(steps))
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog == nullptr || steps_.empty() || dialog == last_) {
                return;
            }
            last_ = dialog;
            auto step = std::move(steps_.front());
            steps_.pop_front();
            step(*dialog);
        });
        timer_.start();
    }
    bool done() const { return steps_.empty(); }

private:
    std::deque<std::function<void(QWidget&)>> steps_;
    QWidget* last_ = nullptr;
    QTimer timer_;
};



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
