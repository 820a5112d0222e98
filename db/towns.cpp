/*
 * Looks up town cards in abasa and turns a card into place values and a UT correction. The
 * correction comes from the card's fixed zone or zone code and summer-time section, read against
 * popa.ctl. The table is parsed into named sections, cached by absolute path and modification
 * time, and searched by section name. Card functions each open abasa, act, and close it again. A
 * single remembered town, set when a town is chosen and kept in step by saving and deleting, lets
 * later return charts reuse its correction.
 */
#include "db/towns.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "astro/angles.h"
#include "astro/calendar.h"
#include "chart/chart_record.h"
#include "config/settings.h"
#include "config/ui_texts.h"
#include "db/card_text.h"
#include "platform/blanks.h"
#include "platform/codepage.h"
#include "platform/file_io.h"
#include "platform/file_time.h"
#include "platform/messages.h"

namespace kelm {
namespace {

// Town and zone files may have CR LF line ends.
constexpr std::string_view kLineBlanks = " \t\r\n";

// Carriage returns and line feeds count as blanks here, so CR LF line ends vanish together with
// spaces and tabs.
std::string_view trimmedLine(std::string_view text) { return trimmed(text, kLineBlanks); }

// Runs of blanks never give empty words: " 12  3.5\r" gives "12" and "3.5".
std::vector<std::string_view> wordsOf(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while ((at = line.find_first_not_of(kLineBlanks, at)) != std::string_view::npos) {
        // The min turns npos for the last word into the line's end.
        const auto end = std::min(line.find_first_of(kLineBlanks, at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// A field of blanks only counts as absent, so the next rule of correctionAt decides instead.
bool fieldPresent(const std::string& field) { return !trimmedLine(field).empty(); }

// Numbers of the table and the cards are read leniently: the leading number
// of the text, 0 when there is none (or it is not finite, as "nan" would read).
double leadingNumber(std::string_view text)
{
    // strtod skips leading blanks and reads the longest number prefix, so "3.5h" gives 3.5 and
    // "abc" gives 0; infinities and NaN give 0 as well.
    const double value = std::strtod(std::string(text).c_str(), nullptr);
    return std::isfinite(value) ? value : 0.0;
}
long leadingInteger(std::string_view text)
{
    text = trimmedLine(text);
    // from_chars rejects a leading '+', so it is removed first. It reads decimal digits up to the
    // first other byte and leaves 0 on failure: "+03 x" gives 3, "12.5" gives 12.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    long value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// --- popa.ctl ---

// popa.ctl read into its sections: the words after "@@" name a section, and
// its lines follow with comments and blank lines left out and a line ending
// in '&' joined to the next one (with a blank between them).
struct TableSection {
    std::vector<std::string> names;
    std::vector<std::string> lines;
};

// Lines before the first "@@" line are dropped, because finishPending stores nothing while there
// is no section.
std::vector<TableSection> parseTimeZoneTable(std::string_view bytes)
{
    std::vector<TableSection> sections;
    std::string pending;
    const auto finishPending = [&sections, &pending] {
        if (!pending.empty() && !sections.empty()) {
            sections.back().lines.push_back(std::move(pending));
        }
        pending.clear();
    };
    while (!bytes.empty()) {
        const auto end = std::min(bytes.find('\n'), bytes.size());
        std::string_view line = bytes.substr(0, end);
        // The min lets a last line without '\n' empty the input instead of overrunning it.
        bytes.remove_prefix(std::min(end + 1, bytes.size()));
        // This is tested before trimming, so only a line whose first byte begins "@@" starts a
        // section; an indented one is an ordinary line.
        if (line.starts_with("@@")) {
            finishPending();
            TableSection& section = sections.emplace_back();
            for (const std::string_view word : wordsOf(line.substr(2))) {
                section.names.emplace_back(word);
            }
            continue;
        }
        line = trimmedLine(line);
        // A comment or blank line inside a continuation is skipped while the pending text is kept,
        // so the join goes on with the next real line.
        if (line.empty() || line.starts_with('*')) {
            continue;
        }
        if (line.ends_with('&')) {
            // "a &" followed by "b" gives "a  b"; the doubled blank is harmless because wordsOf
            // collapses it.
            pending.append(line.substr(0, line.size() - 1)).push_back(' ');
            continue;
        }
        pending.append(line);
        finishPending();
    }
    // This keeps a continuation still open at the end of the file.
    finishPending();
    return sections;
}

// The table as last read, read again only when the file changed: a list of
// return charts asks for many corrections in a row.
struct TableCache {
    // The path is absolute, so a change of working directory forces a fresh read even if the time
    // matches.
    std::filesystem::path path;
    std::optional<long long> modificationTime;
    std::optional<std::vector<TableSection>> sections;
};

TableCache& tableCache()
{
    static TableCache cache;
    return cache;
}

const std::vector<TableSection>* timeZoneTable()
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(kTimeZoneTableFile, error);
    const std::optional<long long> time = fileModificationTime(kTimeZoneTableFile);
    TableCache& cache = tableCache();
    // A missing modification time (no file) forces a new attempt at every call, so a file that
    // appears later is picked up.
    if (!time || !cache.sections || path != cache.path || time != cache.modificationTime) {
        // The cache is cleared before reading, so a failed read leaves no stale sections behind.
        cache = {path, time, std::nullopt};
        if (const auto bytes = time ? readFileBytes(kTimeZoneTableFile) : std::nullopt) {
            cache.sections = parseTimeZoneTable(*bytes);
        }
    }
    return cache.sections ? &*cache.sections : nullptr;
}

bool sameSectionName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// The lines of the first section with this name (compared ignoring the case
// of Latin letters, since card fields may have been upper-cased); none when
// the table or the section cannot be read.
const std::vector<std::string>* tableSection(std::string_view name)
{
    const std::vector<TableSection>* table = timeZoneTable();
    if (!table) {
        return nullptr;
    }
    // Sections are searched in file order and a section matches by any of its names, so the first
    // match wins over later sections of the same name.
    for (const TableSection& section : *table) {
        for (const std::string& sectionName : section.names) {
            if (sameSectionName(sectionName, name)) {
                return &section.lines;
            }
        }
    }
    return nullptr;
}

void warnSectionUnreadable(std::string_view section)
{
    // The section name is card text, converted to UTF-8 for the message.
    showWarningF(kCannotOpenFile,
                 (std::string(kTimeZoneTableFile) + " " + cardTextToUtf8(section)).c_str());
}

// "d.m.y" or "d.m.y-d.m.y" against a moment: moment >= first midnight, and
// moment < end midnight when there is an end. A period that does not read
// contains nothing.
bool periodContains(std::string_view period, double moment)
{
    // The search starts at byte 1, so a '-' in the first byte is never taken as the separator.
    const auto dash = period.find('-', 1);
    const double first = parseDate(period.substr(0, dash));
    // A negative parseDate result is taken as unreadable, which makes the period contain nothing.
    // For "1.4.1981-1.10.1981", 30.9.1981 lies inside but noon on 1.10.1981 does not.
    if (first < 0.0) {
        return false;
    }
    if (dash == std::string_view::npos) {
        return moment >= first;
    }
    const double end = parseDate(period.substr(dash + 1));
    return end >= 0.0 && moment >= first && moment < end;
}

struct Correction {
    // The field holds hours of UT minus local time.
    double hours = 0.0;
    bool summerTime = false;
    bool tableRead = true;  // false: a warning was shown
};

// The "PopTime" rule of a zone code: -(standard zone), or -(zone) of the first
// period that contains the moment. A code without a line gives 0.
void applyZoneCode(long code, double moment, Correction& correction)
{
    const std::vector<std::string>* lines = tableSection(kPopTimeSection);
    if (!lines) {
        warnSectionUnreadable(kPopTimeSection);
        correction.tableRead = false;
        return;
    }
    for (const std::string& line : *lines) {
        // A line whose first word is not a number reads as code 0.
        if (leadingInteger(line) != code) {
            continue;
        }
        const auto words = wordsOf(line);
        // For "5 3 1.1.1930-1.4.1991 4", code 5 gives -3, or -4 for a moment in 1950. A line with
        // the code alone gives 0.
        correction.hours = words.size() > 1 ? -leadingNumber(words[1]) : 0.0;
        // Words are taken in period and hours pairs from the third word on; an unpaired last word
        // is ignored.
        for (std::size_t i = 2; i + 1 < words.size(); i += 2) {
            if (periodContains(words[i], moment)) {
                correction.hours = -leadingNumber(words[i + 1]);
                break;
            }
        }
        // Only the first line with the code is used. A code with no line leaves hours at 0 and
        // tableRead true.
        return;
    }
}

// The first line "first end shift" of the summer-time section with
// first < moment <= end subtracts its shift.
void applySummerTime(std::string_view sectionName, double moment, Correction& correction)
{
    const std::vector<std::string>* lines = tableSection(sectionName);
    if (!lines) {
        warnSectionUnreadable(sectionName);
        correction.tableRead = false;
        return;
    }
    for (const std::string& line : *lines) {
        const auto words = wordsOf(line);
        // Lines with fewer than three words are skipped, as are lines whose dates do not read.
        if (words.size() < 3) {
            continue;
        }
        const double first = parseDate(words[0]);
        const double end = parseDate(words[1]);
        // The start is exclusive and the end inclusive, the reverse of periodContains. With
        // "1.4.1981 1.10.1981 1" and a winter value of -3, a moment on 2.4.1981 gives -4, while
        // midnight of 1.4.1981 stays at -3.
        if (first >= 0.0 && end >= 0.0 && first < moment && moment <= end) {
            correction.hours -= leadingNumber(words[2]);
            correction.summerTime = true;
            return;
        }
    }
}

Correction correctionAt(double moment, const CardFields& card, bool withSummerTime)
{
    Correction correction;
    // A moment of 0 returns at once without reading the table or applying summer time.
    if (moment == 0.0) {
        return correction;
    }
    if (fieldPresent(card[kTownFixedZone])) {
        correction.hours = -leadingNumber(card[kTownFixedZone]);
    } else if (fieldPresent(card[kTownZoneCode])) {
        applyZoneCode(leadingInteger(card[kTownZoneCode]), moment, correction);
        // When the table cannot be read, summer time is not applied either. With neither zone
        // field present, hours start at 0 and summer time still applies.
        if (!correction.tableRead) {
            return correction;
        }
    }
    if (withSummerTime && fieldPresent(card[kTownSummerSection])) {
        applySummerTime(trimmedLine(card[kTownSummerSection]), moment, correction);
    }
    if (correction.hours == 0.0) {
        // -0.0 compares equal to 0.0, so this assignment replaces a negative zero with a positive
        // one.
        correction.hours = 0.0;  // -(0) would print as "-0.00"
    }
    return correction;
}

// --- Keys and names ---

std::string upperCasedName(std::string_view utf8Name) { return foldToUpper(trimmedLine(utf8Name)); }

// The part of a name that town keys hold: up to its first blank.
std::string_view firstWord(std::string_view upperName)
{
    // Only spaces and tabs end the word: "NEW YORK" gives "NEW", and a name without a blank is
    // kept whole.
    return upperName.substr(0, std::min(upperName.find_first_of(" \t"), upperName.size()));
}

std::string townName(const CardFields& card) { return cardTextToUtf8(trimmedLine(card[kTownName])); }

// Cards read from the open database for the keys; keys whose card cannot be
// read are left out.
std::vector<TownEntry> readTownCards(const std::vector<std::string>& keys)
{
    // The caller must have the database open. Key order is kept, and a key whose card cannot be
    // read is left out silently.
    std::vector<TownEntry> towns;
    towns.reserve(keys.size());
    for (const std::string& key : keys) {
        TownEntry town{key, {}};
        if (readCard(key, town.card)) {
            towns.push_back(std::move(town));
        }
    }
    return towns;
}

bool openTownDatabase(DatabaseMode mode)
{
    // Every caller that gets true closes the database itself before returning.
    if (openDatabase(kTownDatabase, mode) != 0) {
        uiWarning("Noab");
        return false;
    }
    return true;
}

std::string fieldText(std::string_view utf8)
{
    // The cut is made on UTF-8 characters before conversion, so a multibyte letter is never split.
    return utf8ToCardText(utf8Truncate(trimmedLine(utf8), kTownFieldChars));
}

std::optional<TownEntry>& rememberedTownState()
{
    // This function-local static is shared by rememberedTown, rememberTown and forgetTown.
    static std::optional<TownEntry> town;
    return town;
}

}  // namespace

double townCorrection(double moment, const CardFields& card, bool withSummerTime,
                      bool* summerTimeApplied)
{
    const Correction correction = correctionAt(moment, card, withSummerTime);
    if (summerTimeApplied) {
        *summerTimeApplied = correction.summerTime;
    }
    return correction.hours;
}

double townCorrectionAtUt(double utJd, const CardFields& card, bool withSummerTime,
                          bool* summerTimeApplied)
{
    Correction correction = correctionAt(utJd, card, withSummerTime);
    // The second pass runs only after a readable table and a nonzero moment. Local time is UT
    // minus hours/24: a winter Moscow value of -3 moves the moment 3 hours later before the
    // correction is taken again.
    if (correction.tableRead && utJd != 0.0) {
        correction = correctionAt(utJd - correction.hours / 24.0, card, withSummerTime);
    }
    if (summerTimeApplied) {
        *summerTimeApplied = correction.summerTime;
    }
    return correction.hours;
}

std::string townKeyBase(std::string_view name, std::size_t nameChars)
{
    // Upper-casing comes before cutting at the first blank and to nameChars characters: "new york"
    // gives "t." plus "NEW".
    const std::string upper = upperCasedName(name);
    return kTownKeyPrefix + utf8ToCardText(utf8Truncate(firstWord(upper), nameChars));
}

std::string newTownKey(std::string_view name, std::string_view reusableKey)
{
    // Checks run against the open database; the card being renamed may keep its own key.
    const auto isFree = [reusableKey](const std::string& key) {
        return key == reusableKey || !cardExists(key);
    };
    const std::string base = townKeyBase(name);
    if (isFree(base)) {
        return base;
    }
    const std::string shortBase = townKeyBase(name, kTownSuffixedKeyNameChars);
    // After "t.MOSCOW" come "t.MOSCOW^000", "t.MOSCOW^001" and so on, with the name cut to 14
    // characters. That makes 1000 candidates, and each "^%03d" text fits the 8-byte buffer.
    for (int number = 0; number <= 999; ++number) {
        char suffix[8];
        std::snprintf(suffix, sizeof suffix, "^%03d", number);
        const std::string key = shortBase + suffix;
        if (isFree(key)) {
            return key;
        }
    }
    std::string text = uiText("errserv");
    const auto at = text.find("%s");
    const std::string shownBase = cardTextToUtf8(shortBase);
    // The shortened base replaces the first "%s" of the errserv text, or is appended after a
    // blank. The empty key returned makes saveTownCard store nothing.
    showWarning(at == std::string::npos ? text + " " + shownBase : text.replace(at, 2, shownBase));
    return {};
}

std::string townListLine(const CardFields& card)
{
    return townName(card) + "  " + cardTextToUtf8(trimmedLine(card[kTownLatitude])) + " " +
           cardTextToUtf8(trimmedLine(card[kTownLongitude]));
}

std::vector<TownEntry> findTowns(std::string_view searchText)
{
    // The search text is saved even when the search later fails or finds nothing.
    programSettings().townSearchText = utf8Truncate(searchText, 41);
    const std::string text = upperCasedName(utf8Truncate(trimmedLine(searchText), kTownSearchChars));
    const std::string_view word = firstWord(text);
    // A key holds the first word only, and 14 of its characters in the keys
    // with a suffix: past that the names themselves are compared.
    const bool compareNames =
        word.size() != text.size() || utf8Length(word) > kTownSuffixedKeyNameChars;
    // The prefix is cut to 14 characters, so it also matches keys that carry a "^nnn" suffix.
    const std::string prefix =
        kTownKeyPrefix + utf8ToCardText(utf8Truncate(word, kTownSuffixedKeyNameChars));

    if (!openTownDatabase(DatabaseMode::Read)) {
        return {};
    }
    std::vector<TownEntry> towns = readTownCards(listCards(prefix, 0));
    // The database is closed before filtering; the comparison uses only cards already read.
    closeDatabase();
    if (compareNames) {
        std::erase_if(towns, [&text](const TownEntry& town) {
            // The search text is upper-cased here, and stored names are matched as saveTownCard
            // upper-cased them.
            return !townName(town.card).starts_with(text);
        });
    }
    if (towns.empty()) {
        // An empty result after filtering warns too, but an open failure returns earlier with only
        // Noab.
        uiWarning("notown");
    }
    return towns;
}

double townDisplayLongitude(std::string_view longitudeField)
{
    const double longitude = leadingNumber(trimmedLine(longitudeField));
    if (longitude >= 0.0) {
        return longitude;
    }
    // Degrees.minutes cannot be subtracted directly: -73.58 is 73°58', about 73.967 decimal
    // degrees. 360 minus that is about 286.033, which is 286°02' and gives 286.02.
    return toDegreesMinutes(360.0 - toDecimalDegrees(std::fabs(longitude)));
}

TownPlace townPlace(const CardFields& card, double moment, bool withSummerTime)
{
    TownPlace place;
    place.place = townName(card);
    place.latitudeText = cardTextToUtf8(trimmedLine(card[kTownLatitude]));
    place.latitude = leadingNumber(trimmedLine(card[kTownLatitude]));
    // The display value, not the field text, is what longitudeText formats.
    place.longitude = townDisplayLongitude(card[kTownLongitude]);
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", place.longitude);
    place.longitudeText = text;
    place.correctionHours = townCorrection(moment, card, withSummerTime, &place.summerTime);
    // A correction of -3 prints "-3.00", and a zero prints "0.00" thanks to the sign cleanup in
    // correctionAt.
    std::snprintf(text, sizeof text, "%.2f", place.correctionHours);
    place.correctionText = text;
    return place;
}

TownPlace chooseTown(const TownEntry& town, double moment, bool withSummerTime)
{
    // The town is remembered before its values are computed, even if the table then cannot be
    // read.
    rememberTown(town);
    return townPlace(town.card, moment, withSummerTime);
}

const std::optional<TownEntry>& rememberedTown() { return rememberedTownState(); }

void rememberTown(const TownEntry& town) { rememberedTownState() = town; }

void forgetTown() { rememberedTownState().reset(); }

void resetTownState()
{
    forgetTown();
    // The emptied cache forces the next correction to read popa.ctl again.
    tableCache() = {};
}

std::optional<double> rememberedTownCorrection(double utJd, std::string_view place)
{
    const auto& town = rememberedTown();
    if (!town) {
        return std::nullopt;
    }
    // The chart's place holds at most kChartTextLimit characters of the name.
    const std::string name = utf8Truncate(townName(town->card), kChartTextLimit);
    // A town without a name never matches.
    if (name.empty() || upperCasedName(utf8Truncate(place, kChartTextLimit)) != name) {
        return std::nullopt;
    }
    // Summer time is always included here.
    return townCorrectionAtUt(utJd, town->card, true);
}

std::vector<TownEntry> listTownCards()
{
    if (!openTownDatabase(DatabaseMode::Write)) {
        return {};
    }
    std::vector<TownEntry> towns = readTownCards(listCards(kTownKeyPrefix, 0));
    closeDatabase();
    return towns;
}

std::optional<TownEntry> saveTownCard(const TownCardInput& input, std::string_view editedKey)
{
    // The name is trimmed, cut to 39 characters and upper-cased before the emptiness check, so a
    // name of blanks only is refused.
    const std::string name = upperCasedName(utf8Truncate(trimmedLine(input.name), kTownFieldChars));
    if (name.empty()) {
        uiWarning("NoNT");
        return std::nullopt;
    }
    if (!openTownDatabase(DatabaseMode::Write)) {
        return std::nullopt;
    }
    TownEntry town;
    // An edited key whose card can no longer be read is treated as a new town.
    const bool editing = !editedKey.empty() && readCard(editedKey, town.card);
    const std::string nameText = utf8ToCardText(name);
    // Names are compared as card text; an unchanged name keeps its key.
    if (editing && trimmedLine(town.card[kTownName]) == nameText) {
        town.key = editedKey;
    } else {
        // Renaming "MOSCOW" to "MOSCOW CITY" gives the base "t.MOSCOW", which is the edited key
        // itself and so is reused; no card is then deleted.
        town.key = newTownKey(name, editing ? editedKey : std::string_view{});
    }
    if (town.key.empty()) {
        closeDatabase();
        return std::nullopt;
    }
    // Field 1 holds the card's own key.
    town.card[1] = town.key;
    town.card[kTownName] = nameText;
    town.card[kTownLatitude] = fieldText(input.latitude);
    town.card[kTownLongitude] = fieldText(input.longitude);
    town.card[kTownZoneCode] = fieldText(input.zoneCode);
    town.card[kTownFixedZone] = fieldText(input.fixedZone);
    town.card[kTownSummerSection] = fieldText(input.summerSection);
    // When the write fails, the database is closed before the warning and the old card stays as it
    // was.
    if (writeCard(town.key, town.card) != 0) {
        closeDatabase();
        journal("%s: the town card %s is not stored", kTownDatabase,
                cardTextToUtf8(town.key).c_str());
        showWarningF(kCannotOpenFile, (std::string(kTownDatabase) + ".bod").c_str());
        return std::nullopt;
    }
    // The old card goes only once the new one is safely stored.
    if (editing && town.key != editedKey) {
        deleteCard(editedKey);
    }
    closeDatabase();
    // A remembered town that was edited takes the stored values, so later return charts use them;
    // this runs after the database is closed.
    if (editing && rememberedTown() && rememberedTown()->key == editedKey) {
        rememberTown(town);
    }
    return town;
}

bool deleteTownCard(std::string_view key)
{
    if (!openTownDatabase(DatabaseMode::Write)) {
        return false;
    }
    const bool deleted = deleteCard(key);
    closeDatabase();
    // The remembered town is forgotten only when the deletion succeeded and it was that card.
    if (deleted && rememberedTown() && rememberedTown()->key == key) {
        forgetTown();
    }
    return deleted;
}

}  // namespace kelm
