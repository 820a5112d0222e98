/*
 * Links the chart on screen to the card databases. It converts between chart records and card
 * fields, and reads, writes, deletes and lists chart cards in the current database, whose name is
 * kept in the program settings. It also lists, creates, describes and deletes database files,
 * copies or moves chosen cards between databases, and keeps per-card notes in a text file beside
 * each database. Each operation opens the database, works and closes it again, so no database
 * stays open between calls. Card text is cp866 on disk and UTF-8 everywhere else; the conversion
 * happens when a card is read or written.
 */
#include "db/chart_cards.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "astro/calendar.h"
#include "chart/chart.h"
#include "chart/chart_state.h"
#include "config/options.h"
#include "config/settings.h"
#include "config/ui_texts.h"
#include "db/card_imports.h"
#include "db/card_text.h"
#include "db/database_check.h"
#include "platform/blanks.h"
#include "platform/codepage.h"
#include "platform/file_io.h"
#include "platform/messages.h"
#include "platform/number_text.h"
#include "texts/catalog_lines.h"
#include "texts/keyed_entries.h"

namespace kelm {
namespace {

// "Натальная карта" of the UI list MetChet: the kind of the button that
// builds the natal chart from a card.
constexpr int kNatalCardChartKind = 2;
// writeStoredCard shows this one for status -1 from writeCard and the next one for any other
// nonzero status; %s is the key in UTF-8.
constexpr const char* kCardTooLong = "Карточка %s не записана: её поля не помещаются в карточку базы данных";
constexpr const char* kCardKeyRefused = "Карточка %s не записана: неверный ключ";
// Filled in order with the current base, the user chart database and its description.
constexpr const char* kReferenceDatabaseQuestion =
    "База данных %s - справочник городов и настроек, карты в неё не записываются.\n"
    "Записать карту в базу данных %s (%s) и сделать её текущей?\n"
    "(Другую базу можно выбрать в меню \"База данных\".)";
constexpr const char* kReferenceDatabaseRefused =
    "База данных %s - справочник городов и настроек, карты в неё не записываются. "
    "Выберите или создайте базу данных для карт.";
// Filled with the base, the phrase naming the card, then its date and time.
constexpr const char* kSameCardQuestion =
    "В базе данных %s уже есть %s на %s %s.\nЗаписать ещё одну?";
constexpr const char* kCardSaved = "Карта записана в базу данных %s";


// The integer at the start of the text (blanks and a sign allowed before it);
// 0 when there is none or it does not fit an int.
int leadingInteger(std::string_view text)
{
    text = withoutLeadingBlanks(text);
    // std::from_chars takes a minus sign but not a plus, so the plus is dropped here; " +7" gives
    // 7 and "-3" gives -3.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text after the digits is ignored ("05x" gives 5); no digits, or a value out of range, sets
    // an error code and gives 0.
    return result.ec == std::errc() ? value : 0;
}


// The text cut or padded with blanks to the width, in characters ("%-w.ws").
std::string paddedField(std::string_view text, std::size_t width)
{
    // Width counts UTF-8 characters, not bytes, so a two-byte Cyrillic letter takes one column;
    // "abc" at width 5 becomes "abc  ".
    std::string cut = utf8Truncate(text, width);
    const std::size_t length = utf8Length(cut);
    if (length < width) {
        cut.append(width - length, ' ');
    }
    return cut;
}

// Every operation on "the current database" reads this setting, so makeDatabaseCurrent redirects
// all later calls.
const std::string& currentBase() { return programSettings().chartBaseFile; }

bool openCurrent(DatabaseMode mode)
{
    // A nonzero result from openDatabase means failure; the warning names the base.
    if (openDatabase(currentBase(), mode) != 0) {
        warnDatabaseNotOpened(currentBase());
        return false;
    }
    return true;
}

// Writes a card whose fields are already in the stored code page; reports a
// refused write. The database must be open for writing.
bool writeStoredCard(const std::string& key, CardFields& stored)
{
    // The key is also put into the key field, so the stored card carries its own key.
    stored[kCardKeyField] = key;
    const int status = writeCard(key, stored);
    if (status == -1) {
        showWarningF(kCardTooLong, cardTextToUtf8(key).c_str());
    } else if (status != 0) {
        showWarningF(kCardKeyRefused, cardTextToUtf8(key).c_str());
    }
    return status == 0;
}

// The description field of the open database ("" when it has none).
std::string openDatabaseDescription()
{
    CardFields fields;
    // A database with no description card gives an empty description instead of failing.
    if (!readCard(kDescriptionCardKey, fields)) {
        return {};
    }
    return cardTextToUtf8(fields[kDescriptionField]);
}

// The description of a database for a title, without a warning: "" when the
// database does not open.
std::string descriptionForTitle(const std::string& baseName)
{
    std::string description;
    // Unlike databaseDescription, a failed open stays silent here, because a title needs no
    // warning.
    if (openDatabase(baseName, DatabaseMode::Read) == 0) {
        description = openDatabaseDescription();
        closeDatabase();
    }
    return description;
}

// The whole cards of the current database for the keys that are there, with
// the keys they were read under. None when the database does not open.
struct StoredSelection {
    std::vector<CardFields> cards;
    std::vector<std::string> keys;
};

std::optional<StoredSelection> readSelection(const std::vector<std::string>& keys)
{
    if (!openCurrent(DatabaseMode::Read)) {
        return std::nullopt;
    }
    StoredSelection selection;
    // Keys that are not found are skipped, so cards[i] always belongs to keys[i];
    // moveCardsToDatabase relies on this when it maps stored indexes back to keys.
    for (const std::string& key : keys) {
        CardFields fields;
        if (readCard(key, fields)) {
            selection.cards.push_back(fields);
            selection.keys.push_back(key);
        }
    }
    closeDatabase();
    return selection;
}

CardCopyResult storeSelection(const StoredSelection& selection, CardImportResult* details)
{
    // Writes into whatever database is current, so callers switch to the target first. Five cards
    // with three stored give copied 3 and refused 2.
    CardImportResult stored = storeStoredCards(selection.cards);
    if (!stored.problems.empty()) {
        showWarning(importSummary(stored));
    }
    CardCopyResult result;
    result.done = stored.databaseOpened;
    result.copied = stored.imported;
    result.refused = static_cast<int>(selection.cards.size()) - stored.imported;
    if (details) {
        *details = std::move(stored);
    }
    return result;
}


std::string currentNotesFileName() { return cardNotesFileName(currentBase()); }

// The notes text of the current database; "" for a missing file, none (with
// a warning) for one that exists but cannot be read.
std::optional<std::string> readNotesText()
{
    const std::string fileName = currentNotesFileName();
    std::error_code error;
    // An error while checking counts as a missing file, and a missing file means no card has notes
    // yet.
    if (!std::filesystem::exists(fileName, error)) {
        return std::string();
    }
    const auto bytes = readFileBytes(fileName);
    if (!bytes) {
        showWarningF(kCannotOpenFile, fileName.c_str());
        return std::nullopt;
    }
    return ansiFileTextToUtf8(*bytes);
}

}  // namespace

// ---- Card text -------------------------------------------------------------

CardFields cardFieldsToUtf8(const CardFields& stored)
{
    CardFields utf8;
    // The field array has a fixed size, so the result has the same fields, each converted by
    // itself.
    for (std::size_t i = 0; i < stored.size(); ++i) {
        utf8[i] = cardTextToUtf8(stored[i]);
    }
    return utf8;
}

CardFields cardFieldsToStored(const CardFields& utf8)
{
    CardFields stored;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        stored[i] = utf8ToCardText(utf8[i]);
    }
    return stored;
}

