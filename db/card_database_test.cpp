/*
 * Tests the card database against its file format by building index and data images byte by byte
 * with small encoders (le16, the page, entry, record and block helpers), writing them into the
 * scratch directory, then comparing what the database API returns, the raw bytes it leaves on
 * disk, and what checkDatabase reports. The fixture resets the database state before and after
 * each test, so an open database or a cached table never carries over. Most tests open a database,
 * write or delete cards, close it and then read the files or run the checker on them. The
 * damaged-file cases run the checker first, then open in write mode and expect a refused open, a
 * fatal box or an unreadable card. The last test checks random operations against a std::map,
 * closing, checking and reopening every 1000 steps.
 */
#include "db/card_database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "config/ui_texts.h"
#include "db/database_check.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

using kelm::testing::ProcessEnded;

// Little-endian int16 as the files hold it.
std::string le16(int value)
{
    // The value goes through int16 before uint16 so negatives get their two's complement bits: -2
    // becomes 0xFFFE, written as the bytes FE FF.
    const auto raw = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    return {static_cast<char>(raw & 0xFF), static_cast<char>(raw >> 8)};
}

// Inverse of le16: the low byte plus the high byte shifted by 8, read back as signed, so FE FF
// gives -2. The caller must pass an offset with two bytes behind it.
int int16At(const std::string& bytes, std::size_t offset)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(
        static_cast<unsigned char>(bytes[offset]) | (static_cast<unsigned char>(bytes[offset + 1]) << 8)));
}

void setInt16(std::string& bytes, std::size_t offset, int value)
{
    // Overwrites exactly two bytes, so the image keeps its length and every later offset stays
    // where it was.
    bytes.replace(offset, 2, le16(value));
}

std::string zeros(std::size_t count) { return std::string(count, '\0'); }

// The header block in the geometry createDatabase uses: header and page size 2048, maxKeyLength
// 20, reserved 0, blockSize 4096, then zeros up to 2048 bytes. With (0, 0, 0) it is the whole
// index of a new database.
std::string headerBlock(int height, int pageCount, int rootPage)
{
    std::string header = le16(2048) + le16(2048) + le16(20) + le16(height) + le16(pageCount) +
                         le16(rootPage) + le16(0) + le16(4096);
    return header + zeros(2048 - header.size());
}

// A page from its entries (already encoded); freeBytes from their length.
std::string leafPage(const std::string& entries)
{
    // freeBytes is what the page has left after its 4-byte prefix and the entries: two 6-byte
    // entries give 2048 - 4 - 12 = 2032. The rest of the page is zero, as pages laid out by the
    // database keep it.
    return le16(2048 - 4 - static_cast<int>(entries.size())) + le16(1) + entries +
           zeros(2048 - 4 - entries.size());
}

std::string innerPage(int firstChild, const std::string& entries)
{
    // Same as leafPage with the 6-byte inner prefix; one 7-byte entry "M" leaves 2048 - 6 - 7 =
    // 2035 free bytes.
    return le16(2048 - 6 - static_cast<int>(entries.size())) + le16(0) + le16(firstChild) +
           entries + zeros(2048 - 6 - entries.size());
}

std::string leafEntry(const std::string& key, int block)
{
    // keyLength, the key and the block: k + 4 bytes, so "A" in block 0 takes 5.
    return le16(static_cast<int>(key.size())) + key + le16(block);
}

std::string innerEntry(const std::string& key, int block, int rightChild)
{
    return leafEntry(key, block) + le16(rightChild);
}

std::string field(int number, const std::string& text)
{
    // The field number is a single byte, so numbers 0..255 encode as they are. The length is the
    // text's, with no limit checked, so hand-made data can break the reading rules on purpose.
    return std::string(1, static_cast<char>(number)) + le16(static_cast<int>(text.size())) + text;
}

std::string record(const std::string& key, const std::string& data)
{
    // Encodes a record as given, with no limit on key or data, so damaged records can be built
    // too.
    return le16(static_cast<int>(key.size())) + key + le16(static_cast<int>(data.size())) + data;
}

std::string dataBlock(const std::string& records)
{
    // used is the length of the records; the caller keeps them within the 4094 bytes a block
    // offers, and the rest of the block is zero.
    return le16(static_cast<int>(records.size())) + records + zeros(4096 - 2 - records.size());
}

CardFields card(std::initializer_list<std::pair<int, std::string>> texts)
{
    // Every number not listed keeps an empty text, which the database treats as an absent field.
    CardFields fields;
    for (const auto& [number, text] : texts) {
        fields[static_cast<std::size_t>(number)] = text;
    }
    return fields;
}

std::string twentyByteKey(int i)
{
    // 21 bytes leave room for the terminator snprintf writes behind the 20 characters.
    char key[21];
    // "K" and 19 zero-padded digits: 41 gives "K0000000000000000041". The padding makes byte order
    // equal number order, so ascending i inserts ascending keys, each a 24-byte leaf entry.
    std::snprintf(key, sizeof key, "K%019d", i);
    return key;
}

class CardDatabaseTest : public kelm::testing::CoreTest {
protected:
    CardDatabaseTest()
    {
        // An earlier test may have ended with a database open or a fatal box; resetting makes
        // every test start closed with no caches.
        resetDatabaseState();
        // Two message texts so that these warnings come back formatted with their argument; the
        // tests compare the other warnings by their bare code.
        appendUiTextEntry("F%is Файл %s уже существует");
        appendUiTextEntry("errserv Номера карточек с ключом %s исчерпаны");
    }
    ~CardDatabaseTest() override { resetDatabaseState(); }

    // An ASSERT failing inside this helper returns only from the helper; the test body goes on.
    void createAndOpen(const std::string& name)
    {
        ASSERT_EQ(createDatabase(name), 0);
        ASSERT_EQ(openDatabase(name, DatabaseMode::Write), 0);
    }

    void writeFiles(const std::string& name, const std::string& index, const std::string& data)
    {
        scratch_.writeFile(name + ".btr", index);
        scratch_.writeFile(name + ".bod", data);
    }

    // The newest message of that kind, or empty when there was none.
    std::string lastMessage(MessageKind kind) const
    {
        const auto texts = messageTexts(kind);
        return texts.empty() ? std::string() : texts.back();
    }

