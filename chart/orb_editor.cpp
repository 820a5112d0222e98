/*
 * Edits an orb table file in memory and writes it back. openOrbFileForEditing reads and parses the
 * file and records two sets of decimals, those of the general settings and those written in the
 * file's first entry line; chooseDecimals then picks which ones saving uses. The set, toggle,
 * delete and add functions check the entry index and the value first, and change the entries only
 * when they return Done or Added. saveOrbEditor writes every entry as a line and then removes the
 * cache of that name; createOrbFile copies the template into a new file that must not exist yet.
 */
#include "chart/orb_editor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "config/ui_texts.h"
#include "platform/blanks.h"
#include "platform/file_io.h"
#include "platform/messages.h"

namespace kelm {
namespace {

constexpr double kFullCircleDeg = 360.0;

// The whole text as a number; none when it is not one.
std::optional<double> wholeNumber(std::string_view text)
{
    // Trimming first lets " 12 " pass, because trailing blanks would otherwise stop strtod short
    // of the end.
    const std::string word(trimmed(text));
    if (word.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    // The whole word must be consumed: "12.5" gives 12.5, while "12x" stops at the x and gives
    // none.
    if (end != word.c_str() + word.size()) {
        return std::nullopt;
    }
    return value;
}

// A NaN fails both comparisons, so it is no angle; 0 and 360 both count.
bool isAngle(double angleDeg) { return angleDeg >= 0.0 && angleDeg <= kFullCircleDeg; }

bool isOrb(double orbDeg) { return std::isfinite(orbDeg) && orbDeg >= 0.0; }

// The decimals of the first and second number of the first entry line.
void countFileDecimals(std::string_view text, OrbDecimalsCheck& check)
{
    // Lines that parseOrbLine rejects are skipped. When no line parses, both file decimals stay
    // unset and chooseDecimals falls back to the settings.
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        if (parseOrbLine(line)) {
            const std::vector<std::string> words = orbLineWords(line);
            check.angleDecimalsOfFile = writtenDecimals(words[0]);
            // A second word "S" is no orb, so the file's orb decimals stay unset for such a line.
            if (words.size() > 1 && words[1] != "S") {
                check.orbDecimalsOfFile = writtenDecimals(words[1]);
            }
            return;
        }
        // The last line may lack a newline; then end equals the size and the min empties the text
        // instead of overrunning it.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
}

bool writeWholeFile(const std::string& fileName, const std::string& bytes)
{
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    if (!file) {
        return false;
    }
    // fclose runs even after a short write, so the file is always closed; success needs both the
    // full write and the close.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// A cache left from an earlier file of the same name must not outlive it.
void removeCache(const std::string& orbName)
{
    std::error_code ignored;
    std::filesystem::remove(orbCacheName(orbName), ignored);
}

bool hasEntry(const OrbEditor& editor, std::size_t entry) { return entry < editor.entries.size(); }

}  // namespace

std::string decimalsOfSettingsCaption(int decimals)
{
    return " Из общих установок(" + std::to_string(decimals) + ")";
}

std::string decimalsOfFileCaption(int decimals) { return " Из файла(" + std::to_string(decimals) + ")"; }

// Counts only the digits right after the first point, up to the first non-digit: "12.340" gives 3,
// "1.5e3" gives 1 and "7" gives 0.
int writtenDecimals(std::string_view number)
{
    const std::size_t point = number.find('.');
    if (point == std::string_view::npos) {
        return 0;
    }
    int digits = 0;
    for (std::size_t i = point + 1; i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i) {
        ++digits;
    }
    return digits;
}

std::optional<OpenedOrbFile> openOrbFileForEditing(const std::string& name)
{
    OpenedOrbFile opened;
    opened.editor.fileName = orbFileName(name);
    const auto text = readFileBytes(opened.editor.fileName);
    if (!text) {
        return std::nullopt;
    }
    opened.editor.entries = parseOrbFileText(*text);
    // The editor starts with the settings' decimals, and the check keeps a copy of them for
    // chooseDecimals.
    opened.editor.angleDecimals = opened.decimals.angleDecimalsOfSettings = orbTableAngleDecimals();
    opened.editor.orbDecimals = opened.decimals.orbDecimalsOfSettings = orbTableOrbDecimals();
    countFileDecimals(*text, opened.decimals);
    return opened;
}

void chooseDecimals(OrbEditor& editor, const OrbDecimalsCheck& check, bool anglesFromFile,
                    bool orbsFromFile)
{
    // The file's decimals are used only when asked for and actually found, capped at
    // kMaxOrbDecimals; otherwise the settings' value applies.
    editor.angleDecimals = anglesFromFile && check.angleDecimalsOfFile
                               ? std::min(*check.angleDecimalsOfFile, kMaxOrbDecimals)
                               : check.angleDecimalsOfSettings;
    editor.orbDecimals = orbsFromFile && check.orbDecimalsOfFile
                             ? std::min(*check.orbDecimalsOfFile, kMaxOrbDecimals)
                             : check.orbDecimalsOfSettings;
}

OrbEditResult setEntryAngle(OrbEditor& editor, std::size_t entry, double angleDeg)
{
    if (!hasEntry(editor, entry)) {
        return OrbEditResult::NoSuchEntry;
    }
    if (!isAngle(angleDeg)) {
        return OrbEditResult::BadValue;
    }
    editor.entries[entry].angle = static_cast<float>(angleDeg);
    return OrbEditResult::Done;
}

OrbEditResult setEntryOrb(OrbEditor& editor, std::size_t entry, int object, double orbDeg)
{
    if (!hasEntry(editor, entry)) {
        return OrbEditResult::NoSuchEntry;
    }
    if (object < 1 || object > kVisibleOrbCount) {
        return OrbEditResult::NoSuchObject;
    }
    // The second test rejects finite doubles beyond the float range, which the cast would turn
    // into infinity.
    if (!isOrb(orbDeg) || !std::isfinite(static_cast<float>(orbDeg))) {
        return OrbEditResult::BadValue;
    }
    auto& orbs = editor.entries[entry].orbs;
    orbs[static_cast<std::size_t>(object - 1)] = static_cast<float>(orbDeg);
    // From kFirstCuspObject on, the orb is also copied to the slot kOppositeCuspOffset further on,
    // so both orbs of the pair stay equal.
    if (object >= kFirstCuspObject) {
        orbs[static_cast<std::size_t>(object + kOppositeCuspOffset - 1)] = static_cast<float>(orbDeg);
    }
    return OrbEditResult::Done;
}

OrbEditResult toggleEntryDisabled(OrbEditor& editor, std::size_t entry)
{
    if (!hasEntry(editor, entry)) {
        return OrbEditResult::NoSuchEntry;
    }
    auto& disabled = editor.entries[entry].disabled;
    // Any nonzero value turns into 0 and 0 turns into 1.
    disabled = disabled != 0 ? 0 : 1;
    return OrbEditResult::Done;
}

OrbEditResult setEntryLineType(OrbEditor& editor, std::size_t entry, int lineType)
{
    if (!hasEntry(editor, entry)) {
        return OrbEditResult::NoSuchEntry;
    }
    const auto lineTypes = uiList("TL").size();
    // The type must index the "TL" list and also fit into the uint8_t field.
    if (lineType < 0 || static_cast<std::size_t>(lineType) >= lineTypes || lineType > 255) {
        return OrbEditResult::BadValue;
    }
    editor.entries[entry].lineType = static_cast<std::uint8_t>(lineType);
    return OrbEditResult::Done;
}

OrbEditResult deleteEntry(OrbEditor& editor, std::size_t entry)
{
    if (!hasEntry(editor, entry)) {
        return OrbEditResult::NoSuchEntry;
    }
    editor.entries.erase(editor.entries.begin() + static_cast<std::ptrdiff_t>(entry));
    return OrbEditResult::Done;
}

NewAspectResult addEntryFromText(OrbEditor& editor, std::string_view text)
{
    text = trimmed(text);
    std::string_view angleText = text;
    double orbDeg = static_cast<double>(kDefaultOrb);
    // The text is either "angle" or "angle(orb)" with nothing after the bracket: "60(6)" gives
    // angle 60 and orb 6, "90" takes kDefaultOrb, and "60(6" is NotANumber.
    if (const std::size_t open = text.find('('); open != std::string_view::npos) {
        const std::size_t close = text.find(')', open);
        if (close == std::string_view::npos || !trimmed(text.substr(close + 1)).empty()) {
            return NewAspectResult::NotANumber;
        }
        const auto orb = wholeNumber(text.substr(open + 1, close - open - 1));
        if (!orb) {
            return NewAspectResult::NotANumber;
        }
        orbDeg = *orb;
        angleText = text.substr(0, open);
    }
    const auto angleDeg = wholeNumber(angleText);
    if (!angleDeg) {
        return NewAspectResult::NotANumber;
    }
    if (!isAngle(*angleDeg)) {
        return NewAspectResult::AngleOutOfRange;
    }
    if (!isOrb(orbDeg) || !std::isfinite(static_cast<float>(orbDeg))) {
        return NewAspectResult::BadOrb;
    }
    OrbEntry entry;
    entry.angle = static_cast<float>(*angleDeg);
    // Angles are compared after the float conversion, so texts that round to the same float count
    // as duplicates; this test comes before the size limit, so a full set reports a duplicate
    // first.
    for (const OrbEntry& existing : editor.entries) {
        if (existing.angle == entry.angle) {
            uiWarning("IsAs");
            return NewAspectResult::DuplicateAngle;
        }
    }
    if (editor.entries.size() >= static_cast<std::size_t>(kMaxOrbEntries)) {
        return NewAspectResult::SetFull;
    }
    // Every orb slot of the new entry gets the same orb.
    entry.orbs.fill(static_cast<float>(orbDeg));
    editor.entries.push_back(entry);
    return NewAspectResult::Added;
}

int saveOrbEditor(const OrbEditor& editor)
{
    std::string text;
    for (const OrbEntry& entry : editor.entries) {
        // Entries are written in their order with the decimals chosen; an empty list writes an
        // empty file.
        text += orbLineText(entry, editor.angleDecimals, editor.orbDecimals);
    }
    if (!writeWholeFile(editor.fileName, text)) {
        showWarningF(kCannotOpenFile, editor.fileName.c_str());
        return -1;
    }
    // The cache is removed only after the whole file has been written.
    removeCache(editor.fileName);
    return 0;
}

NewOrbFile createOrbFile(std::string_view name)
{
    NewOrbFile created;
    // A blank name returns at once with the default result and no file name, and shows no warning.
    if (trimmed(name).empty()) {
        return created;
    }
    created.fileName = orbFileName(trimmed(name));
    std::error_code error;
    // A failed existence check counts as an existing file, so nothing is overwritten when the
    // check cannot tell.
    if (std::filesystem::exists(created.fileName, error) || error) {
        showWarning(uiTextWith("F%is", created.fileName));
        created.result = NewOrbFileResult::AlreadyExists;
        return created;
    }
    // The template is the orb file whose name is built from an empty name.
    const std::string templateName = orbFileName("");
    const auto templateText = readFileBytes(templateName);
    if (!templateText) {
        showWarningF(kCannotOpenFile, templateName.c_str());
        created.result = NewOrbFileResult::NoTemplate;
        return created;
    }
    if (!writeWholeFile(created.fileName, *templateText)) {
        showWarningF(kCannotOpenFile, created.fileName.c_str());
        created.result = NewOrbFileResult::CannotWrite;
        return created;
    }
    removeCache(created.fileName);
    created.result = NewOrbFileResult::Created;
    return created;
}

}  // namespace kelm
