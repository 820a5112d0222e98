/*
 * Reads orb files, where each text line holds an angle, up to one orb per object, and flags after
 * an "S", and compiles them into a binary cache beside the file. The cache is written again
 * whenever it is missing, older than the orb file, or fails its checks. loadOrbSet is the entry
 * point: compileOrbFile decides whether to rebuild, the text goes through parseOrbFileText and
 * encodeOrbCache into writeCacheFile, and decodeOrbCache reads it back. orbLineText writes the
 * same line format the parser reads, and listOrbSet prints the set as a report table.
 */
#include "chart/orb_set.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "config/options.h"
#include "config/settings.h"
#include "config/ui_texts.h"
#include "platform/blanks.h"
#include "platform/codepage.h"
#include "platform/file_io.h"
#include "platform/file_time.h"
#include "platform/messages.h"
#include "platform/text_format.h"

namespace kelm {
namespace {

// A line starting with this code is not an entry. When it appears anywhere else in a line, it
// replaces blanks as the field separator.
constexpr char kFieldSeparator = '\x01';
constexpr std::size_t kCacheCountBytes = 2;
constexpr std::size_t kCacheAngleBytes = 4;

// ---------------------------------------------------------------------------
// Names.

std::string withExtension(std::string_view name, std::string_view extension)
{
    // An empty name means the settings' orb file.
    std::string base(name.empty() ? std::string_view(programSettings().orbFile) : name);
    const std::size_t lastSlash = base.find_last_of('/');
    const std::size_t dot = base.find_last_of('.');
    // Only a dot after the last slash starts an extension, so "new.txt" becomes "new" but a dotted
    // directory name is kept whole.
    if (dot != std::string::npos && (lastSlash == std::string::npos || dot > lastSlash)) {
        base.erase(dot);
    }
    return base + std::string(extension);
}

int limitedDecimals(std::size_t optionIndex)
{
    // The option byte can hold more decimals than a line is ever written with, so it is capped at
    // kMaxOrbDecimals.
    return std::min<int>(optionByte(optionIndex), kMaxOrbDecimals);
}

// ---------------------------------------------------------------------------
// Orb file lines.

}  // namespace

// Splits on the separator code when the line has one, else on blanks. Each word is trimmed and
// empty ones are dropped, so runs of separators count as one.
std::vector<std::string> orbLineWords(std::string_view line)
{
    const bool separatedByCode1 = line.find(kFieldSeparator) != std::string_view::npos;
    const std::string_view separators =
        separatedByCode1 ? std::string_view(&kFieldSeparator, 1) : kBlanks;
    std::vector<std::string> words;
    std::size_t start = 0;
    // The loop runs once more past the last separator so the final word is taken even without a
    // separator after it.
    while (start <= line.size()) {
        const std::size_t end = std::min(line.find_first_of(separators, start), line.size());
        const std::string_view word = trimmed(line.substr(start, end - start));
        if (!word.empty()) {
            words.emplace_back(word);
        }
        start = end + 1;
    }
    return words;
}

namespace {

// The number at the front of the word, as atof reads it.
double leadingNumber(const std::string& word) { return std::strtod(word.c_str(), nullptr); }

// True when strtod consumed anything, and that includes "nan" and "inf". Those are left for the
// finiteness check to reject.
bool beginsWithNumber(const std::string& word)
{
    char* end = nullptr;
    std::strtod(word.c_str(), &end);
    return end != word.c_str();
}

long leadingInteger(const std::string& word) { return std::strtol(word.c_str(), nullptr, 10); }

std::uint8_t clampedByte(long value) { return static_cast<std::uint8_t>(std::clamp(value, 0L, 255L)); }

// The four integers after "S": disabled, reserved, colour, line type.
void readEntryFlags(const std::vector<std::string>& words, std::size_t first, OrbEntry& entry)
{
    // A missing flag takes its default: disabled 0, reserved 0, colour -1, line type 0. A line
    // with no "S" is passed as position past the end, so all four are defaults.
    const auto integerAt = [&](std::size_t position, long missing) {
        return first + position < words.size() ? leadingInteger(words[first + position]) : missing;
    };
    // Any nonzero value means disabled and is stored as 1.
    entry.disabled = integerAt(0, 0) != 0 ? 1 : 0;
    entry.reserved = clampedByte(integerAt(1, 0));
    // long can be wider than 32 bits, so the colour is clamped before narrowing.
    entry.colour = static_cast<std::int32_t>(
        std::clamp(integerAt(2, -1), static_cast<long>(INT32_MIN), static_cast<long>(INT32_MAX)));
    entry.lineType = clampedByte(integerAt(3, 0));
}

// Objects the line gave no orb: 1.0, but cusps 7..12 share the orbs of cusps 1..6.
void fillMissingOrbs(OrbEntry& entry, int givenOrbs)
{
    // Objects are filled in ascending order, so a cusp's own orb is already set when the matching
    // later cusp copies it. With 22 orbs given, object 23 takes object 17's orb, as the editor
    // tests show.
    for (int object = givenOrbs + 1; object <= kOrbObjectCount; ++object) {
        const int opposite = object - kOppositeCuspOffset;
        entry.orbs[object - 1] =
            opposite >= kFirstCuspObject ? entry.orbs[opposite - 1] : kDefaultOrb;
    }
}

// ---------------------------------------------------------------------------
// Cache bytes.

void appendUint32(std::string& out, std::uint32_t value)
{
    // Little-endian, low byte first, whatever the host's byte order.
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFFU));
    }
}

