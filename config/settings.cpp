/*
 * Reads and writes the settings file, a text of "key=value" lines, into the process-wide program
 * options and the file-local settings. Each kKeys entry pairs a reader, which stores a value only
 * when it parses and is in range, with a writer that formats it back. Chart lines from the caller
 * are matched first, and keys beginning EclOrb or OrbEcl bypass the table. loadSettingsFile loads
 * the UI texts before taking name lists and font faces from them, and it resets every value before
 * reading, so any key the file lacks keeps its default.
 */
#include "config/settings.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <span>
#include <system_error>

#include "config/options.h"
#include "config/ui_texts.h"
#include "platform/blanks.h"
#include "platform/codepage.h"
#include "platform/file_io.h"
#include "platform/messages.h"
#include "platform/number_text.h"

namespace kelm {
namespace {

// Filled from the UI texts by fetchNameLists. resetProgramSettings empties them, but
// resetFileValues leaves them alone because they do not come from the settings file.
NameLists lists;
// The values programSettings hands out; the kKeys readers store into it and the writers read from
// it.
ProgramSettings settings;

// Limits of the texts, in characters.
constexpr std::size_t kShortText = 28;
// Each limit goes to storeText, which cuts a value read from the file; the writers do not cut.
constexpr std::size_t kSearchText = 41;
constexpr std::size_t kFileNameText = 78;
constexpr std::size_t kDirectoryText = 398;
constexpr std::size_t kProgramPathText = 998;
constexpr std::size_t kIntervalText = 58;
constexpr std::size_t kStepText = 11;
constexpr std::size_t kEclipseWindowText = 8;
constexpr std::size_t kFontFaceText = 39;

// Written lists set their values apart in groups of ten by two extra blanks,
// so that a reader of the file can count them.
constexpr std::size_t kValuesPerGroup = 10;

// ---------------------------------------------------------------- reading --

// The low 32 bits, as a 32-bit value written back with "%ld" is.
std::int32_t lowWord(std::int64_t value)
{
    // Going through the unsigned types wraps instead of clamping: 4294967297 (2^32 + 1) gives 1,
    // and 4294967295 gives -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

std::uint8_t lowByte(std::int64_t value)
{
    // Keeps the low 8 bits: 300 gives 44, and -1 gives 255.
    return static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) & 0xFFU);
}

// The words of a list value: separated by blanks and tabs; a word that begins
// with a double quote runs to the next double quote (blanks included), and
// neither quote belongs to it.
std::vector<std::string_view> listWords(std::string_view text, std::size_t maxWords)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    // At most maxWords words are taken, and whatever follows them is ignored.
    while (words.size() < maxWords) {
        while (i < text.size() && isBlank(text[i])) {
            ++i;
        }
        if (i == text.size()) {
            break;
        }
        // A pair of quotes with nothing between them gives an empty word that still takes its
        // place. An unclosed quote takes the rest of the text.
        if (text[i] == '"') {
            const std::size_t start = i + 1;
            const std::size_t close = text.find('"', start);
            const std::size_t end = close == std::string_view::npos ? text.size() : close;
            words.push_back(text.substr(start, end - start));
            // Reading resumes right after the closing quote, so "a"b gives the two words a and b.
            i = close == std::string_view::npos ? text.size() : close + 1;
        } else {
            const std::size_t start = i;
            while (i < text.size() && !isBlank(text[i])) {
                ++i;
            }
            words.push_back(text.substr(start, i - start));
        }
    }
    return words;
}

// ------------------------------------------------------ values and limits --

// Ranges of the values a user can mean; anything else leaves the value as it was.
bool isPositive(double value) { return value > 0.0; }
bool isNotNegative(double value) { return value >= 0.0; }
bool isAnyReal(double) { return true; }
bool isEclipseOrb(double degrees) { return degrees >= 0.0 && degrees <= 180.0; }

