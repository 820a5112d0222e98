/*
 * Tests of the chart-card layer, run on databases made in the scratch working directory of the
 * CoreTest fixture. ChartCardsTest registers the UI texts whose messages are compared. It builds
 * databases with createChartDatabase and writeChartCard, so keys run from ".000001". It reads back
 * the shown messages and the yes/no questions through platform_: its yesNoAnswers queue gives the
 * user's answers in order, and its questions list records every question asked. The free tests
 * (CardNumberTest, CardNotesTest, DatabasePathTest) check text functions that need no database.
 */
#include "db/chart_cards.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "astro/ephemeris.h"
#include "chart/chart_state.h"
#include "config/options.h"
#include "config/settings.h"
#include "config/ui_texts.h"
#include "db/card_test_support.h"
#include "db/card_text.h"
#include "testing/core_test.h"
#include "testing/swetest.h"

namespace kelm {
namespace {

// The keys in list order, so a sorted or filtered list can be compared with the keys makeDatabase
// returned.
std::vector<std::string> keysOf(const std::vector<ChartListEntry>& list)
{
    std::vector<std::string> keys;
    for (const auto& entry : list) {
        keys.push_back(entry.key);
    }
    return keys;
}

class ChartCardsTest : public testing::CoreTest {
protected:
    // Database state is reset first so that no BASA or open database from an earlier test leaks
    // in. In each UI entry the word before the first blank is the name the code looks up and the
    // rest is the shown text, so the expected messages below are these texts with %s filled in.
    ChartCardsTest()
    {
        resetDatabaseState();
        for (const char* entry :
             {"NoB%s Не открывается база данных %s", "DelB Удалить базу данных %s?",
              "DBasaC База данных %s: %s", "NoObr Образец не найден",
              "SkF Имя файла не должно содержать пробелов", "F%is Файл %s уже существует"}) {
            appendUiTextEntry(entry);
        }
    }
    // Reset again so that the next test does not start with this test's current database.
    ~ChartCardsTest() override { resetDatabaseState(); }

    // Creates the database (it becomes current) with the cards; their keys.
    std::vector<std::string> makeDatabase(const std::string& name, const std::vector<CardFields>& cards)
    {
        // The new database becomes current, so each writeChartCard with an empty key below puts a
        // card under a new key of it; the first key is ".000001".
        EXPECT_TRUE(createChartDatabase(name));
        std::vector<std::string> keys;
        for (const CardFields& card : cards) {
            keys.push_back(writeChartCard({}, card));
        }
        return keys;
    }

    // Every warning shown so far in the test, in order; several tests compare only its size to
    // count the warnings a step added.
    std::vector<std::string> warnings() const { return messageTexts(MessageKind::Warning); }
};

// kPetrov carries a comment and an initiation level so that a copy can be checked for every field.
// The three names differ in script and case, for the sort and search tests.
const CardFields kPetrov = cardOf({{2, "Петров Пётр"}, {3, "05.03.1985"}, {4, "10:00:00"},
                                   {7, "Санкт-Петербург"}, {9, "коллега"}, {17, "2"}});
const CardFields kAndreeva = cardOf({{2, "АНДРЕЕВА АННА"}, {3, "20.01.1990"}, {4, "07:15:00"},
                                     {7, "МОСКВА"}});
const CardFields kSmith = cardOf({{2, "Smith John"}, {3, "15.07.1970"}, {4, "23:59:00"},
                                  {7, "London"}});

// "55.45'" stops at the quote, "+2,5" reads the comma as the decimal point, and "1e400" gives 1:
// the exponent is not read, so no overflow reaches the result.
TEST(CardNumberTest, ReadsTheNumberAtTheStartOfAField)
{
    const std::pair<const char*, double> cases[] = {
        {"55.45", 55.45}, {" -3.00", -3.0}, {"+2,5", 2.5}, {"55.45'", 55.45},
        {"", 0.0},        {"abc", 0.0},      {"1e400", 1.0}, {" 7", 7.0}};
    for (const auto& [text, value] : cases) {
        EXPECT_DOUBLE_EQ(cardNumber(text), value) << text;
    }
}

// The description card's key "C.0" does not begin with ".", so it is not a chart card: the list is
// empty and the count is 0.
TEST_F(ChartCardsTest, DatabaseOfOnlyTheDescriptionCardListsNoCardsAndCountsZero)
{
    ASSERT_TRUE(createChartDatabase("solo"));
    ASSERT_TRUE(setDatabaseDescription("solo", "Только описание"));
    const auto list = loadChartList(0);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->empty());

