/*
 * Runs the "db" sub-commands. runDbCommand looks the first word up in a table, loads the message
 * texts and calls the handler. The handler parses the remaining words with parseWords into
 * positional words, valued options and a --json flag, then checks the positional count with
 * expectPositional. Bad arguments are thrown as UsageError. Failures of the database calls come
 * back as status 1, some after a line from failure on standard error. Handlers that touch cards
 * first pass the name to useDatabase and then load the chart list; show with --json also opens the
 * database read-only to read each listed card, and closes it after the loop.
 */
#include "cli/db_command.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>

#include "astro/calendar.h"
#include "chart/chart_settings.h"
#include "cli/arguments.h"
#include "cli/settings_command.h"
#include "config/settings.h"
#include "config/ui_texts.h"
#include "db/card_database.h"
#include "db/card_imports.h"
#include "db/card_text.h"
#include "db/chart_cards.h"
#include "db/database_check.h"
#include "db/database_repair.h"
#include "platform/file_io.h"

namespace kelm::cli {
namespace {

// Printed unchanged for --help or -h as the first word. The usage strings passed to
// expectPositional in each handler are separate texts, so a change to the syntax has to be made in
// both places.
constexpr const char* kDbUsage =
    "usage: kelmcli db create NAME [--comment TEXT]\n"
    "       kelmcli db list [--json]\n"
    "       kelmcli db show NAME [--sort entry|name|date|day] [--json]\n"
    "       kelmcli db show NAME KEY [--json]\n"
    "       kelmcli db add NAME --name TEXT --date \"DD.MM.YYYY hh:mm:ss\" --tz HOURS_EAST\n"
    "                   --lat DD.MM --lon DD.MM [--place TEXT] [--comment TEXT] [--sex f|m]\n"
    "       kelmcli db delete NAME KEY...\n"
    "       kelmcli db export NAME FILE [KEY...]   (semicolon lines; .vbu added to a name without '.')\n"
    "       kelmcli db import NAME FILE [--json]   (*.uwd card sections, any other name lines)\n"
    "       kelmcli db check NAME [--json]\n"
    "       kelmcli db repair NAME [--into NEW]   (a new database NEW, default NAME_r, from every\n"
    "                   card the data file NAME.bod still holds; NAME's files stay as they are)\n"
    "  NAME is a database of the working directory (NAME.bod and NAME.btr); texts are UTF-8.\n";

// The words of one sub-command: positional words, options with their values
// and --json.
struct DbArguments {
    // Every word not starting with "--", in the order typed; single-dash words such as "-8" land
    // here unless an option consumes them.
    std::vector<std::string> positional;
    // Keyed by the option word with its dashes; a repeated option keeps its last value.
    std::map<std::string, std::string> options;
    // Set only when the handler passed jsonAllowed; otherwise "--json" is rejected as an unknown
    // argument.
    bool json = false;

