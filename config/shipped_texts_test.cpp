// The shipped UI text files (kelmw.t and menu.t, as the build writes them in
// cp866) against the program: every key the source code hands to a UI-text
// function has an entry, so is every key the program looks up by a computed
// name, the lists have the length and the numbers their readers index by, and
// the printf formats take the arguments their callers pass.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "config/ui_texts.h"
#include "testing/core_test.h"

#ifndef KELM_SOURCE_DIR
#error "KELM_SOURCE_DIR must name the project's source directory"
#endif
#ifndef KELM_DIST_DIR
#error "KELM_DIST_DIR must name the directory of the runtime files"
#endif

namespace kelm {
namespace {

namespace fs = std::filesystem;

// Functions that take a UI key, and the position (from 0) of the key among
// their arguments. A call whose key argument is a plain string literal names
// a key that the shipped files must define. Extend this table when a new
// function takes a UI key.
struct KeyTakingFunction {
    std::string_view name;
    int keyArgument;
};
constexpr std::array kKeyTakingFunctions{
    KeyTakingFunction{"uiText", 0},         KeyTakingFunction{"findUiText", 0},
    KeyTakingFunction{"uiList", 0},         KeyTakingFunction{"uiListItems", 0},
    KeyTakingFunction{"uiListItem", 1},     KeyTakingFunction{"uiWarning", 0},
    KeyTakingFunction{"printUiText", 0},    KeyTakingFunction{"fillFromUiList", 0},
    KeyTakingFunction{"buildMenu", 0},      KeyTakingFunction{"buildContextMenu", 0},
};

// The folders of the program's own code (tests, tools and benchmarks excluded).
constexpr std::array<std::string_view, 13> kCodeFolders{
    "astro", "chart", "db",     "texts",    "analysis", "forecast", "rectify",
    "config", "platform", "exchange", "app", "pairview", "cli"};

// Keys the program looks up although no call names them as a literal: keys
// built from other texts, keys of features whose code comes later, and the
// menus. Kept here so the shipped files stay complete while the code grows.
constexpr std::string_view kKeysTheProgramLooksUp[] = {
    // Bodies, signs, houses, elements and crosses.
    "PLAN", "PLH2", "P-H", "NOB", "PLANd", "PLANe", "PLANu", "PL", "PLA", "PLAP", "ZOD", "ZODp",
    "Sym", "HOM", "STIH", "KREST2", "TATV", "Asp", "TL", "DND",
    // Chart kinds, returns, house systems, chart window.
    "MetChet", "TSL", "Hous1", "Hous2", "ChD", "ChM", "VAPL", "VsG",
    // Start-up, ephemeris, houses.
    "AlrdU", "NoF%s", "MEM", "DEp", "DpChr", "ErChr", "virhous",
    // Chart databases and towns.
    "NoB%s", "F%is", "2OpBd", "Btr-B", "ErrLk", "errserv", "SkF", "DBasaL", "DBasaC", "CrBD",
    "NewBD", "DelB", "VComm", "Obr", "NoObr", "VbB", "NamF", "CopN", "Srt", "StPosv", "Town",
    "InTown", "notown", "NoNT", "Noab", "SumT",
    // Orbs.
    "IsAs",
    // Reports and text catalogs.
    "Mark", "tmp", "CSR", "z", "zPLAN", "zPL", "zPLA", "zZOD", "zHOM", "zAsp", "zSTIH",
    "zKREST2", "FnoI", "INTER", "PartS", "NAP", "sub", "qst",
    // Analysis reports.
    "DAK", "dZ", "tatvp", "Dpl", "NoSZ", "P10", "PVZ", "FD", "FIGD", "AsK", "P+-S", "-", "ESS",
    "CapEss", "REC", "PHear", "ctzts", "ASw", "MKTL", "KDP",
    // Event searches and the combined forecast.
    "MTAB", "FtK", "Knat", "St1", "St2", "StN", "caprt", "capat", "caprn", "capan", "cappa",
    "cappt", "cping", "cpvoz", "VZP", "Nvz", "Secl", "Mecl", "Etype", "LLV", "LExD",
    // Rectification and events.
    "N>K", "I1", "erdt", "Nsb", "LbK",
    // Pair-chart viewer launch.
    "SVact", "NoKr",
    // Settings: fonts, colours, drawing.
    "Shr", "ColG", "WW", "BMP",
    // Menus: the main menu bar, the text window and the graphical ephemeris.
    "MMENU", "MTEXT", "MGRE"};

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// ---------------------------------------------------------------------------
// Reading C++ source: comments blanked, calls looked for outside literals
// and split into their arguments.

bool isIdentifierChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The end (one past the closing quote) of the quoted literal that starts at
// `open`, honouring backslash escapes; the end of the text when unterminated.
std::size_t endOfQuoted(std::string_view text, std::size_t open)
{
    const char quote = text[open];
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == quote || text[i] == '\n') {
            return i + 1;
        }
    }
    return text.size();
}

