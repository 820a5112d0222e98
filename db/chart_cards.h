#pragma once
// Chart cards and the chart databases the user works with: choosing,
// creating, listing, describing and deleting databases; browsing, searching,
// editing and deleting the cards of the current database; building a chart
// from a card and saving a chart as a card; the group commands on selected
// cards; the notes kept beside a database.
//
// The windows of the program call these functions with what the user chose
// or typed; questions to the user go through askYesNo, warnings are shown
// here. Every function opens the database it needs for as short a time as it
// can (read mode to read, write mode to write) and closes it before it
// returns. The current database is the settings value BASA.
//
// Text: the fields that come in and go out here are UTF-8; the cards on disk
// hold cp866 (converted at this boundary). Keys are the stored bytes, as
// card_database.h has them (chart-card keys are plain ASCII: "." and six
// digits).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_record.h"
#include "db/card_database.h"

namespace kelm {

// The fields of a chart card.
enum ChartCardField : int {
    kCardKeyField = 1,
    kCardNameField = 2,
    kCardDateField = 3,       // "DD.MM.YYYY" of the local moment
    kCardTimeField = 4,       // "hh:mm:ss" of the local moment
    kCardLatitudeField = 5,   // "%.2f", degrees.minutes, north positive
    kCardLongitudeField = 6,  // "%.2f", degrees.minutes, east positive
    kCardPlaceField = 7,
    kCardZoneField = 8,       // UT minus local time in hours, "%.2f"
    kCardCommentField = 9,
    kCardSexField = 16,             // "1" female, "0" male
    kCardInitiationLevelField = 17, // index into the UI list StPosv
};

inline constexpr std::string_view kChartCardPrefix = ".";
// The description card of a database; its field 5 holds the description.
inline constexpr std::string_view kDescriptionCardKey = "C.0";
inline constexpr int kDescriptionField = 5;
inline constexpr std::size_t kDescriptionMaxChars = 58;
// Name, place and comment of a chart built from a card keep this many characters.
inline constexpr std::size_t kCardTextCharsInChart = 28;
// The option byte holding the sort choice of the chart list (index into the
// UI list Srt: entry order, name, birth date, birthday).
inline constexpr std::size_t kOptChartListSort = 46;
inline constexpr const char* kDatabaseExtension = ".bod";
inline constexpr const char* kIndexExtension = ".btr";
inline constexpr const char* kNotesExtension = ".btt";

// ---- Card text -------------------------------------------------------------

// Every field of a stored card to UTF-8, and back to the stored code page.
CardFields cardFieldsToUtf8(const CardFields& stored);
CardFields cardFieldsToStored(const CardFields& utf8);

// The number a card field holds: leading blanks skipped, ',' read as the
// decimal point, reading stops at the first character that does not belong to
// the number; 0 when the text does not begin with one.
double cardNumber(std::string_view text);

// The message shown when the database of that base name cannot be opened
// (the UI text "NoB%s" with the name).
void warnDatabaseNotOpened(const std::string& baseName);

// ---- Charts and cards ------------------------------------------------------

// A chart record for the card (UTF-8 fields): the current chart with the
// card's moment (fields 3 and 4, day.month.year and hours:minutes:seconds,
// missing parts 0), gmtCorrection = field 8 / 24, coordinates (fields 5, 6),
// name, place and comment (fields 2, 7, 9, cut to 28 characters), sex (field
// 16) and the house system of the settings. Not computed.
ChartRecord chartFromCard(const CardFields& card);

// Reads the card from the current database and computes its chart with the
// chart kind of the current chart. None when the database cannot be opened
// or the card is not there (warnings shown).
std::optional<ChartRecord> buildChartFromCard(std::string_view key);
// The same as a natal chart (kind 2), which then becomes the current chart.
std::optional<ChartRecord> buildNatalChartFromCard(std::string_view key);

// The card of a chart (UTF-8): name, place, comment, the date and time parts
// of localJd, latitude and longitude "%.2f", gmtCorrection x 24 "%.2f", sex.
CardFields cardFromChart(const ChartRecord& chart);
// Writes that card into the current database under a new key and says where
// it went (an information box naming the database). The town and settings
// reference never takes it: when it is the current database the user is
// asked whether the card goes into the user's chart database instead, which
// is then created when missing and becomes current. A card of the same name
// and moment already there is written again only when the user says so. The
// key, or empty when nothing was written (warnings shown, or the user said no).
std::string saveChartAsCard(const ChartRecord& chart);
// The key of the first chart card of the current database with the name,
// date and time of the card (blanks around them ignored); empty when there is
// none, none when the database cannot be opened (warning shown).
std::optional<std::string> findChartCardOfMoment(const CardFields& card);

// ---- Cards of the current database -----------------------------------------

// The card in UTF-8; none when the database cannot be opened (warning) or the
// card is not there.
std::optional<CardFields> readChartCard(std::string_view key);
// Writes the card (UTF-8) under the key, or under a new key when the key is
// empty (a new card). The key written, or empty when nothing was written
// (warnings shown; a card too long for the database is refused, and so is a
// new card for the reference database).
std::string writeChartCard(std::string_view key, const CardFields& card);
// False when the database cannot be opened or the key is not there.
bool deleteChartCard(std::string_view key);
// Deletes each key; returns how many were deleted.
int deleteChartCards(const std::vector<std::string>& keys);

// ---- The chart list (the database browser) ----------------------------------

struct ChartListEntry {
    std::string key;   // stored bytes
    std::string line;  // ChartListLine, UTF-8
};

// "%s  %s %s %s": name, date, time and place of a card (UTF-8 fields).
std::string chartListLine(const CardFields& card);
// listCards' sort field for a sort choice of the UI list Srt: 0 for 0 (entry
// order), otherwise the choice + 1 (2 name, 3 birth date, 4 birthday).
int chartListSortField(int sortChoice);
// Stores the sort choice (option byte 46).
void setChartListSortChoice(int sortChoice);
// The chart cards of the current database, sorted by the sort field, each
// with its line. None when the database cannot be opened (warning shown).
std::optional<std::vector<ChartListEntry>> loadChartList(int sortField);
// The same with the sort choice of option byte 46.
std::optional<std::vector<ChartListEntry>> loadCurrentChartList();
// The browser's title: the UI text DBasaC with BASA and the description.
std::string chartListTitle();

// Search of the browser: the index of the first line from `start` on whose
// text, folded to upper case, contains the folded pattern. The pattern is kept
// in the settings (Obr). An empty pattern does nothing (none, no message); no
// match shows the warning NoObr. The buttons: "from the start" passes 0,
// "continue" the selection + 1.
std::optional<std::size_t> searchChartList(const std::vector<ChartListEntry>& list,
                                           std::string_view pattern, std::size_t start);

// ---- Databases ---------------------------------------------------------------

struct DatabaseSummary {
    std::string baseName;     // file name without ".bod"
    std::string description;  // field 5 of the card "C.0", UTF-8
    int chartCardCount = 0;
    bool isCurrent = false;   // the base name equals BASA, case folded
    bool damaged = false;     // checkDatabase found problems: not opened; the
                              // count is of the chart cards its data file still
                              // holds, the description says it is damaged
};

inline constexpr const char* kDamagedDatabaseDescription = "ПОВРЕЖДЕНА - восстановите её";

// Every "*.bod" of the working directory that opens, in name order, and the
// damaged ones whose data file still holds cards (checked first and never
// opened, so that a damaged index cannot end the program while the list is
// made): the list is where the user repairs them.
std::vector<DatabaseSummary> listDatabases();
// "%-10.10s %-40.40s %4d" (widths in characters).
std::string databaseListLine(const DatabaseSummary& database);

// The fixed database of towns and settings (abasa): it holds no chart cards,
// and new ones are never written into it.
inline constexpr const char* kReferenceDatabase = "abasa";
// The chart database a fresh installation works with.
inline constexpr const char* kUserChartDatabase = "mycharts";
inline constexpr const char* kUserChartDatabaseDescription = "Мои карты";

// Whether the base name (a path, perhaps) names the reference database.
bool isReferenceDatabase(std::string_view baseName);
// For the commands that would put chart cards into a database: true, with a
// warning that names it and asks for a chart database, when it is the
// reference database.
bool refusedAsReferenceDatabase(const std::string& baseName);
// Creates the user's chart database with its description unless its data
// file exists already. False when it could not be made (warnings shown).
bool ensureUserChartDatabase();
// "mycharts (Мои карты)": the base name and, when it has one, the description.
std::string databaseLabel(const std::string& baseName);

// Creates the database; on success it becomes current (BASA). False on
// failure (warnings of createDatabase).
bool createChartDatabase(const std::string& baseName);
// BASA becomes the base name.
void makeDatabaseCurrent(const std::string& baseName);
// The base name of a chosen ".bod" file path (the extension removed).
std::string databaseBaseFromPath(std::string_view path);
// The directory of databases (DIRBASA), stored with a trailing '/'.
void setDatabaseDirectory(std::string_view directory);
// Asks DelB (caption "Kelmar"); on yes removes the data, index and notes
// files. True when the files were removed.
bool deleteDatabase(const std::string& baseName);

// The description of the database; none when it cannot be opened (warning).
std::optional<std::string> databaseDescription(const std::string& baseName);
// Stores the description (cut to 58 characters) in the card "C.0", keeping
// the card's other fields. False when the database cannot be opened or the
// card cannot be written (warnings shown).
bool setDatabaseDescription(const std::string& baseName, std::string_view description);

// ---- Group commands on selected cards of the current database ----------------
// Copies between databases carry the whole cards, every field, under new
// keys of the receiving database.

struct CardCopyResult {
    bool done = false;  // the cards were read and the receiving database opened
    int copied = 0;
    int refused = 0;    // cards the receiving database did not take
};

// Add to another database: the cards go into the target, which stays current.
// The reference database never takes them (refusedAsReferenceDatabase), here
// and in the move.
CardCopyResult copyCardsToDatabase(const std::vector<std::string>& keys,
                                   const std::string& targetBase);
// Write to a new database: creates it (it becomes current) and copies into it.
CardCopyResult copyCardsToNewDatabase(const std::vector<std::string>& keys,
                                      const std::string& newBase);
// Move: copies to the target, makes the former database current again and
// deletes the cards from it; only when every card was taken, so a failed copy
// never loses a card.
CardCopyResult moveCardsToDatabase(const std::vector<std::string>& keys,
                                   const std::string& targetBase);

// The file name for "write to file" from the typed name: ".vbu" added when
// the name has no '.'; none (asked again) for an empty name, a name with a
// blank (warning SkF) or of an existing file (warning "F%is").
std::optional<std::string> selectionFileName(std::string_view typedName);
// Writes the cards in the semicolon line format (UTF-8). False when the
// database or the file cannot be opened (warnings shown).
bool writeCardsToFile(const std::vector<std::string>& keys, const std::string& fileName);

// ---- Notes -------------------------------------------------------------------
// The notes file "<base>.btt" (UTF-8 text; cp1251 is read too) is made of
// sections, each a header line of '@' and blank- or tab-separated card keys,
// then its text lines up to the next line beginning with '@' (the keyed
// entries of texts/keyed_entries.h, shared with the source catalogs). A
// card's notes are the text of the first section whose header names its key.
// The external editor edits them in a temporary file that holds the text
// without the header (editEntry in its notes mode, texts/entry_editing.h).

std::string cardNotesFileName(const std::string& baseName);
// The text lines of the card's section, each ending in '\n'; empty when none.
std::string cardNotes(std::string_view notesText, std::string_view key);
// The notes text with the card's section text replaced by the new text
// (trailing blank lines dropped), or a section "@<key>" appended at the end
// when none names the key. The other lines stay as they were.
std::string withCardNotes(std::string_view notesText, std::string_view key,
                          std::string_view newText);
// The notes of the card of the current database into the file (a missing
// notes file is no notes); false when the file cannot be written (warning).
bool copyCardNotesToFile(std::string_view key, const std::string& fileName);
// The text of the file becomes the card's notes; false when either file
// cannot be read or written (warning).
bool storeCardNotesFromFile(std::string_view key, const std::string& fileName);

}  // namespace kelm