void storeReal(std::string_view value, double& target, bool (*isMeant)(double))
{
    const auto number = readReal(value);
    // A value that does not read as a number, or that isMeant refuses, leaves target as it was.
    // StepRP, for instance, keeps its old step when the file says 0.
    if (number && isMeant(*number)) {
        target = *number;
    }
}

template <typename Integer>
void storeInteger(std::string_view value, Integer& target, std::int64_t lowest, std::int64_t highest)
{
    const std::int64_t number = readInteger(value);
    // Both bounds are inclusive and checked on the 64-bit value before the cast. With StepRect's
    // bounds of 1 and kInt32Max, a 0 in the file leaves the old value.
    if (number >= lowest && number <= highest) {
        target = static_cast<Integer>(number);
    }
}

void storeText(std::string_view value, std::string& target, std::size_t limit)
{
    // The whole value is taken, inner blanks included, and utf8Truncate cuts it to limit.
    target = utf8Truncate(value, limit);
}

template <std::size_t N>
void storeIntegerList(std::string_view value, std::array<std::int32_t, N>& target)
{
    // Missing words leave the later entries as they were. lowWord wraps each word read to 32 bits,
    // with no range check.
    const auto words = listWords(value, N);
    for (std::size_t i = 0; i < words.size(); ++i) {
        target[i] = lowWord(readInteger(words[i]));
    }
}

template <typename Real, std::size_t N>
void storeRealList(std::string_view value, std::array<Real, N>& target, bool (*isMeant)(double))
{
    // Each word is checked on its own, so a refused word keeps only its own slot as it was. For a
    // float array, the cast narrows the double.
    const auto words = listWords(value, N);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto number = readReal(words[i]);
        if (number && isMeant(*number)) {
            target[i] = static_cast<Real>(*number);
        }
    }
}

void storeOptionBytes(std::string_view value)
{
    auto& bytes = programOptions().optionBytes;
    // Byte i comes from word i, so five words change bytes 0 to 4 and leave the rest. Words past
    // the array's 60 are ignored.
    const auto words = listWords(value, bytes.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        bytes[i] = lowByte(readInteger(words[i]));
    }
}

void storeHouseSystem(std::string_view value)
{
    const std::int64_t code = readInteger(value);
    // House codes outside 1 to 12 leave the setting as it was.
    if (code >= 1 && code <= 12) {
        programOptions().houseSetting = static_cast<std::int16_t>(code);
    }
}

void storeOrbFile(std::string_view value)
{
    // Only the first word is kept, so a name with blanks must be quoted, as listWord writes it.
    const auto words = listWords(value, 1);
    if (!words.empty()) {
        storeText(words.front(), settings.orbFile, kFileNameText);
    }
}

void storeEclipseWindows(std::string_view value)
{
    // Word i fills window i, cut to kEclipseWindowText, and missing words leave their windows as
    // they were.
    const auto words = listWords(value, settings.eclipseWindows.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        storeText(words[i], settings.eclipseWindows[i], kEclipseWindowText);
    }
}

// ---------------------------------------------------------------- writing --

// A text on one line of the file: a line end inside it (which only a value
// set while the program runs can hold) would start a line of its own.
}  // namespace

std::string settingsLineText(std::string_view text)
{
    // Each CR or LF becomes one blank, so "a\r\nb" gives "a  b", and the value cannot break into a
    // second line on reading.
    std::string line(text);
    for (char& c : line) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return line;
}