// The end of a raw string literal R"delim( ... )delim" whose quote is at `quote`.
std::size_t endOfRawString(std::string_view text, std::size_t quote)
{
    const std::size_t paren = text.find('(', quote);
    if (paren == std::string_view::npos) {
        return text.size();
    }
    const std::string closing = ")" + std::string(text.substr(quote + 1, paren - quote - 1)) + "\"";
    const std::size_t end = text.find(closing, paren);
    return end == std::string_view::npos ? text.size() : end + closing.size();
}

// Blanks out a range of the text, keeping its line breaks (so positions
// still tell the line).
void blankOut(std::string& text, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to; ++i) {
        if (text[i] != '\n') {
            text[i] = ' ';
        }
    }
}

// The source with every comment blanked out; with `blankLiterals` also the
// inside of every string and character literal (its quotes stay), so that a
// call written inside a literal is not taken for one.
std::string blankedSource(std::string_view source, bool blankLiterals)
{
    std::string out(source);
    std::size_t i = 0;
    while (i < source.size()) {
        const char c = source[i];
        std::size_t end = i + 1;
        if (c == 'R' && i + 1 < source.size() && source[i + 1] == '"' &&
            (i == 0 || !isIdentifierChar(source[i - 1]))) {
            end = endOfRawString(source, i + 1);
        } else if (c == '"' || (c == '\'' && (i == 0 || !isIdentifierChar(source[i - 1])))) {
            end = endOfQuoted(source, i);  // a quote after a digit is a digit separator
        } else if (source.substr(i, 2) == "//") {
            end = std::min(source.find('\n', i), source.size());
            blankOut(out, i, end);
            i = end;
            continue;
        } else if (source.substr(i, 2) == "/*") {
            end = std::min(source.find("*/", i + 2), source.size() - 2) + 2;
            blankOut(out, i, end);
            i = end;
            continue;
        } else {
            i = end;
            continue;
        }
        if (blankLiterals && end - i > 2) {
            blankOut(out, i + 1, end - 1);
        }
        i = end;
    }
    return out;
}

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The top-level arguments of the call whose '(' is at `open`; none when the
// parenthesis is never closed.
std::vector<std::string_view> callArguments(std::string_view code, std::size_t open)
{
    std::vector<std::string_view> arguments;
    int depth = 0;
    std::size_t start = open + 1;
    for (std::size_t i = open; i < code.size();) {
        const char c = code[i];
        if (c == '"' || c == '\'') {
            i = endOfQuoted(code, i);
            continue;
        }
        if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            if (--depth == 0) {
                arguments.push_back(trimmed(code.substr(start, i - start)));
                return arguments;
            }
        } else if (c == ',' && depth == 1) {
            arguments.push_back(trimmed(code.substr(start, i - start)));
            start = i + 1;
        }
        ++i;
    }
    return {};
}

// The text of an argument that is exactly one plain string literal.
std::optional<std::string> stringLiteral(std::string_view argument)
{
    if (argument.size() < 2 || argument.front() != '"' ||
        endOfQuoted(argument, 0) != argument.size() || argument.back() != '"') {
        return std::nullopt;
    }
    std::string text;
    for (std::size_t i = 1; i + 1 < argument.size(); ++i) {
        if (argument[i] == '\\' && i + 2 < argument.size()) {
            ++i;
        }
        text += argument[i];
    }
    return text;
}

