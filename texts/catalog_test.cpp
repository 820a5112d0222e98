#include "texts/catalog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "config/options.h"
#include "config/ui_texts.h"
#include "platform/codepage.h"
#include "platform/messages.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class CatalogTest : public testing::CoreTest {
protected:
    CatalogTest() { resetCatalogState(); }
    ~CatalogTest() override { resetCatalogState(); }

    // Sources are cp866 on disk; the tests write them from UTF-8 literals.
    void writeSource(const std::string& name, const std::string& utf8Text) const
    {
        scratch_.writeFile(name, utf8ToOem(utf8Text));
    }

    static void setTime(const std::string& name, fs::file_time_type time)
    {
        fs::last_write_time(name, time);
    }

    static std::string printed(std::string_view key)
    {
        takeBufferedReportText();
        printText(key);
        return takeBufferedReportText();
    }

    std::vector<std::string> warnings() const { return messageTexts(MessageKind::Warning); }
};

std::string bytes(std::initializer_list<unsigned char> values)
{
    return std::string(values.begin(), values.end());
}

// ---------------------------------------------------------------------------
// The index file

TEST_F(CatalogTest, IndexOfATinyCatalogIsWrittenByteForByte)
{
    writeSource("tiny.csr",
                "* comment\n"
                "@b a я\n"
                "Привет\n"
                "@c\n"
                "x\n"
                "@d\n"
                "@@\n"
                "after the end\n");
    compileCatalog("tiny.csr", "tiny.cta");

    // Keys sorted by their UTF-8 bytes: a b c d я (D1 8F); W = 2 + 1 = 3;
    // records of 3 + 6 = 9 bytes; texts begin at 12 + 5 * 9 = 57 = 0x39.
    // "Привет\n" is 13 bytes: c's "x\n" at 70 = 0x46; d has no text, its
    // offset is the end of the texts at its "@" line, 72 = 0x48.
    const std::string expected =
        bytes({0, 0, 0, 0, 12, 0, 0, 0, 5, 0, 3, 0}) +
        bytes({'a', 0, 0, 0x39, 0, 0, 0, 1, 0}) +
        bytes({'b', 0, 0, 0x39, 0, 0, 0, 1, 0}) +
        bytes({'c', 0, 0, 0x46, 0, 0, 0, 1, 0}) +
        bytes({'d', 0, 0, 0x48, 0, 0, 0, 0, 0}) +
        bytes({0xD1, 0x8F, 0, 0x39, 0, 0, 0, 1, 0}) +
        bytes({0xD0, 0x9F, 0xD1, 0x80, 0xD0, 0xB8, 0xD0, 0xB2, 0xD0, 0xB5, 0xD1, 0x82, '\n'}) +
        bytes({'x', '\n'});
    EXPECT_EQ(scratch_.readFile("tiny.cta"), expected);
    EXPECT_FALSE(fs::exists("tiny.cta.tmp"));
}

TEST_F(CatalogTest, IndexIsRebuiltOnlyWhenASourceIsNewer)
{
    writeSource("cat.csr", "@k\nold\n");
    compileCatalog("cat.csr", "cat.cta");
    const auto built = fs::last_write_time("cat.cta");

    // A source changed one second after its index: rebuilt.
    writeSource("cat.csr", "@k\nnew\n");
    setTime("cat.csr", built + std::chrono::seconds(1));
    ASSERT_TRUE(openCatalog("cat"));
    EXPECT_EQ(lookupText("k"), Lines{"new"});
    closeCatalog();

    // An index newer than every source is used as it is: its own bytes are
    // served even when they differ from the source.
    std::string index = scratch_.readFile("cat.cta");
    index.replace(index.find("new\n"), 4, "NEW\n");
    scratch_.writeFile("cat.cta", index);
    setTime("cat.csr", fs::last_write_time("cat.cta") - std::chrono::seconds(1));
    ASSERT_TRUE(openCatalog("cat"));
    EXPECT_EQ(lookupText("k"), Lines{"NEW"});
    closeCatalog();

    // Without its source the index alone serves the catalog.
    fs::remove("cat.csr");
    ASSERT_TRUE(openCatalog("cat.csr"));  // the extension is cut off
    EXPECT_EQ(lookupText("k"), Lines{"NEW"});
    EXPECT_TRUE(warnings().empty());
}