namespace {

// A word of a list as the list reader gets it back: quoted when it is empty
// or holds a blank.
std::string listWord(std::string_view word)
{
    const std::string text = settingsLineText(word);
    // Written bare, an empty word would vanish between the blanks on reading, and a word with a
    // blank would split in two. Quoting keeps each in its place.
    const bool needsQuotes = text.empty() || text.find_first_of(" \t") != std::string::npos;
    // Quoting can only be used when the word holds no quote, because listWords ends a quoted word
    // at the next quote.
    const bool canQuote = text.find('"') == std::string::npos;
    return needsQuotes && canQuote ? "\"" + text + "\"" : text;
}

// " v1 v2 ... " with two extra blanks before the 11th, 21st, ... value.
template <typename Values, typename Format>
std::string groupedList(const Values& values, Format format)
{
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Two extra blanks come before the 11th, 21st, ... value. With 12 values the text reads "
        // v1 ... v10   v11 v12", with three blanks in the gap.
        if (i > 0 && i % kValuesPerGroup == 0) {
            text += "  ";
        }
        text += ' ';
        text += format(values[i]);
    }
    return text;
}

std::string integerList(std::span<const std::int32_t> values)
{
    return groupedList(values, [](std::int32_t v) { return std::to_string(v); });
}

template <typename Real>
std::string realList(std::span<const Real> values)
{
    std::string text;
    for (const Real value : values) {
        // No grouping here, unlike integerList; one blank comes before each value.
        text += ' ' + fixedText(static_cast<double>(value), 1);
    }
    return text;
}

std::string optionBytesText()
{
    std::string text;
    const auto& bytes = programOptions().optionBytes;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Unlike groupedList, the blank follows each value, so the text ends in a blank. listWords
        // skips blanks, so it reads either spacing alike.
        if (i > 0 && i % kValuesPerGroup == 0) {
            text += "  ";
        }
        text += std::to_string(bytes[i]) + ' ';
    }
    return text;
}

std::string eclipseWindowsText()
{
    const auto& w = settings.eclipseWindows;
    // Four words on one line, each through listWord. An empty window is written as "" and so keeps
    // its position when storeEclipseWindows reads it back.
    return listWord(w[0]) + ' ' + listWord(w[1]) + ' ' + listWord(w[2]) + ' ' + listWord(w[3]);
}

// ------------------------------------------------------------ the keys --

// The lines of the values kept here, in the order of the file after the
// lines that carry a chart. The eclipse-orb lines are read by the rule on
// their keys' prefixes instead (read is null).
constexpr std::int64_t kInt16Max = std::numeric_limits<std::int16_t>::max();
// Upper bounds passed to storeInteger; a larger value in the file leaves its setting as it was.
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kLargestFontSize = 200;