    const auto databases = listDatabases();
    ASSERT_EQ(databases.size(), 1U);
    // In the expected line, "solo" takes 4 of its 10 characters (6 blanks), then one separator.
    // The 15-character description gets 25 blanks plus a separator, and %4d of 0 is three blanks
    // and "0".
    EXPECT_EQ(databases[0].chartCardCount, 0);
    // "%-10.10s %-40.40s %4d", widths in characters.
    EXPECT_EQ(databaseListLine(databases[0]),
              "solo" + std::string(6 + 1, ' ') + "Только описание" + std::string(25 + 1 + 3, ' ') + "0");
    EXPECT_EQ(chartListTitle(), "База данных solo: Только описание");
}

// broken.bod is empty and has no index, so it does not open. It is not listed as damaged either,
// because its data file holds no cards. "Alpha" comes before "beta" in name order, and "BETA"
// still marks beta current because the comparison folds case.
TEST_F(ChartCardsTest, DatabaseListCountsChartCardsMarksTheCurrentOneAndSkipsBrokenFiles)
{
    makeDatabase("Alpha", {});
    makeDatabase("beta", {kPetrov, kSmith});
    scratch_.writeFile("broken.bod", "");  // no index: does not open
    makeDatabaseCurrent("BETA");

    const auto databases = listDatabases();
    ASSERT_EQ(databases.size(), 2U);
    EXPECT_EQ(databases[0].baseName, "Alpha");
    EXPECT_EQ(databases[1].baseName, "beta");
    EXPECT_EQ(databases[0].chartCardCount, 0);
    EXPECT_EQ(databases[1].chartCardCount, 2);
    EXPECT_FALSE(databases[0].isCurrent);
    EXPECT_TRUE(databases[1].isCurrent);

    // The 17-character name is cut to 10 characters and the 50-character description to 40, while
    // %4d widens to five digits for 12345 instead of cutting it.
    DatabaseSummary longOne{"Двенадцатизначное", std::string(50, 'x'), 12345, false};
    EXPECT_EQ(databaseListLine(longOne), "Двенадцати " + std::string(40, 'x') + " 12345");
}

// The description card is written by hand first with a field 7, which setDatabaseDescription must
// read and keep when it rewrites field 5.
TEST_F(ChartCardsTest, DescriptionIsCutTo58CharactersAndKeepsTheOtherFieldsOfItsCard)
{
    ASSERT_TRUE(createChartDatabase("described"));
    ASSERT_EQ(openDatabase("described", DatabaseMode::Write), 0);
    ASSERT_EQ(writeCard("C.0", cardOf({{1, "C.0"}, {7, "other"}})), 0);
    closeDatabase();

    // 70 characters beginning with a Cyrillic letter, so the cut counts characters, not bytes: 1 +
    // 57 = 58. On disk field 5 is in the stored code page, so only the Cyrillic letter differs
    // from the UTF-8 text.
    const std::string seventy = "Ж" + std::string(69, 'd');
    ASSERT_TRUE(setDatabaseDescription("described", seventy));
    EXPECT_EQ(databaseDescription("described"), "Ж" + std::string(57, 'd'));
    ASSERT_EQ(openDatabase("described", DatabaseMode::Read), 0);
    CardFields stored;
    ASSERT_TRUE(readCard("C.0", stored));
    closeDatabase();
    EXPECT_EQ(stored[7], "other");
    EXPECT_EQ(stored[5], utf8ToCardText("Ж") + std::string(57, 'd'));
}

TEST_F(ChartCardsTest, DeletingADatabaseAsksAndRemovesDataIndexAndNotes)
{
    makeDatabase("old", {kSmith});
    scratch_.writeFile("old.btt", "@.000001\nnotes\n");
    // The first question gets no, so nothing is removed and the call returns false; the second
    // gets yes. Each question is recorded as the caption "Kelmar: " followed by the DelB text.
    platform_.yesNoAnswers = {false, true};

    EXPECT_FALSE(deleteDatabase("old"));
    EXPECT_TRUE(std::filesystem::exists("old.bod"));
    EXPECT_TRUE(deleteDatabase("old"));
    for (const char* file : {"old.bod", "old.btr", "old.btt"}) {
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
    }
    EXPECT_EQ(platform_.questions, std::vector<std::string>(2, "Kelmar: Удалить базу данных old?"));
}

// The keys come back in writing order: Petrov, Andreeva, Smith.
TEST_F(ChartCardsTest, ChartListIsSortedByTheChosenRule)
{
    const auto keys = makeDatabase("people", {kPetrov, kAndreeva, kSmith});
    const auto& petrov = keys[0];
    const auto& andreeva = keys[1];
    const auto& smith = keys[2];
    EXPECT_EQ(petrov, ".000001");

    const auto entryOrder = loadChartList(0);
    ASSERT_TRUE(entryOrder);
    EXPECT_EQ(keysOf(*entryOrder), (std::vector<std::string>{petrov, andreeva, smith}));
    // The line format puts two blanks after the name and one between the other fields.
    EXPECT_EQ(entryOrder->front().line, "Петров Пётр  05.03.1985 10:00:00 Санкт-Петербург");

    // Choices of the list Srt: 1 name (cp866 byte order: Latin before
    // Cyrillic, А before П), 2 birth date, 3 birthday (day and month).
    const std::pair<int, std::vector<std::string>> cases[] = {
        {0, {petrov, andreeva, smith}},
        {1, {smith, andreeva, petrov}},
        {2, {smith, petrov, andreeva}},
        {3, {andreeva, petrov, smith}},
    };
    // Birth dates order 1970, 1985, 1990; birthdays order 20.01, 05.03, 15.07 by month and day
    // alone; names order Latin first, then А before П.
    for (const auto& [choice, expected] : cases) {
        setChartListSortChoice(choice);
        EXPECT_EQ(optionByte(kOptChartListSort), choice);
        const auto list = loadCurrentChartList();
        ASSERT_TRUE(list);
        EXPECT_EQ(keysOf(*list), expected) << "choice " << choice;
    }
}

TEST_F(ChartCardsTest, SearchFoldsCaseFromTheStartOrAfterTheSelection)
{
    makeDatabase("people", {kPetrov, kAndreeva, kSmith});
    const auto list = loadChartList(0);
    ASSERT_TRUE(list);

    EXPECT_EQ(searchChartList(*list, "андреева", 0), 1U);
    EXPECT_EQ(searchChartList(*list, "москва", 0), 1U);
    // The pattern is kept in the settings even when the search finds it.
    EXPECT_EQ(programSettings().chartSearchPattern, "москва");
    EXPECT_EQ(searchChartList(*list, "lond", 0), 2U);
    // Cyrillic "о": in line 0, then (continued) in line 1; line 2 has only
    // the Latin letter.
    EXPECT_EQ(searchChartList(*list, "о", 0), 0U);
    EXPECT_EQ(searchChartList(*list, "о", 1), 1U);
    EXPECT_TRUE(warnings().empty());
    EXPECT_EQ(searchChartList(*list, "о", 2), std::nullopt);
    EXPECT_EQ(warnings(), std::vector<std::string>{"Образец не найден"});

    EXPECT_EQ(searchChartList(*list, "", 0), std::nullopt);
    EXPECT_EQ(warnings().size(), 1U);  // an empty pattern does nothing
}

// The chart kind, harmonic and house setting set here are the fields that come from the current
// chart and the settings, not from the card.
TEST_F(ChartCardsTest, CardFillsTheChartAndTheRestComesFromTheCurrentChart)
{
    currentChart().chartKind = 3;
    currentChart().harmonic = 5;
    programOptions().houseSetting = 7;
    const std::string longName = "Александра" + std::string(25, 'x');  // 35 characters
    // The date and time have leading blanks, and the time has no seconds (missing parts are 0).
    // Zone "-3.00" / 24 gives -0.125, and utJd is localJd plus that: three hours earlier.
    const CardFields card = cardOf({{2, longName}, {3, " 1.2.1990"}, {4, " 12:30"}, {5, "55.45"},
                                    {6, "-37.37"}, {7, "Москва"}, {8, "-3.00"}, {9, "комментарий"},
                                    {16, "1"}});
    const ChartRecord chart = chartFromCard(card);

    // 1 February 1990 12:30: JD 2447892.5 is 1 January 1990 0h, plus 31 days
    // and 12.5 hours.
    const double localJd = 2447892.5 + 31.0 + 12.5 / 24.0;
    EXPECT_NEAR(chart.localJd, localJd, 1e-9);
    EXPECT_DOUBLE_EQ(chart.gmtCorrection, -0.125);
    EXPECT_NEAR(chart.utJd, localJd - 0.125, 1e-9);
    EXPECT_DOUBLE_EQ(chart.latitude, 55.45);
    EXPECT_DOUBLE_EQ(chart.longitude, -37.37);
    EXPECT_EQ(chart.name, "Александра" + std::string(18, 'x'));  // 28 characters
    EXPECT_EQ(chart.place, "Москва");
    EXPECT_EQ(chart.comment, "комментарий");
    EXPECT_EQ(chart.sex, 1);
    EXPECT_EQ(chart.houseSystem, 7);
    EXPECT_EQ(chart.chartKind, 3);
    EXPECT_EQ(chart.harmonic, 5);

    // Field 16 "0" gives sex 0, and a card without field 8 gets gmtCorrection 0.
    EXPECT_EQ(chartFromCard(cardOf({{16, "0"}})).sex, 0);
    EXPECT_DOUBLE_EQ(chartFromCard(cardOf({{3, "01.01.2000"}})).gmtCorrection, 0.0);
}

TEST_F(ChartCardsTest, ChartIsSavedAsACardUnderANewKey)
{
    makeDatabase("charts", {});
    ChartRecord chart;
    chart.name = "Иванова";
    chart.place = "Казань";
    chart.comment = "тест";
    chart.localJd = 2447892.5 + 31.0 + 12.5 / 24.0;  // 01.02.1990 12:30:00
    chart.gmtCorrection = -0.125;
    chart.latitude = 55.47;
    chart.longitude = 49.08;
    chart.sex = 1;

    // The database is empty, so no question is asked. The second save has the same name and
    // moment, so the user is asked; the queued yes writes it under the next key.
    EXPECT_EQ(saveChartAsCard(chart), ".000001");
    platform_.yesNoAnswers = {true};  // the same name and moment once more: yes
    EXPECT_EQ(saveChartAsCard(chart), ".000002");
    const auto card = readChartCard(".000002");
    ASSERT_TRUE(card);
    // Field 1 holds the key. Coordinates are written "%.2f", and field 8 is -0.125 x 24 = "-3.00".
    const std::pair<int, const char*> expected[] = {
        {1, ".000002"}, {2, "Иванова"}, {3, "01.02.1990"}, {4, "12:30:00"}, {5, "55.47"},
        {6, "49.08"},   {7, "Казань"},  {8, "-3.00"},      {9, "тест"},     {16, "1"}};
    for (const auto& [field, text] : expected) {
        EXPECT_EQ((*card)[field], text) << "field " << field;
    }
}

TEST_F(ChartCardsTest, SavedChartNamesItsDatabaseAndASecondCardOfTheSameMomentIsAskedFor)
{
    makeDatabase("charts", {});
    setDatabaseDescription("charts", "Клиенты");
    ChartRecord chart;
    chart.name = "Иванова";
    chart.localJd = 2447892.5 + 31.0 + 12.5 / 24.0;  // 01.02.1990 12:30:00

    EXPECT_EQ(saveChartAsCard(chart), ".000001");
    // The information text names the database in the databaseLabel form, base name with its
    // description.
    EXPECT_EQ(messageTexts(MessageKind::Information),
              std::vector<std::string>{"Карта записана в базу данных charts (Клиенты)"});
    EXPECT_TRUE(platform_.questions.empty());

    // The same name and moment: asked, and "no" writes nothing.
    EXPECT_EQ(saveChartAsCard(chart), "");
    ASSERT_EQ(platform_.questions.size(), 1U);
    EXPECT_NE(platform_.questions[0].find("уже есть карта \"Иванова\" на 01.02.1990 12:30:00"),
              std::string::npos)
        << platform_.questions[0];
    EXPECT_EQ(loadChartList(0)->size(), 1U);

    // Another moment of the same name, or an imported card whose fields keep
    // the blank after each ';': only the moment and name decide, blanks aside.
    chart.localJd += 1.0 / 24.0;
    EXPECT_EQ(saveChartAsCard(chart), ".000002");
    EXPECT_EQ(platform_.questions.size(), 1U);
    // This card is written with blanks after each field start, as an imported card keeps them.
    // 2440742.5 is 05.06.1970 0h, plus 7 h 8 min. The blanks are ignored, so the user is asked;
    // with the answer queue empty the answer is no, as in the second save above.
    writeChartCard({}, cardOf({{2, " Петров"}, {3, " 05.06.1970"}, {4, " 07:08:00"}}));
    ChartRecord petrov;
    petrov.name = "Петров";
    petrov.localJd = 2440742.5 + 7.0 / 24.0 + 8.0 / 1440.0;  // 05.06.1970 07:08:00
    EXPECT_EQ(saveChartAsCard(petrov), "");
    EXPECT_EQ(platform_.questions.size(), 2U);
}

TEST_F(ChartCardsTest, ChartsNeverGoIntoTheReferenceDatabase)
{
    // The town and settings reference as the current database, as the
    // settings default has it.
    ASSERT_EQ(createDatabase("abasa"), 0);
    ChartRecord chart;
    chart.name = "Сидоров";
    chart.localJd = 2451545.0;
    for (const char* reference : {"abasa", "ABASA", "./abasa"}) {
        makeDatabaseCurrent(reference);
        // Saying no leaves everything as it was.
        EXPECT_EQ(saveChartAsCard(chart), "") << reference;
        EXPECT_EQ(programSettings().chartBaseFile, reference);
        EXPECT_FALSE(std::filesystem::exists("mycharts.bod"));
        // A new card from elsewhere is refused with a warning.
        EXPECT_EQ(writeChartCard({}, cardOf({{2, "Сидоров"}})), "") << reference;
    }
    // Each pass asked one question (answered no, the queue being empty) and showed one warning
    // from writeChartCard.
    EXPECT_EQ(platform_.questions.size(), 3U);
    EXPECT_NE(platform_.questions[0].find("mycharts"), std::string::npos) << platform_.questions[0];
    EXPECT_EQ(warnings().size(), 3U);

    // Nor do cards copied or moved from another database.
    const auto keys = makeDatabase("clients", {kPetrov});
    // The copy and the move add one warning each, and the move leaves "clients" current with its
    // card in place.
    EXPECT_FALSE(copyCardsToDatabase(keys, "abasa").done);
    EXPECT_FALSE(moveCardsToDatabase(keys, "abasa").done);
    EXPECT_EQ(programSettings().chartBaseFile, "clients");
    EXPECT_EQ(loadChartList(0)->size(), 1U);
    EXPECT_EQ(warnings().size(), 5U);
    EXPECT_NE(warnings().back().find("abasa"), std::string::npos) << warnings().back();
    makeDatabaseCurrent("abasa");
    EXPECT_TRUE(loadChartList(0)->empty());

    // Yes: the user's database is made, becomes current and takes the card.
    platform_.yesNoAnswers = {true};
    EXPECT_EQ(saveChartAsCard(chart), ".000001");
    EXPECT_EQ(programSettings().chartBaseFile, "mycharts");
    EXPECT_EQ(databaseDescription("mycharts"), "Мои карты");
    EXPECT_EQ(loadChartList(0)->size(), 1U);
    EXPECT_EQ(messageTexts(MessageKind::Information),
              std::vector<std::string>{"Карта записана в базу данных mycharts (Мои карты)"});
    makeDatabaseCurrent("abasa");
    EXPECT_TRUE(loadChartList(0)->empty());

    // When it exists already, it is used as it is.
    chart.name = "Кузнецов";
    platform_.yesNoAnswers = {true};
    EXPECT_EQ(saveChartAsCard(chart), ".000002");
    EXPECT_EQ(loadChartList(0)->size(), 2U);
}

TEST_F(ChartCardsTest, BuiltChartIsComputedAtTheUniversalTimeOfTheCard)
{
    // The ephemeris is set up before any chart is computed.
    initEphemeris();
    const auto keys = makeDatabase("charts", {cardOf({{2, "Тест"}, {3, "01.02.1990"},
                                                      {4, "12:30:00"}, {5, "55.45"},
                                                      {6, "37.37"}, {8, "-3.00"}})});
    const auto chart = buildChartFromCard(keys[0]);
    ASSERT_TRUE(chart);
    const double utJd = 2447892.5 + 31.0 + 9.5 / 24.0;  // 12:30 at UT+3 is 09:30 UT
    EXPECT_NEAR(chart->utJd, utJd, 1e-9);
    EXPECT_EQ(chart->chartKind, currentChart().chartKind);
    // The computed points are compared with the swetest reference at the same UT within one arc
    // second.
    EXPECT_NEAR(chart->points[1], testing::swetestLongitude(utJd, '0'), 1.0 / 3600.0);
    EXPECT_NEAR(chart->points[2], testing::swetestLongitude(utJd, '1'), 1.0 / 3600.0);

    // The natal build ignores the current kind 5, computes kind 2 and makes that chart current.
    currentChart().chartKind = 5;
    const auto natal = buildNatalChartFromCard(keys[0]);
    ASSERT_TRUE(natal);
    EXPECT_EQ(natal->chartKind, 2);
    EXPECT_EQ(currentChart().chartKind, 2);
    EXPECT_EQ(currentChart().name, "Тест");
    EXPECT_NEAR(currentChart().points[1], chart->points[1], 1e-9);

    // A key that is not in the database gives none.
    EXPECT_FALSE(buildChartFromCard(".999999"));
}

TEST_F(ChartCardsTest, CardTooLongForTheDatabaseIsRefusedWithAWarning)
{
    makeDatabase("charts", {});
    // A 5000-character name does not fit in a card: nothing is written, one warning is shown and
    // the list stays empty.
    EXPECT_EQ(writeChartCard({}, cardOf({{2, std::string(5000, 'x')}})), "");
    EXPECT_EQ(warnings().size(), 1U);
    const auto list = loadChartList(0);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->empty());
}