double cardNumber(std::string_view text)
{
    text = withoutLeadingBlanks(text);
    // A plus sign is dropped, and a comma is read as the decimal point: "55,45" gives 55.45.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    std::string number(text.substr(0, 64));
    std::replace(number.begin(), number.end(), ',', '.');
    double value = 0.0;
    // The fixed format reads no exponent, so "1e5" gives 1. Text after the number is ignored, and
    // inf or nan give 0 through the isfinite check.
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value,
                                        std::chars_format::fixed);
    return result.ec == std::errc() && std::isfinite(value) ? value : 0.0;
}

void warnDatabaseNotOpened(const std::string& baseName)
{
    showWarning(fillUiText(uiText("NoB%s"), {baseName}));
}

// ---- Charts and cards ------------------------------------------------------

ChartRecord chartFromCard(const CardFields& card)
{
    // Starting from the chart on screen keeps its other settings, such as the chart kind. The date
    // "16.05.1945" gives day 16, month 5, year 1945; a missing piece gives 0.
    ChartRecord chart = currentChart();
    const std::string_view date = card[kCardDateField];
    const std::string_view time = card[kCardTimeField];
    CalendarDate moment;
    moment.day = leadingInteger(cardFieldPiece(date, '.', 0));
    moment.month = leadingInteger(cardFieldPiece(date, '.', 1));
    moment.year = leadingInteger(cardFieldPiece(date, '.', 2));
    moment.hour = leadingInteger(cardFieldPiece(time, ':', 0));
    moment.minute = leadingInteger(cardFieldPiece(time, ':', 1));
    moment.second = leadingInteger(cardFieldPiece(time, ':', 2));
    chart.localJd = julianDayFromCalendar(moment);
    // The zone field holds hours and the chart holds days: zone "3" gives 0.125, added to the
    // local day to get UT.
    chart.gmtCorrection = cardNumber(card[kCardZoneField]) / 24.0;
    chart.utJd = chart.localJd + chart.gmtCorrection;
    chart.calcJd = chart.utJd;
    chart.latitude = cardNumber(card[kCardLatitudeField]);
    chart.longitude = cardNumber(card[kCardLongitudeField]);
    chart.name = utf8Truncate(card[kCardNameField], kCardTextCharsInChart);
    chart.place = utf8Truncate(card[kCardPlaceField], kCardTextCharsInChart);
    chart.comment = utf8Truncate(card[kCardCommentField], kCardTextCharsInChart);
    // Any nonzero number in the sex field is stored as 1.
    chart.sex = cardNumber(card[kCardSexField]) != 0.0 ? 1 : 0;
    chart.houseSystem = programOptions().houseSetting;
    return chart;
}