    // Returns a copy, or nullopt when the option is absent; an option given with an empty value is
    // present, so handlers that need text check for emptiness themselves, as addCommand does for
    // --name.
    std::optional<std::string> option(const std::string& name) const
    {
        const auto found = options.find(name);
        return found == options.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    // Throws UsageError naming the option when it is absent, so a handler stops before touching
    // any database.
    std::string required(const std::string& name) const
    {
        const auto value = option(name);
        if (!value) {
            throw UsageError("missing " + name);
        }
        return *value;
    }
};

// Scans from index first; handlers pass 1 to skip the sub-command word. Each value option consumes
// the next word whatever it is. For example, "add people --tz -8" gives positional {people} and
// options {--tz: -8}, and "--comment --json" stores "--json" as the comment.
DbArguments parseWords(const std::vector<std::string>& words, std::size_t first,
                       const std::set<std::string>& valueOptions, bool jsonAllowed)
{
    DbArguments arguments;
    for (std::size_t i = first; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (!word.starts_with("--")) {
            arguments.positional.push_back(word);
        } else if (word == "--json" && jsonAllowed) {
            arguments.json = true;
        } else if (valueOptions.contains(word)) {
            // A value option as the last word has nothing to consume.
            if (i + 1 == words.size()) {
                throw UsageError(word + " needs a value");
            }
            // Pre-increment moves past the value so the loop does not read it again as a
            // positional word.
            arguments.options[word] = words[++i];
        } else {
            throw UsageError("unknown argument " + word);
        }
    }
    return arguments;
}

// SIZE_MAX as most means no upper bound. Empty words are refused after the count check, so an
// argument like '' never reaches a database call.
void expectPositional(const DbArguments& arguments, std::size_t least, std::size_t most,
                      const char* usage)
{
    const std::size_t count = arguments.positional.size();
    if (count < least || count > most) {
        throw UsageError(std::string("usage: kelmcli db ") + usage);
    }
    for (const std::string& word : arguments.positional) {
        if (word.empty()) {
            throw UsageError(std::string("empty argument; usage: kelmcli db ") + usage);
        }
    }
}

// The messages of the system come from the UI text file; a working directory
// that has none takes the one shipped beside the program.
void loadMessageTexts()
{
    // The error_code overloads report filesystem errors instead of throwing; exists then yields
    // false.
    std::error_code error;
    if (std::filesystem::exists(kUiTextFile, error)) {
        loadUiTexts(kUiTextFile);
        return;
    }
    // On Linux the /proc link gives the program's path; when reading it fails, error is set and
    // the shipped copy is not tried.
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    const auto shipped = program.parent_path() / kUiTextFile;
    // When neither copy exists no texts are loaded and the command still runs.
    if (!error && std::filesystem::exists(shipped, error)) {
        loadUiTexts(shipped.string());
    }
}

// BASA of the settings file, so that the list marks the current database.
void readCurrentDatabaseSetting()
{
    // A missing or unreadable settings file is ignored; then no database is marked current.
    if (const auto bytes = readFileBytes(kSettingsFile)) {
        readSettingsText(*bytes);
    }
}

void useDatabase(const std::string& name) { makeDatabaseCurrent(name); }

// Only a probe: on success the database is closed again before returning, and on failure the
// warning is printed here, so callers just return 1.
bool databaseOpens(const std::string& name)
{
    if (openDatabase(name, DatabaseMode::Read) != 0) {
        warnDatabaseNotOpened(name);
        return false;
    }
    closeDatabase();
    return true;
}

// Returns 1 so a handler can report and exit in one statement: return failure(...).
int failure(const std::string& message)
{
    std::fprintf(stderr, "kelmcli: %s\n", message.c_str());
    return 1;
}

std::string twoDecimals(double value)
{
    char buffer[48];
    // Adding 0.0 turns a negative zero into positive zero, so --tz 0, stored negated by
    // addCommand, is written as "0.00" rather than "-0.00".
    std::snprintf(buffer, sizeof buffer, "%.2f", value + 0.0);
    return buffer;
}

// Checks a degrees.minutes number: the fractional part times 100 is the minutes, which must stay
// below 60. A slack of 1e-9 allows for floating-point error. For example, 55.45 gives 45 minutes
// and passes, 55.60 gives 60 and fails, and 95 fails against a limit of 90. The value is returned
// as typed, still in DD.MM form, not converted to decimal degrees.
double coordinateOption(const std::string& option, const std::string& text, double limitDeg)
{
    const double value = parseNumber(option, text);
    const double magnitude = std::fabs(value);
    const double minutes = (magnitude - std::trunc(magnitude)) * 100.0;
    if (magnitude > limitDeg || minutes >= 60.0 - 1e-9) {
        throw UsageError(option + ": not a coordinate in degrees.minutes: '" + text + "'");
    }
    return value;
}

// The fields shown for a card in JSON, by number.
constexpr int kShownFields[] = {kCardNameField,      kCardDateField,  kCardTimeField,
                                kCardLatitudeField,  kCardLongitudeField, kCardPlaceField,
                                kCardZoneField,      kCardCommentField,   kCardSexField};

// Builds an object keyed by the field number as a string. With everyField it walks fields 1 up to
// kCardFieldCount - 1, so field 0 is never shown; otherwise it takes kShownFields in that order.
// For example, a card added with --tz 3 yields "8": "-3.00".
std::string fieldsAsJson(const CardFields& card, bool everyField)
{
    std::string json = "{";
    bool first = true;
    const auto add = [&](int number) {
        // Empty fields are left out, so first stays true until a field is actually written and no
        // leading comma appears.
        if (card[static_cast<std::size_t>(number)].empty()) {
            return;
        }
        json += std::string(first ? "" : ", ") + "\"" + std::to_string(number) +
                "\": " + jsonString(card[static_cast<std::size_t>(number)]);
        first = false;
    };
    if (everyField) {
        for (int number = 1; number < kCardFieldCount; ++number) {
            add(number);
        }
    } else {
        for (const int number : kShownFields) {
            add(number);
        }
    }
    return json + "}";
}

// ---- Sub-commands ---------------------------------------------------------------

int createCommand(const std::vector<std::string>& words)
{
    const DbArguments arguments = parseWords(words, 1, {"--comment"}, false);
    expectPositional(arguments, 1, 1, "create NAME [--comment TEXT]");
    const std::string& name = arguments.positional[0];
    // The description is set only after the database was created; either step failing gives status
    // 1.
    if (!createChartDatabase(name)) {
        return 1;
    }
    if (const auto comment = arguments.option("--comment")) {
        return setDatabaseDescription(name, *comment) ? 0 : 1;
    }
    return 0;
}

int listCommand(const std::vector<std::string>& words)
{
    const DbArguments arguments = parseWords(words, 1, {}, true);
    expectPositional(arguments, 0, 0, "list [--json]");
    // Must come before listDatabases so that isCurrent reflects the settings file.
    readCurrentDatabaseSetting();
    const auto databases = listDatabases();
    if (!arguments.json) {
        for (const DatabaseSummary& database : databases) {
            std::printf("%s %s\n", database.isCurrent ? "*" : " ",
                        databaseListLine(database).c_str());
        }
        return 0;
    }
    std::string json = "[";
    for (std::size_t i = 0; i < databases.size(); ++i) {
        const DatabaseSummary& database = databases[i];
        // Each element after the first is preceded by ",\n "; an empty list prints "[\n]".
        json += std::string(i ? ",\n " : "\n ") + "{\"name\": " + jsonString(database.baseName) +
                ", \"description\": " + jsonString(database.description) +
                ", \"cards\": " + std::to_string(database.chartCardCount) +
                ", \"current\": " + (database.isCurrent ? "true" : "false") + "}";
    }
    std::printf("%s\n]\n", json.c_str());
    return 0;
}

// Without --sort the raw value 0 is returned; a given word is mapped to 0 to 3 and passed through
// chartListSortField. A misspelt word throws UsageError.
int sortFieldOption(const std::optional<std::string>& sort)
{
    static const std::map<std::string, int> kSortChoices = {
        {"entry", 0}, {"name", 1}, {"date", 2}, {"day", 3}};
    if (!sort) {
        return 0;
    }
    const auto found = kSortChoices.find(*sort);
    if (found == kSortChoices.end()) {
        throw UsageError("--sort: one of entry, name, date, day: '" + *sort + "'");
    }
    return chartListSortField(found->second);
}

// Probes the database first, then reads the card by its key converted to card text. The plain
// output is one line per non-empty field, with the number right-aligned in three columns (for
// example "  2 Smith John"). The JSON form includes every non-empty field.
int showCardCommand(const std::string& name, const std::string& keyText, bool json)
{
    if (!databaseOpens(name)) {
        return 1;
    }
    const auto card = readChartCard(utf8ToCardText(keyText));
    if (!card) {
        return failure("no card " + keyText + " in " + name);
    }
    if (json) {
        std::printf("{\"key\": %s, \"fields\": %s}\n", jsonString(keyText).c_str(),
                    fieldsAsJson(*card, true).c_str());
        return 0;
    }
    for (int number = 1; number < kCardFieldCount; ++number) {
        const std::string& text = (*card)[static_cast<std::size_t>(number)];
        if (!text.empty()) {
            std::printf("%3d %s\n", number, text.c_str());
        }
    }
    return 0;
}

int showCommand(const std::vector<std::string>& words)
{
    const DbArguments arguments = parseWords(words, 1, {"--sort"}, true);
    expectPositional(arguments, 1, 2, "show NAME [KEY] [--sort entry|name|date|day] [--json]");
    const std::string& name = arguments.positional[0];
    // Parsed before useDatabase, so a bad --sort word fails without making the database current.
    const int sortField = sortFieldOption(arguments.option("--sort"));
    useDatabase(name);
    if (arguments.positional.size() == 2) {
        // --sort is rejected with a KEY even when its word is valid.
        if (arguments.option("--sort")) {
            throw UsageError("--sort lists cards; it takes no KEY");
        }
        return showCardCommand(name, arguments.positional[1], arguments.json);
    }
    // Returns nullopt when the database cannot be read, for example with a damaged index, and the
    // command then ends with 1.
    const auto list = loadChartList(sortField);
    if (!list) {
        return 1;
    }
    if (!arguments.json) {
        for (const ChartListEntry& entry : *list) {
            std::printf("%s  %s\n", cardTextToUtf8(entry.key).c_str(), entry.line.c_str());
        }
        return 0;
    }
    // The list holds only keys and display lines, so the JSON form opens the database read-only to
    // read each card's stored fields; it must be closed again at the end of the loop.
    if (openDatabase(name, DatabaseMode::Read) != 0) {
        warnDatabaseNotOpened(name);
        return 1;
    }
    std::string json = "[";
    for (std::size_t i = 0; i < list->size(); ++i) {
        CardFields stored;
        readCard((*list)[i].key, stored);
        json += std::string(i ? ",\n " : "\n ") + "{\"key\": " +
                jsonString(cardTextToUtf8((*list)[i].key)) + ", \"line\": " +
                jsonString((*list)[i].line) +
                ", \"fields\": " + fieldsAsJson(cardFieldsToUtf8(stored), false) + "}";
    }
    closeDatabase();
    std::printf("%s\n]\n", json.c_str());
    return 0;
}

// Checks every option before useDatabase, so a bad argument leaves the database untouched. Date,
// time, coordinates and zone are written as text fields of a new card, and the new key is printed.
int addCommand(const std::vector<std::string>& words)
{
    const DbArguments arguments = parseWords(
        words, 1, {"--name", "--date", "--tz", "--lat", "--lon", "--place", "--comment", "--sex"},
        false);
    expectPositional(arguments, 1, 1,
                     "add NAME --name TEXT --date \"DD.MM.YYYY hh:mm:ss\" --tz HOURS_EAST "
                     "--lat DD.MM --lon DD.MM [--place TEXT] [--comment TEXT] [--sex f|m]");
    const std::string personName = arguments.required("--name");
    if (personName.empty()) {
        throw UsageError("--name is empty");
    }
    const std::string dateText = arguments.required("--date");
    const double localJd = readGivenMoment("--date", dateText, false);
    const std::string tzText = arguments.required("--tz");
    const double hoursEast = parseNumber("--tz", tzText);
    // Hours east must lie within ±24; --tz 30 is refused.
    if (std::fabs(hoursEast) > 24.0) {
        throw UsageError("--tz: time-zone hours out of range: '" + tzText + "'");
    }
    const double latitude = coordinateOption("--lat", arguments.required("--lat"), 90.0);
    const double longitude = coordinateOption("--lon", arguments.required("--lon"), 180.0);
    const auto sex = arguments.option("--sex");
    if (sex && *sex != "f" && *sex != "m") {
        throw UsageError("--sex: f or m: '" + *sex + "'");
    }

    CardFields card{};
    card[kCardNameField] = personName;
    const std::string dateTime = formatDateTime(localJd);
    // formatDateTime output is split at its first space. "15.07.1970 08:05" is stored as date
    // "15.07.1970" and time "08:05:00".
    card[kCardDateField] = dateTime.substr(0, dateTime.find(' '));
    card[kCardTimeField] = dateTime.substr(dateTime.find(' ') + 1);
    card[kCardLatitudeField] = twoDecimals(latitude);
    card[kCardLongitudeField] = twoDecimals(longitude);
    // The zone is stored negated: --tz 3 gives "-3.00" and --tz -8 gives "8.00".
    card[kCardZoneField] = twoDecimals(-hoursEast);
    card[kCardPlaceField] = arguments.option("--place").value_or("");
    card[kCardCommentField] = arguments.option("--comment").value_or("");
    if (sex) {
        // f is stored as "1" and m as "0"; without --sex the field stays empty, so show leaves it
        // out.
        card[kCardSexField] = *sex == "f" ? "1" : "0";
    }
    useDatabase(arguments.positional[0]);
    // An empty key means the write failed; otherwise the key is printed as UTF-8, for example
    // ".000001".
    const std::string key = writeChartCard({}, card);
    if (key.empty()) {
        return 1;
    }
    std::printf("%s\n", cardTextToUtf8(key).c_str());
    return 0;
}

// The stored keys of the typed ones, each checked to be a chart card of the
// current database; none (after a message) when one is not there.
std::optional<std::vector<std::string>> existingKeys(const std::string& name,
                                                     const std::vector<std::string>& typedKeys)
{
    // Sort value 0, so with no typed keys the result follows that list order.
    const auto list = loadChartList(0);
    if (!list) {
        return std::nullopt;
    }
    std::set<std::string> present;
    for (const ChartListEntry& entry : *list) {
        present.insert(entry.key);
    }
    std::vector<std::string> keys;
    for (const std::string& typed : typedKeys) {
        const std::string key = utf8ToCardText(typed);
        // The first unknown key stops everything after one message, so delete and export act on
        // all the named cards or on none.
        if (!present.contains(key)) {
            failure("no card " + typed + " in " + name);
            return std::nullopt;
        }
        keys.push_back(key);
    }
    // Only export can reach this, because delete requires at least one KEY.
    if (typedKeys.empty()) {
        for (const ChartListEntry& entry : *list) {
            keys.push_back(entry.key);
        }
    }
    return keys;
}

int deleteCommand(const std::vector<std::string>& words)
{
    const DbArguments arguments = parseWords(words, 1, {}, false);
    expectPositional(arguments, 2, SIZE_MAX, "delete NAME KEY...");
    const std::string& name = arguments.positional[0];
    useDatabase(name);
    const std::vector<std::string> typed(arguments.positional.begin() + 1, arguments.positional.end());
    const auto keys = existingKeys(name, typed);
    if (!keys) {
        return 1;
    }
    // Succeeds only when the number of deleted cards reported equals the number of keys asked for.
    return deleteChartCards(*keys) == static_cast<int>(keys->size()) ? 0 : 1;
}

int exportCommand(const std::vector<std::string>& words)
{
    const DbArguments arguments = parseWords(words, 1, {}, false);
    expectPositional(arguments, 2, SIZE_MAX, "export NAME FILE [KEY...]");
    const std::string& name = arguments.positional[0];
    useDatabase(name);
    // Keys start after FILE, so positional[1] is the file name.
    const std::vector<std::string> typed(arguments.positional.begin() + 2, arguments.positional.end());
    const auto keys = existingKeys(name, typed);
    if (!keys) {
        return 1;
    }
    // Yields the name actually written, for example "sel" becomes "sel.vbu", or nothing when the
    // name is refused, for example when the file exists. The name is printed only after the write
    // succeeds.
    const auto fileName = selectionFileName(arguments.positional[1]);
    if (!fileName || !writeCardsToFile(*keys, *fileName)) {
        return 1;
    }
    std::printf("%s\n", fileName->c_str());
    return 0;
}

int importCommand(const std::vector<std::string>& words)
{
    const DbArguments arguments = parseWords(words, 1, {}, true);
    expectPositional(arguments, 2, 2, "import NAME FILE [--json]");
    const std::string& fileName = arguments.positional[1];
    useDatabase(arguments.positional[0]);
    // The reader is chosen from the file name alone.
    const CardImportResult result = importCardFile(fileName, cardFileFormatOf(fileName));
    if (arguments.json) {
        std::string keys;
        for (std::size_t i = 0; i < result.keys.size(); ++i) {
            keys += (i ? ", " : "") + jsonString(cardTextToUtf8(result.keys[i]));
        }
        std::string problems;
        for (std::size_t i = 0; i < result.problems.size(); ++i) {
            problems += (i ? ", " : "") + jsonString(result.problems[i]);
        }
        std::printf("{\"imported\": %d, \"keys\": [%s], \"problems\": [%s]}\n", result.imported,
                    keys.c_str(), problems.c_str());
    } else {
        for (const std::string& key : result.keys) {
            std::printf("%s\n", cardTextToUtf8(key).c_str());
        }
    }
    // Keys of the cards that did import are printed either way, but any problem still makes the
    // status 1; only the JSON form prints the problems here.
    return result.fileRead && result.databaseOpened && result.problems.empty() ? 0 : 1;
}

int checkCommand(const std::vector<std::string>& words)
{
    const DbArguments arguments = parseWords(words, 1, {}, true);
    expectPositional(arguments, 1, 1, "check NAME [--json]");
    const std::string& name = arguments.positional[0];
    // check and repair take the name directly; neither calls useDatabase.
    const std::vector<std::string> problems = checkDatabase(name);
    if (arguments.json) {
        std::string list;
        for (std::size_t i = 0; i < problems.size(); ++i) {
            list += (i ? ",\n  " : "\n  ") + jsonString(problems[i]);
        }
        std::printf("{\"database\": %s, \"sound\": %s, \"problems\": [%s]}\n",
                    jsonString(name).c_str(), problems.empty() ? "true" : "false", list.c_str());
    } else if (problems.empty()) {
        std::printf("%s: sound\n", name.c_str());
    } else {
        for (const std::string& problem : problems) {
            std::printf("%s\n", problem.c_str());
        }
    }
    // Damage found means status 1 even though the report itself was printed.
    return problems.empty() ? 0 : 1;
}

int repairCommand(const std::vector<std::string>& words)
{
    const DbArguments arguments = parseWords(words, 1, {"--into"}, false);
    expectPositional(arguments, 1, 1, "repair NAME [--into NEW]");
    const std::string& name = arguments.positional[0];
    // An absent --into is passed as an empty name. The tests show the default target NAME_r, and a
    // target that already exists makes the repair fail.
    const DatabaseRepair repair = repairDatabase(name, arguments.option("--into").value_or(""));
    std::fputs(repairReport(name, repair).c_str(), stdout);
    // The report is written whether or not the repair was done.
    return repair.done ? 0 : 1;
}

}  // namespace

int runDbCommand(const std::vector<std::string>& words)
{
    using SubCommand = int (*)(const std::vector<std::string>&);
    // Each handler receives the whole word list, including the sub-command word, which is why
    // parseWords starts at 1.
    static const std::map<std::string, SubCommand> kSubCommands = {
        {"create", createCommand}, {"list", listCommand},     {"show", showCommand},
        {"add", addCommand},       {"delete", deleteCommand}, {"export", exportCommand},
        {"import", importCommand}, {"check", checkCommand},
        {"repair", repairCommand}};
    if (words.empty()) {
        throw UsageError(
            "db needs a sub-command: create, list, show, add, delete, export, import, check, repair");
    }
    // Help is recognised only as the first word; "--help" after a sub-command is an unknown
    // argument.
    if (words.front() == "--help" || words.front() == "-h") {
        std::fputs(kDbUsage, stdout);
        return 0;
    }
    const auto found = kSubCommands.find(words.front());
    if (found == kSubCommands.end()) {
        throw UsageError("unknown db sub-command " + words.front());
    }
    // Loaded only once the sub-command is known, so the errors above are raised without reading
    // any text file.
    loadMessageTexts();
    return found->second(words);
}

}  // namespace kelm::cli
