/*
 * Tests of the card file formats and of importing into a database. The line format is checked both
 * ways: cards are written to exact lines, written lines are read back, and single damaged items
 * are read. The section format, the choice of format by file name, and whole files with their
 * numbered problem reports are tested on strings in memory. The CardImportTest fixture goes
 * through the file system and a chart database created for each test, and checks the warnings that
 * imports leave.
 */
#include "db/card_imports.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "config/ui_texts.h"
#include "db/chart_cards.h"
#include "db/card_test_support.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

// Latitude and longitude are degrees.minutes (55.45 is 55 deg 45 min). The zone -3.00 is UT minus
// local, so it is written as "+3:0". Field 16 "1" is written as the female sign.
const CardFields kIvanova = cardOf({{2, "Иванова Мария"}, {3, "01.02.1990"}, {4, "12:30:00"},
                                    {5, "55.45"}, {6, "37.37"}, {7, "Москва"}, {8, "-3.00"},
                                    {16, "1"}});
// Southern latitude and western longitude are negative here, so they are written with 's' and 'w'.
// Zone 8.00 is written as "-8:0", and field 16 "0" as the male sign.
const CardFields kSmith = cardOf({{2, "Smith"}, {3, "15.07.1970"}, {4, "08:05:00"}, {5, "-33.52"},
                                  {6, "-122.25"}, {7, "San Francisco"}, {8, "8.00"}, {16, "0"}});

TEST(CardLineTest, ExportWritesTheItemsOfTheLineFormat)
{
    // The zone field is decimal hours, not degrees.minutes: 5.50 is 5 h 30 min, and -0.50 h UT
    // minus local is "+0:30". A card with no zone writes "-0:0" and with no sex the male sign.
    // Blanks at the ends of the texts are dropped.
    const std::pair<CardFields, const char*> cases[] = {
        {kIvanova, "Иванова Мария; 01.02.1990; 12:30:00; +3:0; Москва; 55n45'; 37e37'; Ж; ;\n"},
        {kSmith, "Smith; 15.07.1970; 08:05:00; -8:0; San Francisco; 33s52'; 122w25'; М; ;\n"},
        // Zone 5 h 30 min west; 200 deg east is 160 deg west.
        {cardOf({{2, "B"}, {5, "5.05"}, {6, "200.00"}, {8, "5.50"}}),
         "B; ; ; -5:30; ; 5n05'; 160w00'; М; ;\n"},
        // 200 deg 30 min east is 159 deg 30 min west, computed in degrees,
        // not as 360 - 200.30 in the degrees.minutes notation.
        {cardOf({{6, "200.30"}, {8, "-0.50"}}), "; ; ; +0:30; ; 0n00'; 159w30'; М; ;\n"},
        // Separators and line breaks in a text would split the line.
        {cardOf({{2, "A;B\nC"}, {3, " 01.02.1990"}, {7, " Тула"}}),
         "A,B C; 01.02.1990; ; -0:0; Тула; 0n00'; 0e00'; М; ;\n"},
    };
    for (const auto& [card, line] : cases) {
        EXPECT_EQ(cardLine(card), line);
    }
}

TEST(CardLineTest, ExportedLineReadsBackToTheSameCard)
{
    for (const CardFields& card : {kIvanova, kSmith}) {
        const std::string line = cardLine(card);
        // The trailing '\n' is cut off because cardFromLine takes a line without its end.
        const CardReading reading = cardFromLine(line.substr(0, line.size() - 1));
        ASSERT_TRUE(reading.card) << reading.problem;
        const CardFields& back = *reading.card;
        EXPECT_EQ(back[2], card[2]);
        EXPECT_EQ(back[7], card[7]);
        // The date and time keep the blank that follows each ';'.
        EXPECT_EQ(back[3], " " + card[3]);
        EXPECT_EQ(back[4], " " + card[4]);
        // Coordinates and zone are compared as numbers: a read zone has three decimals ("-3.000")
        // where the card has two.
        EXPECT_NEAR(cardNumber(back[5]), cardNumber(card[5]), 0.01);
        EXPECT_NEAR(cardNumber(back[6]), cardNumber(card[6]), 0.01);
        EXPECT_DOUBLE_EQ(cardNumber(back[8]), cardNumber(card[8]));
        EXPECT_EQ(back[16], card[16]);
    }
}

