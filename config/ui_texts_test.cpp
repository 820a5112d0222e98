/*
 * Tests for the UI text table and the report output. Each test either appends entries directly or
 * writes a cp866 file into the scratch directory and loads it. It then checks the result through
 * uiText, findUiText, uiList, uiListItem, the recorded warnings or the report buffer. loadText
 * empties the table before each load, so every case sees only its own file.
 */
#include "config/ui_texts.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/codepage.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

class UiTextsTest : public testing::CoreTest {
protected:
    // The sink is reset on both construction and destruction, so a test starts with an empty
    // report buffer and leaves none behind for the next one.
    UiTextsTest() { resetReportSink(); }
    ~UiTextsTest() override { resetReportSink(); }

    // UI text files are cp866 on disk; the tests write them from UTF-8.
    void writeOem(const std::string& name, std::string_view utf8) const
    {
        scratch_.writeFile(name, utf8ToOem(utf8));
    }
    // Every call reuses the file name "t.t", which is safe only because the table is emptied
    // before each load.
    void loadText(std::string_view utf8)
    {
        resetUiTexts();
        writeOem("t.t", utf8);
        loadUiTexts("t.t");
    }
};

TEST_F(UiTextsTest, EmptyTableShowsTheKey) { EXPECT_EQ(uiText("DEp"), "DEp"); }

TEST_F(UiTextsTest, KeyMatchesTheWholeFirstWord)
{
    // The "DEpX" entry shows that the key must match the whole first word, not a prefix of it. The
    // third "DEp" entry shows that the first match hides later ones.
    appendUiTextEntry("DEpX not this one");
    appendUiTextEntry("DEp Дата вне диапазона эфемерид:");
    appendUiTextEntry("DEp a later entry is hidden");
    appendUiTextEntry("Mark");
    // Only the first blank separates the key from the text, so the second blank stays at the start
    // of the text.
    appendUiTextEntry("Sp  two leading blanks");
    EXPECT_EQ(uiText("DEp"), "Дата вне диапазона эфемерид:");
    EXPECT_EQ(uiText("Mark"), "");
    EXPECT_EQ(uiText("Sp"), " two leading blanks");
    EXPECT_EQ(uiText("DE"), "DE");
    EXPECT_EQ(uiText("dep"), "dep");  // case matters
    EXPECT_EQ(uiText("DEp x"), "DEp x");  // a key with a blank is never looked up
    EXPECT_EQ(uiText(""), "");
    EXPECT_EQ(findUiText("Mark"), std::optional<std::string>(""));
    EXPECT_EQ(findUiText("Absent"), std::nullopt);
}

TEST_F(UiTextsTest, LoadsCp866LinesSkippingCommentsAndBlankLines)
{
    // CRLF and LF line ends are both stripped and blank or whitespace-only lines make no entry.
    // Only a '*' in the first column makes a comment.
    writeOem(kUiTextFile,
             "* comment line\r\n"
             "AlrdU Уже есть такая карта\r\n"
             "\r\n"
             "     \n"
             " *not a comment\n"
             "NoF%s Нет файла шрифта %s\n"
             "Town Город\n"
             "Trail text with a trailing blank \n"
             "Last line without a line feed");
    // The menu file is loaded second, so its "Town" entry comes after the UI text file's entry and
    // is hidden by the first-match rule.
    writeOem(kMenuFile, "Town hidden by the UI text file\nMMENU Файл[SUB=MFILE.]\n");
    loadUiTexts(kUiTextFile);
    loadUiTexts(kMenuFile);

    EXPECT_EQ(uiText("AlrdU"), "Уже есть такая карта");
    EXPECT_EQ(uiText("NoF%s"), "Нет файла шрифта %s");
    EXPECT_EQ(uiText("Town"), "Город");
    // Only line ends are stripped; a trailing blank stays in the text.
    EXPECT_EQ(uiText("Trail"), "text with a trailing blank ");
    EXPECT_EQ(uiText("Last"), "line without a line feed");
    EXPECT_EQ(uiText(""), "");
    EXPECT_EQ(uiText("*"), "*");  // the comment made no entry
    EXPECT_EQ(uiText("MMENU"), "Файл[SUB=MFILE.]");
    EXPECT_TRUE(platform_.messages.empty());
}