TEST_F(ChartCardsTest, EditedCardIsRewrittenAndDeletedCardLeavesTheList)
{
    const auto keys = makeDatabase("charts", {kPetrov, kSmith});
    CardFields edited = kPetrov;
    edited[2] = "Петров Павел";
    // Writing under an existing key rewrites that card and returns the same key. The second delete
    // fails because the key is gone.
    EXPECT_EQ(writeChartCard(keys[0], edited), keys[0]);
    EXPECT_EQ((*readChartCard(keys[0]))[2], "Петров Павел");

    EXPECT_TRUE(deleteChartCard(keys[0]));
    EXPECT_FALSE(deleteChartCard(keys[0]));
    EXPECT_EQ(keysOf(*loadChartList(0)), std::vector<std::string>{keys[1]});
}

// Each of the four commands opens the missing current database and warns once with the NoB text
// filled with its name.
TEST_F(ChartCardsTest, CurrentDatabaseThatDoesNotOpenIsReportedByEveryCommand)
{
    makeDatabaseCurrent("missing");
    EXPECT_FALSE(loadChartList(0));
    EXPECT_FALSE(readChartCard(".000001"));
    EXPECT_EQ(saveChartAsCard(ChartRecord{}), "");
    EXPECT_EQ(deleteChartCards({".000001"}), 0);
    EXPECT_EQ(warnings(), std::vector<std::string>(4, "Не открывается база данных missing"));
}