// A line of the format with one item replaced.
std::string lineWith(int item, const std::string& text)
{
    // Items are numbered 1 to 9 as in the format, so item N sits at index N - 1. The base items
    // make a card that reads without problems, so a failure comes only from the replaced item.
    std::vector<std::string> items = {"Имя", " 01.02.1990", " 12:00", " +3:0", " Место",
                                      " 55n45'", " 37e37'", " М", " "};
    items[static_cast<std::size_t>(item - 1)] = text;
    std::string line;
    for (const auto& piece : items) {
        // Every item, the last included, is followed by ';', so the line ends in ';' like an
        // exported one.
        line += piece + ";";
    }
    return line;
}

TEST(CardLineTest, ItemsAreReadIntoTheirFields)
{
    // "55n5999'" gives 56.00: the minutes 59.99 round to 60, which carries into a whole degree. A
    // zone "+3:30" (local ahead of UT) is stored negated as "-3.500". An empty sex item reads as
    // male "0". Name and place lose blanks on both sides, but the date keeps its leading blank.
    const struct {
        int item;
        const char* text;
        int field;
        const char* expected;
    } cases[] = {
        {6, " 55n45'", 5, "55.45"},     {6, " 55s45'", 5, "-55.45"},  {6, "55°45'", 5, "55.45"},
        {6, "55°45'S", 5, "-55.45"},    {6, "S55°45'", 5, "-55.45"},  {6, "55N45'", 5, "55.45"},
        {6, " 5n05'", 5, " 5.05"},      {6, "-55n45'", 5, "-55.45"},  {6, " 55.45", 5, "55.45"},
        {6, " 55n", 5, "55.00"},        {6, " ", 5, ""}, {6, "55n5999'", 5, "56.00"},
        {7, " 37e37'", 6, "37.37"},     {7, " 122w25'", 6, "-122.25"}, {7, "37E37'", 6, "37.37"},
        // Beyond 180 east is the same place west: 360 - 200 deg = 160 deg,
        // 360 - 200 deg 30 min = 159 deg 30 min, 360 - 359 deg 59 min = 1 min.
        {7, " 200e00'", 6, "-160.00"}, {7, " 200e30'", 6, "-159.30"}, {7, "359e59'", 6, "-0.01"},
        {7, " 180e00'", 6, "180.00"},
        {4, " +3:30", 8, "-3.500"},     {4, " -5:0", 8, "5.000"},      {4, "+3", 8, "-3.000"},
        {4, " -0:30", 8, "0.500"},      {4, " +5.5", 8, "-5.500"},     {4, "+0:0", 8, "0.000"},
        {4, " ", 8, ""},
        {8, " Ж", 16, "1"},             {8, "ж", 16, "1"},             {8, " М", 16, "0"},
        {8, "", 16, "0"},
        {1, "  Имя Отчество ", 2, "Имя Отчество"}, {5, " Место  ", 7, "Место"},
        {2, " 1.2.1990 ", 3, " 1.2.1990"}, {3, "", 4, ""},
    };
    for (const auto& c : cases) {
        const CardReading reading = cardFromLine(lineWith(c.item, c.text));
        ASSERT_TRUE(reading.card) << c.text << ": " << reading.problem;
        EXPECT_EQ((*reading.card)[c.field], c.expected) << "item " << c.item << " '" << c.text << "'";
    }
}

TEST(CardSectionTest, ALongitudeBeyond180EastIsStoredAsTheSamePlaceWest)
{
    const struct {
        const char* longitude;  // decimal degrees
        const char* expected;   // degrees.minutes
    } cases[] = {
        {"200.5", "-159.30"},       // 360 - 200.5 = 159.5 deg = 159 deg 30 min west
        {"286.0333333", "-73.58"},  // 360 - 286.0333 = 73.9667 deg = 73 deg 58 min west
        {"-200.5", "159.30"},
        {"179.5", "179.30"},        // within the range: as it was
    };
    for (const auto& c : cases) {
        // A section needs a JDate to become a card, so each case gives one besides its Longitude.
        const CardFileReading reading = readSectionCards(
            std::string("[Card1]\nName=X\nJDate=2451545.5\nLongitude=") + c.longitude + "\n");
        ASSERT_EQ(reading.cards.size(), 1U) << c.longitude;
        EXPECT_EQ(reading.cards[0][kCardLongitudeField], c.expected) << c.longitude;
    }
}