std::optional<ChartRecord> buildChartFromCard(std::string_view key)
{
    const auto card = readChartCard(key);
    if (!card) {
        return std::nullopt;
    }
    ChartRecord chart = chartFromCard(*card);
    // The kind of the current chart is kept, and the current chart is not replaced; the natal
    // variant below does both.
    computeChart(chart, nullptr, chart.chartKind);
    return chart;
}

std::optional<ChartRecord> buildNatalChartFromCard(std::string_view key)
{
    const auto card = readChartCard(key);
    if (!card) {
        return std::nullopt;
    }
    ChartRecord chart = chartFromCard(*card);
    chart.chartKind = kNatalCardChartKind;
    computeChart(chart, nullptr, chart.chartKind);
    // Only the natal build replaces the chart on screen.
    currentChart() = chart;
    return chart;
}

CardFields cardFromChart(const ChartRecord& chart)
{
    CardFields card;
    card[kCardNameField] = chart.name;
    card[kCardPlaceField] = chart.place;
    card[kCardCommentField] = chart.comment;
    // The formatted moment is split at its first blank; with no blank, the whole text is the date
    // and the time is empty.
    const std::string dateTime = formatDateTime(chart.localJd);
    const auto blank = dateTime.find(' ');
    card[kCardDateField] = dateTime.substr(0, blank);
    card[kCardTimeField] = blank == std::string::npos ? std::string() : dateTime.substr(blank + 1);
    card[kCardLatitudeField] = fixedText(chart.latitude, 2);
    card[kCardLongitudeField] = fixedText(chart.longitude, 2);
    // The correction in days goes back to hours: 0.125 gives "3.00". The fields stay UTF-8 here,
    // and writeChartCard converts them.
    card[kCardZoneField] = fixedText(chart.gmtCorrection * 24.0, 2);
    card[kCardSexField] = chart.sex != 0 ? "1" : "0";
    return card;
}

std::optional<std::string> findChartCardOfMoment(const CardFields& card)
{
    // Returns nullopt only when the database does not open; an empty string means no card matches.
    if (!openCurrent(DatabaseMode::Read)) {
        return std::nullopt;
    }
    const auto same = [](std::string_view stored, const std::string& wanted) {
        // Both sides are trimmed and compared in UTF-8, so blanks padding the stored fields do not
        // prevent a match.
        return trimmed(cardTextToUtf8(std::string(stored))) == trimmed(wanted);
    };
    std::string found;
    // The first chart card with the same name, date and time wins.
    for (const std::string& key : listCards(kChartCardPrefix, 0)) {
        CardFields stored;
        if (readCard(key, stored) && same(stored[kCardNameField], card[kCardNameField]) &&
            same(stored[kCardDateField], card[kCardDateField]) &&
            same(stored[kCardTimeField], card[kCardTimeField])) {
            found = key;
            break;
        }
    }
    closeDatabase();
    return found;
}

