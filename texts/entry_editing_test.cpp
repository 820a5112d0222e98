#include "texts/entry_editing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/options.h"
#include "config/ui_texts.h"
#include "platform/codepage.h"
#include "testing/core_test.h"
#include "texts/report_writer.h"

namespace kelm {
namespace {

using testing::CoreTest;
using testing::scriptedEditorProgram;

class EntryEditingTest : public CoreTest {
protected:
    EntryEditingTest()
    {
        resetReportWriter();
        platform_.textEditorProgram = scriptedEditorProgram();
    }

    // Files the system keeps in cp866, written and read as UTF-8 here.
    void writeOemFile(const std::string& name, const std::string& utf8) const
    {
        scratch_.writeFile(name, utf8ToOem(utf8));
    }
    std::string readOemFile(const std::string& name) const
    {
        return oemToUtf8(scratch_.readFile(name));
    }
    // What the scripted editor leaves in the file it is given.
    void editorWrites(const std::string& text) const
    {
        scratch_.writeFile("scripted-edit.txt", text);
    }
    // What the scripted editor was given.
    std::string editorLog() const { return scratch_.readFile("scripted-edit.log"); }

    // No temporary file of the round trip is left behind.
    void expectNoTemporaryFiles() const
    {
        EXPECT_FALSE(std::filesystem::exists("r0001.tmp"));
        EXPECT_FALSE(std::filesystem::exists("p2.tmp"));
    }
};

constexpr const char* kCatalog =
    "* каталог\r\n@a\r\nтекст a\r\n@b c\r\nтекст b\r\nвторая строка\r\n@d\r\nтекст d\r\n";

TEST_F(EntryEditingTest, ACatalogEntryGoesToTheEditorInUtf8AndComesBackInCp866)
{
    writeOemFile("t.csr", kCatalog);
    editorWrites("@b c\nновый текст b\nещё строка\n\n  \n\n");
    ASSERT_TRUE(editEntry("t.csr", "c", EntryEditMode::CatalogEntry));
    EXPECT_EQ(platform_.editedFiles, std::vector<std::string>{"r0001.tmp"});
    EXPECT_EQ(editorLog(), "=== r0001.tmp\n@b c\nтекст b\nвторая строка\n=== end\n");
    // Trailing blank lines dropped, every other line byte for byte as it was.
    EXPECT_EQ(readOemFile("t.csr"),
              "* каталог\r\n@a\r\nтекст a\r\n@b c\nновый текст b\nещё строка\n@d\r\nтекст d\r\n");
    expectNoTemporaryFiles();
}

TEST_F(EntryEditingTest, JustifiedLinesAreShownWideAndStoredWithSingleBlanks)
{
    programOptions().optionBytes[kOptJustifyTexts] = 1;
    // "один два три": 12 characters and 2 gaps, so 60 more blanks, 30 per gap.
    // The line before an indented one, the one before an empty line, the "="
    // line and the last line stay.
    writeOemFile("t.csr", "@j\nодин два три\nпродолжение абзаца\n  новый абзац\n\n=знак рыбы\nконец\n");
    const std::string wide = "один" + std::string(31, ' ') + "два" + std::string(31, ' ') + "три";
    ASSERT_EQ(utf8Length(wide), 72u);
    const std::string shown =
        "@j\n" + wide + "\nпродолжение абзаца\n  новый абзац\n\n=знак рыбы\nконец\n";
    // The editor leaves the text as it was shown, but for one line where the
    // user spread words by hand.
    editorWrites("@j\n" + wide + "\nпродолжение   абзаца\n  новый абзац\n\n=знак рыбы\nконец\n");
    ASSERT_TRUE(editEntry("t.csr", "j", EntryEditMode::CatalogEntry));
    EXPECT_EQ(editorLog(), "=== r0001.tmp\n" + shown + "=== end\n");
    EXPECT_EQ(readOemFile("t.csr"),
              "@j\nодин два три\nпродолжение абзаца\n  новый абзац\n\n=знак рыбы\nконец\n");
}

TEST_F(EntryEditingTest, TheHeaderMayBeEditedButNoLineOpensAnotherEntry)
{
    writeOemFile("t.csr", kCatalog);
    editorWrites("@b c e\nтекст\n@d\n@@ конец\n");
    ASSERT_TRUE(editEntry("t.csr", "b", EntryEditMode::CatalogEntry));
    EXPECT_EQ(readOemFile("t.csr"),
              "* каталог\r\n@a\r\nтекст a\r\n@b c e\nтекст\n @d\n @@ конец\n@d\r\nтекст d\r\n");

    // Without its header line the text stays under the old header instead of
    // joining the entry before it.
    editorWrites("без заголовка\n");
    ASSERT_TRUE(editEntry("t.csr", "e", EntryEditMode::CatalogEntry));
    EXPECT_EQ(readOemFile("t.csr"),
              "* каталог\r\n@a\r\nтекст a\r\n@b c e\nбез заголовка\n@d\r\nтекст d\r\n");
}

TEST_F(EntryEditingTest, NothingIsEditedOrChangedWhenTheRoundTripCannotComplete)
{
    writeOemFile("t.csr", kCatalog);
    const std::string before = scratch_.readFile("t.csr");

    // A key that no entry has.
    EXPECT_FALSE(editEntry("t.csr", "x", EntryEditMode::CatalogEntry));
    EXPECT_TRUE(platform_.editedFiles.empty());
    // A catalog that cannot be opened.
    EXPECT_FALSE(editEntry("missing.csr", "a", EntryEditMode::CatalogEntry));
    EXPECT_TRUE(platform_.editedFiles.empty());

    editorWrites("@a\nпотеряно\n");
    // The editor does not start.
    platform_.textEditorProgram = (scratch_.path() / "no-editor").string();
    EXPECT_FALSE(editEntry("t.csr", "a", EntryEditMode::CatalogEntry));
    // The editor wrote the file but ended with a failure.
    platform_.textEditorProgram = scriptedEditorProgram();
    scratch_.writeFile("scripted-edit.exit", "3");
    EXPECT_FALSE(editEntry("t.csr", "a", EntryEditMode::CatalogEntry));
    std::filesystem::remove("scripted-edit.exit");
    // The rebuilt file cannot be written (its name is taken by a directory).
    std::filesystem::create_directory("p2.tmp");
    EXPECT_FALSE(editEntry("t.csr", "a", EntryEditMode::CatalogEntry));
    EXPECT_EQ(messageTexts(MessageKind::Warning),
              std::vector<std::string>{"Не записывается файл p2.tmp"});
    std::filesystem::remove("p2.tmp");

    EXPECT_EQ(platform_.editedFiles.size(), 3u);
    EXPECT_EQ(scratch_.readFile("t.csr"), before);
    expectNoTemporaryFiles();
}

TEST_F(EntryEditingTest, NotesAreEditedWithoutTheirHeaderAndNewOnesGoToTheEnd)
{
    // A missing notes file is created.
    editorWrites("заметка\n\n");
    ASSERT_TRUE(editEntry("base.btt", ".000007", EntryEditMode::Notes));
    EXPECT_EQ(scratch_.readFile("base.btt"), "@.000007\nзаметка\n");
    EXPECT_EQ(editorLog(), "=== r0001.tmp\n=== end\n");

    editorWrites("вторая\n@.000007 чужая\n");
    ASSERT_TRUE(editEntry("base.btt", ".000008", EntryEditMode::Notes));
    editorWrites("исправлено\n");
    ASSERT_TRUE(editEntry("base.btt", ".000007", EntryEditMode::Notes));
    EXPECT_EQ(scratch_.readFile("base.btt"),
              "@.000007\nисправлено\n@.000008\nвторая\n @.000007 чужая\n");
    EXPECT_EQ(editorLog(), "=== r0001.tmp\n=== end\n"
                           "=== r0001.tmp\n=== end\n"
                           "=== r0001.tmp\nзаметка\n=== end\n");
}

TEST_F(EntryEditingTest, ACatalogKeyIsEditedInTheFirstSourceFileThatHoldsIt)
{
    appendUiTextEntry("FnoI Ключ %s в каталоге не найден. Создать новую статью с этим ключом?");
    writeOemFile("main.csr", "FILES=part1.csr part2.csr\n@a\nA\n");
    writeOemFile("part1.csr", "@b\nБ в первой части\n");
    writeOemFile("part2.csr", "@c\nC\n@b\nБ во второй части\n");
    editorWrites("@b\nисправлено\n");
    ASSERT_TRUE(editCatalogKey("main.csr", "b"));
    EXPECT_EQ(readOemFile("part1.csr"), "@b\nисправлено\n");
    EXPECT_EQ(readOemFile("part2.csr"), "@c\nC\n@b\nБ во второй части\n");

    EXPECT_FALSE(editCatalogKey("main.csr", "%s%n"));
    EXPECT_EQ(messageTexts(MessageKind::Warning),
              std::vector<std::string>{
                  "Ключ %s%n в каталоге не найден. Создать новую статью с этим ключом?"});
    EXPECT_EQ(platform_.editedFiles.size(), 1u);
}

}  // namespace
}  // namespace kelm