TEST_F(CatalogTest, FilesPartsAreReadInOrderAndMissingOnesSkipped)
{
    writeSource("main.csr", "FILES=p2.csr\tmissing.csr p1.csr\n@m\nmain text\n");
    writeSource("p1.csr", "text before any entry\n@one\nfrom p1\n");
    writeSource("p2.csr", "@two\nfrom p2\n");
    EXPECT_EQ(catalogSourceFiles("main.csr"), (Lines{"main.csr", "p2.csr", "p1.csr"}));
    EXPECT_TRUE(catalogSourceFiles("absent.csr").empty());

    ASSERT_TRUE(openCatalog("main"));
    EXPECT_EQ(lookupText("m"), Lines{"main text"});
    EXPECT_EQ(lookupText("one"), Lines{"from p1"});
    EXPECT_EQ(lookupText("two"), Lines{"from p2"});  // p1's first line belongs to no entry
    closeCatalog();

    // A part newer than the index rebuilds it.
    writeSource("p1.csr", "@one\nchanged\n");
    setTime("p1.csr", fs::last_write_time("main.cta") + std::chrono::seconds(1));
    ASSERT_TRUE(openCatalog("main"));
    EXPECT_EQ(lookupText("one"), Lines{"changed"});
}

TEST_F(CatalogTest, EntriesKeysAndLinesThatBelongToNoEntry)
{
    writeSource("e.csr",
                "before the first entry\n"
                "@a b\n"
                "shared\n"
                "* a comment inside the entry\n"
                "@@\n"
                "after the end\n"
                "@@ template CTL\n"
                "=Label$p%02dz%02d PLH2 ZOD\n"
                "@inside\n"
                "template line\n"
                "@@\n"
                "@c\n"
                "\n"
                "  second paragraph\n");
    ASSERT_TRUE(openCatalog("e"));
    EXPECT_EQ(lookupText("a"), Lines{"shared"});
    EXPECT_EQ(lookupText("b"), Lines{"shared"});
    EXPECT_EQ(lookupText("c"), (Lines{"", "  second paragraph"}));
    EXPECT_EQ(countText("inside"), 0U);  // "@" lines of the template are no entries
    EXPECT_EQ(countText("@@"), 0U);
    EXPECT_EQ(countText(""), 0U);
    EXPECT_EQ(countText("absent"), 0U);
    // Three keys stored: a, b, c; nothing from the template or the comments.
    EXPECT_EQ(scratch_.readFile("e.cta")[8], 3);
}

TEST_F(CatalogTest, ARepeatedKeyKeepsItsFirstText)
{
    writeSource("r.csr", "@k\nfirst\n@k x\nsecond\n");
    ASSERT_TRUE(openCatalog("r"));
    EXPECT_EQ(lookupText("k"), Lines{"first"});
    EXPECT_EQ(lookupText("x"), Lines{"second"});
}

TEST_F(CatalogTest, SexFilterChoosesTheConditionalBlocks)
{
    writeSource("s.csr",
                "@k\n"
                "common\n"
                "#М\n"
                "for men\n"
                "#   \n"
                "#Ж\n"
                "for women\n"
                "#\n"
                "#hidden note\n"
                "again common\n");
    ASSERT_TRUE(openCatalog("s"));
    const struct {
        int filter;
        Lines lines;
    } cases[] = {
        {kSexFilterNoChart, {"common", "#hidden note", "again common"}},
        {kSexFilterMale, {"common", "for men", "#hidden note", "again common"}},
        {kSexFilterFemale, {"common", "for women", "#hidden note", "again common"}},
    };
    for (const auto& c : cases) {
        setSexFilter(c.filter);
        EXPECT_EQ(lookupText("k"), c.lines) << "filter " << c.filter;
    }
}