std::string saveChartAsCard(const ChartRecord& chart)
{
    // When the current database is the reference one, cards go to the user chart database, which
    // is created if missing. Saying no leaves everything unchanged.
    if (isReferenceDatabase(currentBase())) {
        const std::string question = fillUiText(kReferenceDatabaseQuestion, {currentBase(), kUserChartDatabase,
                                                                            kUserChartDatabaseDescription});
        if (!askYesNo(kQuestionCaption, question) || !ensureUserChartDatabase()) {
            return {};
        }
        makeDatabaseCurrent(kUserChartDatabase);
    }
    const CardFields card = cardFromChart(chart);
    // The duplicate check runs after any switch, so it searches the database the card will go to.
    const auto twin = findChartCardOfMoment(card);
    if (!twin) {
        return {};
    }
    const std::string name(trimmed(card[kCardNameField]));
    const std::string namedCard = name.empty() ? std::string("карта без имени") : "карта \"" + name + "\"";
    // An empty twin key means no duplicate, so no question is asked.
    if (!twin->empty() &&
        !askYesNo(kQuestionCaption, fillUiText(kSameCardQuestion, {currentBase(), namedCard, card[kCardDateField],
                                                                  card[kCardTimeField]}))) {
        return {};
    }
    // An empty key makes writeChartCard create a new key.
    const std::string key = writeChartCard({}, card);
    if (!key.empty()) {
        showInformation(fillUiText(kCardSaved, {databaseLabel(currentBase())}));
    }
    return key;
}

// ---- Cards of the current database -----------------------------------------

std::optional<CardFields> readChartCard(std::string_view key)
{
    if (!openCurrent(DatabaseMode::Read)) {
        return std::nullopt;
    }
    CardFields stored;
    const bool found = readCard(key, stored);
    closeDatabase();
    // Both a failed open and a missing key give nullopt, but only the failed open warns.
    if (!found) {
        return std::nullopt;
    }
    return cardFieldsToUtf8(stored);
}

std::string writeChartCard(std::string_view key, const CardFields& card)
{
    // Only new cards (empty key) are refused for the reference database; rewriting a given key
    // skips this check.
    if (key.empty() && refusedAsReferenceDatabase(currentBase())) {
        return {};
    }
    if (!openCurrent(DatabaseMode::Write)) {
        return {};
    }
    const std::string target = key.empty() ? newCardKey(kChartCardPrefix) : std::string(key);
    CardFields stored = cardFieldsToStored(card);
    // An empty key from newCardKey counts as a failed write.
    const bool written = !target.empty() && writeStoredCard(target, stored);
    closeDatabase();
    return written ? target : std::string();
}

// True only when exactly one card was deleted.
bool deleteChartCard(std::string_view key) { return deleteChartCards({std::string(key)}) == 1; }

int deleteChartCards(const std::vector<std::string>& keys)
{
    if (!openCurrent(DatabaseMode::Write)) {
        return 0;
    }
    int deleted = 0;
    for (const std::string& key : keys) {
        deleted += deleteCard(key) ? 1 : 0;
    }
    closeDatabase();
    return deleted;
}

// ---- The chart list ----------------------------------------------------------

std::string chartListLine(const CardFields& card)
{
    // searchChartList matches against this line, so a search covers name, date, time and place.
    return card[kCardNameField] + "  " + card[kCardDateField] + " " + card[kCardTimeField] + " " +
           card[kCardPlaceField];
}

// Choice 0 stays field 0, and the others shift by one (1 gives 2, 2 gives 3), so field 1 is never
// chosen.
int chartListSortField(int sortChoice) { return sortChoice == 0 ? 0 : sortChoice + 1; }

void setChartListSortChoice(int sortChoice)
{
    // The choice is clamped to fit the option byte: -1 gives 0 and 300 gives 255.
    programOptions().optionBytes.at(kOptChartListSort) =
        static_cast<std::uint8_t>(std::clamp(sortChoice, 0, 255));
}

std::optional<std::vector<ChartListEntry>> loadChartList(int sortField)
{
    if (!openCurrent(DatabaseMode::Read)) {
        return std::nullopt;
    }
    std::vector<ChartListEntry> list;
    for (const std::string& item : listCards(kChartCardPrefix, sortField)) {
        ChartListEntry entry;
        // Text from '\x01' onward is not part of the key; an item without it is the whole key.
        entry.key = item.substr(0, item.find('\x01'));
        CardFields stored;
        readCard(entry.key, stored);
        entry.line = chartListLine(cardFieldsToUtf8(stored));
        list.push_back(std::move(entry));
    }
    closeDatabase();
    return list;
}

