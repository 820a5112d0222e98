/*
 * Tests the report window on the shell fixture, with the runtime files copied in, the settings
 * loaded and the shipped fonts installed. report() builds the reports from a file name and a line
 * kind. Windows are either made alone or opened through a MainWindow, where reference signals and
 * frame commands can be observed. Warnings, started programs and edited files are read back from
 * the recording platform.
 */
#include "app/textwin/text_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include "app/frame/command_table.h"
#include "app/frame/main_window.h"
#include "app/launch/program_fonts.h"
#include "app/test_support/shell_fixture.h"
#include "chart/chart_settings.h"
#include "config/settings.h"
#include "platform/codepage.h"

namespace kelm {
namespace {

class TextWindowTest : public testing::ShellTest {
protected:
    TextWindowTest()
    {
        copyRuntimeSet();
        loadSettings();
        installProgramFonts();
        // The message list is cleared last, so anything the setup itself recorded does not count
        // in a test.
        platform_.messages.clear();
    }

    static ShownReport report(const std::string& fileName, int lineKind = 0)
    {
        // The second field becomes the window title, as the title check shows; line kind 0 is the
        // default.
        return {fileName, "Отчет", "TEXT", lineKind};
    }

    // Double-clicks the line (0 = first) where the user would.
    static void doubleClickLine(TextWindow& window, int lineIndex)
    {
        QTextCursor cursor(window.document()->findBlockByNumber(lineIndex));
        // The centre of the cursor rectangle at the line start lies inside that line, so the
        // window maps the click back to the same block.
        const QPoint point = window.cursorRect(cursor).center();
        QTest::mouseDClick(window.viewport(), Qt::LeftButton, {}, point);
    }
};

TEST_F(TextWindowTest, ShowsTheReportInTheTextFontAtSizeHt)
{
    scratch_.writeFile("r0001.tmp", " Kelmar 9.50\n Иванов 16.05.1945 05:00:00\n");
    // The size is set before construction, because textFont reads the settings in the constructor.
    programSettings().textFontSize = 14;
    TextWindow window(report("r0001.tmp"), std::nullopt);
    EXPECT_EQ(window.toPlainText(), QStringLiteral(" Kelmar 9.50\n Иванов 16.05.1945 05:00:00\n"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Отчет"));
    EXPECT_EQ(window.fontPointSize(), 14);
    // "Day New", the face of the settings, is the shipped daycour.ttf.
    ASSERT_EQ(programSettings().textFontFace, "Day New");
    ASSERT_FALSE(textFontFamilies().isEmpty());
    // The resolved family is checked against the first family registered by the installed fonts.
    EXPECT_EQ(QFontInfo(window.font()).family(), textFontFamilies().front());
    EXPECT_TRUE(QFontInfo(window.font()).fixedPitch());
}

TEST_F(TextWindowTest, ReadsAFileWrittenOnWindowsAsCp1251)
{
    // The bytes are not valid UTF-8, so the conversion must fall back to cp1251.
    scratch_.writeFile("old.txt", "\xCF\xF0\xE8\xE2\xE5\xF2\n");  // "Привет" in cp1251
    TextWindow window(report("old.txt"), std::nullopt);
    EXPECT_EQ(window.toPlainText(), QStringLiteral("Привет\n"));
}

TEST_F(TextWindowTest, AMissingFileGivesTheWarningAndAnEmptyWindow)
{
    TextWindow window(report("gone.tmp"), std::nullopt);
    EXPECT_TRUE(window.toPlainText().isEmpty());
    // The warning shows the name as given, not a full path.
    EXPECT_EQ(messageTexts(MessageKind::Warning), std::vector<std::string>{"Не открывается файл gone.tmp"});
}

// The double-click on a degree-listing line edits the catalog entry of that
// degree in the editor (here the scripted one), and the window reads its
// file again.
TEST_F(TextWindowTest, DoubleClickOnAListingLineEditsItsCatalogEntry)
{
    // The catalog is written in the OEM code page and checked below through oemToUtf8.
    scratch_.writeFile("grad.csr", utf8ToOem("@014\nЧетырнадцатый градус.\n@015\nСтарый текст.\n@016\nШестнадцатый.\n"));
    scratch_.writeFile("r0001.tmp", " Градусы\n 15 Телец  текст градуса\n");
    scratch_.writeFile("scripted-edit.txt", "@015\nНовый текст.\n");
    // The scripted editor takes its new text from scripted-edit.txt; the log read below shows what
    // it was given.
    platform_.textEditorProgram = testing::scriptedEditorProgram();

    // Line kind 3 makes the lines degree-listing lines.
    TextWindow window(report("r0001.tmp", 3), std::nullopt);
    window.resize(600, 400);
    window.show();
    // The report is rewritten after the window has read it, so the extra line can only appear
    // through the reload that follows the edit.
    scratch_.writeFile("r0001.tmp", " Градусы\n 15 Телец  текст градуса\n обновлено\n");
    doubleClickLine(window, 1);

    ASSERT_EQ(platform_.editedFiles.size(), 1u);
    const std::string log = scratch_.readFile("scripted-edit.log");
    EXPECT_NE(log.find("@015\nСтарый текст.\n"), std::string::npos) << log;  // the entry as offered
    EXPECT_EQ(oemToUtf8(scratch_.readFile("grad.csr")),
              "@014\nЧетырнадцатый градус.\n@015\nНовый текст.\n@016\nШестнадцатый.\n");
    EXPECT_TRUE(window.toPlainText().endsWith(QStringLiteral("обновлено\n")));  // read again

    // A line without a degree number edits nothing.
    doubleClickLine(window, 0);
    // The header line has no degree, so the count stays at one.
    EXPECT_EQ(platform_.editedFiles.size(), 1u);
}

TEST_F(TextWindowTest, ReferencesOpenTheNamedFileInAnotherWindow)
{
    scratch_.writeFile("other.txt", "другой текст\n");
    scratch_.writeFile("r0001.tmp", "см. <ref=other.txt>\nнебезопасно <ref=../x.txt>\nпросто строка\n");
    MainWindow frame;
    frame.show();
    // Through the frame, the reference signal opens the named file as a further subwindow.
    TextWindow* window = frame.showReport(report("r0001.tmp"));
    ASSERT_NE(window, nullptr);

    window->activateLine(0);
    auto windows = frame.windowArea()->subWindowList();
    ASSERT_EQ(windows.size(), 2);
    auto* opened = qobject_cast<TextWindow*>(windows.back()->widget());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->report().fileName, "other.txt");
    EXPECT_EQ(opened->toPlainText(), QStringLiteral("другой текст\n"));

    window->activateLine(1);  // a name with a directory part is refused
    window->activateLine(2);  // no reference
    EXPECT_EQ(frame.windowArea()->subWindowList().size(), 2);
    // Only the refused name warns; the line without a reference is silent.
    EXPECT_EQ(messageTexts(MessageKind::Warning), std::vector<std::string>{"Не открывается файл ../x.txt"});
}

TEST_F(TextWindowTest, ContextMenuCommands)
{
    scratch_.writeFile("r0001.tmp", "строка отчета @@ключ\n");
    programSettings().editorProgram = testing::scriptedEditorProgram();
    MainWindow frame;
    frame.show();
    TextWindow* window = frame.showReport(report("r0001.tmp"));

    // Export: the copy without the hidden marker goes to the NamRed program.
    EXPECT_TRUE(window->runCommand(kExportTextCommand));
    ASSERT_EQ(platform_.startedPrograms.size(), 1u);
    EXPECT_EQ(platform_.startedPrograms[0].program, testing::scriptedEditorProgram());
    // The report is r0001.tmp, but the started program gets r0001.txt.
    EXPECT_EQ(platform_.startedPrograms[0].fileName, "r0001.txt");

    EXPECT_TRUE(window->runCommand(kCopyAllTextCommand));
    // Copy takes the text as shown, marker included.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("строка отчета @@ключ\n"));

    const int size = window->fontPointSize();
    EXPECT_TRUE(window->runCommand(kLargerTextFontCommand));
    EXPECT_EQ(window->fontPointSize(), size + 1);
    EXPECT_TRUE(window->runCommand(kSmallerTextFontCommand));
    EXPECT_TRUE(window->runCommand(kSmallerTextFontCommand));
    // Two steps down from size+1 end at size-1.
    EXPECT_EQ(window->fontPointSize(), size - 1);

    // Printing into a PDF file needs no real printer; the file's first bytes show that a PDF was
    // written.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((scratch_.path() / "text.pdf").string()));
    window->printTo(printer);
    EXPECT_EQ(scratch_.readFile("text.pdf").substr(0, 5), "%PDF-");

    // The command-table check refuses it, and nothing runs.
    EXPECT_FALSE(window->runCommand(2001));  // a chart window's command

    // Through the frame: the active text window carries out the command.
    EXPECT_TRUE(frame.runCommand(kCloseTextWindowCommand));
    // Pending events are processed so the close has taken effect in the area before its list is
    // checked.
    QApplication::processEvents();
    EXPECT_TRUE(frame.windowArea()->subWindowList().isEmpty());
}

}  // namespace
}  // namespace kelm