void appendFloat(std::string& out, float value) { appendUint32(out, std::bit_cast<std::uint32_t>(value)); }

std::uint32_t uint32At(std::string_view bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    // Rebuilds from the highest byte down, the inverse of appendUint32.
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<std::uint8_t>(bytes[offset + static_cast<std::size_t>(i)]);
    }
    return value;
}

float floatAt(std::string_view bytes, std::size_t offset) { return std::bit_cast<float>(uint32At(bytes, offset)); }

// 123 bytes: the angle, 28 orbs of 4 bytes each, disabled, reserved, a 4-byte colour and the line
// type, at the offsets recordAt reads.
void appendRecord(std::string& out, const OrbEntry& entry)
{
    appendFloat(out, entry.angle);
    for (const float orb : entry.orbs) {
        appendFloat(out, orb);
    }
    out.push_back(static_cast<char>(entry.disabled));
    out.push_back(static_cast<char>(entry.reserved));
    appendUint32(out, static_cast<std::uint32_t>(entry.colour));
    out.push_back(static_cast<char>(entry.lineType));
}

// The record at the offset; the caller has checked that its 123 bytes exist.
OrbEntry recordAt(std::string_view bytes, std::size_t offset)
{
    OrbEntry entry;
    entry.angle = floatAt(bytes, offset);
    for (std::size_t k = 0; k < entry.orbs.size(); ++k) {
        entry.orbs[k] = floatAt(bytes, offset + 4 + 4 * k);
    }
    entry.disabled = static_cast<std::uint8_t>(bytes[offset + 116]);
    entry.reserved = static_cast<std::uint8_t>(bytes[offset + 117]);
    entry.colour = static_cast<std::int32_t>(uint32At(bytes, offset + 118));
    entry.lineType = static_cast<std::uint8_t>(bytes[offset + 122]);
    return entry;
}

// Entries with a NaN or infinite angle or orb are refused both when a line is parsed and when a
// cache is decoded.
bool isMeasurable(const OrbEntry& entry)
{
    return std::isfinite(entry.angle) &&
           std::all_of(entry.orbs.begin(), entry.orbs.end(), [](float orb) { return std::isfinite(orb); });
}