TEST_F(UiTextsTest, ConditionLettersAgainstTheLoadWord)
{
    // Each load has D and P set, M and L clear.
    struct Case {
        const char* condition;
        bool counts;
    };
    // "+X" needs the letter set and "-X" needs it clear. A bare letter acts like "-X": "M" counts,
    // "D" does not. "+D-M" counts, while "+D+M" fails on M. A lowercase letter or free text does
    // not reject the entry.
    const Case cases[] = {
        {"+M", false}, {"-M", true},  {"+D", true},   {"+P", true},    {"D", false},
        {"P", false},  {"-D", false}, {"+L", false},  {"-L", true},    {"+D-M", true},
        {"+D+M", false}, {"M", true}, {" note", true}, {"", true},     {"+d", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        loadText(std::string("Key text#") + c.condition + "\n");
        EXPECT_EQ(uiText("Key"), c.counts ? "text" : "Key");
    }
}

TEST_F(UiTextsTest, ContinuationLines)
{
    struct Case {
        const char* file;
        const char* key;
        const char* expected;
    };
    // A trailing '@' joins the next counted line, and anything after the '@' is dropped. Comments
    // and rejected conditional lines are skipped without ending the join. An empty line still
    // counts as the continuation. "A@" has no blank, so the join goes into the key itself.
    const Case cases[] = {
        {"A first @\nsecond\n", "A", "first second"},
        {"A one@\n* a comment between\ntwo\n", "A", "onetwo"},
        {"A one@\nskipped#+M\ntwo\n", "A", "onetwo"},
        {"A one@\ntwo#+D\n", "A", "onetwo"},
        {"A one@cut off\ntwo\n", "A", "onetwo"},
        {"A a@\nb@\n\nB next\n", "A", "ab"},
        {"A a@\n\nB next\n", "B", "next"},  // the empty line was A's continuation
        {"A a@\n   \n", "A", "a   "},
        {"A a@\r\nb@\r\nc\r\n", "A", "abc"},
        {"A ends at the end of the file@", "A", "ends at the end of the file"},
        {"A ends@\n* only a comment follows\n", "A", "ends"},
        {"A@\nrest\n", "Arest", ""},  // joined into the key itself
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        loadText(c.file);
        EXPECT_EQ(uiText(c.key), c.expected);
    }
}

TEST_F(UiTextsTest, MissingFileWarnsOnceAndLookupsShowKeys)
{
    // Each failed open adds one warning naming the file. The table stays empty, so a list lookup
    // yields the key as its only item. That item has no '[', so it counts as number 0.
    loadUiTexts("absent.t");
    EXPECT_EQ(messageTexts(MessageKind::Warning),
              std::vector<std::string>{"Не открывается файл absent.t"});
    EXPECT_EQ(uiText("AlrdU"), "AlrdU");
    EXPECT_EQ(uiList("PLAN"), std::vector<std::string>{"PLAN"});
    EXPECT_EQ(uiListItem(0, "PLAN"), "PLAN");

    std::filesystem::create_directory(scratch_.path() / "dir.t");
    loadUiTexts("dir.t");  // a directory cannot be read as a file
    EXPECT_EQ(messageTexts(MessageKind::Warning).size(), 2u);
}

TEST_F(UiTextsTest, DamagedInputKeepsTheReadableRest)
{
    // 1024 bytes holding every byte value four times. The "Good" entry that follows must still
    // load after each kind of damage.
    std::string garbage;
    for (int round = 0; round < 4; ++round) {
        for (int byte = 0; byte < 256; ++byte) {
            garbage.push_back(static_cast<char>(byte));
        }
    }
    const std::string megabyteLine = "Long " + std::string(1 << 20, 'x');
    const std::string tail = utf8ToOem("\nGood текст\n");
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"binary garbage", garbage + tail},
        {"megabyte line", megabyteLine + tail},
        {"NUL bytes", std::string("Nul a\0b\n", 8) + tail},
        {"lone CRs", "Cr a\rb\rc" + tail},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetUiTexts();
        scratch_.writeFile("bad.t", c.bytes);
        loadUiTexts("bad.t");
        EXPECT_EQ(uiText("Good"), "текст");
    }
    // The last case loaded was the lone-CR file; a lone CR stays inside the text instead of ending
    // the line.
    EXPECT_EQ(uiText("Cr"), "a\rb\rc");
    resetUiTexts();
    scratch_.writeFile("bad.t", megabyteLine + tail);
    loadUiTexts("bad.t");
    // The whole line of 1 << 20 = 1048576 'x' characters is kept as the text.
    EXPECT_EQ(uiText("Long").size(), std::size_t{1} << 20);
}

