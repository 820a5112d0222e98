// The running program draws its wheel: kelm starts under xvfb-run with a
// fixed current chart in a fresh working directory and a fixed screen size,
// saves its main window as a PNG (KELM_SCREENSHOT) into the build tree and
// ends. The picture must not be blank; its path is printed for a look.

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <algorithm>
#include <map>
#include <string_view>

namespace {

namespace fs = std::filesystem;

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kRunTimeoutMs = 90'000;

// The current chart of the picture: 15.06.1990 12:00 in Moscow, Placidus;
// no live status line, so the picture does not depend on the clock.
constexpr const char* kSettings =
    "JD=15.06.1990 12:00:00\r\n"
    "GMTPOP=-0.12500000\r\n"
    "LAT=55.45000000\r\n"
    "LONG=37.35000000\r\n"
    "NAME=Screenshot\r\n"
    "COMMENT=\r\n"
    "MESTO=Moscow\r\n"
    "SEX=0\r\n"
    "HouseSet=3\r\n"
    "AML=0\r\n";

// The orb file of the chart window (ORBFILE): the five major aspects, orb 8
// for every body, so the picture has aspect lines whatever data is shipped.
constexpr const char* kOrbFile =
    "0 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 S 0 0 -1 0\n"
    "180 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 S 0 0 -1 0\n"
    "120 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 S 0 0 -1 0\n"
    "90 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 S 0 0 -1 1\n"
    "60 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 S 0 0 -1 3\n";

TEST(WheelScreenshot, MainWindowShowsTheWheel)
{
    if (std::string_view(KELM_XVFB_RUN).ends_with("NOTFOUND")) {
        GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps.sh installs it)";
    }
    const fs::path directory = KELM_SCREENSHOT_DIR;
    const fs::path home = directory / "home";
    const fs::path runtime = directory / "runtime";
    const fs::path picture = directory / "kelm-main-window.png";
    fs::remove_all(home);
    fs::remove_all(runtime);
    fs::create_directories(home);
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    // Under the sanitizers: the session-bus library of the X platform keeps
    // a buffer to the end, which is not the program's leak.
    const fs::path suppressions = directory / "lsan.supp";
    std::ofstream(suppressions) << "leak:libdbus-1.so\n";
    fs::remove(picture);
    std::ofstream(home / "kelm.ini", std::ios::binary) << kSettings;
    std::ofstream(home / "0.ao", std::ios::binary) << kOrbFile;

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KELMAR_HOME", QString::fromStdString(home.string()));
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.string()));
    const QString lsanOptions = environment.value("LSAN_OPTIONS");
    environment.insert("LSAN_OPTIONS", (lsanOptions.isEmpty() ? QString() : lsanOptions + ":") +
                                           "suppressions=" +
                                           QString::fromStdString(suppressions.string()));
    environment.insert("KELM_SCREENSHOT", QString::fromStdString(picture.string()));
    environment.remove("QT_QPA_PLATFORM");
    QProcess kelm;
    kelm.setProcessEnvironment(environment);
    kelm.setProcessChannelMode(QProcess::MergedChannels);
    const QString screen =
        QStringLiteral("-screen 0 %1x%2x24").arg(kScreenWidth).arg(kScreenHeight);
    kelm.start(QStringLiteral(KELM_XVFB_RUN),
               {QStringLiteral("-a"), QStringLiteral("-s"), screen, QStringLiteral(KELM_PATH)});
    ASSERT_TRUE(kelm.waitForStarted()) << "xvfb-run does not start";
    const bool ended = kelm.waitForFinished(kRunTimeoutMs);
    if (!ended) {
        kelm.kill();
        kelm.waitForFinished();
    }
    ASSERT_TRUE(ended) << "kelm did not end: " << kelm.readAll().toStdString();
    ASSERT_EQ(kelm.exitCode(), 0) << kelm.readAll().toStdString();

    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(picture.string()))) << picture;
    EXPECT_GE(image.width(), kScreenWidth / 2);
    EXPECT_GE(image.height(), kScreenHeight / 2);

    // Not blank: many colours (signs, bodies, aspects, anti-aliased edges),
    // and a fair share of pixels differ from the most common one.
    std::map<QRgb, long> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    long commonest = 0;
    for (const auto& [colour, count] : counts) {
        commonest = std::max(commonest, count);
    }
    const long total = static_cast<long>(image.width()) * image.height();
    EXPECT_GT(counts.size(), 100U);
    EXPECT_GT(total - commonest, total / 50);
    std::cout << "screenshot of the main window: " << picture.string() << '\n';
}

}  // namespace
