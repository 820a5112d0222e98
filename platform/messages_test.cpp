/*
 * Checks the message functions against the fixture's platform_, which records each message and
 * question, and checks what reaches jur.jur in the scratch directory.
 */
#include "platform/messages.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/core_test.h"

namespace kelm {
namespace {

using testing::CoreTest;
using testing::ProcessEnded;

class MessagesTest : public CoreTest {};

TEST_F(MessagesTest, WarningIsShownAndJournalled)
{
    showWarning("Не открывается файл kelm.ini");
    showWarningF("Не открывается файл %s", "menu.t");
    ASSERT_EQ(platform_.messages.size(), 2u);
    EXPECT_EQ(platform_.messages[0].caption, "Предупреждение");
    EXPECT_EQ(platform_.messages[1].text, "Не открывается файл menu.t");
    EXPECT_EQ(scratch_.readFile("jur.jur"),
              "*****\nНе открывается файл kelm.ini\nНе открывается файл menu.t\n");
}

TEST_F(MessagesTest, EachRunOfTheProgramStartsWithAMarkerLine)
{
    // The old file already begins with a marker, yet this run adds its own before its first entry.
    // %f prints -1.5 as -1.500000.
    scratch_.writeFile("jur.jur", "*****\nold entry\n");
    journal("Err Smena: ipl=%d tjd=%f", 3, -1.5);
    journal("second");
    resetJournalState();  // as if the program were started again
    journal("next run");
    EXPECT_EQ(scratch_.readFile("jur.jur"),
              "*****\nold entry\n*****\nErr Smena: ipl=3 tjd=-1.500000\nsecond\n*****\nnext run\n");
}

TEST_F(MessagesTest, FormattedWarningIsCutAt400Bytes)
{
    const std::string longText(1000, 'x');
    showWarningF("%s", longText.c_str());
    // The count is 399, not 400, because the buffer's last byte holds the terminator.
    EXPECT_EQ(platform_.messages.at(0).text, std::string(399, 'x'));
}

TEST_F(MessagesTest, FatalErrorEndsTheProcessWithCodeOne)
{
    try {
        fatalError("Директория Эфемерид не найдена");
        FAIL() << "fatalError returned";
    } catch (const ProcessEnded& ended) {
        EXPECT_EQ(ended.exitCode, 1);
    }
    ASSERT_EQ(platform_.messages.size(), 1u);
    EXPECT_EQ(platform_.messages[0].kind, MessageKind::Fatal);
    EXPECT_EQ(platform_.messages[0].caption, "Аварийное завершение");
}

TEST_F(MessagesTest, QuestionsAreAnsweredByThePlatform)
{
    // The answers are handed out in order, one per question.
    platform_.yesNoAnswers = {true, false};
    EXPECT_TRUE(askYesNo("Kelmar", "Закончить Работу?"));
    EXPECT_FALSE(askYesNo("Kelmar", "Закончить Работу?"));
    EXPECT_EQ(platform_.questions.size(), 2u);
}

}  // namespace
}  // namespace kelm