TEST_F(CatalogTest, PrintingHidesMarkedLinesAndTrailingBlankLines)
{
    writeSource("p.csr",
                "@k\n"
                "first line\n"
                "=value one\n"
                "#hidden\n"
                "=value two\n"
                "last line\n"
                "\n"
                "   \n"
                "@blank\n"
                "  \n"
                "@men\n"
                "#М\n"
                "only for men\n");
    ASSERT_TRUE(openCatalog("p"));
    takeBufferedReportText();
    EXPECT_EQ(printText("k"), "value two");
    EXPECT_EQ(takeBufferedReportText(), "first line\nlast line\n\n");
    EXPECT_EQ(countText("k"), 7U);
    EXPECT_EQ(printed("absent"), "");
    EXPECT_EQ(printed("blank"), "\n");  // a text of blank lines still ends with its empty line
    EXPECT_EQ(printed("men"), "");      // everything filtered away: nothing at all
    setSexFilter(kSexFilterMale);
    EXPECT_EQ(printed("men"), "only for men\n\n");

    // After countText the lines can be printed without a second lookup.
    EXPECT_EQ(countText("men"), 1U);
    takeBufferedReportText();
    EXPECT_EQ(printLookedUpText(), std::nullopt);
    EXPECT_EQ(takeBufferedReportText(), "only for men\n\n");
}

TEST_F(CatalogTest, JustificationWidensLinesWithinAParagraph)
{
    // 60 characters with 11 gaps: 12 missing columns, one more blank in each
    // gap and two in the first.
    const std::string sixty = "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk lllll";
    ASSERT_EQ(sixty.size(), 60U);
    const std::string widened =
        "aaaa   bbbb  cccc  dddd  eeee  ffff  gggg  hhhh  iiii  jjjj  kkkk  lllll";
    const std::string text = sixty + "\n" + sixty + "\n  indented\n" + sixty + "\n\n" + sixty + "\n";
    writeSource("j.csr", "@k\n" + text);
    ASSERT_TRUE(openCatalog("j"));

    // Widened: a line followed by one that starts with a letter. Kept: the
    // last line of a paragraph (followed by an indented or an empty line, or
    // the last line of the text) and a line without inner blanks.
    programOptions().optionBytes[kOptJustifyTexts] = 1;
    ASSERT_EQ(widened.size(), 72U);
    EXPECT_EQ(printed("k"), widened + "\n" + sixty + "\n  indented\n" + sixty + "\n\n" + sixty + "\n\n");

    programOptions().optionBytes[kOptJustifyTexts] = 0;
    EXPECT_EQ(printed("k"), text + "\n");
}

TEST_F(CatalogTest, ReportHarnessPrintsTheHeadingAndSetsTheFilterFromTheChart)
{
    writeSource("h.csr", "@0\nHeading\n#Ж\nfor her\n@k\n#М\nhim\n#\n#Ж\nher\n");
    ChartRecord chart;
    chart.sex = 1;  // female
    takeBufferedReportText();
    ASSERT_TRUE(openCatalogForReport("h", &chart));
    EXPECT_EQ(takeBufferedReportText(), "Heading\nfor her\n\n\n");
    EXPECT_EQ(lookupText("k"), Lines{"her"});

    chart.sex = 0;  // male
    ASSERT_TRUE(openCatalogForReport("h", &chart));
    EXPECT_EQ(takeBufferedReportText(), "Heading\n\n\n");
    EXPECT_EQ(lookupText("k"), Lines{"him"});

    ASSERT_TRUE(openCatalogForReport("h", nullptr));
    EXPECT_TRUE(lookupText("k").empty());
}

