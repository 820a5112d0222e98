// make_abasa: writes the fixed card database "abasa" (abasa.bod + abasa.btr)
// from its text sources, at build time:
//   --config FILE  configuration cards, lines "KEY FIELD=TEXT" (the card
//                  "C.0" with the description, "C.1" with the orb file of
//                  each chart kind in field 100 + kind)
//   --towns FILE   the town list, one town a line, tab-separated: name,
//                  latitude and longitude (decimal degrees, north and east
//                  positive), IANA zone, country, population, source
//   --zones FILE   data/popa_zones.txt: "code zone [summer-section]", which
//                  gives every IANA zone its code in the section PopTime of
//                  popa.ctl and its summer-time section
//   --output BASE  the database to write, a path without extension; an
//                  existing one is replaced
// Every source is read and checked before anything is written; any problem
// is reported on standard error with its file and line, and the exit status
// is 1. The database written is checked structurally before the tool ends.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "db/card_database.h"
#include "db/card_text.h"
#include "db/database_check.h"
#include "db/towns.h"
#include "platform/blanks.h"
#include "platform/codepage.h"
#include "platform/file_io.h"
#include "platform/platform.h"
#include "platform/stderr_platform.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: make_abasa --config FILE --towns FILE --zones FILE --output BASE\n";

// The longest text of a field of the town card dialog; a longer name would be
// cut the first time a user edits the card.
constexpr std::size_t kLongestTownName = kelm::kTownFieldChars;

struct Problems {
    int count = 0;

    void report(const std::string& file, int line, const std::string& text)
    {
        std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, text.c_str());
        ++count;
    }
};

struct ConfigField {
    std::string key;    // UTF-8
    int field = 0;      // 2..255
    std::string text;   // UTF-8
};

struct ZoneRule {
    int code = 0;                // line of the section PopTime
    std::string summerSection;   // empty: the zone keeps no summer time
};

struct Town {
    std::string name;  // UTF-8, as written in the list
    double latitudeDegrees = 0.0;
    double longitudeDegrees = 0.0;
    std::string zone;
    long long population = 0;
    int line = 0;
};

std::string_view trimmedLine(std::string_view text) { return kelm::trimmed(text, " \t\r"); }

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

std::vector<std::string_view> splitAt(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const auto end = text.find(separator);
        parts.push_back(text.substr(0, end));
        if (end == std::string_view::npos) {
            return parts;
        }
        text.remove_prefix(end + 1);
    }
}

