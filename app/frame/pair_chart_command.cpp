#include "app/frame/pair_chart_command.h"

#include <QCoreApplication>
#include <QProcess>

#include "app/dialogs/common/chart_pair_dialog.h"
#include "app/frame/qt_text.h"
#include "app/frame/window_host.h"
#include "app/wheel/chart_window.h"
#include "app/wheel/wheel_geometry.h"
#include "config/options.h"
#include "config/ui_texts.h"
#include "exchange/exchange_file.h"
#include "platform/messages.h"

namespace kelm {
namespace {

constexpr const char* kViewerRunsKey = "SVact";
constexpr const char* kNoChartsKey = "NoKr";
constexpr const char* kCannotStart = "Error Create pairwin";

std::string& viewerProgram()
{
    static std::string program;
    return program;
}

// The last viewer started; the frame keeps it for the whole run.
QProcess*& lastViewer()
{
    static QProcess* process = nullptr;
    return process;
}

}  // namespace

void setPairViewerProgram(const std::string& program) { viewerProgram() = program; }

bool pairViewerRunning()
{
    return lastViewer() != nullptr && lastViewer()->state() != QProcess::NotRunning;
}

void endPairViewer()
{
    if (lastViewer() != nullptr) {
        lastViewer()->kill();
        lastViewer()->waitForFinished();
        delete lastViewer();
        lastViewer() = nullptr;
    }
}

void runPairChartCommand(WindowHost& host, unsigned long long frameWindowId)
{
    if (pairViewerRunning()) {
        showWarning(uiText(kViewerRunsKey));
        return;
    }
    if (host.chartWindows().empty()) {
        showWarning(uiText(kNoChartsKey));
        return;
    }
    const auto chosen = chooseChartWindows(host);
    if (!chosen) {
        return;
    }
    const ChartRecord& inner = chosen->inner->chart();
    const ChartRecord& outer = chosen->outer->chart();
    ExchangeSettings settings;
    settings.houseSystem = inner.houseSystem;
    settings.counterClockwise = optionByte(wheel::kOptWheelClockwise) == 0;
    settings.bodyMask = programOptions().maskP;
    if (!writeExchangeFile(kExchangeFileName, outer, inner, settings)) {
        return;  // the file could not be written; the warning has been shown
    }

    const QString program = viewerProgram().empty()
                                ? QCoreApplication::applicationDirPath() + QStringLiteral("/pairwin")
                                : qt(viewerProgram());
    delete lastViewer();
    lastViewer() = new QProcess();
    lastViewer()->setProgram(program);
    lastViewer()->setArguments({QStringLiteral("nHwnd=%1").arg(frameWindowId)});
    // The viewer writes to the frame's own output, not to pipes that close
    // with the frame: a viewer left open after kelm ends must not die on its
    // next message.
    lastViewer()->setProcessChannelMode(QProcess::ForwardedChannels);
    lastViewer()->start();
    if (!lastViewer()->waitForStarted()) {
        delete lastViewer();
        lastViewer() = nullptr;
        showWarning(kCannotStart);
    }
}

}  // namespace kelm
