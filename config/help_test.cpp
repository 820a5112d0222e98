/*
 * Tests helpSection and helpWindowRect by writing help files into the scratch directory, where
 * helpSection's relative names find them. Most tests fill the files once and then check a table of
 * keys, each under SCOPED_TRACE so that a failure names its key.
 */
#include "config/help.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/codepage.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

using Lines = std::vector<std::string>;

class HelpTest : public testing::CoreTest {
protected:
    // Help files are cp866 on disk; the tests write them from UTF-8.
    void writeOem(const std::string& name, std::string_view utf8) const
    {
        scratch_.writeFile(name, utf8ToOem(utf8));
    }
};

TEST_F(HelpTest, SectionsAndTheirEnds)
{
    writeOem(kHelpFile,
             "text before any section is ignored\r\n"
             "@MetCalc Varg\r\n"
             "Расчёт карты\r\n"
             "\r\n"
             "  третья строка  \r\n"
             "@\r\n"
             "between sections: ignored\n"
             "@\t\"Два слова\"  DPrintS\n"
             "Печать\n"
             "@Next\n"
             "next text\n"
             "@\"Незакрытая кавычка\n"
             "@Last\n"
             "runs to the end of the file");
    struct Case {
        const char* key;
        std::optional<Lines> lines;
    };
    // Keys match whole and by case: "Два" is only part of a quoted key, and "metcalc" differs in
    // case. The unclosed quote makes one key whose section "@Last" ends at once, which gives an
    // empty list rather than none.
    const Case cases[] = {
        {"MetCalc", Lines{"Расчёт карты", "", "  третья строка  "}},
        {"Varg", Lines{"Расчёт карты", "", "  третья строка  "}},
        {"Два слова", Lines{"Печать"}},
        {"DPrintS", Lines{"Печать"}},
        {"Next", Lines{"next text"}},  // ended by the next '@' line
        {"Незакрытая кавычка", Lines{}},
        {"Last", Lines{"runs to the end of the file"}},
        {"Два", std::nullopt},
        {"metcalc", std::nullopt},
        {"Absent", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(helpSection(c.key), c.lines);
    }
}

TEST_F(HelpTest, FurtherHelpFilesAreSearchedInOrderOnce)
{
    // The search order becomes kelmw.lrn, second.lrn (its leading blank trimmed), absent.lrn,
    // sub/inner.lrn, and then third.lrn, which second.lrn names. The repeated second.lrn and
    // "./kelmw.lrn" are dropped, so B is found in second.lrn and never in third.lrn.
    writeOem(kHelpFile,
             "@@ second.lrn\n"
             "@A\nfirst A\n@\n"
             "@@second.lrn\n"
             "@@./kelmw.lrn\n"
             "@@absent.lrn\n"
             "@@sub/inner.lrn\n");
    writeOem("second.lrn", "@B\nsecond B\n@A\nsecond A\n@@third.lrn\n@@kelmw.lrn\n");
    writeOem("third.lrn", "@C\nthird C\n@B\nthird B\n");
    std::filesystem::create_directory(scratch_.path() / "sub");
    writeOem("sub/inner.lrn", "@D\ninner D\n");
    struct Case {
        const char* key;
        std::optional<Lines> lines;
    };
    const Case cases[] = {
        {"A", Lines{"first A"}},
        {"B", Lines{"second B"}},
        {"C", Lines{"third C"}},  // named by a named file
        {"D", Lines{"inner D"}},
        {"E", std::nullopt},      // the cycle back to kelmw.lrn ends
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(helpSection(c.key), c.lines);
    }
}

TEST_F(HelpTest, HelpFilesStayInTheWorkingDirectory)
{
    const std::filesystem::path work = scratch_.path() / "work";
    std::filesystem::create_directory(work);
    writeOem("outside.lrn", "@X\nsecret\n");
    ASSERT_EQ(::mkfifo((work / "pipe.lrn").c_str(), 0600), 0);  // opening it would wait forever
    // Every name fails. Both ".." forms and the absolute path are refused, the pipe and "." are
    // not regular files, and "@@" alone names nothing.
    writeOem("work/" + std::string(kHelpFile),
             "@@../outside.lrn\n"
             "@@sub/../../outside.lrn\n"
             "@@" + (scratch_.path() / "outside.lrn").string() + "\n"
             "@@pipe.lrn\n"
             "@@.\n"
             "@@\n");
    std::filesystem::current_path(work);  // the scratch directory restores the old one
    EXPECT_EQ(helpSection("X"), std::nullopt);
}

TEST_F(HelpTest, MissingOrDamagedHelpFiles)
{
    EXPECT_EQ(helpSection("GenHelp"), std::nullopt);  // no kelmw.lrn
    // A missing help file is not reported to the user.
    EXPECT_TRUE(platform_.messages.empty());

    std::string garbage;
    for (int byte = 0; byte < 256; ++byte) {
        garbage.push_back(static_cast<char>(byte));
    }
    // The raw bytes include '\n', '\r' and '@', and the million '@' make an "@@" line; none of it
    // may stop the search before the section that follows.
    const std::string megabyteLine(1 << 20, '@');
    scratch_.writeFile(kHelpFile, garbage + "\n" + megabyteLine + "\n" + garbage +
                                      utf8ToOem("\n@GenHelp\nСправка\n"));
    EXPECT_EQ(helpSection("GenHelp"), Lines{"Справка"});
}

TEST_F(HelpTest, HelpWindowOverTheMainWindow)
{
    // left 100 + 35 % of 1000, top 50 + 80, 65 % of 1000 wide, 700 - 100 high.
    EXPECT_EQ(helpWindowRect({100, 50, 1000, 700}), (WindowRect{450, 130, 650, 600}));
    // A main window too small for the offsets: 40 * 35 / 100 = 14 and 40 * 65 / 100 = 26, the top
    // still moves down by 80, and 60 - 100 clamps to a height of 0.
    EXPECT_EQ(helpWindowRect({0, 0, 40, 60}), (WindowRect{14, 80, 26, 0}));
}

}  // namespace
}  // namespace kelm
