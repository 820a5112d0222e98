/*
 * Checks the Qt platform with real boxes. The fixture installs a platform that shows boxes, and a
 * modal answerer plays the user: it takes one queued answer per box and records each box's caption
 * and text. Tests queue answers before the call that opens a box, then compare the recorded boxes,
 * the return values and the files in the scratch directory. The fatal error runs in a death-test
 * child, and the platform without a user is checked by capturing standard error.
 */
#include "app/frame/qt_platform.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <cstdio>

#include "app/frame/help_window.h"
#include "app/test_support/shell_fixture.h"
#include "app/test_support/shell_test_support.h"
#include "platform/messages.h"

namespace kelm {
namespace {

// The Qt platform with boxes shown, installed for the test instead of the
// recording one; the answerer plays the user.
class QtPlatformTest : public testing::ShellTest {
protected:
    QtPlatformTest()
    {
        // Once installed, free functions such as showWarning and askYesNo reach qt_ for the rest
        // of the test.
        copyRuntimeSet();
        installPlatform(&qt_);
    }
    ~QtPlatformTest() override
    {
        // The recording platform is reinstalled before qt_ and any local platform are destroyed;
        // help windows left by the ephemeris test are then closed, and processEvents lets the
        // closes take effect.
        installPlatform(&platform_);
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<HelpWindow*>(widget) != nullptr) {
                widget->close();
            }
        }
        QApplication::processEvents();
        // The streamed failure text is evaluated only when the check fails, so front is never read
        // from an empty list.
        EXPECT_TRUE(user_.failures.empty()) << user_.failures.front();
    }

    QtPlatform qt_{UserPresence::Present};
    testing::ModalAnswerer user_;
};

TEST_F(QtPlatformTest, MessagesAreBoxesWithTheirCaptions)
{
    // One answer per box, queued before the call that opens it.
    user_.answer("OK");
    showWarning("Не открывается файл x.ao");
    user_.answer("OK");
    showInformation("Система домов заменена");
    ASSERT_EQ(user_.boxes.size(), 2u);
    EXPECT_EQ(user_.boxes[0].caption, "Предупреждение");
    EXPECT_EQ(user_.boxes[0].text, "Не открывается файл x.ao");
    EXPECT_EQ(user_.boxes[1].caption, "Kelmar");
    // The warning is journalled after a "*****" line; the information box adds nothing to the
    // journal.
    EXPECT_EQ(scratch_.readFile("jur.jur"), "*****\nНе открывается файл x.ao\n");
}

TEST_F(QtPlatformTest, QuestionsAreAnsweredYesOnlyByYes)
{
    user_.answer("Да");
    EXPECT_TRUE(askYesNo("Kelmar", "Закончить Работу?"));
    user_.answer("Нет");
    EXPECT_FALSE(askYesNo("Kelmar", "Закончить Работу?"));
    ASSERT_EQ(user_.boxes.size(), 2u);
    EXPECT_EQ(user_.boxes[0].caption, "Kelmar");
    EXPECT_EQ(user_.boxes[0].text, "Закончить Работу?");
}

TEST_F(QtPlatformTest, EphemerisDialogShowsHelpAndStaysUntilContinueOrEnd)
{
    bool helpShown = false;
    // "Помощь" opens the help window and leaves the dialog open, so the second answer goes to the
    // same dialog. The callback given with it records whether a visible help window shows the
    // Ephem section with some text.
    user_.answer("Помощь");
    user_.answer("Продолжить", [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* help = qobject_cast<HelpWindow*>(widget); help != nullptr && help->isVisible()) {
                helpShown = help->key() == "Ephem" && !help->toPlainText().isEmpty();
            }
        }
    });
    EXPECT_TRUE(qt_.continueWithoutEphemerisFile("sepl_24.se1"));
    ASSERT_EQ(user_.boxes.size(), 2u);
    EXPECT_EQ(user_.boxes[0].caption, "Эфемериды");
    EXPECT_EQ(user_.boxes[0].text, "Не открывается файл эфемерид\nsepl_24.se1");
    EXPECT_EQ(user_.boxes[1].caption, "Эфемериды");  // the same dialog, still open after "Помощь"
    EXPECT_TRUE(helpShown);

    user_.answer("Завершить");
    EXPECT_FALSE(qt_.continueWithoutEphemerisFile("sepl_24.se1"));
}