TEST_F(CatalogTest, PrintTextFCutsKeysLongerThanItsBuffer)
{
    const std::string key39(39, 'k');
    writeSource("f.csr", "@p05z08\nMars in Scorpio\n@" + key39 + "\ncut key\n");
    ASSERT_TRUE(openCatalog("f"));
    takeBufferedReportText();
    printTextF("p%02dz%02d", 5, 8);
    EXPECT_EQ(takeBufferedReportText(), "Mars in Scorpio\n\n");
    printTextF("%s%s", key39.c_str(), "tail beyond the buffer");
    EXPECT_EQ(takeBufferedReportText(), "cut key\n\n");
}

TEST_F(CatalogTest, PairKeys)
{
    EXPECT_EQ(makePairKey(1, 27, 120.0), "p01h11a120");  // Sun, cusp of house 11, trine
    EXPECT_EQ(makePairKey(1, 5, 90.0), "p01p05a090");
    EXPECT_EQ(makePairKey(2, 26, 0.0), "p02h10a000");    // Moon conjunct the Midheaven
    EXPECT_EQ(makePairKey(16, 17, 180.0), "p16h01a180");
    EXPECT_EQ(makePairKey(3, 4, 59.9), "p03p04a060");    // rounded, not truncated
    EXPECT_EQ(makePairKey(3, 4, 22.4), "p03p04a022");
    EXPECT_EQ(makePairKey(0, 4, 60.0), "");
    EXPECT_EQ(makePairKey(3, 29, 60.0), "");              // the Vertex is no house cusp
    EXPECT_EQ(makePairKey(3, 4, 999.0 + 1.0), "");
}

// ---------------------------------------------------------------------------
// Failures

TEST_F(CatalogTest, MissingCatalogIsAWarning)
{
    EXPECT_FALSE(openCatalog("nothing"));
    EXPECT_EQ(warnings(), Lines{"Не открывается файл nothing.cta"});
    EXPECT_FALSE(catalogIsOpen());
    EXPECT_TRUE(lookupText("0").empty());
    EXPECT_EQ(printed("0"), "");
}

TEST_F(CatalogTest, IndexThatCannotBeCreatedIsFatal)
{
    writeSource("c.csr", "@k\ntext\n");
    EXPECT_THROW(compileCatalog("c.csr", "no-such-directory/c.cta"), testing::ProcessEnded);
    EXPECT_EQ(messageTexts(MessageKind::Fatal),
              Lines{"Файл no-such-directory/c.cta (wb) не открывается"});
}

TEST_F(CatalogTest, CatalogsBeyondTheFormatAreRefusedAndTheOldIndexKept)
{
    const auto manyKeys = [] {
        std::string source;
        for (int i = 0; i < 32768; ++i) {
            source += "@k" + std::to_string(i) + "\n";
        }
        return source;
    };
    const auto longEntry = [] { return "@k\n" + std::string(65536, '\n'); };
    const struct {
        const char* limit;
        std::string source;
    } cases[] = {
        {"больше 32767 ключей", manyKeys()},
        {"ключ длиннее 32766 байт", "@" + std::string(32767, 'k') + "\ntext\n"},
        {"статья длиннее 65535 строк", longEntry()},
    };
    for (const auto& c : cases) {
        platform_.messages.clear();
        writeSource("big.csr", "@k\nold text\n");
        compileCatalog("big.csr", "big.cta");
        const std::string oldIndex = scratch_.readFile("big.cta");
        writeSource("big.csr", c.source);
        setTime("big.csr", fs::last_write_time("big.cta") + std::chrono::seconds(1));
        compileCatalog("big.csr", "big.cta");
        EXPECT_EQ(warnings(), Lines{std::string("Каталог big.csr не записан в индекс big.cta: ") + c.limit});
        EXPECT_EQ(scratch_.readFile("big.cta"), oldIndex) << c.limit;
    }
    // At the limits themselves the index is written.
    std::string source;
    for (int i = 0; i < 32767; ++i) {
        source += "@k" + std::to_string(i) + "\n";
    }
    writeSource("keys.csr", source + "text of the last key\n");
    writeSource("long.csr", "@" + std::string(32766, 'k') + "\n" + std::string(65535, '\n'));
    platform_.messages.clear();
    ASSERT_TRUE(openCatalog("keys"));
    EXPECT_EQ(lookupText("k32766"), Lines{"text of the last key"});
    ASSERT_TRUE(openCatalog("long"));
    EXPECT_EQ(countText(std::string(32766, 'k')), 65535U);
    EXPECT_TRUE(warnings().empty());
}