// ---------------------------------------------------------------------------
// Compilation.

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Writes the cache as the count 0, the records and the angles, and the real
// count last, so that a cache cut short by a failure never claims records it
// does not hold.
bool writeCacheFile(const std::string& cacheName, const std::string& bytes)
{
    // bytes must hold at least the two count bytes. encodeOrbCache always writes them, even for an
    // empty set.
    FileHandle file{std::fopen(cacheName.c_str(), "wb")};
    if (!file) {
        return false;
    }
    const char zeroCount[kCacheCountBytes] = {0, 0};
    bool written = std::fwrite(zeroCount, 1, kCacheCountBytes, file.get()) == kCacheCountBytes;
    const std::size_t rest = bytes.size() - kCacheCountBytes;
    written = written && std::fwrite(bytes.data() + kCacheCountBytes, 1, rest, file.get()) == rest;
    // The buffered data is flushed before seeking back to overwrite the zero count with the real
    // one.
    written = written && std::fflush(file.get()) == 0 && std::fseek(file.get(), 0, SEEK_SET) == 0;
    written = written && std::fwrite(bytes.data(), 1, kCacheCountBytes, file.get()) == kCacheCountBytes;
    // release() hands the file to fclose here so the deleter does not close it twice. fclose's
    // result counts because buffered writes can fail at close.
    return std::fclose(file.release()) == 0 && written;
}

int rebuildOrbCache(const std::string& orbName, const std::string& cacheName)
{
    // An unreadable orb file gives -1 with no warning from here.
    const auto text = readFileBytes(orbName);
    if (!text) {
        return -1;
    }
    if (!writeCacheFile(cacheName, encodeOrbCache(parseOrbFileText(*text)))) {
        showWarningF(kCannotOpenFile, cacheName.c_str());
        return -1;
    }
    return 0;
}

std::optional<std::vector<OrbEntry>> readOrbCache(const std::string& cacheName)
{
    const auto bytes = readFileBytes(cacheName);
    return bytes ? decodeOrbCache(*bytes) : std::nullopt;
}

// ---------------------------------------------------------------------------
// Listing.

// The text right-aligned in a column of the width in characters, cut so that
// at least one blank separates it from the column before.
std::string rightAligned(const std::string& text, int width)
{
    // At most width - 1 characters are kept, counted as UTF-8 characters, so the Cyrillic "Аспект"
    // in width 7 gets one blank before it.
    const std::string cut = utf8Truncate(text, static_cast<std::size_t>(std::max(width - 1, 0)));
    const int length = static_cast<int>(utf8Length(cut));
    return std::string(static_cast<std::size_t>(std::max(width - length, 0)), ' ') + cut;
}

// At least 6 columns; with 3 decimals, 7.
int angleColumnWidth(int angleDecimals) { return std::max(angleDecimals + 4, 6); }

std::string orbTableHeading(int angleDecimals, int orbDecimals)
{
    // The mark takes two columns and the angle's format one blank.
    std::string heading = rightAligned("Аспект", 2 + 1 + angleColumnWidth(angleDecimals));
    for (int object = 1; object <= kVisibleOrbCount; ++object) {
        heading += rightAligned(orbTableObjectName(object), orbDecimals + 4);
    }
    return heading + "\n";
}

std::string orbTableLine(const OrbEntry& entry, int angleDecimals, int orbDecimals)
{
    // Disabled entries are listed too, marked with "v".
    std::string line = entry.disabled != 0 ? " v" : "  ";
    line += formatString(" %*.*f", angleColumnWidth(angleDecimals), angleDecimals,
                      static_cast<double>(entry.angle));
    for (int object = 1; object <= kVisibleOrbCount; ++object) {
        // Each orb column is orbDecimals + 4 wide, the same width the heading gives each object
        // name.
        line += formatString("%*.*f", orbDecimals + 4, orbDecimals, static_cast<double>(entry.orbOf(object)));
    }
    return line + "\n";
}

}  // namespace

std::string orbFileName(std::string_view name) { return withExtension(name, kOrbFileExtension); }

