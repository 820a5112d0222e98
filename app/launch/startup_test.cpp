/*
 * Checks start-up through a recording subclass that notes each step before running the program's
 * own. The tests see the steps' order, their warnings and what they build. They also see a second
 * copy end early and the status line go missing under option byte 38. A last test checks that Qt's
 * standard buttons get Russian texts.
 */
#include "app/launch/startup.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMdiArea>
#include <QPushButton>
#include <QTranslator>
#include <QMdiSubWindow>
#include <QMenuBar>

#include "app/frame/main_window.h"
#include "app/frame/qt_menus.h"
#include "app/frame/shell_state.h"
#include "app/frame/status_line.h"
#include "app/launch/qt_translations.h"
#include "app/test_support/shell_fixture.h"
#include "astro/ephemeris.h"
#include "chart/chart_state.h"
#include "config/settings.h"
#include "config/ui_texts.h"

namespace kelm {
namespace {

// The program's own steps, each noted in the log before it runs.
class RecordingStartup : public ProgramStartup {
public:
    // The log is held by reference, so the test's vector can still be read after runStartup
    // returns.
    RecordingStartup(std::string lockPath, std::vector<std::string>& log)
        : ProgramStartup(std::move(lockPath)), log_(log)
    {
    }

    void loadSettings() override
    {
        log_.push_back("settings");
        ProgramStartup::loadSettings();
    }
    void claimSingleInstance() override
    {
        log_.push_back("single instance");
        ProgramStartup::claimSingleInstance();
    }
    void installFonts() override
    {
        log_.push_back("fonts");
        ProgramStartup::installFonts();
    }
    void createFrame() override
    {
        log_.push_back("frame");
        ProgramStartup::createFrame();
    }
    void initEphemeris() override
    {
        log_.push_back("ephemeris");
        ProgramStartup::initEphemeris();
    }
    void computeCurrentChart() override
    {
        log_.push_back("current chart");
        ProgramStartup::computeCurrentChart();
    }
    void buildMenuBar() override
    {
        log_.push_back("menu bar");
        ProgramStartup::buildMenuBar();
    }
    void openFirstChartWindow() override
    {
        log_.push_back("first chart window");
        ProgramStartup::openFirstChartWindow();
    }
    void startStatusLine() override
    {
        log_.push_back("status line");
        ProgramStartup::startStatusLine();
    }

private:
    // A reference member makes the class neither copyable nor assignable, which the tests never
    // need.
    std::vector<std::string>& log_;
};

class StartupTest : public testing::ShellTest {
protected:
    StartupTest()
    {
        copyRuntimeSet();
        // Every step leaves a trace in the recording platform where it can:
        // no settings file (a warning of the settings step), no text font
        // file (a warning of the font step).
        std::filesystem::remove(scratch_.path() / "daycour.ttf");
    }

    // The lock file sits in the scratch directory, so the test's lock stays apart from that of any
    // real running copy.
    std::string lockPath() const { return (scratch_.path() / "Kelmar").string(); }