TEST(CardLineTest, LineWithNumbersThatCannotBeMeantIsNotRead)
{
    // Each line is damaged in one item only: a latitude beyond the pole (95), minutes of 75, a
    // longitude beyond 360, and zones beyond a day or with unreadable minutes. 29.02.1900 fails
    // because 1900 is not a leap year. 10.10.1582 falls in the days dropped when the Gregorian
    // calendar began.
    const std::pair<int, const char*> cases[] = {
        {6, "abc"},   {6, "95n00'"}, {6, "55n75'"}, {7, "400e00'"},
        {4, "+3:75"}, {4, "abc"},    {4, "+123:00"}, {4, "+25:00"}, {4, "+3:x"},
        {2, "32.01.1990"}, {2, "xx"}, {2, " "},     {2, "01.13.1990"}, {2, "01.02"},
        {3, "25:00"}, {3, "12:61"},  {3, "noon"},
        // Days and times the calendar does not have.
        {2, "31.02.2001"}, {2, "29.02.1900"}, {2, "10.10.1582"}, {2, "01.01.0"}, {3, "24:00"},
    };
    for (const auto& [item, text] : cases) {
        const CardReading reading = cardFromLine(lineWith(item, text));
        EXPECT_FALSE(reading.card) << "item " << item << " '" << text << "'";
        EXPECT_FALSE(reading.problem.empty());
    }
    // A line of blanks and '\r' gives neither a card nor a problem, so blank lines in a file are
    // never reported.
    const CardReading blank = cardFromLine("  \r");
    EXPECT_FALSE(blank.card);
    EXPECT_TRUE(blank.problem.empty());
}

TEST(CardLineTest, FileOfLinesReportsTheLinesNotReadAndKeepsEmptyItemsInPlace)
{
    // The blank second line is skipped but still counted, which is why the bad latitude is
    // reported as "строка 3". The third line has an empty time item and only eight items; its zone
    // "-1:0" reads as "1.000". "0w10'" still turns negative from its 'w'. The last line stops
    // after its time and has no line end; its missing items become empty fields.
    const std::string text =
        "\xEF\xBB\xBF" "Первый; 01.02.1990; 12:00; +3:0; Москва; 55n45'; 37e37'; Ж; ;\r\n"
        "\r\n"
        "Второй; 01.02.1990; 12:00; +3:0; Москва; abc; 37e37'; М; ;\r\n"
        "Третий; 02.03.1991;; -1:0; Лондон; 51n30'; 0w10'; М\n"
        "Четвёртый; 03.04.1992; 10:00";
    const CardFileReading reading = readLineCards(text);
    ASSERT_EQ(reading.cards.size(), 3U);
    EXPECT_EQ(reading.cards[0][2], "Первый");
    EXPECT_EQ(reading.cards[1][2], "Третий");
    EXPECT_EQ(reading.cards[1][4], "");
    EXPECT_EQ(reading.cards[1][8], "1.000");
    EXPECT_EQ(reading.cards[1][6], "-0.10");
    EXPECT_EQ(reading.cards[2][4], " 10:00");
    EXPECT_EQ(reading.cards[2][5], "");
    EXPECT_EQ(reading.problems, std::vector<std::string>{"строка 3: не читается широта «abc»"});
}