std::string orbCacheName(std::string_view name) { return withExtension(name, kOrbCacheExtension); }

// The object number indexes the settings' planet names. Failing that it indexes the UI list
// "PLH2", used only when that list has more than one item, and failing both the number itself is
// printed.
std::string orbTableObjectName(int object)
{
    const auto index = static_cast<std::size_t>(object);
    if (const auto& names = nameLists().planetNames; index < names.size()) {
        return names[index];
    }
    // Before the settings are loaded the name lists are empty; the UI texts
    // may be there all the same.
    const std::vector<std::string> names = uiList("PLH2");
    return index < names.size() && names.size() > 1 ? names[index] : std::to_string(object);
}

int orbTableAngleDecimals() { return limitedDecimals(kOptAngleDecimals); }

int orbTableOrbDecimals() { return limitedDecimals(kOptOrbDecimals); }

std::optional<OrbEntry> parseOrbLine(std::string_view line)
{
    // Strips CR as well as LF so lines with CRLF endings parse the same.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.remove_suffix(1);
    }
    if (line.empty() || line.front() == kFieldSeparator) {
        return std::nullopt;
    }
    const std::vector<std::string> words = orbLineWords(line);
    // The first "S" word divides numbers from flags. Numbers past the angle and kOrbObjectCount
    // orbs are ignored.
    const auto flagsMark = std::find(words.begin(), words.end(), "S");
    const std::size_t numberCount = std::min<std::size_t>(
        static_cast<std::size_t>(flagsMark - words.begin()), 1 + kOrbObjectCount);
    // A line whose first word is not a number, a heading for example, is not an entry.
    if (numberCount == 0 || !beginsWithNumber(words[0])) {
        return std::nullopt;
    }
    OrbEntry entry;
    entry.angle = static_cast<float>(leadingNumber(words[0]));
    for (std::size_t k = 1; k < numberCount; ++k) {
        entry.orbs[k - 1] = static_cast<float>(leadingNumber(words[k]));
    }
    fillMissingOrbs(entry, static_cast<int>(numberCount) - 1);
    if (flagsMark != words.end()) {
        readEntryFlags(words, static_cast<std::size_t>(flagsMark - words.begin()) + 1, entry);
    } else {
        // Passing words.size() as the start makes every flag take its default.
        readEntryFlags(words, words.size(), entry);
    }
    if (!isMeasurable(entry)) {
        return std::nullopt;
    }
    return entry;
}

