// The viewer as a program: started under xvfb-run in a scratch working
// directory on a real exchange file, it draws both wheels in each preset
// view (PAIRWIN_SCREENSHOT saves the view and ends it); on a damaged file it
// ends with its message and status 1 before any window opens.

#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "astro/calendar.h"
#include "exchange/exchange_file.h"
#include "pairview/pair_test_chart.h"
#include "platform/file_io.h"
#include "testing/run_program.h"
#include "testing/scratch_directory.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;

std::string run(const std::string& environment)
{
    // On the virtual display, whatever platform the tests around it use: the
    // view is an OpenGL widget, which the offscreen platform cannot show.
    return "QT_QPA_PLATFORM=xcb " + environment + " " + KELM_XVFB_RUN + " -a -s \"-screen 0 1024x768x24\" " + PAIRWIN_PATH +
           " 2>&1";
}


class PairwinProgramTest : public ::testing::Test {
protected:
    PairwinProgramTest()
    {
        fs::copy_file(fs::path(KELM_DIST_DIR) / "settings.ini", "settings.ini");
        writeExchangeFile(kExchangeFileName, testing::pairTestChart(julianDayFromCalendar({1, 7, 2000, 12, 0, 0}), 0.0),
                          testing::pairTestChart(julianDayFromCalendar({15, 3, 1990, 14, 30, 0}), 11.0), ExchangeSettings{});
    }
    testing::ScratchDirectory scratch_;
};

TEST_F(PairwinProgramTest, DrawsBothWheelsInEveryPresetView)
{
    if (std::string(KELM_XVFB_RUN).ends_with("NOTFOUND")) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    for (int view = 1; view <= 4; ++view) {
        const std::string picture = (fs::current_path() / ("view" + std::to_string(view) + ".png")).string();
        const auto result = testing::runProgramForResult(
            run("PAIRWIN_SCREENSHOT=" + picture + " PAIRWIN_VIEW=" + std::to_string(view)));
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const QImage image(QString::fromStdString(picture));
        ASSERT_FALSE(image.isNull()) << picture;
        std::set<QRgb> colours;
        for (int y = 0; y < image.height(); y += 3) {
            for (int x = 0; x < image.width(); x += 3) {
                colours.insert(image.pixel(x, y));
            }
        }
        // White background, four circle colours, lines, symbols, text.
        EXPECT_GT(colours.size(), 8U) << picture;
    }
    // The text panels passed through their picture files, which are gone.
    EXPECT_FALSE(fs::exists("vnesh.bmp"));
    EXPECT_FALSE(fs::exists("vnut.bmp"));
}

TEST_F(PairwinProgramTest, APanelThatCannotPassThroughItsFileEndsTheViewer)
{
    if (std::string(KELM_XVFB_RUN).ends_with("NOTFOUND")) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    // A folder where the inner panel's picture file would be written.
    fs::create_directory("vnut.bmp");
    const std::string picture = (fs::current_path() / "panel.png").string();
    const auto result = testing::runProgramForResult(run("PAIRWIN_SCREENSHOT=" + picture));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("Ошибка при чтении входных данных из файла \"" + (fs::current_path() / "vnut.bmp").string() +
                                 "\". Файл либо поврежден либо отсутствует."),
              std::string::npos)
        << result.output;
    EXPECT_FALSE(fs::exists(picture));  // no window was drawn
    EXPECT_FALSE(fs::exists("vnesh.bmp"));
}

TEST_F(PairwinProgramTest, ADamagedFileEndsTheViewerWithItsMessage)
{
    if (std::string(KELM_XVFB_RUN).ends_with("NOTFOUND")) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    const std::string good = readFileBytes(kExchangeFileName).value();
    struct Case {
        std::string from, to, message;
    };
    for (const Case& c : {Case{"DOMA=2", "DOMA=12", "Параметр \"DOMA\" секции \"COMMON\""},
                          Case{"CIRCLEDIRECTION=1", "CIRCLEDIRECTION=2", "Параметр \"CIRCLEDIRECTION\""},
                          Case{"NS=N", "NS=n", "Параметр \"NS\" секции \"CLIENT1DATA\""},
                          Case{"BirthYear=2000", "BirthYear=-1", "Параметр \"BirthYear\""},
                          Case{"[SUN2]\r\nGradus", "[SUN2]\r\nGrad", "в секции \"SUN2\" отсутствует ключ \"Gradus\""}}) {
        std::string text = good;
        text.replace(text.find(c.from), c.from.size(), c.to);
        ASSERT_TRUE(writeFileBytes(kExchangeFileName, text));
        const std::string picture = (fs::current_path() / "refused.png").string();
        const auto result = testing::runProgramForResult(run("PAIRWIN_SCREENSHOT=" + picture));
        EXPECT_EQ(result.exitCode, 1) << c.to;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
        EXPECT_FALSE(fs::exists(picture)) << c.to;  // no window was drawn
    }
    fs::remove(kExchangeFileName);
    const auto missing = testing::runProgramForResult(run("PAIRWIN_SCREENSHOT=x.png"));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("Файл поврежден или отсутствует."), std::string::npos) << missing.output;
}

}  // namespace
}  // namespace kelm