TEST_F(ChartCardsTest, GroupCopiesCarryWholeCardsAndMoveDeletesOnlyWhatWasTaken)
{
    // target already holds kSmith as ".000001", so the first card copied there gets ".000002".
    makeDatabase("target", {kSmith});
    const auto keys = makeDatabase("source", {kPetrov, kAndreeva, kSmith});

    const CardCopyResult copy = copyCardsToDatabase({keys[0], keys[2]}, "target");
    EXPECT_TRUE(copy.done);
    EXPECT_EQ(copy.copied, 2);
    EXPECT_EQ(programSettings().chartBaseFile, "target");
    const auto copied = readChartCard(".000002");
    ASSERT_TRUE(copied);
    EXPECT_EQ((*copied)[2], "Петров Пётр");
    EXPECT_EQ((*copied)[9], "коллега");  // the whole card, comment and all
    EXPECT_EQ((*copied)[17], "2");
    EXPECT_EQ(loadChartList(0)->size(), 3U);

    makeDatabaseCurrent("source");
    // "nowhere" cannot be opened, so the copy fails, source becomes current again and no card is
    // deleted.
    const CardCopyResult failed = moveCardsToDatabase({keys[1]}, "nowhere");
    EXPECT_FALSE(failed.done);
    EXPECT_EQ(programSettings().chartBaseFile, "source");
    EXPECT_EQ(loadChartList(0)->size(), 3U);  // nothing lost

    // ".999999" is not in source, so only one card is copied and only that card is deleted; target
    // now holds 4.
    const CardCopyResult moved = moveCardsToDatabase({keys[1], ".999999"}, "target");
    EXPECT_TRUE(moved.done);
    EXPECT_EQ(moved.copied, 1);
    EXPECT_EQ(programSettings().chartBaseFile, "source");
    EXPECT_EQ(keysOf(*loadChartList(0)), (std::vector<std::string>{keys[0], keys[2]}));
    makeDatabaseCurrent("target");
    EXPECT_EQ(loadChartList(0)->size(), 4U);

    makeDatabaseCurrent("source");
    EXPECT_TRUE(copyCardsToNewDatabase({keys[2]}, "fresh").done);
    EXPECT_EQ(programSettings().chartBaseFile, "fresh");
    EXPECT_EQ(loadChartList(0)->size(), 1U);
    makeDatabaseCurrent("source");
    // The second creation of "fresh" fails, so nothing is copied and source stays current.
    EXPECT_FALSE(copyCardsToNewDatabase({keys[2]}, "fresh").done);  // exists already
    EXPECT_EQ(programSettings().chartBaseFile, "source");
}