std::vector<OrbEntry> parseOrbFileText(std::string_view text)
{
    std::vector<OrbEntry> entries;
    // Lines past kMaxOrbEntries entries are not read.
    while (!text.empty() && entries.size() < static_cast<std::size_t>(kMaxOrbEntries)) {
        // A last line without a newline is still parsed.
        const std::size_t end = std::min(text.find('\n'), text.size());
        if (auto entry = parseOrbLine(text.substr(0, end))) {
            entries.push_back(*entry);
        }
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return entries;
}

std::string orbLineText(const OrbEntry& entry, int angleDecimals, int orbDecimals)
{
    // Decimals are clamped so a wrong count cannot produce a line the fixed columns cannot hold.
    angleDecimals = std::clamp(angleDecimals, 0, kMaxOrbDecimals);
    orbDecimals = std::clamp(orbDecimals, 0, kMaxOrbDecimals);
    std::string line = formatString("%7.*f", angleDecimals, static_cast<double>(entry.angle));
    for (int object = 1; object <= kVisibleOrbCount; ++object) {
        // Only the visible objects are written. The cusps past them are filled in again by
        // fillMissingOrbs when the line is read.
        line += formatString(" %6.*f", orbDecimals, static_cast<double>(entry.orbOf(object)));
    }
    return line + formatString(" S %d %d %ld %d\n", entry.disabled, entry.reserved,
                            static_cast<long>(entry.colour), entry.lineType);
}

// Layout: a 2-byte little-endian count, the records, then each angle again as a check that
// decodeOrbCache compares.
std::string encodeOrbCache(const std::vector<OrbEntry>& entries)
{
    const std::size_t count = std::min(entries.size(), static_cast<std::size_t>(kMaxOrbEntries));
    std::string bytes;
    bytes.reserve(kCacheCountBytes + count * (kOrbRecordBytes + kCacheAngleBytes));
    bytes.push_back(static_cast<char>(count & 0xFFU));
    bytes.push_back(static_cast<char>((count >> 8) & 0xFFU));
    for (std::size_t k = 0; k < count; ++k) {
        appendRecord(bytes, entries[k]);
    }
    for (std::size_t k = 0; k < count; ++k) {
        appendFloat(bytes, entries[k].angle);
    }
    return bytes;
}

std::optional<std::vector<OrbEntry>> decodeOrbCache(std::string_view bytes)
{
    if (bytes.size() < kCacheCountBytes) {
        return std::nullopt;
    }
    // The count is read as a signed 16-bit value, and a negative one marks the cache as damaged.
    const auto count = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[0]) |
                                                 (static_cast<std::uint8_t>(bytes[1]) << 8));
    if (count < 0) {
        return std::nullopt;
    }
    const auto n = static_cast<std::size_t>(count);
    const std::size_t anglesStart = kCacheCountBytes + n * kOrbRecordBytes;
    // The size must match the count exactly, so a cache cut short or with extra bytes is rejected.
    if (bytes.size() != anglesStart + n * kCacheAngleBytes) {
        return std::nullopt;
    }
    std::vector<OrbEntry> entries;
    entries.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        OrbEntry entry = recordAt(bytes, kCacheCountBytes + k * kOrbRecordBytes);
        const float listedAngle = floatAt(bytes, anglesStart + k * kCacheAngleBytes);
        // The repeated angle must match the record's bit for bit, which also tells -0 from 0.
        if (!isMeasurable(entry) || std::bit_cast<std::uint32_t>(listedAngle) !=
                                        std::bit_cast<std::uint32_t>(entry.angle)) {
            return std::nullopt;
        }
        entries.push_back(entry);
    }
    return entries;
}

int compileOrbFile(const std::string& name)
{
    const std::string orbName = orbFileName(name);
    const std::string cacheName = orbCacheName(name);
    if (!fileModificationTime(orbName)) {
        return -1;
    }
    // A cache no older than its orb file is kept as it is.
    if (fileModificationTime(cacheName) && compareFileTimes(cacheName, orbName) >= 0) {
        return 0;
    }
    return rebuildOrbCache(orbName, cacheName);
}

std::vector<OrbEntry> loadOrbSet(const std::string& name, bool includeDisabled)
{
    if (compileOrbFile(name) != 0) {
        return {};
    }
    const std::string cacheName = orbCacheName(name);
    auto entries = readOrbCache(cacheName);
    if (!entries) {
        // A damaged cache counts as stale.
        if (rebuildOrbCache(orbFileName(name), cacheName) != 0 || !(entries = readOrbCache(cacheName))) {
            return {};
        }
    }
    if (!includeDisabled) {
        std::erase_if(*entries, [](const OrbEntry& entry) { return entry.disabled != 0; });
    }
    return *entries;
}

std::vector<OrbEntry> orbSetForKind(const std::string& orbFile) { return loadOrbSet(orbFile, false); }

// Uses the option bytes' decimals and lists every entry, disabled ones included.
void listOrbSet(const std::string& name)
{
    const int angleDecimals = orbTableAngleDecimals();
    const int orbDecimals = orbTableOrbDecimals();
    printReportText(formatString("\n Блок орбисов '%s'\n", orbFileName(name).c_str()));
    printReportText(orbTableHeading(angleDecimals, orbDecimals));
    for (const OrbEntry& entry : loadOrbSet(name, true)) {
        printReportText(orbTableLine(entry, angleDecimals, orbDecimals));
    }
}

}  // namespace kelm