    // The full traversal from the smallest key; deleted keys and keys with '@' are left out, as
    // seekCards and nextCardKey skip them.
    std::vector<std::string> listedKeys()
    {
        std::vector<std::string> keys;
        for (auto position = seekCards(""); position; position = nextCardKey()) {
            keys.push_back(position->key);
        }
        return keys;
    }
};

TEST_F(CardDatabaseTest, NewDatabaseIsAHeaderBlockAndAnEmptyDataFile)
{
    std::filesystem::create_directory(scratch_.path() / "sub");
    // The same checks for a plain name and one in a subdirectory, so a path in the base name must
    // work too.
    for (const std::string name : {"base", "sub/base"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(createDatabase(name), 0);
        // A new index is the header block alone, with height, page count and root all 0 and no
        // pages; the data file starts with no blocks.
        EXPECT_EQ(scratch_.readFile(name + ".btr"), headerBlock(0, 0, 0));
        EXPECT_EQ(scratch_.readFile(name + ".bod"), "");
        ASSERT_EQ(openDatabase(name, DatabaseMode::Read), 0);
        EXPECT_TRUE(listCards("", 0).empty());
        EXPECT_FALSE(seekCards(""));
        EXPECT_FALSE(cardExists("x"));
        closeDatabase();
        EXPECT_TRUE(checkDatabase(name).empty());
    }
}

TEST_F(CardDatabaseTest, CreateRefusesABlankInTheNameAndAnExistingDataFile)
{
    // A blank in the name is refused with SkF before either file is created.
    EXPECT_EQ(createDatabase("my base"), 1);
    EXPECT_EQ(lastMessage(MessageKind::Warning), "SkF");
    EXPECT_FALSE(std::filesystem::exists(scratch_.path() / "my base.btr"));

    // An existing data file is refused with the formatted F%is text and left as it was.
    scratch_.writeFile("old.bod", "cards");
    EXPECT_EQ(createDatabase("old"), 1);
    EXPECT_EQ(lastMessage(MessageKind::Warning), "Файл old.bod уже существует");
    EXPECT_EQ(scratch_.readFile("old.bod"), "cards");
}

TEST_F(CardDatabaseTest, OneDatabaseAtATime)
{
    ASSERT_EQ(createDatabase("a"), 0);
    ASSERT_EQ(createDatabase("b"), 0);
    // A failed open leaves the state Closed rather than half open.
    EXPECT_EQ(openDatabase("missing", DatabaseMode::Read), -1);
    EXPECT_EQ(databaseMode(), DatabaseMode::Closed);
    ASSERT_EQ(openDatabase("a", DatabaseMode::Write), 0);
    // The second open fails while the first stays open in write mode; the card written next goes
    // into "a", which the reopen below shows.
    EXPECT_EQ(openDatabase("b", DatabaseMode::Read), -1);
    EXPECT_EQ(lastMessage(MessageKind::Warning), "2OpBd");
    EXPECT_EQ(databaseMode(), DatabaseMode::Write);
    EXPECT_EQ(writeCard(".1", card({{2, "still a"}})), 0);
    closeDatabase();
    EXPECT_EQ(databaseMode(), DatabaseMode::Closed);
    ASSERT_EQ(openDatabase("a", DatabaseMode::Read), 0);
    EXPECT_TRUE(cardExists(".1"));
}

// Two cards written here, against the bytes worked out by hand: the header
// (height 1, one page, root 1), one leaf page and one data block.
TEST_F(CardDatabaseTest, SmallDatabaseMatchesHandWorkedBytes)
{
    createAndOpen("hand");
    // Field 3 ends in two blanks that the writer removes; field 1 equals the key here, so it is
    // stored.
    ASSERT_EQ(writeCard("A1", card({{1, "A1"}, {2, "Bo"}, {3, "01.02.2000  "}})), 0);
    // No field 1 here, so none is stored for "A0". The index puts "A0" before "A1", while the data
    // block keeps the order of writing.
    ASSERT_EQ(writeCard("A0", card({{2, "Z"}})), 0);
    closeDatabase();

    // Page: entries "A0" and "A1", 6 bytes each, both in block 0;
    // freeBytes 2048 - 4 - 12 = 2032 = 0x07F0.
    const std::string page = std::string("\xF0\x07\x01\x00", 4) +
                             std::string("\x02\x00" "A0" "\x00\x00", 6) +
                             std::string("\x02\x00" "A1" "\x00\x00", 6) + zeros(2048 - 16);
    // The 16 header bytes in the order of the header table, with height 1, one page and root 1, as
    // the comment above works out.
    const std::string header = std::string("\x00\x08\x00\x08\x14\x00\x01\x00\x01\x00\x01\x00\x00\x00\x00\x10", 16);
    // The file is the header block and page 1 exactly; nothing follows the last page.
    EXPECT_EQ(scratch_.readFile("hand.btr"), header + zeros(2048 - 16) + page);

    // "A1": fields 1 "A1", 2 "Bo", 3 "01.02.2000" (blanks gone): data 5 + 5 + 13 = 23
    // bytes, record 2 + 2 + 2 + 23 = 29. "A0": field 2 "Z": data 4, record 10.
    // used = 39 = 0x27.
    const std::string recordA1 = std::string("\x02\x00" "A1" "\x17\x00", 6) +
                                 std::string("\x01\x02\x00" "A1", 5) +
                                 std::string("\x02\x02\x00" "Bo", 5) +
                                 std::string("\x03\x0A\x00" "01.02.2000", 13);
    // 2 + 2 + 2 + 4 = 10 bytes: keyLength, "A0", dataLength 4 and the single field 2 "Z".
    const std::string recordA0 = std::string("\x02\x00" "A0" "\x04\x00" "\x02\x01\x00" "Z", 10);
    // used 39 plus its own 2 bytes leaves 4096 - 41 zero bytes at the end of the block.
    EXPECT_EQ(scratch_.readFile("hand.bod"),
              std::string("\x27\x00", 2) + recordA1 + recordA0 + zeros(4096 - 41));
    EXPECT_TRUE(checkDatabase("hand").empty());
}

// Files laid out by hand (as another program would write them) open and read
// here; a repeated field keeps its first text, field 1 is always the key, a
// field running past the data ends the parse, and a record with an impossible
// key length ends the scan of its block.
TEST_F(CardDatabaseTest, ReadsHandMadeFilesWithTheReadingRules)
{
    // Field 1 disagrees with the key, field 2 appears twice and field 4 is empty; the raw field 5
    // claims 80 bytes but only 2 follow, so the parse stops there and field 5 stays absent.
    const std::string keyRecord = record(
        "K", field(1, "not the key") + field(2, "first") + field(2, "second") + field(3, "ok") +
                 field(4, "") + std::string("\x05", 1) + le16(80) + "xx");
    // keyLength 30 lies outside 0..20, so the block scan stops at this record and lostRecord
    // behind it is never reached.
    const std::string stopper = le16(30) + std::string(30, 'S') + le16(0);
    const std::string lostRecord = record("Q", field(2, "lost"));
    // "Z" points to block 5, while the data file holds only block 0.
    writeFiles("foreign",
               headerBlock(1, 1, 1) +
                   leafPage(leafEntry("K", 0) + leafEntry("Q", 0) + leafEntry("Z", 5)),
               dataBlock(keyRecord + stopper + lostRecord));

    ASSERT_EQ(openDatabase("foreign", DatabaseMode::Read), 0);
    CardFields fields;
    ASSERT_TRUE(readCard("K", fields));
    EXPECT_EQ(fields[1], "K");
    EXPECT_EQ(fields[2], "first");
    EXPECT_EQ(fields[3], "ok");
    EXPECT_EQ(fields[5], "");
    EXPECT_FALSE(readCard("Q", fields));  // behind the record with key length 30
    EXPECT_EQ(fields[2], "");
    EXPECT_FALSE(readCard("Z", fields));  // block 5 lies beyond the data file
    // Listing reads only the index, so the two unreadable cards are listed all the same.
    EXPECT_EQ(listCards("", 0), (std::vector<std::string>{"K", "Q", "Z"}));
    closeDatabase();
    EXPECT_FALSE(checkDatabase("foreign").empty());
}

// Listing skips service keys (with '@'); a key longer than 20 bytes ends it
// with the warning ErrLk.
TEST_F(CardDatabaseTest, ListingStopsAtAKeyTooLong)
{
    // 25 bytes, more than a key may have. In key order the leaf holds K, K@, the long key and Q.
    const std::string tooLong(25, 'L');
    writeFiles("long",
               headerBlock(1, 1, 1) + leafPage(leafEntry("K", 0) + leafEntry("K@", 0) +
                                               leafEntry(tooLong, 0) + leafEntry("Q", 0)),
               dataBlock(record("K", "") + record("K@", "") + record("Q", "")));
    ASSERT_EQ(openDatabase("long", DatabaseMode::Read), 0);
    // "K@" is skipped as a service key and the listing ends at the long key, so "Q" is not listed.
    EXPECT_EQ(listCards("", 0), std::vector<std::string>{"K"});
    EXPECT_EQ(lastMessage(MessageKind::Warning), "ErrLk");
    // A seek from "P" starts behind the long key and finds "Q"; lookups work by comparison and are
    // not held up by it.
    EXPECT_EQ(seekCards("P")->key, "Q");
    EXPECT_TRUE(cardExists("Q"));
}

// A block that can no longer be read while a card is stored ends the program.
TEST_F(CardDatabaseTest, UnreadableBlockWhileStoringIsFatal)
{
    createAndOpen("gone");
    ASSERT_EQ(writeCard("a", card({{2, "x"}})), 0);
    closeDatabase();
    ASSERT_EQ(openDatabase("gone", DatabaseMode::Write), 0);
    // The data file is emptied while open; the free-space table built at open still offers block
    // 0, which now cannot be read.
    std::filesystem::resize_file(scratch_.path() / "gone.bod", 0);
    // The end of the program shows up here as ProcessEnded, with the fatal box err-bod-read.
    EXPECT_THROW(writeCard("b", card({{2, "y"}})), ProcessEnded);
    EXPECT_EQ(lastMessage(MessageKind::Fatal), "err-bod-read");
}

// Another program may lay the index out with other sizes: a 16-byte header
// block and 256-byte pages are worked on as they are (splits at 128 bytes).
TEST_F(CardDatabaseTest, WorksWithTheGeometryTheFileHas)
{
    // headerSize 16, pageSize 256, height 1, one page, root 1: page 1 starts right after the 16
    // header bytes.
    const std::string header = le16(16) + le16(256) + le16(20) + le16(1) + le16(1) + le16(1) +
                               le16(0) + le16(4096);
    const std::string entries = leafEntry("A", 0);
    // freeBytes 256 - 4 - 5 = 247 for the single 5-byte entry.
    const std::string page = le16(256 - 4 - static_cast<int>(entries.size())) + le16(1) +
                             entries + zeros(256 - 4 - entries.size());
    writeFiles("small", header + page, dataBlock(record("A", field(2, "a"))));

    ASSERT_EQ(openDatabase("small", DatabaseMode::Write), 0);
    // A 256-byte leaf takes (256 - 4) / 24 = 10 of the 24-byte entries. A split picks the first
    // entry ending at or past 128: entry 5 ends at 4 + 6 * 24 = 148, entry 4 at 124, so entry 5
    // goes up.
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(writeCard(twentyByteKey(i), card({{2, std::to_string(i)}})), 0);
    }
    CardFields fields;
    ASSERT_TRUE(readCard("A", fields));
    EXPECT_EQ(fields[2], "a");
    ASSERT_TRUE(readCard(twentyByteKey(299), fields));
    EXPECT_EQ(fields[2], "299");
    EXPECT_EQ(listCards("", 0).size(), 301u);
    closeDatabase();
    const std::string index = scratch_.readFile("small.btr");
    EXPECT_EQ(index.substr(0, 4), le16(16) + le16(256));
    EXPECT_GE(int16At(index, 6), 3);  // 300 entries of 24 bytes need three levels of 256-byte pages
    // The file is exactly header plus pages, with no padding after the last page.
    EXPECT_EQ(index.size(), 16u + 256u * static_cast<std::size_t>(int16At(index, 8)));
    EXPECT_TRUE(checkDatabase("small").empty());
}