std::optional<std::vector<ChartListEntry>> loadCurrentChartList()
{
    return loadChartList(chartListSortField(optionByte(kOptChartListSort)));
}

std::string chartListTitle()
{
    // The description is read without a warning, so a base that does not open still gets a title.
    return fillUiText(uiText("DBasaC"), {currentBase(), descriptionForTitle(currentBase())});
}

std::optional<std::size_t> searchChartList(const std::vector<ChartListEntry>& list,
                                           std::string_view pattern, std::size_t start)
{
    // The pattern is stored before the empty check, so an empty pattern is remembered too.
    programSettings().chartSearchPattern = std::string(pattern);
    if (pattern.empty()) {
        return std::nullopt;
    }
    const std::string folded = foldToUpper(pattern);
    // Both sides are folded, so "моск" finds "Москва". The search starts at start and does not
    // wrap; when nothing is found from there on, it warns.
    for (std::size_t i = start; i < list.size(); ++i) {
        if (foldToUpper(list[i].line).find(folded) != std::string::npos) {
            return i;
        }
    }
    uiWarning("NoObr");
    return std::nullopt;
}

// ---- Databases ---------------------------------------------------------------

std::vector<DatabaseSummary> listDatabases()
{
    std::vector<std::string> names;
    std::error_code error;
    // Only the working directory is scanned; an error ends the scan with the names found so far.
    for (std::filesystem::directory_iterator it(".", error), end; !error && it != end;
         it.increment(error)) {
        const auto& path = it->path();
        if (path.extension() == kDatabaseExtension && it->is_regular_file(error)) {
            names.push_back(path.stem().string());
        }
    }
    std::sort(names.begin(), names.end());

    // Names are compared folded, so "base" matches "BASE".
    const std::string current = foldToUpper(currentBase());
    std::vector<DatabaseSummary> databases;
    for (const std::string& name : names) {
        DatabaseSummary summary;
        summary.baseName = name;
        summary.isCurrent = foldToUpper(name) == current;
        // A nonempty report from checkDatabase sends the file down the damaged path. There, cards
        // are counted from the raw data file, and chart keys with '@' are left out.
        if (!checkDatabase(name).empty()) {
            // Damaged files without a card to save (an empty data file, say)
            // are not a database to work with, nor one to repair.
            const DataFileReading reading = readDataFileCards(name);
            if (reading.cards.empty()) {
                continue;
            }
            summary.chartCardCount = static_cast<int>(
                std::count_if(reading.cards.begin(), reading.cards.end(), [](const DataFileCard& card) {
                    return card.key.starts_with(kChartCardPrefix) && card.key.find('@') == std::string::npos;
                }));
            summary.damaged = true;
            summary.description = kDamagedDatabaseDescription;
            databases.push_back(std::move(summary));
            continue;
        }
        // Files that do not open are left out of the list without a warning.
        if (openDatabase(name, DatabaseMode::Read) != 0) {
            continue;
        }
        summary.description = openDatabaseDescription();
        summary.chartCardCount = static_cast<int>(listCards(kChartCardPrefix, 0).size());
        closeDatabase();
        databases.push_back(std::move(summary));
    }
    return databases;
}

std::string databaseListLine(const DatabaseSummary& database)
{
    char count[16];
    // The count is right-aligned in four columns after the name (10) and description (40) columns.
    std::snprintf(count, sizeof count, "%4d", database.chartCardCount);
    return paddedField(database.baseName, 10) + " " + paddedField(database.description, 40) + " " +
           count;
}

bool isReferenceDatabase(std::string_view baseName)
{
    // Only the last path component is compared, so the reference name counts in any directory.
    const std::string name = std::filesystem::path(baseName).filename().string();
    return foldToUpper(name) == foldToUpper(kReferenceDatabase);
}

bool refusedAsReferenceDatabase(const std::string& baseName)
{
    if (!isReferenceDatabase(baseName)) {
        return false;
    }
    showWarning(fillUiText(kReferenceDatabaseRefused, {baseName}));
    return true;
}