// clang-format off
const SettingsLine kKeys[] = {
    {"MaskP", [](std::string_view v) { programOptions().maskP = lowWord(readInteger(v)); },
        [] { return std::to_string(programOptions().maskP); }},
    {"MaskA", [](std::string_view v) { programOptions().maskA = lowWord(readInteger(v)); },
        [] { return std::to_string(programOptions().maskA); }},
    {"Ov", storeOptionBytes, optionBytesText},
    {"HouseSet", storeHouseSystem, [] { return std::to_string(programOptions().houseSetting); }},
    {"BASA", [](std::string_view v) { storeText(v, settings.chartBaseFile, kFileNameText); },
        [] { return settingsLineText(settings.chartBaseFile); }},
    {"DIRBASA", [](std::string_view v) { storeText(v, settings.chartBaseDirectory, kDirectoryText); },
        [] { return settingsLineText(settings.chartBaseDirectory); }},
    {"FileTime", [](std::string_view v) { storeText(v, settings.fileTime, kFileNameText); },
        [] { return settingsLineText(settings.fileTime); }},
    {"Obr", [](std::string_view v) { storeText(v, settings.chartSearchPattern, kSearchText); },
        [] { return settingsLineText(settings.chartSearchPattern); }},
    {"Town", [](std::string_view v) { storeText(v, settings.townSearchText, kSearchText); },
        [] { return settingsLineText(settings.townSearchText); }},
    {"ORBFILE", storeOrbFile, [] { return listWord(settings.orbFile); }},
    {"BegG", [](std::string_view v) { storeText(v, settings.forecastBegin, kShortText); },
        [] { return settingsLineText(settings.forecastBegin); }},
    {"EndG", [](std::string_view v) { storeText(v, settings.forecastEnd, kShortText); },
        [] { return settingsLineText(settings.forecastEnd); }},
    {"BegRect", [](std::string_view v) { storeText(v, settings.rectificationBegin, kShortText); },
        [] { return settingsLineText(settings.rectificationBegin); }},
    {"EndRect", [](std::string_view v) { storeText(v, settings.rectificationEnd, kShortText); },
        [] { return settingsLineText(settings.rectificationEnd); }},
    {"StepRect", [](std::string_view v) { storeInteger(v, settings.rectificationStepSeconds, 1, kInt32Max); },
        [] { return std::to_string(settings.rectificationStepSeconds); }},
    {"PorRect", [](std::string_view v) { storeInteger(v, settings.rectificationResultCount, 0, kInt32Max); },
        [] { return std::to_string(settings.rectificationResultCount); }},
    {"SbName", [](std::string_view v) { storeText(v, settings.userEventsFile, kShortText); },
        [] { return settingsLineText(settings.userEventsFile); }},
    {"BegRP", [](std::string_view v) { storeText(v, settings.eventForecastBegin, kShortText); },
        [] { return settingsLineText(settings.eventForecastBegin); }},
    {"EndRP", [](std::string_view v) { storeText(v, settings.eventForecastEnd, kShortText); },
        [] { return settingsLineText(settings.eventForecastEnd); }},
    {"StepRP", [](std::string_view v) { storeReal(v, settings.eventForecastStepDays, isPositive); },
        [] { return fixedText(settings.eventForecastStepDays, 3); }},
    {"OrbH", [](std::string_view v) { storeReal(v, settings.expressHouseOrb, isNotNegative); },
        [] { return fixedText(settings.expressHouseOrb, 3); }},
    {"kBind", [](std::string_view v) { storeReal(v, settings.binduLineSpacing, isPositive); },
        [] { return fixedText(settings.binduLineSpacing, 3); }},
    {"hT", [](std::string_view v) { storeInteger(v, settings.textFontSize, 1, kLargestFontSize); },
        [] { return std::to_string(settings.textFontSize); }},
    {"NamRed", [](std::string_view v) { storeText(v, settings.editorProgram, kProgramPathText); },
        [] { return settingsLineText(settings.editorProgram); }},
    {"AspAll", [](std::string_view v) { storeText(v, settings.aspectAngles, kFileNameText); },
        [] { return settingsLineText(settings.aspectAngles); }},
    {"InterV", [](std::string_view v) { storeText(v, settings.searchInterval, kIntervalText); },
        [] { return settingsLineText(settings.searchInterval); }},
    {"GEF", [](std::string_view v) { storeText(v, settings.graphicEphemeris, kFileNameText); },
        [] { return settingsLineText(settings.graphicEphemeris); }},
    {"GNZ", [](std::string_view v) { storeText(v, settings.graphicForecast, kFileNameText); },
        [] { return settingsLineText(settings.graphicForecast); }},
    {"StepA", [](std::string_view v) { storeText(v, settings.searchStep, kStepText); },
        [] { return settingsLineText(settings.searchStep); }},
    {"CYCL", [](std::string_view v) { storeText(v, settings.cycleMethod, kFileNameText); },
        [] { return settingsLineText(settings.cycleMethod); }},
    {"AML", [](std::string_view v) { storeInteger(v, settings.statusLineSeconds, 0, kInt16Max); },
        [] { return std::to_string(settings.statusLineSeconds); }},
    {"Zad", [](std::string_view v) { storeInteger(v, settings.animationDelayMs, 0, kInt16Max); },
        [] { return std::to_string(settings.animationDelayMs); }},
    {"ZadLine", [](std::string_view v) { storeInteger(v, settings.onlineChartSeconds, 1, kInt16Max); },
        [] { return std::to_string(settings.onlineChartSeconds); }},
    {"LP", [](std::string_view v) { storeIntegerList(v, settings.forecastSelection); },
        [] { return integerList(settings.forecastSelection); }},
    {"ColrPE", [](std::string_view v) { storeIntegerList(v, settings.bodyColours); },
        [] { return integerList(settings.bodyColours); }},
    {"ColGor", [](std::string_view v) { storeIntegerList(v, settings.drawingColours); },
        [] { return integerList(settings.drawingColours); }},
    {"DelT", [](std::string_view v) { storeIntegerList(v, settings.timeSteps); },
        [] { return integerList(settings.timeSteps); }},
    {"OrbEclS", nullptr, [] { return realList<float>(settings.solarEclipseOrbs); }},
    {"OrbEclM", nullptr, [] { return realList<float>(settings.lunarEclipseOrbs); }},
    {"Pmed", [](std::string_view v) { storeRealList(v, settings.pmed, isAnyReal); },
        [] { return realList<double>(settings.pmed); }},
    {"VEcl", storeEclipseWindows, eclipseWindowsText},
};
// clang-format on