TEST_F(CardDatabaseTest, KeyLengths)
{
    createAndOpen("keys");
    struct Case {
        std::string key;
        int result;
        std::string stored;
    };
    // Trailing blanks are removed before the length is checked: 20 'b' plus two blanks is stored
    // as 20 bytes, and blank-only keys become empty and are refused.
    const Case cases[] = {
        {std::string(20, 'k'), 0, std::string(20, 'k')},
        {std::string(21, 'k'), -2, ""},
        {std::string(20, 'b') + "  ", 0, std::string(20, 'b')},  // blanks removed first
        {"", -2, ""},
        {"   ", -2, ""},
        {"ab ", 0, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(writeCard(c.key, card({{2, "x"}})), c.result);
        // An empty stored key marks a refused write; there is nothing to look up.
        if (!c.stored.empty()) {
            EXPECT_TRUE(cardExists(c.stored));
        }
    }
    // Refused keys are absent, "ab " and "ab" share one card, and the order is byte order: "a" <
    // "b" < "k".
    EXPECT_EQ(listCards("", 0),
              (std::vector<std::string>{"ab", std::string(20, 'b'), std::string(20, 'k')}));
}

// Data is 3 bytes per field plus the texts; it must fit what a reader parses
// (4088 bytes) and the record (key + data + 4) must fit a block (4094).
TEST_F(CardDatabaseTest, FieldLimitsAreCheckedBeforeAnythingChanges)
{
    createAndOpen("limits");
    struct Case {
        std::string key;
        std::vector<std::size_t> textLengths;  // fields 2, 3, ...
        int result;
    };
    const Case cases[] = {
        {"ab", {4085}, 0},          // data 4088, record 2 + 4088 + 4 = 4094
        {"a", {4086}, -1},          // data 4089 would fit the record, not the reader
        {"abcdefghij", {4080}, -1}, // data 4083, record 10 + 4083 + 4 = 4097
        {"k", {2040, 2040}, 0},     // data 4086, record 4091
        {"m", {2040, 2043}, -1},    // data 4089
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Each key first holds a field 2 "before", so a refused write can be seen to leave the old
        // card alone.
        ASSERT_EQ(writeCard(c.key, card({{2, "before"}})), 0);
        CardFields fields;
        for (std::size_t i = 0; i < c.textLengths.size(); ++i) {
            // Texts of 'p', 'q', ... in fields 2, 3, ...; field 1 stays empty, so the key is not
            // counted in the data. {"ab", {4085}}: data 3 + 4085 = 4088, record 2 + 4088 + 4 =
            // 4094, both limits exactly.
            fields[2 + i] = std::string(c.textLengths[i], static_cast<char>('p' + i));
        }
        EXPECT_EQ(writeCard(c.key, fields), c.result);
        CardFields read;
        ASSERT_TRUE(readCard(c.key, read));
        if (c.result == 0) {
            for (std::size_t i = 0; i < c.textLengths.size(); ++i) {
                EXPECT_EQ(read[2 + i], fields[2 + i]);
            }
        } else {
            // A refused write has changed nothing, so the earlier text is still there.
            EXPECT_EQ(read[2], "before");
        }
    }
    closeDatabase();
    EXPECT_TRUE(checkDatabase("limits").empty());
}

TEST_F(CardDatabaseTest, ReadModeChangesNothing)
{
    createAndOpen("ro");
    ASSERT_EQ(writeCard(".1", card({{2, "kept"}})), 0);
    closeDatabase();
    const std::string index = scratch_.readFile("ro.btr");
    const std::string data = scratch_.readFile("ro.bod");
    ASSERT_EQ(openDatabase("ro", DatabaseMode::Read), 0);
    // In read mode writeCard reports 0 but writes nothing, and deleteCard reports false.
    EXPECT_EQ(writeCard(".2", card({{2, "new"}})), 0);
    EXPECT_FALSE(deleteCard(".1"));
    EXPECT_FALSE(cardExists(".2"));
    closeDatabase();
    // Both files are byte for byte what they were before the read-mode session.
    EXPECT_EQ(scratch_.readFile("ro.btr"), index);
    EXPECT_EQ(scratch_.readFile("ro.bod"), data);
}

// Block 0 holds "a" (3008 bytes) and "b" (1008); "a" grown to 3508 bytes no
// longer fits block 0 once its old record is gone, so it moves to block 1 and
// "b" slides to the front of block 0.
TEST_F(CardDatabaseTest, OverwritingMovesTheRecord)
{
    createAndOpen("move");
    // "a": data 3 + 3000 = 3003, record 1 + 3003 + 4 = 3008. "b": record 1008. Together 4016,
    // within the 4094 of block 0.
    ASSERT_EQ(writeCard("a", card({{2, std::string(3000, 'a')}})), 0);
    ASSERT_EQ(writeCard("b", card({{2, std::string(1000, 'b')}})), 0);
    EXPECT_EQ(cardBlock("a").block, 0);
    EXPECT_EQ(cardBlock("b").block, 0);
    // The new record is 3508 bytes; with the old "a" removed block 0 has 4094 - 1008 = 3086 free,
    // too few, so a new block 1 is appended.
    ASSERT_EQ(writeCard("a", card({{2, std::string(3500, 'A')}})), 0);
    EXPECT_EQ(cardBlock("a").block, 1);
    CardFields fields;
    ASSERT_TRUE(readCard("a", fields));
    EXPECT_EQ(fields[2], std::string(3500, 'A'));
    closeDatabase();

    const std::string data = scratch_.readFile("move.bod");
    ASSERT_EQ(data.size(), 2u * 4096);
    // "b" now starts at offset 2 and everything behind its 1008 bytes is zero again.
    EXPECT_EQ(int16At(data, 0), 1008);
    EXPECT_EQ(data.substr(2, 3), le16(1) + "b");
    EXPECT_EQ(data.substr(2 + 1008, 4096 - 2 - 1008), zeros(4096 - 2 - 1008));
    EXPECT_EQ(int16At(data, 4096), 3508);
    EXPECT_EQ(data.substr(4096 + 2, 3), le16(1) + "a");
    EXPECT_TRUE(checkDatabase("move").empty());
}

// 20-byte keys make 24-byte leaf entries: a leaf takes 85 ((2048 - 4) / 24);
// the 86th splits it at entry 42, the first to end at or beyond 1024
// (4 + 43 * 24 = 1036), leaving 42 entries (freeBytes 2048 - 1012 = 1036) and
// moving 42 to page 2, which also takes the new key. The median goes up into
// a new root, page 3. In ascending order every later split happens 43 keys
// after the one before; the root holds 78 inner entries of 26 bytes
// ((2048 - 6) / 26), so the 79th leaf split, at key 86 + 78 * 43 = 3440,
// splits the root too: pages 81 (leaf), 82 (inner) and root 83, height 3.
TEST_F(CardDatabaseTest, AscendingKeysSplitAtHalfAPageAndGrowUpwards)
{
    createAndOpen("grow");
    // Height, page count and root, read from offsets 6, 8 and 10 of the index on disk, which
    // writeCard has already updated.
    const auto header = [&] {
        const std::string index = scratch_.readFile("grow.btr");
        return std::vector<int>{int16At(index, 6), int16At(index, 8), int16At(index, 10)};
    };
    int written = 0;
    // Writes keys from where the previous call stopped, so each call adds only the missing ones.
    const auto writeUpTo = [&](int count) {
        for (; written < count; ++written) {
            ASSERT_EQ(writeCard(twentyByteKey(written), card({{2, "x"}})), 0);
        }
    };
    writeUpTo(85);
    // 85 entries need 4 + 85 * 24 = 2044 bytes, still one leaf.
    EXPECT_EQ(header(), (std::vector<int>{1, 1, 1}));
    writeUpTo(86);
    EXPECT_EQ(header(), (std::vector<int>{2, 3, 3}));
    const std::string index = scratch_.readFile("grow.btr");
    // The header block is 2048 bytes, so page n starts at 2048 * n.
    const auto page = [&](int n) { return index.substr(2048 * static_cast<std::size_t>(n), 2048); };
    EXPECT_EQ(int16At(page(1), 0), 1036);
    EXPECT_EQ(page(1).substr(4 + 41 * 24, 24), leafEntry(twentyByteKey(41), 0));
    // Page 2 holds 43 entries: the 42 moved over and the new key 85.
    EXPECT_EQ(int16At(page(2), 0), 2048 - 4 - 43 * 24);
    EXPECT_EQ(page(2).substr(4, 24), leafEntry(twentyByteKey(43), 0));
    // The new root: firstChild 1 and one entry, key 42 in block 0, with page 2 as its rightChild.
    EXPECT_EQ(page(3), innerPage(1, innerEntry(twentyByteKey(42), 0, 2)));

    writeUpTo(3439);
    // 78 leaf splits so far: 79 leaves and the root make 80 pages.
    EXPECT_EQ(header(), (std::vector<int>{2, 80, 3}));
    writeUpTo(3440);
    // The 79th leaf split adds leaf 81, and the root splitting adds inner page 82 and the new root
    // 83.
    EXPECT_EQ(header(), (std::vector<int>{3, 83, 83}));
    EXPECT_EQ(listCards("", 0).size(), 3440u);
    closeDatabase();
    EXPECT_TRUE(checkDatabase("grow").empty());
}

TEST_F(CardDatabaseTest, DeletedInnerKeyStaysAsSeparatorUntilWrittenAgain)
{
    createAndOpen("del");
    for (int i = 0; i < 86; ++i) {
        ASSERT_EQ(writeCard(twentyByteKey(i), card({{2, "x"}})), 0);
    }
    // After 86 ascending keys key 42 sits alone in the root, an inner page, so deleting it keeps
    // its entry.
    const std::string separator = twentyByteKey(42);  // the root's only entry (see above)
    ASSERT_TRUE(deleteCard(separator));
    EXPECT_FALSE(deleteCard(separator));
    // The separator is still found, with block -1, yet it counts as absent for existence, reading
    // and listing.
    EXPECT_EQ(cardBlock(separator).found, true);
    EXPECT_EQ(cardBlock(separator).block, -1);
    EXPECT_FALSE(cardExists(separator));
    CardFields fields;
    EXPECT_FALSE(readCard(separator, fields));
    const auto listed = listCards("", 0);
    EXPECT_EQ(listed.size(), 85u);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), separator), 0);
    // Seeking from the separator itself skips it and gives the next live key.
    EXPECT_EQ(seekCards(separator)->key, twentyByteKey(43));
    closeDatabase();
    EXPECT_TRUE(checkDatabase("del").empty());

    ASSERT_EQ(openDatabase("del", DatabaseMode::Write), 0);
    // Writing the deleted separator again only sets its block back; the page count checked below
    // stays 3.
    ASSERT_EQ(writeCard(separator, card({{2, "back"}})), 0);
    EXPECT_TRUE(cardExists(separator));
    ASSERT_TRUE(readCard(separator, fields));
    EXPECT_EQ(fields[2], "back");
    EXPECT_EQ(listCards("", 0).size(), 86u);

    // A leaf key leaves its page: 24 bytes come free.
    ASSERT_TRUE(deleteCard(twentyByteKey(0)));
    EXPECT_FALSE(cardBlock(twentyByteKey(0)).found);
    EXPECT_FALSE(deleteCard("absent"));
    closeDatabase();
    const std::string index = scratch_.readFile("del.btr");
    EXPECT_EQ(int16At(index, 8), 3);  // the revival inserted nothing
    EXPECT_EQ(int16At(index, 2048), 1036 + 24);
    EXPECT_TRUE(checkDatabase("del").empty());
}