TEST_F(UiTextsTest, ListTexts)
{
    struct Case {
        const char* text;
        std::vector<std::string> items;
    };
    // Empty pieces are dropped. Only the last piece loses its trailing blanks, so "a " and the
    // leading blank of " Близнецы" survive. An entry of a key alone gives an empty list.
    const Case cases[] = {
        {"L Овен//Телец/ Близнецы ", {"Овен", "Телец", " Близнецы"}},
        {"L /a//b/", {"a", "b"}},
        {"L a / ", {"a"}},
        {"L a /  b  /c  ", {"a ", "  b  ", "c"}},
        {"L", {}},
        {"L ///", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        resetUiTexts();
        appendUiTextEntry(c.text);
        EXPECT_EQ(uiList("L"), c.items);
        EXPECT_EQ(uiListItems("L"), c.items);
    }
}

TEST_F(UiTextsTest, NumberedItems)
{
    const auto repeated = [](std::string_view piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i) {
            text += piece;
        }
        return text;
    };
    // 100 'Ж' take 200 UTF-8 bytes; the 78-character cap leaves 156 bytes.
    const std::string longCaption = repeated("Ж", 100);
    // Digits are read up to the first non-digit after '[', so "822 и т. д." gives 822. "[]" gives
    // 0, and 99999999999 overflows to INT_MAX.
    appendUiTextEntry("MKTL Звёзды[820]/Астероиды[821]/Без номера/Третий[822 и т. д.]/Пусто[]/" +
                      longCaption + "[7]/Много[99999999999]");
    struct Case {
        int number;
        std::string caption;
    };
    const Case cases[] = {
        {820, "Звёзды"},
        {821, "Астероиды"},
        {822, "Третий"},
        {0, "Без номера"},  // the first item with number 0 wins over "Пусто[]"
        {5, ""},
        {7, repeated("Ж", 78)},  // at most 78 characters, not bytes
        {INT_MAX, "Много"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(uiListItem(c.number, "MKTL"), c.caption);
    }
}

TEST_F(UiTextsTest, WarningShowsTheText)
{
    appendUiTextEntry("NoKr Нет карты");
    uiWarning("NoKr");
    uiWarning("Absent");
    EXPECT_EQ(messageTexts(MessageKind::Warning), (std::vector<std::string>{"Нет карты", "Absent"}));
}

TEST_F(UiTextsTest, PrintUiTextGoesToTheReportOutput)
{
    appendUiTextEntry("NAP Напряжённые аспекты");
    // Without a sink, printed texts pile up in the buffer with no separator. A key with no entry
    // prints itself, and taking the buffer empties it.
    printUiText("NAP");
    printUiText("Nvz");
    EXPECT_EQ(takeBufferedReportText(), "Напряжённые аспектыNvz");
    EXPECT_EQ(takeBufferedReportText(), "");

    std::string report;
    setReportSink([&report](std::string_view text) { report += text; });
    printUiText("NAP");
    EXPECT_EQ(report, "Напряжённые аспекты");
    EXPECT_EQ(takeBufferedReportText(), "");

    // A null sink returns printing to the buffer. resetReportSink then discards that text, and the
    // earlier sink no longer receives anything.
    setReportSink(nullptr);
    printUiText("NAP");
    resetReportSink();
    EXPECT_EQ(takeBufferedReportText(), "");
    EXPECT_EQ(report, "Напряжённые аспекты");
}

TEST(FillUiTextTest, FillsPlaceholdersInOrderAndLeavesOtherPercentSigns)
{
    EXPECT_EQ(fillUiText("База данных %s: %s", {"abasa", "Общая"}), "База данных abasa: Общая");
    // "%d" stays as it is, "%%" becomes "%", and a "%s" with no value left becomes empty.
    EXPECT_EQ(fillUiText("%s %d 100%% %s", {"a"}), "a %d 100% ");
    EXPECT_EQ(fillUiText("нет", {"a"}), "нет");
}

}  // namespace
}  // namespace kelm