TEST_F(ChartCardsTest, SelectionFileNameGetsItsExtensionAndRefusesBlanksAndExistingFiles)
{
    // "sel.txt" already has a '.', so it is kept. "old" becomes "old.vbu", which exists. An empty
    // name is refused without a warning, so only two warnings are shown.
    scratch_.writeFile("old.vbu", "");
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"sel", "sel.vbu"}, {"sel.txt", "sel.txt"}, {"my sel", std::nullopt},
        {"", std::nullopt},  {"old", std::nullopt},
    };
    for (const auto& [typed, expected] : cases) {
        EXPECT_EQ(selectionFileName(typed), expected) << typed;
    }
    EXPECT_EQ(warnings(), (std::vector<std::string>{"Имя файла не должно содержать пробелов",
                                                    "Файл old.vbu уже существует"}));
}

TEST_F(ChartCardsTest, SelectedCardsAreWrittenAsSemicolonLines)
{
    const auto keys = makeDatabase(
        "people", {cardOf({{2, "Иванова Мария"}, {3, "01.02.1990"}, {4, "12:30:00"},
                           {5, "55.45"}, {6, "37.37"}, {7, "Москва"}, {8, "-3.00"}, {16, "1"}}),
                   kSmith});
    // The missing ".999999" is skipped, so the file holds two lines.
    ASSERT_TRUE(writeCardsToFile({keys[0], ".999999", keys[1]}, "sel.vbu"));
    // Field 8 "-3.00" comes out as "+3:0" and a missing one as "-0:0". Latitude 55.45 comes out as
    // 55n45' and a missing one as 0n00'. Sex "1" comes out as Ж and a missing field 16 as М.
    EXPECT_EQ(scratch_.readFile("sel.vbu"),
              "Иванова Мария; 01.02.1990; 12:30:00; +3:0; Москва; 55n45'; 37e37'; Ж; ;\n"
              "Smith John; 15.07.1970; 23:59:00; -0:0; London; 0n00'; 0e00'; М; ;\n");
}