// Deleting every card met during a traversal (what deleting a group does)
// visits each card once, splits and separators notwithstanding.
TEST_F(CardDatabaseTest, TraversalGoesOnAfterChangesBetweenSteps)
{
    createAndOpen("walk");
    for (int i = 0; i < 200; ++i) {
        // 7 and 200 share no factor, so i * 7 % 200 visits each of 0..199 once, out of order.
        ASSERT_EQ(writeCard(twentyByteKey(i * 7 % 200), card({{2, "x"}})), 0);
    }
    std::vector<std::string> visited;
    for (auto position = seekCards(""); position; position = nextCardKey()) {
        visited.push_back(position->key);
        ASSERT_TRUE(deleteCard(position->key));
        // Key 0 was visited and deleted already, so it lies behind the cursor; "Z" sorts after
        // every "K..." key and lies ahead.
        if (visited.size() == 50) {  // new keys behind and ahead of the cursor
            ASSERT_EQ(writeCard(twentyByteKey(0), card({{2, "behind"}})), 0);
            ASSERT_EQ(writeCard("Z", card({{2, "ahead"}})), 0);
        }
    }
    std::vector<std::string> expected;
    for (int i = 0; i < 200; ++i) {
        expected.push_back(twentyByteKey(i));
    }
    expected.push_back("Z");
    // Each original key once in order, then "Z"; key 0 written behind the cursor is not met again.
    EXPECT_EQ(visited, expected);
    // Only the key written behind the cursor survives, as every other visited key was deleted.
    EXPECT_EQ(listCards("", 0), std::vector<std::string>{twentyByteKey(0)});
    closeDatabase();
    EXPECT_TRUE(checkDatabase("walk").empty());
}

