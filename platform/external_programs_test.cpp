/*
 * Exercises runProgramAndWait, startProgramDetached and programDirectory on real child processes,
 * and checks how StderrPlatform starts the editor and shows a report. Input files go into the
 * fixture's scratch directory. eventually polls for the results of a detached child, and
 * zombieChildren scans /proc to show that the child was waited for.
 */
#include "platform/external_programs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/stderr_platform.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

using testing::CoreTest;
using testing::scriptedEditorProgram;

class ExternalProgramsTest : public CoreTest {};

// Waits (at most a minute, in short steps) until the condition holds. The
// limit only keeps a broken build from hanging; no assertion is about speed.
bool eventually(const std::function<bool()>& condition)
{
    // 6000 steps of 10 ms make the minute. The check after the loop catches a condition that
    // turned true during the last sleep.
    for (int step = 0; step < 6000; ++step) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// Children of this process that have ended and were never waited for.
int zombieChildren()
{
    int zombies = 0;
    const std::string self = std::to_string(::getpid());
    std::error_code error;
    // Entries of /proc that are not processes have no stat file, so getline fails and they are
    // skipped. The error_code overload keeps the scan from throwing.
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) {
            continue;
        }
        // "pid (name) state ppid ...": the name may hold blanks, so read after ')'.
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        std::string state, parent;
        rest >> state >> parent;
        // After the name come the state and then the parent pid. Only zombies ("Z") whose parent
        // is this process count.
        zombies += state == "Z" && parent == self ? 1 : 0;
    }
    return zombies;
}

TEST_F(ExternalProgramsTest, WaitingGivesTheExitStatusAndMinusOneWhenNothingRanToItsEnd)
{
    EXPECT_EQ(runProgramAndWait("/bin/true", "x"), 0);
    EXPECT_EQ(runProgramAndWait("/bin/false", "x"), 1);
    // A missing or non-executable program cannot be started, so the -1 comes from the spawn, not
    // from an exit status.
    EXPECT_EQ(runProgramAndWait(scratch_.path() / "no-such-program", "x"), -1);
    EXPECT_EQ(runProgramAndWait("", "x"), -1);
    scratch_.writeFile("not-executable", "#!/bin/sh\nexit 0\n");
    EXPECT_EQ(runProgramAndWait(scratch_.path() / "not-executable", "x"), -1);
    // A program ended by a signal did not end normally.
    scratch_.writeFile("die.sh", "kill -KILL $$\n");
    // The shell kills itself with SIGKILL, so WIFEXITED is false and the result is -1 even though
    // a child ran.
    EXPECT_EQ(runProgramAndWait("/bin/sh", "die.sh"), -1);
}

TEST_F(ExternalProgramsTest, TheArgumentArrivesAsOneWordWhateverItHolds)
{
    // A shell would split, expand or run these blanks, quotes, $(...), backquotes, glob and
    // backslash. The log must show them as one unchanged word, and no file "hacked" may appear.
    const std::string argument = "a b \"c d\" 'e' $(touch hacked); `x` *.tmp \\";
    scratch_.writeFile("scripted-edit.exit", "7");
    EXPECT_EQ(runProgramAndWait(scriptedEditorProgram(), argument), 7);
    EXPECT_EQ(scratch_.readFile("scripted-edit.log"), "=== " + argument + "\n=== end\n");
    EXPECT_FALSE(std::filesystem::exists("hacked"));
}

TEST_F(ExternalProgramsTest, ADetachedProgramRunsOnItsOwnAndLeavesNoZombie)
{
    scratch_.writeFile("report r.txt", "text\n");
    ASSERT_TRUE(startProgramDetached(scriptedEditorProgram(), "report r.txt"));
    const std::string expected = "=== report r.txt\ntext\n=== end\n";
    EXPECT_TRUE(eventually([&] { return scratch_.readFile("scripted-edit.log") == expected; }));
    // Passes only once the reaper has waited for the ended child; an ended child that no one waits
    // for stays in state Z.
    EXPECT_TRUE(eventually([] { return zombieChildren() == 0; }));

    EXPECT_FALSE(startProgramDetached(scratch_.path() / "no-such-program", "x"));
}

TEST_F(ExternalProgramsTest, ProgramDirectoryHoldsTheRunningExecutable)
{
    const std::string directory = programDirectory();
    ASSERT_FALSE(directory.empty());
    EXPECT_NE(directory.back(), '/');
    // Assumes the test executable is named platform_tests.
    EXPECT_TRUE(std::filesystem::exists(directory + "/platform_tests"));
}

TEST_F(ExternalProgramsTest, WithoutTextvwBesideTheProgramTheEditorIsWarnedAbout)
{
    StderrPlatform standardError;
    // Precondition: no textvw beside the executable, so the editor cannot start.
    ASSERT_FALSE(std::filesystem::exists(programDirectory() + "/textvw"));
    EXPECT_EQ(standardError.runTextEditor("p.tmp"), -1);
    EXPECT_EQ(messageTexts(MessageKind::Warning),
              std::vector<std::string>{"Не открывается файл " + programDirectory() + "/textvw"});
}

TEST_F(ExternalProgramsTest, StandardOutputIsTheTextWindowOfTheCommandLine)
{
    StderrPlatform standardError;
    scratch_.writeFile("r0001.tmp", " Kelmar\n текст\n");
    ::testing::internal::CaptureStdout();
    standardError.showReport({"r0001.tmp", "Отчёт", "TEXT", 0});
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), " Kelmar\n текст\n");
}

}  // namespace
}  // namespace kelm