bool ensureUserChartDatabase()
{
    std::error_code error;
    // A failed check counts as missing; a new database is usable only if the description can also
    // be written.
    if (std::filesystem::exists(std::string(kUserChartDatabase) + kDatabaseExtension, error)) {
        return true;
    }
    return createDatabase(kUserChartDatabase) == 0 &&
           setDatabaseDescription(kUserChartDatabase, kUserChartDatabaseDescription);
}

std::string databaseLabel(const std::string& baseName)
{
    const std::string description = descriptionForTitle(baseName);
    const std::string shown(trimmed(description));
    // "base (description)", or just the base when the description is blank.
    return shown.empty() ? baseName : baseName + " (" + shown + ")";
}

bool createChartDatabase(const std::string& baseName)
{
    if (createDatabase(baseName) != 0) {
        return false;
    }
    // The new database becomes current only when it was created.
    makeDatabaseCurrent(baseName);
    return true;
}

void makeDatabaseCurrent(const std::string& baseName) { programSettings().chartBaseFile = baseName; }

std::string databaseBaseFromPath(std::string_view path)
{
    // The extension is cut only after the last slash, and only when a character precedes the dot
    // there: "dir/base.dat" gives "dir/base", while "dir/.base" and "a.b/c" stay as they are.
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash + 1)) {
        path = path.substr(0, dot);
    }
    return std::string(path);
}

void setDatabaseDirectory(std::string_view directory)
{
    std::string stored(directory);
    // A trailing slash is added to a non-empty directory; an empty one stays empty.
    if (!stored.empty() && stored.back() != '/') {
        stored += '/';
    }
    programSettings().chartBaseDirectory = stored;
}

bool deleteDatabase(const std::string& baseName)
{
    if (!askYesNo(kQuestionCaption, fillUiText(uiText("DelB"), {baseName}))) {
        return false;
    }
    std::error_code error;
    // Only removing the data file decides the result; a missing index or notes file gives no
    // error.
    const bool removed = std::filesystem::remove(baseName + kDatabaseExtension, error);
    std::filesystem::remove(baseName + kIndexExtension, error);
    // The notes belong to the cards of this database; left behind they would
    // show up beside the cards of a new database of the same name.
    std::filesystem::remove(baseName + kNotesExtension, error);
    return removed;
}

std::optional<std::string> databaseDescription(const std::string& baseName)
{
    if (openDatabase(baseName, DatabaseMode::Read) != 0) {
        // Unlike descriptionForTitle, a failed open warns here.
        warnDatabaseNotOpened(baseName);
        return std::nullopt;
    }
    std::string description = openDatabaseDescription();
    closeDatabase();
    return description;
}

bool setDatabaseDescription(const std::string& baseName, std::string_view description)
{
    if (openDatabase(baseName, DatabaseMode::Write) != 0) {
        warnDatabaseNotOpened(baseName);
        return false;
    }
    CardFields fields;
    // The existing description card is read first so its other fields survive; without one, the
    // fields start empty.
    readCard(kDescriptionCardKey, fields);
    // Truncated in UTF-8 characters before conversion, so the limit counts characters and not
    // cp866 bytes.
    fields[kDescriptionField] = utf8ToCardText(utf8Truncate(description, kDescriptionMaxChars));
    const bool written = writeStoredCard(std::string(kDescriptionCardKey), fields);
    closeDatabase();
    return written;
}

// ---- Group commands ------------------------------------------------------------

CardCopyResult copyCardsToDatabase(const std::vector<std::string>& keys,
                                   const std::string& targetBase)
{
    // The target is checked before any card is read. Afterwards the target stays the current
    // database.
    if (refusedAsReferenceDatabase(targetBase)) {
        return {};
    }
    const auto selection = readSelection(keys);
    if (!selection) {
        return {};
    }
    makeDatabaseCurrent(targetBase);
    return storeSelection(*selection, nullptr);
}

CardCopyResult copyCardsToNewDatabase(const std::vector<std::string>& keys,
                                      const std::string& newBase)
{
    // The cards are read from the former current database before the new one is created and made
    // current.
    const auto selection = readSelection(keys);
    if (!selection || !createChartDatabase(newBase)) {
        return {};
    }
    return storeSelection(*selection, nullptr);
}