TEST_F(CardDatabaseTest, NewCardKeysCountUp)
{
    createAndOpen("serial");
    // With no counter card the first key is the base with six digits starting at 1.
    EXPECT_EQ(newCardKey("."), ".000001");
    ASSERT_EQ(writeCard(".000001", card({{2, "first"}})), 0);
    EXPECT_EQ(newCardKey("."), ".000002");
    CardFields counter;
    ASSERT_TRUE(readCard(".@", counter));
    EXPECT_EQ(counter[2], ".000001");  // the key tried before the one returned
    // The counter card ".@" exists but is left out of listings.
    EXPECT_EQ(listCards("", 0), std::vector<std::string>{".000001"});

    struct Case {
        std::string base;
        std::string counter;              // field 2 of the counter card; "" = none
        std::vector<std::string> taken;   // keys that exist already
        std::string expected;
        std::string counterAfter;
    };
    // "x99" + 1 gives x100, wider than before; "n7" passes the taken n8 and n9; "w" has no digits
    // and counts from 0; "q" with 19 nines would need 20 digits, 21 bytes in all, so it gives
    // nothing.
    const Case cases[] = {
        {"x", "x99", {}, "x100", "x99"},                   // the number widens
        {"n", "n7", {"n8", "n9"}, "n10", "n9"},            // taken keys are passed
        {"w", "w", {}, "w1", "w"},                         // no digits counts as 0
        {"v", "", {"v000001"}, "v000002", "v000001"},
        {"q", "q9999999999999999999", {}, "", "q9999999999999999999"},  // 21 bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        if (!c.counter.empty()) {
            ASSERT_EQ(writeCard(c.base + "@", card({{2, c.counter}})), 0);
        }
        for (const auto& key : c.taken) {
            ASSERT_EQ(writeCard(key, card({{2, "taken"}})), 0);
        }
        EXPECT_EQ(newCardKey(c.base), c.expected);
        // The result is not checked: in each case the counter card exists by now, written here or
        // by newCardKey.
        readCard(c.base + "@", counter);
        EXPECT_EQ(counter[2], c.counterAfter);
    }
    EXPECT_EQ(lastMessage(MessageKind::Warning), "Номера карточек с ключом q исчерпаны");
    // "abcdefghijklmno" is 15 bytes; six digits make 21, over the key limit.
    EXPECT_EQ(newCardKey("abcdefghijklmno"), "");  // 15 + 6 digits
}