// A sound index: keys "a" (2 lines "one", "two"), "b" (1 line "three"),
// W = 2, records of 8 bytes, texts from 28.
std::string soundIndex()
{
    return bytes({0, 0, 0, 0, 12, 0, 0, 0, 2, 0, 2, 0}) +
           bytes({'a', 0, 28, 0, 0, 0, 2, 0}) +
           bytes({'b', 0, 36, 0, 0, 0, 1, 0}) + "one\ntwo\nthree\n";
}

TEST_F(CatalogTest, DamagedIndexIsRefusedOrServedWithinItsBytes)
{
    const auto set = [](std::size_t at, std::initializer_list<unsigned char> values) {
        return [at, patch = bytes(values)](std::string& index) { index.replace(at, patch.size(), patch); };
    };
    const struct {
        const char* damage;
        std::function<void(std::string&)> apply;
        bool opens;
        Lines a;  // lookupText("a") when it opens
    } cases[] = {
        {"sound", [](std::string&) {}, true, {"one", "two"}},
        {"truncated header", [](std::string& index) { index.resize(11); }, false, {}},
        {"empty file", [](std::string& index) { index.clear(); }, false, {}},
        {"key table offset not 12", set(4, {13}), false, {}},
        {"negative key count", set(8, {0xFF, 0xFF}), false, {}},
        {"negative key width", set(10, {0x00, 0x80}), false, {}},
        {"zero key width", set(10, {0, 0}), false, {}},
        {"key count past the end", set(8, {0xFF, 0x7F}), false, {}},
        {"key width past the end", set(10, {0xFF, 0x7F}), false, {}},
        {"table cut off", [](std::string& index) { index.resize(20); }, false, {}},
        {"keys out of order", set(12, {'c'}), false, {}},
        {"no key terminator", set(13, {'x'}), true, {}},  // key "ax" (W bytes) sorts before "b"
        {"offset past the end", set(14, {0xFF, 0xFF, 0, 0}), true, {}},
        {"offset into the key table", set(14, {12}), true, {}},
        {"line count past the end", set(18, {0xFF, 0xFF}), true, {"one", "two", "three"}},
        {"texts cut off", [](std::string& index) { index.resize(33); }, true, {"one", "t"}},
        {"no key at all", set(8, {0, 0}), true, {}},
    };
    for (const auto& c : cases) {
        std::string index = soundIndex();
        c.apply(index);
        scratch_.writeFile("dmg.cta", index);
        platform_.messages.clear();
        EXPECT_EQ(openCatalog("dmg"), c.opens) << c.damage;
        if (c.opens) {
            EXPECT_TRUE(warnings().empty()) << c.damage;
            EXPECT_EQ(lookupText("a"), c.a) << c.damage;
            takeBufferedReportText();
            printText("b");
            printText("zz");
        } else {
            EXPECT_EQ(warnings(), Lines{"Не открывается файл dmg.cta"}) << c.damage;
        }
    }
}

TEST_F(CatalogTest, ForeignIndexTextsInCp1251AreReadAsUtf8)
{
    // An index written on Windows keeps its texts in cp1251: "Да" = C4 E0.
    scratch_.writeFile("w.cta", bytes({0, 0, 0, 0, 12, 0, 0, 0, 1, 0, 2, 0}) +
                                    bytes({'a', 0, 20, 0, 0, 0, 1, 0}) + bytes({0xC4, 0xE0, '\n'}));
    ASSERT_TRUE(openCatalog("w"));
    EXPECT_EQ(lookupText("a"), Lines{"Да"});
}

}  // namespace
}  // namespace kelm
