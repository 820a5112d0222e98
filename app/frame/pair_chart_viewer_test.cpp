// Command 421 with the real viewer, end to end on a virtual display: two
// chart windows, the choice dialog, the exchange file written into the
// working directory and the built pairwin started on it, which opens its
// window and draws both wheels (PAIRWIN_SCREENSHOT saves its view and ends
// it). The picture must hold the symbols of both charts: the outer chart's
// pictures are drawn in (0, 0, 140), the inner chart's in (150, 0, 0).

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QImage>
#include <QThread>
#include <QTimer>

#include <filesystem>

#include "app/dialogs/common/chart_pair_dialog.h"
#include "app/frame/main_window.h"
#include "app/frame/pair_chart_command.h"
#include "app/test_support/pair_chart_windows.h"
#include "app/test_support/shell_fixture.h"
#include "astro/ephemeris.h"
#include "chart/chart_state.h"
#include "chart/chart_settings.h"
#include "exchange/exchange_file.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;

class PairChartViewerTest : public testing::ShellTest {
protected:
    PairChartViewerTest()
    {
        copyRuntimeSet();
        copyShippedFiles({"settings.ini"});  // the viewer's settings, as the first start seeds them
        loadSettings();
        initEphemeris();
        platform_.messages.clear();
    }
    ~PairChartViewerTest() override
    {
        endPairViewer();
        setPairViewerProgram("");
        qunsetenv("PAIRWIN_SCREENSHOT");
        qunsetenv("PAIRWIN_VIEW");
    }
};

TEST_F(PairChartViewerTest, TwoChartWindowsOpenTheViewerOnBothWheels)
{
    MainWindow frame;
    testing::openAnnaAndBoris(frame, 100.0);

    const fs::path picture = fs::current_path() / "viewer.png";
    qputenv("PAIRWIN_SCREENSHOT", picture.string().c_str());
    qputenv("PAIRWIN_VIEW", "4");  // "Карты рядом": the wheels side by side
    setPairViewerProgram(PAIRWIN_PATH);
    QTimer::singleShot(50, [] {
        auto* dialog = qobject_cast<ChartPairDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->innerList()->setCurrentRow(1);  // inner: Борис; outer: Анна
        dialog->accept();
    });
    EXPECT_TRUE(frame.runCommand(kPairChartCommand));
    EXPECT_TRUE(platform_.messages.empty());

    const ExchangeReading reading = readExchangeFile(kExchangeFileName);
    ASSERT_TRUE(reading.contents);
    EXPECT_EQ(reading.contents->charts[0].name, "Анна");
    EXPECT_EQ(reading.contents->charts[1].name, "Борис");

    for (int wait = 0; wait < 3000 && pairViewerRunning(); ++wait) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    ASSERT_FALSE(pairViewerRunning());
    const QImage image(QString::fromStdString(picture.string()));
    ASSERT_FALSE(image.isNull()) << "the viewer drew nothing: " << picture;
    int outer = 0;
    int inner = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y) & 0xFFFFFF;
            outer += pixel == (qRgb(0, 0, 140) & 0xFFFFFF) ? 1 : 0;
            inner += pixel == (qRgb(150, 0, 0) & 0xFFFFFF) ? 1 : 0;
        }
    }
    EXPECT_GT(outer, 100) << picture;
    EXPECT_GT(inner, 100) << picture;
    EXPECT_FALSE(fs::exists("vnesh.bmp"));
    EXPECT_FALSE(fs::exists("vnut.bmp"));
}

}  // namespace
}  // namespace kelm