struct KeyUse {
    std::string key;
    std::string where;  // file:line
};

void collectKeyUses(const fs::path& file, std::vector<KeyUse>& uses)
{
    const std::string source = readFile(file);
    const std::string code = blankedSource(source, false);
    const std::string calls = blankedSource(source, true);  // where to look for names
    for (const auto& function : kKeyTakingFunctions) {
        for (std::size_t at = calls.find(function.name); at != std::string::npos;
             at = calls.find(function.name, at + 1)) {
            const std::size_t after = at + function.name.size();
            if ((at > 0 && isIdentifierChar(calls[at - 1])) ||
                (after < calls.size() && isIdentifierChar(calls[after]))) {
                continue;
            }
            const std::size_t open = calls.find_first_not_of(" \t\r\n", after);
            if (open == std::string::npos || calls[open] != '(') {
                continue;
            }
            const auto arguments = callArguments(code, open);
            if (static_cast<int>(arguments.size()) <= function.keyArgument) {
                continue;
            }
            if (auto key = stringLiteral(arguments[static_cast<std::size_t>(function.keyArgument)])) {
                const auto line =
                    1 + std::count(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(at), '\n');
                uses.push_back({*key, file.string() + ":" + std::to_string(line)});
            }
        }
    }
}

bool isProgramSource(const fs::path& file)
{
    const std::string name = file.filename().string();
    const std::string extension = file.extension().string();
    return (extension == ".cpp" || extension == ".h") && !name.ends_with("_test.cpp");
}

std::vector<KeyUse> keysLookedUpBySourceCode()
{
    std::vector<KeyUse> uses;
    for (const auto folder : kCodeFolders) {
        const fs::path root = fs::path(KELM_SOURCE_DIR) / folder;
        if (!fs::is_directory(root)) {
            continue;  // a subsystem that has no code yet
        }
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (entry.is_regular_file() && isProgramSource(entry.path())) {
                collectKeyUses(entry.path(), uses);
            }
        }
    }
    return uses;
}

// ---------------------------------------------------------------------------
// The shipped files.

class ShippedTextsTest : public testing::CoreTest {
protected:
    // Copies the runtime files into the scratch directory (the working
    // directory) and loads them as the program does at start-up.
    void loadShippedTexts()
    {
        for (const char* name : {kUiTextFile, kMenuFile}) {
            fs::copy_file(fs::path(KELM_DIST_DIR) / name, scratch_.path() / name,
                          fs::copy_options::overwrite_existing);
        }
        loadUiTexts(kUiTextFile);
        loadUiTexts(kMenuFile);
    }
};

// The keys of a UI text file in file order: the first word of every line
// that begins an entry (not a comment, not blank, not continuing an entry
// whose line ended in '@'). Keys are ASCII, so the cp866 bytes read as they are.
std::vector<std::string> entryKeysOf(const std::string& bytes)
{
    std::vector<std::string> keys;
    std::istringstream lines(bytes);
    std::string line;
    bool continues = false;
    while (std::getline(lines, line)) {
        if (line.ends_with('\r')) {
            line.pop_back();
        }
        if (line.starts_with('*')) {
            continue;
        }
        line = line.substr(0, line.find('#'));
        const bool blank = line.find_first_not_of(' ') == std::string::npos;
        if (!continues && blank) {
            continue;
        }
        if (!continues) {
            keys.push_back(line.substr(0, line.find(' ')));
        }
        continues = line.find('@') != std::string::npos;
    }
    return keys;
}

std::size_t characterCount(std::string_view utf8)
{
    const auto startsCharacter = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; };
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), startsCharacter));
}