// ---- Notes --------------------------------------------------------------------

constexpr const char* kNotes =
    "@.000001\nпервая\n@.000002 .000003\nвторая\nстрока\n@.000004\nчетвёртая\n";

// The header "@.000002 .000003" names two keys. ".00000" is only a prefix of a key, so it finds
// nothing: a key must match a whole word of the header.
TEST(CardNotesTest, SectionTextIsFoundByAnyKeyOfItsHeader)
{
    const std::pair<const char*, const char*> cases[] = {
        {".000001", "первая\n"},
        {".000003", "вторая\nстрока\n"},
        {".000004", "четвёртая\n"},
        {".000005", ""},
        {".00000", ""},
    };
    for (const auto& [key, text] : cases) {
        EXPECT_EQ(cardNotes(kNotes, key), text) << key;
    }
    // CR LF line ends come back as '\n'.
    EXPECT_EQ(cardNotes("@.000001\r\nтекст\r\n@.000002\r\n", ".000001"), "текст\n");
}

TEST(CardNotesTest, ReplacingTextKeepsTheRestAndNewSectionsGoToTheEnd)
{
    // In the first case, trailing blank lines of the new text are dropped, and a line of blanks
    // counts as blank. Empty text leaves the header alone, and a new key gets its section at the
    // end.
    const struct {
        const char* notes;
        const char* key;
        const char* text;
        const char* expected;
    } cases[] = {
        {kNotes, ".000002", "новая\n\n  \n",
         "@.000001\nпервая\n@.000002 .000003\nновая\n@.000004\nчетвёртая\n"},
        {kNotes, ".000004", "", "@.000001\nпервая\n@.000002 .000003\nвторая\nстрока\n@.000004\n"},
        {kNotes, ".000005", "пятая",
         "@.000001\nпервая\n@.000002 .000003\nвторая\nстрока\n@.000004\nчетвёртая\n@.000005\nпятая\n"},
        {"без конца", ".000001", "x\r\ny", "без конца\n@.000001\nx\ny\n"},
        {"", ".000001", "x", "@.000001\nx\n"},
        // A line of '@' in the text must not open a section of its own.
        {"@.000001\nпервая\n", ".000002", "@.000001 чужая",
         "@.000001\nпервая\n@.000002\n @.000001 чужая\n"},
    };
    for (const auto& c : cases) {
        const std::string rebuilt = withCardNotes(c.notes, c.key, c.text);
        EXPECT_EQ(rebuilt, c.expected) << c.key << " in " << c.notes;
    }
    // The '@' line written as text, now led by a blank, leaves the notes of ".000001" unchanged.
    EXPECT_EQ(cardNotes(withCardNotes("@.000001\nпервая\n", ".000002", "@.000001 чужая"), ".000001"),
              "первая\n");
}

