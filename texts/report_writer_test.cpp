/*
 * Tests the report writer in the scratch working directory that CoreTest provides. They cover the
 * number a report file gets, the chart header, the file contents and the window shown on close,
 * and abandoning a report. They also cover the failures when no number is free, when the directory
 * refuses files and when a size limit stops writing. The fixture resets the writer's process-wide
 * state at both ends and adds the UI texts Mark and tmp, so the header line and the warning text
 * are known.
 */
#include "texts/report_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "astro/calendar.h"
#include "config/ui_texts.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

using testing::CoreTest;

class ReportWriterTest : public CoreTest {
protected:
    ReportWriterTest()
    {
        resetReportWriter();
        appendUiTextEntry("Mark Kelmar 9.50 - астрологическая программа");
        appendUiTextEntry("tmp Не удается создать файл отчета");
    }
    // The reset runs again here so a report left open by a failed assertion cannot reach the next
    // test.
    ~ReportWriterTest() override { resetReportWriter(); }

    // Opens a report, closes it at once and returns the name it got.
    std::string reportName()
    {
        std::string name;
        EXPECT_TRUE(openReport(name, "header"));
        // A default window has no chart and an empty tag.
        EXPECT_EQ(closeReport({}), name);
        return name;
    }

    static ChartRecord chartOfIvanov()
    {
        ChartRecord chart;
        chart.name = "Иванов";
        // The fields are day, month, year, hour, minute and second, as the header 01.02.1990
        // 12:30:00 shows.
        chart.localJd = julianDayFromCalendar({1, 2, 1990, 12, 30, 0});
        return chart;
    }
};

TEST_F(ReportWriterTest, ReportFilesTakeTheSmallestFreeNumber)
{
    scratch_.writeFile("r0001.tmp", "");
    scratch_.writeFile("r0002.tmp", "");
    // r0001 and r0002 exist, so this is 3. Closed reports stay on disk, so once r0001 is removed
    // it is taken again, and the next free number after that is 4.
    EXPECT_EQ(reportName(), "r0003.tmp");
    std::filesystem::remove("r0001.tmp");
    EXPECT_EQ(reportName(), "r0001.tmp");
    EXPECT_EQ(reportName(), "r0004.tmp");
    // The editor's temporary files share the numbers.
    std::filesystem::remove("r0002.tmp");
    EXPECT_EQ(createNumberedTemporaryFile(), "r0002.tmp");
    EXPECT_TRUE(std::filesystem::exists("r0002.tmp"));
}

TEST_F(ReportWriterTest, ChartHeaderHasNameMomentTitleAndSpan)
{
    const ChartRecord chart = chartOfIvanov();
    EXPECT_EQ(reportChartHeader(chart, "Натальная карта"),
              " Иванов 01.02.1990 12:30:00\nНатальная карта ");
    EXPECT_EQ(reportChartHeader(chart, ""), " Иванов 01.02.1990 12:30:00 ");
    EXPECT_EQ(reportChartHeader(chart, "Прогноз", "01.01.2005", "31.12.2005"),
              " Иванов 01.02.1990 12:30:00\nПрогноз  01.01.2005 - 31.12.2005");
}

TEST_F(ReportWriterTest, AReportIsHeaderTextAndFifteenEmptyLinesAndIsShownWithItsChart)
{
    std::string name;
    // openReport writes " " before the header, and the header starts with its own blank, which
    // gives "  Иванов" in the file.
    ASSERT_TRUE(openReport(name, reportChartHeader(chartOfIvanov(), "Натальная карта")));
    EXPECT_TRUE(reportIsOpen());
    printReport("%s %d\n", "строка", 5);
    // printUiText writes the text with no blank in front and no line end; the line end comes from
    // the next call.
    printUiText("Mark");
    printReportText("\n");

    ReportWindow window;
    window.title = "Звёзды";
    window.tag = "Звёздочки1";  // ten characters: one too many
    window.chart = chartOfIvanov();
    window.lineKind = 5;
    // The scratch directory is empty, so the first report is r0001.tmp.
    ASSERT_EQ(closeReport(window), "r0001.tmp");
    EXPECT_FALSE(reportIsOpen());
    EXPECT_EQ(scratch_.readFile("r0001.tmp"),
              " Kelmar 9.50 - астрологическая программа\n"
              "  Иванов 01.02.1990 12:30:00\n"
              "Натальная карта \n"
              "строка 5\n"
              "Kelmar 9.50 - астрологическая программа\n" +
                  std::string(15, '\n'));
    ASSERT_EQ(platform_.shownReports.size(), 1u);
    const ShownReport& shown = platform_.shownReports[0];
    EXPECT_EQ(shown.fileName, "r0001.tmp");
    EXPECT_EQ(shown.title, "Звёзды");
    EXPECT_EQ(shown.tag, "Звёздочки");
    EXPECT_EQ(shown.lineKind, 5);
    ASSERT_TRUE(reportChart("r0001.tmp"));
    EXPECT_EQ(reportChart("r0001.tmp")->name, "Иванов");

    // After the report the output is the default one again.
    printReportText("после");
    // With no report open, the text goes to the default buffer, which takeBufferedReportText
    // empties.
    EXPECT_EQ(takeBufferedReportText(), "после");
    EXPECT_EQ(closeReport({}), std::nullopt);

    // A report without a chart or tag of its own.
    ASSERT_TRUE(openReport(name, "h"));
    ReportWindow plain;
    plain.title = "Без карты";
    plain.tag = "";
    // r0001.tmp is still on disk, so this report gets number 2.
    ASSERT_EQ(closeReport(plain), "r0002.tmp");
    EXPECT_EQ(platform_.shownReports.back().tag, "TEXT");
    EXPECT_FALSE(reportChart("r0002.tmp"));
}