// The conversion letters of a printf format, in order ("%s: %d" gives "sd").
std::string conversionsOf(std::string_view format)
{
    std::string conversions;
    for (std::size_t i = format.find('%'); i != std::string_view::npos; i = format.find('%', i + 1)) {
        std::size_t j = i + 1;
        constexpr std::string_view kFlagsWidthPrecisionLength = "-+ #0123456789.*lh";
        while (j < format.size() && kFlagsWidthPrecisionLength.find(format[j]) != std::string_view::npos) {
            ++j;
        }
        if (j < format.size()) {
            conversions += format[j];
        }
        i = j;
    }
    return conversions;
}

TEST_F(ShippedTextsTest, EveryKeyTheCodeHandsToAUiTextFunctionIsDefined)
{
    const auto uses = keysLookedUpBySourceCode();
    // The scanner must see the keys it is known to meet, or it checks nothing.
    const auto usesKey = [&](std::string_view key) {
        return std::any_of(uses.begin(), uses.end(), [&](const KeyUse& use) { return use.key == key; });
    };
    ASSERT_TRUE(usesKey("DEp"));
    ASSERT_TRUE(usesKey("virhous"));

    loadShippedTexts();
    for (const auto& use : uses) {
        EXPECT_TRUE(findUiText(use.key).has_value())
            << "no entry for \"" << use.key << "\" (" << use.where << ")";
    }
}

TEST_F(ShippedTextsTest, EveryKeyTheProgramLooksUpIsDefined)
{
    loadShippedTexts();
    for (const auto key : kKeysTheProgramLooksUp) {
        EXPECT_TRUE(findUiText(key).has_value()) << "no entry for \"" << key << '"';
    }
}

TEST_F(ShippedTextsTest, FilesLoadWithoutWarningAndNoEntryHidesAnother)
{
    loadShippedTexts();
    EXPECT_TRUE(platform_.messages.empty()) << platform_.messages.front().text;

    // The first entry of a key wins, so a second one (in either file) is dead.
    std::map<std::string, int> entriesPerKey;
    for (const char* name : {kUiTextFile, kMenuFile}) {
        for (const auto& key : entryKeysOf(readFile(fs::path(KELM_DIST_DIR) / name))) {
            ++entriesPerKey[key];
        }
    }
    ASSERT_FALSE(entriesPerKey.empty());
    for (const auto& [key, count] : entriesPerKey) {
        EXPECT_EQ(count, 1) << "key \"" << key << "\" has " << count << " entries";
    }
}

TEST_F(ShippedTextsTest, ListsHaveTheLengthTheirReadersIndex)
{
    loadShippedTexts();
    struct ListLength {
        std::string_view key;
        std::size_t items;
    };
    // Object-number lists hold a placeholder for number 0, then bodies 1-16,
    // cusps 17-28 (and the Vertex and the two lots for NOB); P-H holds bodies
    // 1-15 and the cusps under 16-27.
    const ListLength lengths[] = {
        {"ZOD", 12},   {"ZODp", 12},  {"Sym", 12},    {"HOM", 12},  {"STIH", 4},    {"KREST2", 3},
        {"TATV", 5},   {"PLAP", 21},  {"PLAN", 16},   {"PL", 12},   {"PLA", 12},    {"P-H", 28},
        {"NOB", 32},   {"PLANd", 29}, {"PLANe", 29},  {"PLANu", 29}, {"PLH2", 29},  {"Hous1", 12},
        {"Hous2", 12}, {"TSL", 9},    {"MetChet", 24}, {"FIGD", 10}, {"Etype", 7},  {"TL", 5},
        {"ColG", 18},  {"DND", 7},    {"INTER", 6},   {"MTAB", 8},  {"MKTL", 4},    {"sub", 12},
        {"qst", 12},   {"WW", 2},
    };
    for (const auto& [key, items] : lengths) {
        EXPECT_EQ(uiList(key).size(), items) << key;
    }
    // The aspect browser ignores positions above 10.
    EXPECT_LE(uiList("Asp").size(), 11u);
}