TEST_F(ChartCardsTest, NotesGoThroughATemporaryFileAndBack)
{
    makeDatabaseCurrent("base");
    // Notes written on Windows: cp1251 ("пример"), CR LF.
    scratch_.writeFile("base.btt", "@.000001\r\n\xEF\xF0\xE8\xEC\xE5\xF0\r\n@.000002\r\nb\r\n");
    ASSERT_TRUE(copyCardNotesToFile(".000001", "edit.tmp"));
    EXPECT_EQ(scratch_.readFile("edit.tmp"), "пример\n");

    scratch_.writeFile("edit.tmp", "исправлено\n\n");
    ASSERT_TRUE(storeCardNotesFromFile(".000001", "edit.tmp"));
    // Only the replaced section text changes; the other lines keep their CR LF.
    EXPECT_EQ(scratch_.readFile("base.btt"), "@.000001\r\nисправлено\n@.000002\r\nb\r\n");

    // Without a notes file the copy is an empty file, and storing creates the notes file with a
    // new section.
    makeDatabaseCurrent("other");  // no notes file yet
    ASSERT_TRUE(copyCardNotesToFile(".000007", "edit.tmp"));
    EXPECT_EQ(scratch_.readFile("edit.tmp"), "");
    scratch_.writeFile("edit.tmp", "новое");
    ASSERT_TRUE(storeCardNotesFromFile(".000007", "edit.tmp"));
    EXPECT_EQ(scratch_.readFile("other.btt"), "@.000007\nновое\n");

    EXPECT_FALSE(storeCardNotesFromFile(".000007", "missing.tmp"));
    EXPECT_EQ(warnings(), std::vector<std::string>{"Не открывается файл missing.tmp"});
}

// A '.' in a directory name is not taken for an extension. The settings are reset before and after
// because this test does not use the fixture.
TEST(DatabasePathTest, ChosenFileLosesItsExtensionAndTheDirectoryGetsItsSlash)
{
    EXPECT_EQ(databaseBaseFromPath("/home/u/bases/clients.bod"), "/home/u/bases/clients");
    EXPECT_EQ(databaseBaseFromPath("clients"), "clients");
    EXPECT_EQ(databaseBaseFromPath("/home/u.d/clients"), "/home/u.d/clients");
    resetProgramSettings();
    setDatabaseDirectory("/home/u/bases");
    EXPECT_EQ(programSettings().chartBaseDirectory, "/home/u/bases/");
    setDatabaseDirectory("/home/u/bases/");
    EXPECT_EQ(programSettings().chartBaseDirectory, "/home/u/bases/");
    resetProgramSettings();
}

}  // namespace
}  // namespace kelm