TEST_F(ReportWriterTest, AnAbandonedReportLeavesNoFileAndNothingShown)
{
    std::string name;
    ASSERT_TRUE(openReport(name, "h"));
    printReportText("часть");
    abandonReport();
    EXPECT_FALSE(reportIsOpen());
    EXPECT_FALSE(std::filesystem::exists(name));
    EXPECT_TRUE(platform_.shownReports.empty());
    printReportText("x");
    // Text after abandonReport goes to the default buffer, not to the removed file.
    EXPECT_EQ(takeBufferedReportText(), "x");
}

TEST_F(ReportWriterTest, NoFreeNumberOrADirectoryThatRefusesFilesGivesTheTmpWarning)
{
    const std::vector<std::string> tmpWarning{"Не удается создать файл отчета"};
    std::string name;
    for (int number = 1; number <= 9999; ++number) {
        char file[16];
        std::snprintf(file, sizeof file, "r%04d.tmp", number);
        scratch_.writeFile(file, "");
    }
    EXPECT_FALSE(openReport(name, "h"));
    // The search ends at kMaxReportFileNumber and never tries a five-digit name.
    EXPECT_FALSE(std::filesystem::exists("r10000.tmp"));
    EXPECT_EQ(messageTexts(MessageKind::Warning), tmpWarning);
    // The messages are cleared so the next check sees only the second warning.
    platform_.messages.clear();

    // A working directory that no longer exists refuses new files to everyone.
    std::filesystem::create_directory("gone");
    std::filesystem::current_path("gone");
    // The current directory is removed. open then fails with an error other than EEXIST, which
    // ends the search at the first number.
    std::filesystem::remove(scratch_.path() / "gone");
    EXPECT_FALSE(openReport(name, "h"));
    EXPECT_EQ(messageTexts(MessageKind::Warning), tmpWarning);
}

TEST_F(ReportWriterTest, AReadOnlyDirectoryGivesTheTmpWarning)
{
    std::filesystem::create_directory(scratch_.path() / "readonly");
    std::filesystem::current_path(scratch_.path() / "readonly");
    std::filesystem::permissions(".", std::filesystem::perms::owner_read |
                                          std::filesystem::perms::owner_exec);
    // Root ignores the permission bits, so the refusal cannot be seen there.
    if (::access(".", W_OK) == 0) {
        GTEST_SKIP() << "this user (root) may write into a read-only directory";
    }
    std::string name;
    EXPECT_FALSE(openReport(name, "h"));
    EXPECT_EQ(messageTexts(MessageKind::Warning),
              std::vector<std::string>{"Не удается создать файл отчета"});
}

// A full disk is simulated by a file size limit, in a child process so that
// the limit binds nothing else.
TEST_F(ReportWriterTest, AReportThatCouldNotBeWrittenIsNotShownAsDone)
{
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
        // The limit is 1000 bytes: the header fits, but the 5000 further bytes cannot.
        const rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string name;
        bool ok = openReport(name, "h");
        printReportText(std::string(5000, 'x'));
        // A failed write must yield no name, whether the stream's error shows at fwrite or in the
        // flush at fclose.
        ok = ok && !closeReport({}).has_value();
        ok = ok && platform_.shownReports.empty() && !std::filesystem::exists(name);
        // The child reports only through its exit code. _exit skips atexit handlers and stdio
        // flushing, so nothing copied by fork is flushed or torn down twice.
        ok = ok && messageTexts(MessageKind::Warning) ==
                       std::vector<std::string>{"Не записывается файл r0001.tmp"};
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A crash or signal in the child fails here instead of passing as exit 0.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace kelm