std::vector<std::string_view> words(std::string_view text)
{
    std::vector<std::string_view> result;
    for (;;) {
        const auto first = text.find_first_not_of(" \t\r");
        if (first == std::string_view::npos) {
            return result;
        }
        text.remove_prefix(first);
        const auto end = std::min(text.find_first_of(" \t\r"), text.size());
        result.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
}

bool isCommentOrBlank(std::string_view line)
{
    const std::string_view text = trimmedLine(line);
    return text.empty() || text.front() == '#';
}

std::optional<int> parseInt(std::string_view text)
{
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<long long> parseInt64(std::string_view text)
{
    long long value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> parseDecimal(std::string_view text)
{
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value,
                                        std::chars_format::fixed);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Whether cp866 holds every character of the text: the conversion turns a
// missing one into '?', so a '?' that was not in the text betrays it.
bool fitsCardCodePage(std::string_view utf8)
{
    if (!kelm::isValidUtf8(utf8)) {
        return false;
    }
    const std::string oem = kelm::utf8ToCardText(utf8);
    return std::count(oem.begin(), oem.end(), '?') == std::count(utf8.begin(), utf8.end(), '?');
}

std::optional<std::string> readSource(const std::string& fileName, Problems& problems)
{
    auto bytes = kelm::readFileBytes(fileName);
    if (!bytes) {
        problems.report(fileName, 0, "cannot be read");
    } else if (!kelm::isValidUtf8(*bytes)) {
        problems.report(fileName, 0, "is not UTF-8 text");
        bytes.reset();
    }
    return bytes;
}

// ---- Sources ------------------------------------------------------------------

// "KEY FIELD=TEXT": the key is the first word; field 1 is the key itself.
std::vector<ConfigField> readConfig(const std::string& fileName, Problems& problems)
{
    std::vector<ConfigField> fields;
    const auto text = readSource(fileName, problems);
    if (!text) {
        return fields;
    }
    int lineNumber = 0;
    for (const std::string_view line : splitLines(*text)) {
        ++lineNumber;
        if (isCommentOrBlank(line)) {
            continue;
        }
        const std::string_view content = trimmedLine(line);
        const auto blank = content.find_first_of(" \t");
        const auto equals = content.find('=');
        if (blank == std::string_view::npos || equals == std::string_view::npos || equals < blank) {
            problems.report(fileName, lineNumber, "expected KEY FIELD=TEXT");
            continue;
        }
        ConfigField entry;
        entry.key = std::string(content.substr(0, blank));
        const auto field = parseInt(trimmedLine(content.substr(blank, equals - blank)));
        entry.text = std::string(trimmedLine(content.substr(equals + 1)));
        const auto sameField = [&](const ConfigField& other) {
            return other.key == entry.key && field && other.field == *field;
        };
        if (!field || *field < 2 || *field >= kelm::kCardFieldCount) {
            problems.report(fileName, lineNumber, "the field number must be 2..255");
        } else if (!fitsCardCodePage(entry.key) ||
                   kelm::utf8ToCardText(entry.key).size() > kelm::kMaxCardKeyLength ||
                   entry.key.find('@') != std::string::npos) {
            problems.report(fileName, lineNumber, "the key must be cp866 text of 1..20 bytes without '@'");
        } else if (!fitsCardCodePage(entry.text)) {
            problems.report(fileName, lineNumber, "the text holds a character cp866 lacks");
        } else if (std::any_of(fields.begin(), fields.end(), sameField)) {
            problems.report(fileName, lineNumber, "the field is given twice");
        } else {
            entry.field = *field;
            fields.push_back(std::move(entry));
        }
    }
    return fields;
}

// "code zone [summer-section]".
std::map<std::string, ZoneRule> readZones(const std::string& fileName, Problems& problems)
{
    std::map<std::string, ZoneRule> zones;
    const auto text = readSource(fileName, problems);
    if (!text) {
        return zones;
    }
    int lineNumber = 0;
    for (const std::string_view line : splitLines(*text)) {
        ++lineNumber;
        if (isCommentOrBlank(line)) {
            continue;
        }
        const auto items = words(line);
        const auto code = items.size() >= 2 ? parseInt(items[0]) : std::nullopt;
        if (!code || *code <= 0 || items.size() > 3) {
            problems.report(fileName, lineNumber, "expected: code zone [summer-section]");
            continue;
        }
        ZoneRule rule{*code, items.size() == 3 ? std::string(items[2]) : std::string()};
        if (!zones.emplace(std::string(items[1]), rule).second) {
            problems.report(fileName, lineNumber, "the zone is listed twice");
        }
    }
    return zones;
}

std::optional<Town> parseTown(std::string_view line, int lineNumber, const std::string& fileName,
                              Problems& problems)
{
    const auto columns = splitAt(line, '\t');
    if (columns.size() != 7) {
        problems.report(fileName, lineNumber, "expected 7 tab-separated columns");
        return std::nullopt;
    }
    Town town;
    town.name = std::string(trimmedLine(columns[0]));
    town.zone = std::string(trimmedLine(columns[3]));
    town.line = lineNumber;
    const auto latitude = parseDecimal(trimmedLine(columns[1]));
    const auto longitude = parseDecimal(trimmedLine(columns[2]));
    const auto population = parseInt64(trimmedLine(columns[5]));
    if (town.name.empty() || kelm::utf8Length(town.name) > kLongestTownName ||
        !fitsCardCodePage(town.name)) {
        problems.report(fileName, lineNumber, "the name must be cp866 text of 1..39 characters");
        return std::nullopt;
    }
    if (!latitude || std::fabs(*latitude) > 90.0 || !longitude || std::fabs(*longitude) > 180.0) {
        problems.report(fileName, lineNumber, "latitude or longitude out of range");
        return std::nullopt;
    }
    if (!population || *population < 0) {
        problems.report(fileName, lineNumber, "the population must be a whole number");
        return std::nullopt;
    }
    town.latitudeDegrees = *latitude;
    town.longitudeDegrees = *longitude;
    town.population = *population;
    return town;
}

std::vector<Town> readTowns(const std::string& fileName,
                            const std::map<std::string, ZoneRule>& zones, Problems& problems)
{
    std::vector<Town> towns;
    const auto text = readSource(fileName, problems);
    if (!text) {
        return towns;
    }
    int lineNumber = 0;
    for (const std::string_view line : splitLines(*text)) {
        ++lineNumber;
        if (isCommentOrBlank(line)) {
            continue;
        }
        auto town = parseTown(line, lineNumber, fileName, problems);
        if (!town) {
            continue;
        }
        if (!zones.contains(town->zone)) {
            problems.report(fileName, lineNumber, "the zone " + town->zone + " has no code in the zone list");
            continue;
        }
        towns.push_back(std::move(*town));
    }
    return towns;
}

// ---- Cards ---------------------------------------------------------------------

// The name a town card holds, before the card's own upper-casing: ё written
// as е, because the searches raise а..я only and users type "Орел" far more
// often than "Орёл"; printed Russian capitals drop the dots as well.
std::string nameForCard(std::string_view name)
{
    std::string result;
    result.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const bool isYo = i + 1 < name.size() &&
                          ((name[i] == '\xD1' && name[i + 1] == '\x91') ||   // ё
                           (name[i] == '\xD0' && name[i + 1] == '\x81'));    // Ё
        if (isYo) {
            result += "\xD0\xB5";  // е
            ++i;
        } else {
            result += name[i];
        }
    }
    return kelm::foldToUpper(result);
}

kelm::CardFields townCard(const Town& town, const ZoneRule& rule, const std::string& key)
{
    kelm::CardFields card;
    card[1] = key;
    card[kelm::kTownZoneCode] = std::to_string(rule.code);
    card[kelm::kTownLatitude] = kelm::coordinateFieldText(town.latitudeDegrees);
    card[kelm::kTownLongitude] = kelm::coordinateFieldText(town.longitudeDegrees);
    card[kelm::kTownName] = kelm::utf8ToCardText(nameForCard(town.name));
    card[kelm::kTownSummerSection] = kelm::utf8ToCardText(rule.summerSection);
    return card;
}

int writeConfigCards(const std::vector<ConfigField>& fields)
{
    std::map<std::string, kelm::CardFields> cards;
    for (const ConfigField& entry : fields) {
        const std::string key = kelm::utf8ToCardText(entry.key);
        kelm::CardFields& card = cards[key];
        card[1] = key;
        card[static_cast<std::size_t>(entry.field)] = kelm::utf8ToCardText(entry.text);
    }
    for (const auto& [key, card] : cards) {
        if (kelm::writeCard(key, card) != 0) {
            std::fprintf(stderr, "make_abasa: the card %s is not stored\n", kelm::cardTextToUtf8(key).c_str());
            return -1;
        }
    }
    return static_cast<int>(cards.size());
}

// When two names give the same key, the town written first keeps the plain
// key and the other gets "^000": the larger town is written first, whatever
// the order of the list (a former name after the current one, as listed).
int writeTownCards(std::vector<Town> towns, const std::map<std::string, ZoneRule>& zones,
                   const std::string& townsFile)
{
    std::stable_sort(towns.begin(), towns.end(),
                     [](const Town& a, const Town& b) { return a.population > b.population; });
    for (const Town& town : towns) {
        const std::string key = kelm::newTownKey(nameForCard(town.name));
        if (key.empty() || kelm::writeCard(key, townCard(town, zones.at(town.zone), key)) != 0) {
            std::fprintf(stderr, "%s:%d: the town card is not stored\n", townsFile.c_str(), town.line);
            return -1;
        }
    }
    return static_cast<int>(towns.size());
}

// ---- The program ---------------------------------------------------------------

struct Arguments {
    std::string config;
    std::string towns;
    std::string zones;
    std::string output;
};

std::optional<Arguments> parseArguments(int argc, char** argv)
{
    Arguments arguments;
    const std::map<std::string_view, std::string*> options = {
        {"--config", &arguments.config}, {"--towns", &arguments.towns},
        {"--zones", &arguments.zones}, {"--output", &arguments.output}};
    for (int i = 1; i < argc; i += 2) {
        const auto option = options.find(argv[i]);
        if (option == options.end() || i + 1 >= argc) {
            return std::nullopt;
        }
        *option->second = argv[i + 1];
    }
    for (const auto& [name, value] : options) {
        if (value->empty()) {
            return std::nullopt;
        }
    }
    return arguments;
}

// The database is written by its bare name in its own directory (the storage
// refuses names with blanks, and a build directory may well have some); the
// database of an earlier build is removed first.
void removeDatabase(const fs::path& base)
{
    std::error_code error;
    for (const char* extension : {".bod", ".btr"}) {
        fs::remove(base.string() + extension, error);
    }
}

bool enterOutputDirectory(const fs::path& base)
{
    const fs::path directory = base.has_parent_path() ? base.parent_path() : fs::path(".");
    std::error_code error;
    fs::create_directories(directory, error);
    if (!error) {
        fs::current_path(directory, error);
    }
    if (error) {
        std::fprintf(stderr, "make_abasa: cannot enter %s: %s\n", directory.c_str(), error.message().c_str());
        return false;
    }
    removeDatabase(base);
    return true;
}

int build(const Arguments& arguments)
{
    Problems problems;
    const auto config = readConfig(arguments.config, problems);
    const auto zones = readZones(arguments.zones, problems);
    const auto towns = readTowns(arguments.towns, zones, problems);
    if (problems.count > 0) {
        std::fprintf(stderr, "make_abasa: %d problems in the sources; nothing written\n", problems.count);
        return 1;
    }
    const fs::path base = fs::absolute(arguments.output);
    if (!enterOutputDirectory(base)) {
        return 1;
    }
    const std::string name = base.filename().string();
    if (kelm::createDatabase(name) != 0 || kelm::openDatabase(name, kelm::DatabaseMode::Write) != 0) {
        std::fprintf(stderr, "make_abasa: cannot create %s\n", base.c_str());
        return 1;
    }
    const int configCards = writeConfigCards(config);
    const int townCards = configCards < 0 ? -1 : writeTownCards(towns, zones, arguments.towns);
    kelm::closeDatabase();
    const auto faults = townCards < 0 ? std::vector<std::string>{} : kelm::checkDatabase(name);
    for (const std::string& fault : faults) {
        std::fprintf(stderr, "make_abasa: %s: %s\n", base.c_str(), fault.c_str());
    }
    if (townCards < 0 || !faults.empty()) {
        // Nothing half-written is left for the build to ship.
        removeDatabase(base);
        return 1;
    }
    std::printf("make_abasa: %s: %d configuration cards, %d town cards\n", base.c_str(), configCards,
                townCards);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    kelm::StderrPlatform platform;
    kelm::installPlatform(&platform);
    const auto arguments = parseArguments(argc, argv);
    if (!arguments) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    return build(*arguments);
}