    std::vector<std::string> log_;
};

TEST_F(StartupTest, RunsTheStepsInTheirOrder)
{
    RecordingStartup startup(lockPath(), log_);
    runStartup(startup);

    const std::vector<std::string> expected = {
        "settings",      "single instance", "fonts",      "frame",      "ephemeris",
        "current chart", "menu bar",        "first chart window", "status line"};
    // Each step notes itself before it runs, so the log matches the order in which runStartup
    // calls the steps.
    EXPECT_EQ(log_, expected);

    // The messages of the steps, in the order of the steps.
    const auto warnings = messageTexts(MessageKind::Warning);
    // There are exactly two warnings, one from the settings step and one from the font step, in
    // that order.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "Не открывается файл kelm.ini");
    EXPECT_EQ(warnings[1], "Не удается установить шрифт из файла daycour.ttf");  // NoF%s of kelmw.t

    // What the steps made.
    MainWindow* frame = startup.mainWindow();
    ASSERT_NE(frame, nullptr);
    // The frame's title is the caption: the product name, a blank and the version.
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Kelmar 9.50"));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_GT(lineUnit(), 0);
    EXPECT_FALSE(ephemerisDirectory().empty());
    // points[1] is the Sun, and a non-zero value shows the current chart was filled in.
    EXPECT_NE(currentChart().points[1], 0.0);   // the Sun of the current chart
    // The step set the lunar day to 0, so a positive value shows it was computed.
    EXPECT_GT(currentChart().lunarDay, 0);      // asked for (0) and found
    EXPECT_EQ(entryChart().utJd, currentChart().utJd);
    EXPECT_EQ(entryChart().points, currentChart().points);
    // An action for command 601 in the menu bar shows the menu bar was built.
    ASSERT_NE(findCommandAction(*frame->menuBar(), 601), nullptr);
    const auto windows = frame->windowArea()->subWindowList();
    // Only one window is open, the first chart window, and its title ends with the current chart's
    // kind in parentheses.
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows.front()->windowTitle().endsWith(QStringLiteral("(Натальная карта)")))
        << windows.front()->windowTitle().toStdString();
    EXPECT_NE(frame->statusLine(), nullptr);
}

TEST_F(StartupTest, ASecondCopyEndsWithTheFatalBoxBeforeAnyWindow)
{
    // flock locks belong to the open file, so a second holder in this same process is refused just
    // as a second copy of the program would be.
    SingleInstanceLock firstCopy;
    ASSERT_EQ(firstCopy.acquire(lockPath()), InstanceLockResult::Acquired);

    RecordingStartup startup(lockPath(), log_);
    try {
        runStartup(startup);
        FAIL() << "the second copy went on";
    } catch (const testing::ProcessEnded& ended) {
        EXPECT_EQ(ended.exitCode, 1);
    }
    // Only the first two steps ran; the frame step never came, so mainWindow stays null.
    const std::vector<std::string> expected = {"settings", "single instance"};
    EXPECT_EQ(log_, expected);
    EXPECT_EQ(startup.mainWindow(), nullptr);
    ASSERT_FALSE(platform_.messages.empty());
    const testing::RecordedMessage& last = platform_.messages.back();
    // The last message is the fatal one, with its caption and the AlrdU text split apart.
    EXPECT_EQ(last.kind, MessageKind::Fatal);
    EXPECT_EQ(last.caption, "Аварийное завершение");
    EXPECT_EQ(last.text, "Программа Kelmar уже запущена");  // AlrdU of kelmw.t
}

TEST_F(StartupTest, WithOptionByte38ThereIsNoStatusLine)
{
    std::string optionBytes;
    // 38 zeros followed by a 1 set the value at index 38 of Ov, which is option byte 38 counting
    // from 0.
    for (int i = 0; i < 38; ++i) {
        optionBytes += "0 ";
    }
    // The settings file holds only the Ov line, ended with CR LF.
    scratch_.writeFile("kelm.ini", "Ov=" + optionBytes + "1\r\n");
    RecordingStartup startup(lockPath(), log_);
    runStartup(startup);
    ASSERT_NE(startup.mainWindow(), nullptr);
    // With the byte set, the frame has no status line after start-up.
    EXPECT_EQ(startup.mainWindow()->statusLine(), nullptr);
}

TEST(QtTranslations, QtsOwnButtonsSpeakRussian)
{
    const QString catalog = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/") +
                            QString::fromLatin1(kQtTranslationCatalog) + QStringLiteral(".qm");
    // Without the catalog the test is skipped instead of failed.
    if (!QFileInfo::exists(catalog)) {
        GTEST_SKIP() << catalog.toStdString() << " is missing (Debian package qt6-translations-l10n)";
    }
    QTranslator* translator = installQtTranslations(*QCoreApplication::instance());
    ASSERT_NE(translator, nullptr);
    {
        QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Close);
        // The '&' of the mnemonic is removed before the texts are compared.
        EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')).toStdString(),
                  "Отмена");
        EXPECT_EQ(buttons.button(QDialogButtonBox::Close)->text().remove(QLatin1Char('&')).toStdString(),
                  "Закрыть");
    }
    // The other tests of this program find Qt's buttons by their English texts.
    QCoreApplication::removeTranslator(translator);
    // The translator is removed before it is deleted, so the application holds no pointer to it.
    delete translator;
}

}  // namespace
}  // namespace kelm