TEST_F(CardDatabaseTest, ListingsByPrefixAndSortField)
{
    createAndOpen("list");
    ASSERT_EQ(writeCard(".a", card({{2, "Zed"}, {3, "15.03.1990"}})), 0);
    ASSERT_EQ(writeCard(".b", card({{2, "Amy"}, {3, "01.12.1985"}})), 0);
    ASSERT_EQ(writeCard(".c", card({{2, "Bob"}, {3, "20.01.2001"}})), 0);
    ASSERT_EQ(writeCard(".d", card({{2, "\x80\xA0"}, {3, "10.03.1970"}})), 0);  // cp866 "Аа"
    // A counter card, which the listings must leave out.
    ASSERT_EQ(writeCard(".@", card({{2, ".d"}})), 0);
    ASSERT_EQ(writeCard("t.Town", card({{2, "town"}})), 0);

    const auto item = [](const std::string& key, const std::string& text) {
        // Key and field text joined by the byte 0x01, as listCards returns them.
        return key + '\x01' + text;
    };
    struct Case {
        std::string prefix;
        int sortField;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {".", 0, {".a", ".b", ".c", ".d"}},
        {"", 0, {".a", ".b", ".c", ".d", "t.Town"}},
        {"t.", 0, {"t.Town"}},
        {"x", 0, {}},
        {".", 3,
         {item(".d", "10.03.1970"), item(".b", "01.12.1985"), item(".a", "15.03.1990"),
          item(".c", "20.01.2001")}},
        {".", 4,
         {item(".c", "20.01.2001"), item(".d", "10.03.1970"), item(".a", "15.03.1990"),
          item(".b", "01.12.1985")}},
        {".", 2,  // bytes compare unsigned: 0x80 comes after the Latin letters
         {item(".b", "Amy"), item(".c", "Bob"), item(".a", "Zed"), item(".d", "\x80\xA0")}},
        {".", 9, {item(".a", ""), item(".b", ""), item(".c", ""), item(".d", "")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix + " " + std::to_string(c.sortField));
        EXPECT_EQ(listCards(c.prefix, c.sortField), c.expected);
    }
}

// ---------------------------------------------------------------------------
// Damaged files: a header that makes no sense is refused at open; damage
// inside the index ends the program through the fatal box (the text of
// Btr-B); damage inside a data block makes the card unreadable. The checker
// reports every one of them.

struct Image {
    std::string index;
    std::string data;
};

// Height 2: leaves 1 ("A", "B") and 2 ("N", "P") under root 3 ("M" -> 2).
Image twoLevelImage()
{
    // The data block holds all five records, "M" too, since a key on an inner page is a card like
    // any other.
    return {headerBlock(2, 3, 3) + leafPage(leafEntry("A", 0) + leafEntry("B", 0)) +
                leafPage(leafEntry("N", 0) + leafEntry("P", 0)) +
                innerPage(1, innerEntry("M", 0, 2)),
            dataBlock(record("A", field(2, "a")) + record("B", field(2, "b")) +
                      record("M", field(2, "m")) + record("N", field(2, "n")) +
                      record("P", field(2, "p")))};
}

constexpr std::size_t kPage1 = 2048;
// Page 3 starts at 2048 + 2 * 2048 = 6144. Offsets kPage3 + 4, + 6 and + 6 + 5 are the root's
// firstChild, the keyLength of its entry "M" and that entry's rightChild.
constexpr std::size_t kPage3 = 3 * 2048;

enum class Outcome { OpenFails, Fatal, CardReadable, CardUnreadable };

TEST_F(CardDatabaseTest, DamagedFiles)
{
    struct Case {
        const char* name;
        std::function<void(Image&)> damage;
        Outcome outcome;
        const char* problem;  // part of what the checker says
    };
    // "pages beyond the file" cuts the index to the header block and two pages, 6144 bytes, where
    // three pages need 2048 + 3 * 2048 = 8192. Setting the root to 1 puts a leaf at depth 0 of a
    // height-2 tree.
    const Case cases[] = {
        {"index shorter than its header", [](Image& i) { i.index.resize(10); },
         Outcome::OpenFails, "shorter than its 16-byte header"},
        {"headerSize 8", [](Image& i) { setInt16(i.index, 0, 8); },
         Outcome::OpenFails, "headerSize 8 is below 16"},
        {"headerSize negative", [](Image& i) { setInt16(i.index, 0, -2048); },
         Outcome::OpenFails, "headerSize -2048 is below 16"},
        {"pageSize 0", [](Image& i) { setInt16(i.index, 2, 0); },
         Outcome::OpenFails, "pageSize 0 is too small"},
        {"pageSize 100", [](Image& i) { setInt16(i.index, 2, 100); },
         Outcome::OpenFails, "pageSize 100 is too small"},
        {"height above page count", [](Image& i) { setInt16(i.index, 6, 9); },
         Outcome::OpenFails, "height 9 exceeds the page count 3"},
        {"root outside", [](Image& i) { setInt16(i.index, 10, 7); },
         Outcome::OpenFails, "root page 7 does not fit"},
        {"root without height", [](Image& i) { setInt16(i.index, 6, 0); },
         Outcome::OpenFails, "root page 3 does not fit height 0"},
        {"pages beyond the file", [](Image& i) { i.index.resize(3 * 2048); },
         Outcome::OpenFails, "its 3 pages need 8192"},
        {"freeBytes negative", [](Image& i) { setInt16(i.index, kPage1, -2); },
         Outcome::Fatal, "index page 1: freeBytes -2 impossible"},
        {"freeBytes beyond the page", [](Image& i) { setInt16(i.index, kPage3, 3000); },
         Outcome::Fatal, "index page 3: freeBytes 3000 impossible"},
        {"isLeaf 7", [](Image& i) { setInt16(i.index, kPage1 + 2, 7); },
         Outcome::Fatal, "index page 1: isLeaf is 7"},
        {"key runs past the entries", [](Image& i) { setInt16(i.index, kPage3 + 6, 1500); },
         Outcome::Fatal, "index page 3: the entry at offset 6"},
        {"child outside the index", [](Image& i) { setInt16(i.index, kPage3 + 4, 99); },
         Outcome::Fatal, "points to page 99, outside the index"},
        {"child is page 0", [](Image& i) { setInt16(i.index, kPage3 + 4, 0); },
         Outcome::Fatal, "points to page 0, outside the index"},
        {"root is its own child", [](Image& i) { setInt16(i.index, kPage3 + 4, 3); },
         Outcome::Fatal, "index page 3 is reached twice"},
        {"one leaf reached twice", [](Image& i) { setInt16(i.index, kPage3 + 6 + 5, 1); },
         Outcome::Fatal, "index page 1 is reached twice"},
        {"leaf above the bottom level", [](Image& i) { setInt16(i.index, 10, 1); },
         Outcome::Fatal, "index page 1 at depth 0 is a leaf above the bottom level"},
        {"used field impossible", [](Image& i) { setInt16(i.data, 0, 9999); },
         Outcome::CardReadable, "data block 0: used field 9999 impossible"},
        {"record key length 25", [](Image& i) { setInt16(i.data, 2, 25); },
         Outcome::CardUnreadable, "data block 0: the record at offset 2"},
        {"data file cut short", [](Image& i) { i.data.resize(4000); },
         Outcome::CardUnreadable, "ends in 4000 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts closed with no messages, whatever the previous case ended with, so the
        // fatal checks see only this case's box.
        resetDatabaseState();
        platform_.messages.clear();
        Image image = twoLevelImage();
        c.damage(image);
        writeFiles("bad", image.index, image.data);
        // The checker works on the closed files, before the database itself touches them.
        const auto problems = checkDatabase("bad");
        EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
            return p.find(c.problem) != std::string::npos;
        })) << (problems.empty() ? std::string("no problem found") : problems.front());

        // Write mode, so the fatal cases can also try to store a card.
        const int opened = openDatabase("bad", DatabaseMode::Write);
        if (c.outcome == Outcome::OpenFails) {
            EXPECT_EQ(opened, -1);
            EXPECT_EQ(databaseMode(), DatabaseMode::Closed);
            continue;
        }
        ASSERT_EQ(opened, 0);
        if (c.outcome == Outcome::Fatal) {
            // Whichever of the three calls meets the damage first ends the program; the rest of
            // the block does not run.
            EXPECT_THROW(
                {
                    listCards("", 0);
                    CardFields fields;
                    readCard("P", fields);
                    writeCard("C", card({{2, "c"}}));
                },
                ProcessEnded);
            EXPECT_EQ(lastMessage(MessageKind::Fatal), "Btr-B");
            continue;
        }
        CardFields fields;
        // A used field of 9999 is read as 4094 and the records are still found; a key length of 25
        // in the first record, or a file shorter than one block, leaves "A" unreadable.
        EXPECT_EQ(readCard("A", fields), c.outcome == Outcome::CardReadable);
        // Damaged blocks are never written into, so "C" still finds room and stays readable
        // without a fatal box.
        EXPECT_EQ(writeCard("C", card({{2, "c"}})), 0);  // never into a damaged block
        EXPECT_TRUE(readCard("C", fields));
        EXPECT_TRUE(messageTexts(MessageKind::Fatal).empty());
    }
}