TEST(CardSectionsTest, CardSectionsAreReadWithCommasAsDecimalPoints)
{
    // Lines count from 1 over the whole text, and each problem names the line of its "[Card"
    // header: Card3 at 23, Card4 at 26, Card5 at 28. Zone=-0,125 days is -3 h. The Comment keeps
    // its comma because only numbers take ',' as a decimal point. Blanks around " Name = Smith "
    // are dropped. The [Base] and [Other] sections are not cards.
    const std::string text =
        "* exported by Kelmar-8\n"
        "[Base]\n"
        "Name=не карточка\n"
        "[Card1]\n"
        "Name=Иванов Иван\n"
        "LocName=Москва\n"
        "Comment=пример, с запятой\n"
        "\n"
        "* a comment line\n"
        "Zone=-0,125\n"
        "JDate=2451545,5\n"
        "Latitude=55,75\n"
        "Longitude=37,6166667\n"
        "Unknown=x\n"
        "[Card2]\r\n"
        " Name = Smith \r\n"
        "JDate=2447924.0208333333\r\n"
        "Latitude=-33.8666667\r\n"
        "Longitude=-122.4166667\r\n"
        "Zone=0.3333333333\r\n"
        "[Other]\n"
        "Name=ignored\n"
        "[Card3]\n"
        "Name=Broken\n"
        "JDate=abc\n"
        "[Card4]\n"
        "Comment=без даты\n"
        "[Card5]\n"
        "Name=Южный полюс\n"
        "JDate=2451545.5\n"
        "Latitude=-91\n";
    const CardFileReading reading = readSectionCards(text);
    // Five "[Card" sections give two cards: Card3, Card4 and Card5 are refused.
    ASSERT_EQ(reading.cards.size(), 2U);
    const std::pair<int, const char*> first[] = {
        {2, "Иванов Иван"}, {7, "Москва"},  {9, "пример, с запятой"}, {8, "-3.00"},
        // JD 2451545.5 is 2 January 2000 0h; 55.75 deg = 55 deg 45 min;
        // 37.6166667 deg = 37 deg 37 min.
        {3, "02.01.2000"},  {4, "00:00:00"}, {5, "55.45"}, {6, "37.37"}};
    for (const auto& [field, value] : first) {
        EXPECT_EQ(reading.cards[0][field], value) << "field " << field;
    }
    // JD 2447924.0208333 is 1 February 1990 12:30; -33.8666667 deg = -33 deg
    // 52 min; -122.4166667 deg = -122 deg 25 min; a third of a day is 8 h.
    const std::pair<int, const char*> second[] = {
        {2, "Smith"}, {3, "01.02.1990"}, {4, "12:30:00"}, {5, "-33.52"}, {6, "-122.25"},
        {8, "8.00"}};
    for (const auto& [field, value] : second) {
        EXPECT_EQ(reading.cards[1][field], value) << "field " << field;
    }
    EXPECT_EQ(reading.problems,
              (std::vector<std::string>{"карточка (строка 23): не читается JDate=abc",
                                        "карточка (строка 26): нет даты (JDate)",
                                        "карточка (строка 28): не читается Latitude=-91"}));
}

TEST(CardFileFormatTest, SectionsOnlyForUwdFiles)
{
    // Only the end of the whole name decides the format, so "dir.uwd/a" is lines, and so is a name
    // with no extension.
    const std::pair<const char*, CardFileFormat> cases[] = {
        {"a.uwd", CardFileFormat::Sections}, {"A.UWD", CardFileFormat::Sections},
        {"a.zbs", CardFileFormat::Lines},    {"a.vbu", CardFileFormat::Lines},
        {"dir.uwd/a", CardFileFormat::Lines}, {"a", CardFileFormat::Lines},
    };
    for (const auto& [name, format] : cases) {
        EXPECT_EQ(cardFileFormatOf(name), format) << name;
    }
}

class CardImportTest : public testing::CoreTest {
protected:
    // The fixture registers the UI text that gives the warning "Не открывается база данных %s",
    // which the last test expects. It then creates the database "imports", which the tests read
    // their imported cards from.
    CardImportTest()
    {
        resetDatabaseState();
        appendUiTextEntry("NoB%s Не открывается база данных %s");
        EXPECT_TRUE(createChartDatabase("imports"));
    }
    // Resetting again keeps one test's database state from reaching the next.
    ~CardImportTest() override { resetDatabaseState(); }

    // The warning texts shown since the test began, in order.
    std::vector<std::string> warnings() const { return messageTexts(MessageKind::Warning); }
};