// Keys that begin so are eclipse-orb lines; the next character picks the table.
bool isEclipseOrbKey(std::string_view key) { return key.starts_with("EclOrb") || key.starts_with("OrbEcl"); }

// Reads one line into whichever entries match its key. Lines it cannot use are ignored without a
// message.
void readSettingsLine(std::string_view line, SettingsLines chartLines)
{
    // Splitting a CRLF file at '\n' leaves a '\r' at the end of each line; it is dropped here.
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    // A stray carriage return inside a line reads as a blank, as it is written.
    std::string withoutReturns;
    if (line.find('\r') != std::string_view::npos) {
        // withoutReturns owns the changed text and line views it, so it must outlive every later
        // use of line.
        withoutReturns = settingsLineText(line);
        line = withoutReturns;
    }
    // Blank lines are skipped, and so are lines whose very first character is '*'. A '*' after
    // leading blanks does not mark a comment.
    if (withoutLeadingBlanks(line).empty() || line.front() == '*') {
        return;
    }
    // Only the first '=' divides: "a=b=c" has key a and value "b=c". A line without '=' is
    // ignored.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return;
    }
    const std::string_view key = withoutTrailingBlanks(line.substr(0, equals));
    // Blanks before the value are removed; blanks after it stay for the key's reader, so a text
    // value keeps them.
    const std::string_view value = withoutLeadingBlanks(line.substr(equals + 1));
    if (isEclipseOrbKey(key)) {
        // Both prefixes are six characters long, so key[6] is the letter after them. "EclOrbS" and
        // "OrbEclS" fill the solar table, and any other letter or none fills the lunar one, each
        // value limited to 0 to 180.
        const bool solar = key.size() > 6 && key[6] == 'S';
        storeRealList(value, solar ? settings.solarEclipseOrbs : settings.lunarEclipseOrbs, isEclipseOrb);
        return;
    }
    // A key both layers read (HouseSet) reaches both.
    for (const SettingsLines lines : {chartLines, SettingsLines(kKeys)}) {
        for (const auto& entry : lines) {
            if (entry.key == key && entry.read) {
                entry.read(value);
            }
        }
    }
}

void fetchNameLists()
{
    // Each list is taken from the UI texts as loaded at this moment, so the texts must be loaded
    // before this call.
    lists.planetNames = uiList("PLH2");
    lists.partnerObjectNames = uiList("PLANd");
    lists.bodyAndHouseNames = uiList("P-H");
    lists.signNames = uiList("ZOD");
    lists.signNamesIn = uiList("ZODp");
    lists.chartKindNames = uiList("MetChet");
    lists.returnKindNames = uiList("TSL");
}

// Every value kept here that the file carries, back to its default.
void resetFileValues()
{
    // The name lists are left alone because they come from the UI texts, not from the settings
    // file.
    resetProgramOptions();
    settings = ProgramSettings{};
}

}  // namespace