// The fatal box, then the end of the process with code 1, in a process of
// its own; the box is answered there and reported on standard error.
TEST(QtPlatformFatal, FatalErrorShowsTheBoxThenEndsWithCode1)
{
    // The threadsafe style runs the death test in a freshly started copy of the test program, not
    // in a fork of a process where Qt is already running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QtPlatform qt(UserPresence::Present);
            installPlatform(&qt);
            QTimer closer;
            QObject::connect(&closer, &QTimer::timeout, [] {
                // Every 10 ms the timer looks for a modal message box. It prints the box's title
                // and text to standard error, where the expected pattern matches them, then
                // presses OK so fatalError can go on to end the process.
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    std::fprintf(stderr, "box [%s] [%s]\n", box->windowTitle().toUtf8().constData(),
                                 box->text().toUtf8().constData());
                    box->button(QMessageBox::Ok)->click();
                }
            });
            closer.start(10);
            fatalError("Файл базы испорчен");
        },
        ::testing::ExitedWithCode(1), "box \\[Аварийное завершение\\] \\[Файл базы испорчен\\]");
}

TEST_F(QtPlatformTest, WithoutAUserMessagesGoToStandardErrorAndQuestionsAreDeclined)
{
    QtPlatform absent(UserPresence::Absent);
    // A local platform without a user; the fixture's destructor reinstalls the recording platform
    // before this one is destroyed.
    installPlatform(&absent);
    ::testing::internal::CaptureStderr();
    showWarning("Не открывается файл x.ao");
    const bool yes = askYesNo("Kelmar", "Закончить Работу?");
    const bool goOn = absent.continueWithoutEphemerisFile("sepl_24.se1");
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(yes);
    EXPECT_FALSE(goOn);
    // The ephemeris line joins the text and the file name with a space, not the dialog's newline.
    EXPECT_EQ(printed,
              "Предупреждение: Не открывается файл x.ao\n"
              "Kelmar: Закончить Работу? (нет)\n"
              "Эфемериды: Не открывается файл эфемерид sepl_24.se1 (Завершить)\n");
}

TEST_F(QtPlatformTest, TheEditorRunsAndIsWaitedFor)
{
    // The scripted editor is set up through scripted-edit.txt and scripted-edit.exit, and the test
    // expects p.tmp to hold the new text and 3 to come back.
    qt_.setTextEditorProgram(testing::scriptedEditorProgram());
    scratch_.writeFile("p.tmp", "было\n");
    scratch_.writeFile("scripted-edit.txt", "стало\n");
    scratch_.writeFile("scripted-edit.exit", "3");
    EXPECT_EQ(qt_.runTextEditor("p.tmp"), 3);
    EXPECT_EQ(scratch_.readFile("p.tmp"), "стало\n");

    const std::string missing = (scratch_.path() / "no-editor").string();
    qt_.setTextEditorProgram(missing);
    user_.answer("OK");
    // The warning of the missing editor is answered, and -1 comes back without a process.
    EXPECT_EQ(qt_.runTextEditor("p.tmp"), -1);
    ASSERT_EQ(user_.boxes.size(), 1u);
    EXPECT_EQ(user_.boxes[0].text, "Не открывается файл " + missing);
}

TEST_F(QtPlatformTest, ExternalProgramsStartWithoutWaiting)
{
    scratch_.writeFile("r0001.txt", "отчет\n");
    ASSERT_TRUE(qt_.startExternalProgram(testing::scriptedEditorProgram(), "r0001.txt"));
    // The program runs on its own; its trace appears when it has run.
    for (int i = 0; i < 3000 && scratch_.readFile("scripted-edit.log").find("=== end") == std::string::npos; ++i) {
        QThread::msleep(10);
    }
    EXPECT_NE(scratch_.readFile("scripted-edit.log").find("=== r0001.txt\nотчет\n"), std::string::npos);
    // A program that does not exist cannot be started, so the result is false.
    EXPECT_FALSE(qt_.startExternalProgram((scratch_.path() / "no-program").string(), "r0001.txt"));
}

TEST_F(QtPlatformTest, ShownReportsGoToTheViewer)
{
    std::vector<std::string> shown;
    qt_.setReportViewer([&](const ShownReport& report) { shown.push_back(report.fileName); });
    // The report passes straight to the viewer; only its file name is recorded here.
    qt_.showReport({"r0002.tmp", "Отчет", "TEXT", 0});
    EXPECT_EQ(shown, std::vector<std::string>{"r0002.tmp"});
}

}  // namespace
}  // namespace kelm