TEST_F(CardImportTest, WindowsFileIsReadAsCp1251AndEveryCardGetsANewKey)
{
    // "Иванов; ...; Москва; 55°45'; 37°37'; Ж" in cp1251, CR LF.
    scratch_.writeFile("vex.zbs",
                       "\xC8\xE2\xE0\xED\xEE\xE2; 01.02.1990; 12:30:00; +3:0; "
                       "\xCC\xEE\xF1\xEA\xE2\xE0; 55\xB0" "45'; 37\xB0" "37'; \xC6; ;\r\n"
                       "Smith; 15.07.1970; 08:05:00; -8:0; SF; 33s52'; 122w25'; \xCC; ;\r\n");
    const CardImportResult result = importCardFile("vex.zbs", CardFileFormat::Lines);
    EXPECT_TRUE(result.fileRead);
    EXPECT_EQ(result.imported, 2);
    // In the freshly created database the new keys run from .000001, one per card in the file's
    // order.
    EXPECT_EQ(result.keys, (std::vector<std::string>{".000001", ".000002"}));
    EXPECT_TRUE(warnings().empty());

    const auto card = readChartCard(".000001");
    ASSERT_TRUE(card);
    const std::pair<int, const char*> expected[] = {
        {1, ".000001"}, {2, "Иванов"}, {3, " 01.02.1990"}, {4, " 12:30:00"}, {5, "55.45"},
        {6, "37.37"},   {7, "Москва"}, {8, "-3.000"},      {16, "1"}};
    for (const auto& [field, text] : expected) {
        EXPECT_EQ((*card)[field], text) << "field " << field;
    }
    EXPECT_EQ((*readChartCard(".000002"))[16], "0");
}

TEST_F(CardImportTest, SectionFileIsImportedByItsFormat)
{
    scratch_.writeFile("old.uwd", "[Card1]\nName=Тест\nJDate=2451545.5\nLatitude=10,5\n");
    const CardImportResult result = importCardFile("old.uwd", cardFileFormatOf("old.uwd"));
    EXPECT_EQ(result.imported, 1);
    const auto card = readChartCard(".000001");
    ASSERT_TRUE(card);
    EXPECT_EQ((*card)[2], "Тест");
    EXPECT_EQ((*card)[5], "10.30");
}

TEST_F(CardImportTest, RefusedCardsAreReportedOnceAndTheOthersAreImported)
{
    scratch_.writeFile("mixed.vbu",
                       "Первый; 01.02.1990; 12:00; +3:0; М; 55n45'; 37e37'; Ж; ;\n"
                       "Второй; 01.02.1990; 12:00; +3:0; М; abc; 37e37'; М; ;\n" +
                           std::string(5000, 'x') + "; 01.02.1990; 12:00; +3:0; М; 1n0'; 1e0'; М; ;\n"
                           "Четвёртый; 01.02.1990; 12:00; +3:0; М; 55n45'; 37e37'; Ж; ;\n");
    const CardImportResult result = importCardFile("mixed.vbu", CardFileFormat::Lines);
    EXPECT_EQ(result.imported, 2);
    EXPECT_EQ(result.problems.size(), 2U);
    ASSERT_EQ(warnings().size(), 1U);
    // rfind at position 0 tests that the single warning begins with the count line and then the
    // problems in order. The refused card is named by the start of its name.
    EXPECT_EQ(warnings()[0].rfind("Импортировано карточек: 2; не импортировано: 2\n"
                                  "строка 2: не читается широта «abc»\nкарточка «xxx",
                                  0),
              0U)
        << warnings()[0];
    EXPECT_EQ(loadChartList(0)->size(), 2U);
    // The refused third card got no key, so keys[1] belongs to the fourth line.
    EXPECT_EQ((*readChartCard(result.keys[1]))[2], "Четвёртый");
}

TEST_F(CardImportTest, FileOrDatabaseThatCannotBeOpenedImportsNothing)
{
    const CardImportResult missing = importCardFile("nope.vbu", CardFileFormat::Lines);
    EXPECT_FALSE(missing.fileRead);
    EXPECT_EQ(warnings(), std::vector<std::string>{"Не открывается файл nope.vbu"});

    scratch_.writeFile("one.vbu", "A; 01.02.1990; 12:00; +3:0; M; 1n0'; 1e0'; М; ;\n");
    // "absent" was never created, so the file is read but the database cannot be opened for
    // writing and nothing is stored.
    makeDatabaseCurrent("absent");
    const CardImportResult noDatabase = importCardFile("one.vbu", CardFileFormat::Lines);
    EXPECT_TRUE(noDatabase.fileRead);
    EXPECT_FALSE(noDatabase.databaseOpened);
    EXPECT_EQ(noDatabase.imported, 0);
    EXPECT_EQ(warnings().back(), "Не открывается база данных absent");
    // Each failed import leaves exactly one warning; an unopened database adds no summary on top.
    EXPECT_EQ(warnings().size(), 2U);
}

}  // namespace
}  // namespace kelm