TEST_F(ShippedTextsTest, NumberedListsHaveAnItemForEveryNumber)
{
    loadShippedTexts();
    struct NumberRange {
        std::string_view key;
        int first;
        int last;
    };
    const NumberRange ranges[] = {
        {"MetChet", 1, 24},  {"INTER", 0, 5},  {"MTAB", 701, 708}, {"MKTL", 820, 823},
        {"sub", 1, 12},      {"qst", 1, 12},   {"DAK", 2002, 2006}, {"DAK", 2008, 2012},
        {"DAK", 2061, 2061}, {"KDP", 1001, 1004}, {"FtK", 604, 604}, {"FtK", 801, 802},
        {"FtK", 811, 814},
    };
    for (const auto& [key, first, last] : ranges) {
        for (int number = first; number <= last; ++number) {
            EXPECT_FALSE(uiListItem(number, key).empty()) << key << " has no item [" << number << ']';
        }
    }
    // Chart windows show a kind's name as "(%-.20s)": no caption is cut.
    for (int kind = 1; kind <= 24; ++kind) {
        EXPECT_LE(characterCount(uiListItem(kind, "MetChet")), 20u) << uiListItem(kind, "MetChet");
    }
    for (const auto& name : uiList("TSL")) {
        EXPECT_EQ(name.find('['), std::string::npos) << "TSL is read by position: " << name;
    }
}

TEST_F(ShippedTextsTest, ListsCarryTheWordsAndFormsTheirReadersNeed)
{
    loadShippedTexts();
    // The exchange file's section names come from PLAP, word for word.
    const std::vector<std::string> sectionNames{
        "SUN",   "MOON",  "MERCURY", "VENUS", "MARS", "JUPITER", "SATURN", "HIRON", "URANUS", "NEPTUNE",
        "PLUTO", "NNODE", "SNODE",   "LILIT", "TOMA", "MC_",     "11_",    "12_",   "ASC_",   "2_",
        "3_"};
    EXPECT_EQ(uiList("PLAP"), sectionNames);

    // Reports write "в%s" with a sign of ZODp: each name brings its own blank.
    for (const auto& sign : uiList("ZODp")) {
        EXPECT_TRUE(sign.starts_with(' ') && sign.size() > 1 && sign[1] != ' ') << '"' << sign << '"';
    }
    for (const auto& sign : uiList("ZOD")) {
        EXPECT_FALSE(sign.starts_with(' ')) << '"' << sign << '"';
    }

    // The catalog editor opens the file named after '[' (at most 19 characters).
    for (const auto& item : uiList("CSR")) {
        const std::size_t bracket = item.find('[');
        ASSERT_NE(bracket, std::string::npos) << item;
        const std::string file = item.substr(bracket + 1);
        EXPECT_TRUE(file.ends_with(".csr") && file.size() <= 19 && file.find(']') == std::string::npos)
            << file;
    }

    // The aspect browser reads the angle at the start of an item.
    for (const auto& item : uiList("Asp")) {
        EXPECT_TRUE(!item.empty() && item.front() >= '0' && item.front() <= '9') << item;
    }

    // Text windows default to the glyph font, item 0 of Shr.
    ASSERT_FALSE(uiList("Shr").empty());
    EXPECT_EQ(uiList("Shr").front(), "Day New");
}

TEST_F(ShippedTextsTest, FormatTextsTakeTheArgumentsTheirCallersPass)
{
    loadShippedTexts();
    struct FormatText {
        std::string_view key;
        std::string_view conversions;
    };
    const FormatText formats[] = {
        {"NoF%s", "s"},   // font file name
        {"NoB%s", "s"},   // database name
        {"F%is", "s"},    // file name
        {"errserv", "s"}, // card key prefix
        {"DBasaC", "ss"}, // database name, description
        {"DelB", "s"},    // database name
        {"FnoI", "s"},    // catalog key
    };
    for (const auto& [key, conversions] : formats) {
        EXPECT_EQ(conversionsOf(uiText(key)), conversions) << key << ": " << uiText(key);
    }
    // Texts shown as they are, or with the date appended, hold no conversion.
    for (const std::string_view key : {"DEp", "virhous", "AlrdU", "SVact", "NoKr", "tmp", "Mark"}) {
        EXPECT_EQ(uiText(key).find('%'), std::string::npos) << key;
    }
}

}  // namespace
}  // namespace kelm