// Without the list Shr (the UI texts missing) the list would be just its key,
// which names no font.
std::vector<std::string> textFontFaces()
{
    // A uiText equal to its own key means the list is missing. The empty result then makes
    // textFontFaceFromOptions fall back to the default face.
    if (uiText(kTextFontList) == kTextFontList) {
        return {};
    }
    return uiList(kTextFontList);
}

std::string textFontFaceFromOptions()
{
    const auto faces = textFontFaces();
    // The option byte indexes the faces. An index past the list, which includes every index when
    // there is no list, gives kDefaultTextFontFace; a face that is found is cut to kFontFaceText.
    const std::size_t index = optionByte(kOptTextFontFace);
    return index < faces.size() ? utf8Truncate(faces[index], kFontFaceText) : kDefaultTextFontFace;
}

const NameLists& nameLists() { return lists; }

ProgramSettings& programSettings() { return settings; }

void resetProgramSettings()
{
    // The program options are not touched here; resetProgramOptions resets them.
    settings = ProgramSettings{};
    lists = NameLists{};
}

void readSettingsLines(std::string_view fileBytes, SettingsLines chartLines)
{
    // The text is converted before any line is split, and the byte-order mark is looked for in the
    // converted text.
    const std::string text = ansiFileTextToUtf8(fileBytes);
    std::string_view rest = text;
    constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
    if (rest.starts_with(kUtf8ByteOrderMark)) {
        rest.remove_prefix(kUtf8ByteOrderMark.size());  // editors on Windows put it there
    }
    while (!rest.empty()) {
        // The last line is read even without a '\n'. A '\n' at the very end adds no empty line,
        // because the loop stops when nothing is left.
        const std::size_t end = rest.find('\n');
        readSettingsLine(rest.substr(0, end), chartLines);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
}

void loadSettingsFile(SettingsLines chartLines)
{
    // The UI texts come first because fetchNameLists and textFontFaceFromOptions take their lists
    // from them.
    loadUiTexts(kUiTextFile);
    loadUiTexts(kMenuFile);
    fetchNameLists();
    // Resetting before reading gives a key the file lacks its default rather than a value left
    // from an earlier load.
    resetFileValues();
    // Without a settings file, a warning is shown and every value stays at its default.
    if (const auto bytes = readFileBytes(kSettingsFile)) {
        readSettingsLines(*bytes, chartLines);
    } else {
        showWarningF(kCannotOpenFile, kSettingsFile);
    }
    // Derived after reading, since the option byte that picks the face comes from the file.
    settings.textFontFace = textFontFaceFromOptions();
    // This option byte also comes from the file, so it can only be acted on after reading.
    if (optionByte(kOptDebugJournal) != 0) {
        std::remove(kJournalFileName);
        resetJournalState();  // the new journal starts with its run marker
    }
}

std::string settingsLinesText(SettingsLines chartLines)
{
    std::string text;
    // Written in the order they are read: chart lines first, then kKeys. Entries without a writer
    // are skipped, and each line ends in CRLF.
    for (const SettingsLines lines : {chartLines, SettingsLines(kKeys)}) {
        for (const auto& entry : lines) {
            if (!entry.write) {
                continue;
            }
            text += entry.key;
            text += '=';
            text += entry.write();
            text += "\r\n";
        }
    }
    return text;
}

void saveSettingsFile(SettingsLines chartLines)
{
    // Binary mode keeps the CRLF line ends as built. When the file cannot be opened, a warning is
    // shown and nothing is written.
    std::FILE* file = std::fopen(kSettingsFile, "wb");
    if (!file) {
        showWarningF(kCannotOpenFile, kSettingsFile);
        return;
    }
    const std::string text = settingsLinesText(chartLines);
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // The file is closed even after a short write, and a failed close counts as a failure too.
    if (std::fclose(file) != 0 || !written) {
        showWarningF(kCannotOpenFile, kSettingsFile);  // a full disk: the user must know
    }
}

}  // namespace kelm