CardCopyResult moveCardsToDatabase(const std::vector<std::string>& keys,
                                   const std::string& targetBase)
{
    if (refusedAsReferenceDatabase(targetBase)) {
        return {};
    }
    // The former base is restored before deleting, because deleteChartCards works on the current
    // database.
    const std::string formerBase = currentBase();
    const auto selection = readSelection(keys);
    if (!selection) {
        return {};
    }
    makeDatabaseCurrent(targetBase);
    CardImportResult details;
    const CardCopyResult result = storeSelection(*selection, &details);
    makeDatabaseCurrent(formerBase);
    // Only the cards the target took leave the former database.
    std::vector<std::string> moved;
    // storedIndexes index the selection, so they map through selection->keys to the original keys.
    for (const std::size_t index : details.storedIndexes) {
        moved.push_back(selection->keys[index]);
    }
    if (!moved.empty()) {
        deleteChartCards(moved);
    }
    return result;
}

std::optional<std::string> selectionFileName(std::string_view typedName)
{
    // An empty name returns nothing without a warning; a name with a blank warns.
    if (typedName.empty()) {
        return std::nullopt;
    }
    if (typedName.find(' ') != std::string_view::npos) {
        uiWarning("SkF");
        return std::nullopt;
    }
    std::string name(typedName);
    const auto slash = name.find_last_of('/');
    // ".vbu" is added when the last path component has no dot: "out" gives "out.vbu", and
    // "dir.x/out" gives "dir.x/out.vbu".
    if (name.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos) {
        name += ".vbu";
    }
    std::error_code error;
    // An existing file is never overwritten; the user is told instead.
    if (std::filesystem::exists(name, error)) {
        showWarning(fillUiText(uiText("F%is"), {name}));
        return std::nullopt;
    }
    return name;
}

bool writeCardsToFile(const std::vector<std::string>& keys, const std::string& fileName)
{
    const auto selection = readSelection(keys);
    if (!selection) {
        return false;
    }
    std::vector<CardFields> cards;
    // Missing keys are already skipped by readSelection; the rest are converted to UTF-8 before
    // being written as lines.
    for (const CardFields& stored : selection->cards) {
        cards.push_back(cardFieldsToUtf8(stored));
    }
    return writeFileOrWarn(fileName, cardLinesText(cards));
}

// ---- Notes -------------------------------------------------------------------

std::string cardNotesFileName(const std::string& baseName) { return baseName + kNotesExtension; }

std::string cardNotes(std::string_view notesText, std::string_view key)
{
    std::string text;
    // Entries are keyed by the card key in UTF-8; each line gets a newline, and a card without
    // notes gives an empty text.
    for (const std::string& line : keyedEntryText(notesText, cardTextToUtf8(key))) {
        text += line + "\n";
    }
    return text;
}

std::string withCardNotes(std::string_view notesText, std::string_view key,
                          std::string_view newText)
{
    // The card's entry is rebuilt from the edited text split into lines, and all other entries are
    // left as they are.
    return withKeyedEntry(notesText, cardTextToUtf8(key), std::nullopt,
                          storedEntryLines(splitTextLines(newText)));
}

bool copyCardNotesToFile(std::string_view key, const std::string& fileName)
{
    // A missing notes file gives empty text, so the file gets this card's empty notes.
    const auto notes = readNotesText();
    if (!notes) {
        return false;
    }
    return writeFileOrWarn(fileName, cardNotes(*notes, key));
}

bool storeCardNotesFromFile(std::string_view key, const std::string& fileName)
{
    // The edited file is read first, so a failed read leaves the notes file untouched.
    const auto edited = readFileBytes(fileName);
    if (!edited) {
        showWarningF(kCannotOpenFile, fileName.c_str());
        return false;
    }
    const auto notes = readNotesText();
    if (!notes) {
        return false;
    }
    // Written beside the notes file and renamed over it, so that a failed
    // write never leaves the notes of every card half written.
    const std::string notesFile = currentNotesFileName();
    const std::string rebuiltFile = notesFile + ".tmp";
    if (!writeFileOrWarn(rebuiltFile, withCardNotes(*notes, key, ansiFileTextToUtf8(*edited)))) {
        return false;
    }
    std::error_code error;
    // Rename replaces the old notes; on failure the rebuilt file is removed, and the old notes
    // stay.
    std::filesystem::rename(rebuiltFile, notesFile, error);
    if (error) {
        showWarningF(kCannotWriteFile, notesFile.c_str());
        std::filesystem::remove(rebuiltFile, error);
        return false;
    }
    return true;
}

}  // namespace kelm