// ---------------------------------------------------------------------------
// Random inserts, overwrites and deletes against a std::map, with the files
// closed, checked and reopened every 1000 steps. KELM_DB_MODEL_SEED repeats a
// run; KELM_DB_MODEL_STEPS changes its length.

// The fields that hold text, as "number=text" lines: a compact stand-in for a
// card in the model.
std::string filledFields(const CardFields& fields)
{
    // One "number=text" line per non-empty field in number order, so two cards with the same
    // fields give equal strings.
    std::string text;
    for (std::size_t number = 1; number < fields.size(); ++number) {
        if (!fields[number].empty()) {
            text += std::to_string(number) + "=" + fields[number] + "\n";
        }
    }
    return text;
}

unsigned long environmentNumber(const char* name, unsigned long fallback)
{
    const char* text = std::getenv(name);
    // Unset or empty falls back; otherwise the text is read as a decimal number.
    return text && *text ? std::strtoul(text, nullptr, 10) : fallback;
}

TEST_F(CardDatabaseTest, RandomOperationsAgreeWithAMap)
{
    // A random seed unless one is given; it is printed so a failing run can be repeated.
    const auto seed = static_cast<std::uint32_t>(environmentNumber(
        "KELM_DB_MODEL_SEED", static_cast<unsigned long>(std::random_device{}())));
    const unsigned long steps = environmentNumber("KELM_DB_MODEL_STEPS", 100000);
    std::printf("card database model: seed %u (KELM_DB_MODEL_SEED=%u repeats it), %lu steps\n",
                seed, seed, steps);
    std::mt19937 random(seed);
    const auto uniform = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };

    // Keys of 1..20 bytes over a few letters, digits and cp866 bytes (no
    // blank, no '@'): short ones collide often, long ones rarely.
    static const char kKeyBytes[] = "abz09.\x80\xA0\xEF\xFF";
    std::vector<std::string> pool;
    for (int i = 0; i < 20000; ++i) {
        // Key lengths 1..20; the pool may hold the same key twice, which only makes collisions
        // more likely.
        std::string key(static_cast<std::size_t>(uniform(1, 20)), ' ');
        for (char& byte : key) {
            // sizeof counts the terminating zero of the array, so the last usable index is sizeof
            // - 2.
            byte = kKeyBytes[uniform(0, sizeof kKeyBytes - 2)];
        }
        pool.push_back(key);
    }
    const auto randomText = [&](int length) {
        std::string text(static_cast<std::size_t>(length), 'x');
        for (char& c : text) {
            // Bytes 'A'..'z' hold no blank, so the writer removes nothing and the stored text
            // equals the model's.
            c = static_cast<char>(uniform('A', 'z'));
        }
        return text;
    };

    std::map<std::string, std::string> model;  // key -> filledFields
    createAndOpen("model");
    const auto start = std::chrono::steady_clock::now();
    for (unsigned long step = 1; step <= steps; ++step) {
        const std::string& key = pool[static_cast<std::size_t>(uniform(0, 19999))];
        if (uniform(0, 99) < 70) {
            CardFields fields;
            // Field 1 set to the key, as a reader always gives it, so the model and the read card
            // agree on field 1.
            fields[1] = key;
            fields[2] = randomText(uniform(0, 40));
            fields[3] = randomText(uniform(0, 10));
            if (uniform(0, 19) == 0) {
                // The largest card: data 3 + 20 + 3 + 40 + 3 + 10 + 3 + 2000 = 2082, record 20 +
                // 2082 + 4 = 2106, within both limits, so every write must succeed.
                fields[static_cast<std::size_t>(uniform(4, 255))] = randomText(uniform(100, 2000));
            }
            ASSERT_EQ(writeCard(key, fields), 0) << "step " << step;
            model[key] = filledFields(fields);
        } else {
            // deleteCard must report true exactly when the model held the key.
            ASSERT_EQ(deleteCard(key), model.erase(key) == 1) << "step " << step;
        }
        if (step % 1000 != 0) {
            continue;
        }
        // Closing, checking and reopening checks the bytes on disk and makes the open rebuild its
        // free-space table from the used fields.
        closeDatabase();
        const auto problems = checkDatabase("model");
        // The streamed message is evaluated only when the assertion fails, that is when problems
        // holds at least one line.
        ASSERT_TRUE(problems.empty()) << "step " << step << ": " << problems.front();
        ASSERT_EQ(openDatabase("model", DatabaseMode::Write), 0);
        std::vector<std::string> expectedKeys;
        for (const auto& entry : model) {
            expectedKeys.push_back(entry.first);
        }
        // std::string compares its bytes as unsigned char, shorter first on a tie, the same order
        // the index keeps, so the map's order is the expected listing.
        ASSERT_EQ(listedKeys(), expectedKeys) << "step " << step;
        CardFields fields;
        for (const auto& [modelKey, modelFields] : model) {
            ASSERT_TRUE(readCard(modelKey, fields)) << "step " << step;
            ASSERT_EQ(filledFields(fields), modelFields) << "step " << step;
        }
    }
    closeDatabase();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string index = scratch_.readFile("model.btr");
    // Height and page count come from offsets 6 and 8 of the final index.
    std::printf("card database model: %zu cards at the end, index height %d, %d pages, %.1f s\n",
                model.size(), int16At(index, 6), int16At(index, 8), seconds);
}

}  // namespace
}  // namespace kelm
