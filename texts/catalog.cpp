#include "texts/catalog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>

#include "config/options.h"
#include "config/ui_texts.h"
#include "platform/codepage.h"
#include "platform/file_io.h"
#include "platform/file_time.h"
#include "platform/messages.h"
#include "texts/catalog_lines.h"

namespace kelm {
namespace {

constexpr std::string_view kFilesPrefix = "FILES=";
constexpr std::string_view kTemplateToken = "CTL";

constexpr std::uint32_t kKeyTableOffset = 12;
constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kRecordTrailerSize = 6;  // uint32 offset, uint16 line count

// What the int16 and uint fields of the index can hold.
constexpr std::size_t kMaxKeys = 32767;
constexpr std::size_t kMaxKeyBytes = 32766;  // W = length + 1 must fit an int16
constexpr std::size_t kMaxEntryLines = 65535;
constexpr std::uint64_t kMaxIndexBytes = std::numeric_limits<std::uint32_t>::max();

// ---------------------------------------------------------------------------
// Source files

bool isRegularFile(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::string firstLine(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

// The keys of an entry line as the index stores them: a key ends at a zero
// byte, which the zero-terminated key field could not hold.
std::vector<std::string> indexKeys(std::string_view line)
{
    std::vector<std::string> keys;
    for (std::string key : entryKeys(line)) {
        key.resize(std::min(key.size(), key.find('\0')));
        if (!key.empty()) {
            keys.push_back(std::move(key));
        }
    }
    return keys;
}

bool startsTemplateBlock(std::string_view line)
{
    if (!isEntryEnd(line)) {
        return false;
    }
    const auto tokens = splitTokens(line.substr(2));
    return std::find(tokens.begin(), tokens.end(), kTemplateToken) != tokens.end();
}

// Walks the lines of one source file (UTF-8 already). entry(keys) is called
// for every line that starts an entry and for every line that ends one (with
// no keys), and once more with no keys at the end of the file, so the entry
// that is being collected is complete; text(line) for every line that may be
// a text line. The editor's template block and comments reach neither.
// Either callback may return false to stop the walk; the walk then returns false.
template <typename EntryFn, typename TextFn>
bool walkSourceLines(const std::vector<std::string>& lines, EntryFn&& entry, TextFn&& text)
{
    bool inTemplate = false;
    for (const std::string& line : lines) {
        if (inTemplate) {
            inTemplate = !isEntryEnd(line);
            continue;
        }
        if (line.starts_with('*')) {
            continue;
        }
        if (isEntryEnd(line)) {
            inTemplate = startsTemplateBlock(line);
            if (!entry(std::vector<std::string>{})) {
                return false;
            }
        } else if (isEntryStart(line)) {
            if (!entry(indexKeys(line))) {
                return false;
            }
        } else if (!text(line)) {
            return false;
        }
    }
    return entry(std::vector<std::string>{});
}

struct SourceFile {
    std::string path;
    std::vector<std::string> lines;  // UTF-8
};

// The source files' lines, or none (with the warning) when one that exists
// cannot be read: an index built without it would silently lose its texts.
std::optional<std::vector<SourceFile>> readSourceFiles(const std::vector<std::string>& paths)
{
    std::vector<SourceFile> files;
    for (const std::string& path : paths) {
        const auto bytes = readFileBytes(path);
        if (!bytes) {
            showWarningF(kCannotOpenFile, path.c_str());
            return std::nullopt;
        }
        files.push_back({path, splitTextLines(oemToUtf8(*bytes))});
    }
    return files;
}

// ---------------------------------------------------------------------------
// Compilation

struct IndexRecord {
    std::string key;
    std::uint32_t offset = 0;
    std::uint16_t lineCount = 0;
    bool filled = false;  // a repeated key keeps the text of its first entry
};

void putUint16(std::string& out, std::uint16_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

void putUint32(std::string& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

std::uint16_t getUint16(const unsigned char* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::uint32_t getUint32(const unsigned char* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// Pass 1: every key of every entry line, sorted by bytes. A reason in
// `refusal` when the index could not hold them.
std::vector<IndexRecord> collectKeys(const std::vector<SourceFile>& files, std::string& refusal)
{
    std::vector<IndexRecord> records;
    const auto addKeys = [&](std::vector<std::string> keys) {
        for (std::string& key : keys) {
            if (key.size() > kMaxKeyBytes) {
                refusal = "ключ длиннее 32766 байт";
                return false;
            }
            records.push_back({std::move(key)});
        }
        if (records.size() > kMaxKeys) {
            refusal = "больше 32767 ключей";
            return false;
        }
        return true;
    };
    for (const SourceFile& file : files) {
        if (!walkSourceLines(file.lines, addKeys, [](const std::string&) { return true; })) {
            return {};
        }
    }
    std::sort(records.begin(), records.end(),
              [](const IndexRecord& a, const IndexRecord& b) { return a.key < b.key; });
    return records;
}

// Pass 2: the texts in source order, appended to `texts` (which begin at
// byte `textsStart` of the index), and each entry's offset and line count
// in the records of its keys.
bool collectTexts(const std::vector<SourceFile>& files, std::vector<IndexRecord>& records,
                  std::uint64_t textsStart, std::string& texts, std::string& refusal)
{
    std::vector<std::string> currentKeys;
    std::uint64_t entryOffset = 0;
    std::size_t entryLines = 0;

    const auto flushEntry = [&] {
        for (const std::string& key : currentKeys) {
            const auto [first, last] = std::equal_range(
                records.begin(), records.end(), IndexRecord{key},
                [](const IndexRecord& a, const IndexRecord& b) { return a.key < b.key; });
            if (first == last || first->filled) {
                continue;
            }
            for (auto record = first; record != last; ++record) {
                record->offset = static_cast<std::uint32_t>(entryOffset);
                record->lineCount = static_cast<std::uint16_t>(entryLines);
                record->filled = true;
            }
        }
    };
    const auto startEntry = [&](std::vector<std::string> keys) {
        flushEntry();
        currentKeys = std::move(keys);
        entryOffset = textsStart + texts.size();
        entryLines = 0;
        if (entryOffset > kMaxIndexBytes) {
            refusal = "индекс больше 4 Гбайт";
            return false;
        }
        return true;
    };
    const auto addText = [&](const std::string& line) {
        if (currentKeys.empty()) {
            return true;
        }
        if (++entryLines > kMaxEntryLines) {
            refusal = "статья длиннее 65535 строк";
            return false;
        }
        texts += line;
        texts += '\n';
        if (textsStart + texts.size() > kMaxIndexBytes) {
            refusal = "индекс больше 4 Гбайт";
            return false;
        }
        return true;
    };
    for (const SourceFile& file : files) {
        currentKeys.clear();
        if (!walkSourceLines(file.lines, startEntry, addText)) {
            return false;
        }
    }
    return true;
}

std::string indexHeaderAndTable(const std::vector<IndexRecord>& records, std::size_t keyWidth)
{
    std::string out;
    out.reserve(kHeaderSize + records.size() * (keyWidth + kRecordTrailerSize));
    putUint32(out, 0);
    putUint32(out, kKeyTableOffset);
    putUint16(out, static_cast<std::uint16_t>(records.size()));
    putUint16(out, static_cast<std::uint16_t>(keyWidth));
    for (const IndexRecord& record : records) {
        out += record.key;
        out.append(keyWidth - record.key.size(), '\0');
        putUint32(out, record.offset);
        putUint16(out, record.lineCount);
    }
    return out;
}

[[noreturn]] void cannotCreateIndex(const std::string& indexPath, const std::string& tempPath)
{
    std::error_code error;
    std::filesystem::remove(tempPath, error);
    char text[600];
    std::snprintf(text, sizeof text, "Файл %s (%s) не открывается", indexPath.c_str(), "wb");
    fatalError(text);
}

// The index is written beside the old one and renamed over it, so that a
// failure part way leaves the old index (or none), never half of a new one.
void writeIndexFile(const std::string& indexPath, const std::string& headerAndTable,
                    const std::string& texts)
{
    const std::string tempPath = indexPath + ".tmp";
    std::FILE* file = std::fopen(tempPath.c_str(), "wb");
    if (!file) {
        cannotCreateIndex(indexPath, tempPath);
    }
    bool written = std::fwrite(headerAndTable.data(), 1, headerAndTable.size(), file) ==
                   headerAndTable.size();
    written = written && std::fwrite(texts.data(), 1, texts.size(), file) == texts.size();
    written = (std::fclose(file) == 0) && written;
    if (!written || std::rename(tempPath.c_str(), indexPath.c_str()) != 0) {
        cannotCreateIndex(indexPath, tempPath);
    }
}

bool indexIsFresh(const std::vector<std::string>& sources, const std::string& indexPath)
{
    if (!fileModificationTime(indexPath)) {
        return false;
    }
    return std::none_of(sources.begin(), sources.end(), [&](const std::string& source) {
        return compareFileTimes(source, indexPath) > 0;
    });
}

// ---------------------------------------------------------------------------
// The current catalog

struct KeyRecord {
    std::string key;
    std::uint32_t offset = 0;
    std::uint16_t lineCount = 0;
};

struct CatalogState {
    int indexFile = -1;
    std::uint64_t indexSize = 0;
    std::uint64_t textsStart = 0;  // end of the key table
    std::vector<KeyRecord> records;
    std::vector<std::string> resultList;
    int sexFilter = kSexFilterNoChart;
    std::optional<std::vector<KeyLookup>> keyLog;  // kept while a caller asked for it
};

CatalogState& current()
{
    static CatalogState state;
    return state;
}

bool readExactly(int fd, std::uint64_t offset, void* buffer, std::size_t size)
{
    auto* bytes = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t got = ::pread(fd, bytes, size, static_cast<off_t>(offset));
        if (got <= 0) {
            return false;
        }
        bytes += got;
        size -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

// The key table of an open index, or none when the header does not describe
// a table that fits the file, or the keys are not in order (the binary
// search would miss keys).
std::optional<std::vector<KeyRecord>> readKeyTable(int fd, std::uint64_t fileSize,
                                                   std::uint64_t& tableEnd)
{
    unsigned char header[kHeaderSize];
    if (fileSize < kHeaderSize || !readExactly(fd, 0, header, sizeof header)) {
        return std::nullopt;
    }
    const std::uint32_t tableOffset = getUint32(header + 4);
    const auto keyCount = static_cast<std::int16_t>(getUint16(header + 8));
    const auto keyWidth = static_cast<std::int16_t>(getUint16(header + 10));
    if (tableOffset != kKeyTableOffset || keyCount < 0 || keyWidth < 0 ||
        (keyCount > 0 && keyWidth < 1)) {
        return std::nullopt;
    }
    const std::size_t recordSize = static_cast<std::size_t>(keyWidth) + kRecordTrailerSize;
    const std::uint64_t tableSize = static_cast<std::uint64_t>(keyCount) * recordSize;
    tableEnd = kKeyTableOffset + tableSize;
    if (tableEnd > fileSize) {
        return std::nullopt;
    }
    std::vector<unsigned char> table(tableSize);
    if (tableSize > 0 && !readExactly(fd, kKeyTableOffset, table.data(), table.size())) {
        return std::nullopt;
    }
    std::vector<KeyRecord> records(static_cast<std::size_t>(keyCount));
    for (std::size_t i = 0; i < records.size(); ++i) {
        const unsigned char* record = table.data() + i * recordSize;
        const auto* keyBytes = reinterpret_cast<const char*>(record);
        const std::size_t keyWidthBytes = static_cast<std::size_t>(keyWidth);
        records[i].key.assign(keyBytes, std::find(keyBytes, keyBytes + keyWidthBytes, '\0'));
        records[i].offset = getUint32(record + keyWidthBytes);
        records[i].lineCount = getUint16(record + keyWidthBytes + 4);
    }
    const bool sorted = std::is_sorted(records.begin(), records.end(),
                                       [](const KeyRecord& a, const KeyRecord& b) { return a.key < b.key; });
    if (!sorted) {
        return std::nullopt;
    }
    return records;
}

bool loadIndex(const std::string& indexPath)
{
    const int fd = ::open(indexPath.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0) {
            ::close(fd);
        }
        return false;
    }
    CatalogState& state = current();
    const auto fileSize = static_cast<std::uint64_t>(info.st_size);
    auto records = readKeyTable(fd, fileSize, state.textsStart);
    if (!records) {
        ::close(fd);
        return false;
    }
    state.indexFile = fd;
    state.indexSize = fileSize;
    state.records = std::move(*records);
    state.resultList.clear();
    return true;
}

// The record of a key; among repeated records the first that has text.
const KeyRecord* findRecord(std::string_view key)
{
    const auto& records = current().records;
    const auto before = [](const KeyRecord& record, std::string_view k) { return record.key < k; };
    const auto first = std::lower_bound(records.begin(), records.end(), key, before);
    const KeyRecord* found = nullptr;
    for (auto record = first; record != records.end() && record->key == key; ++record) {
        if (!found || (found->lineCount == 0 && record->lineCount > 0)) {
            found = &*record;
        }
    }
    return found;
}

// The stored lines of a record, read up to the end of the index at most:
// a damaged record gives fewer lines, or none, never a read outside the file.
std::vector<std::string> readEntryLines(const KeyRecord& record)
{
    const CatalogState& state = current();
    std::vector<std::string> lines;
    // A text never lies inside the header or the key table.
    if (record.lineCount == 0 || record.offset < state.textsStart ||
        record.offset >= state.indexSize) {
        return lines;
    }
    std::uint64_t position = record.offset;
    std::string line;
    char buffer[4096];
    while (lines.size() < record.lineCount && position < state.indexSize) {
        const std::size_t wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, state.indexSize - position));
        const ssize_t got = ::pread(state.indexFile, buffer, wanted, static_cast<off_t>(position));
        if (got <= 0) {
            break;
        }
        position += static_cast<std::uint64_t>(got);
        for (ssize_t i = 0; i < got && lines.size() < record.lineCount; ++i) {
            if (buffer[i] == '\n') {
                lines.push_back(ansiFileTextToUtf8(line));
                line.clear();
            } else {
                line += buffer[i];
            }
        }
    }
    if (!line.empty() && lines.size() < record.lineCount) {
        lines.push_back(ansiFileTextToUtf8(line));  // the last line of a cut-off index
    }
    return lines;
}

bool onlyBlanksAfterHash(std::string_view line)
{
    return line.find_first_not_of(' ', 1) == std::string_view::npos;
}

// The conditional blocks "#М" and "#Ж" by the sex filter; a "#" line of
// blanks ends a block; other "#" lines are hidden lines and stay.
std::vector<std::string> filterBySex(std::vector<std::string> lines, int sexFilter)
{
    std::vector<std::string> kept;
    bool skipping = false;
    for (std::string& line : lines) {
        if (!line.starts_with('#')) {
            if (!skipping) {
                kept.push_back(std::move(line));
            }
            continue;
        }
        if (line.starts_with("#М")) {
            skipping = sexFilter != kSexFilterMale;
        } else if (line.starts_with("#Ж")) {
            skipping = sexFilter != kSexFilterFemale;
        } else if (!onlyBlanksAfterHash(line)) {
            kept.push_back(std::move(line));
        } else {
            skipping = false;
        }
    }
    return kept;
}

bool hasNonBlank(std::string_view line) { return line.find_first_not_of(' ') != std::string_view::npos; }

// The line as printed: widened to the full width when the paragraph goes on
// in the next line.
std::string printedLine(const std::string& line, const std::string* next)
{
    if (justifyTexts() && continuesParagraph(line, next)) {
        return justifyLine(line);
    }
    return line;
}

std::string catalogBaseName(std::string_view name)
{
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.find('.', slash == std::string_view::npos ? 0 : slash + 1);
    return std::string(name.substr(0, dot));
}

}  // namespace

std::vector<std::string> catalogSourceFiles(const std::string& sourcePath)
{
    std::vector<std::string> files;
    if (!isRegularFile(sourcePath)) {
        return files;
    }
    files.push_back(sourcePath);
    const std::string line = firstLine(sourcePath);
    if (!line.starts_with(kFilesPrefix)) {
        return files;
    }
    for (std::string part : splitTokens(oemToUtf8(std::string_view(line).substr(kFilesPrefix.size())))) {
        // A quoted name keeps its opening quote in the token; the file has none.
        if (part.starts_with('"')) {
            part.erase(0, 1);
        }
        if (!part.empty() && isRegularFile(part)) {
            files.push_back(part);
        }
    }
    return files;
}

void compileCatalog(const std::string& sourcePath, const std::string& indexPath)
{
    const std::vector<std::string> sources = catalogSourceFiles(sourcePath);
    if (sources.empty() || indexIsFresh(sources, indexPath)) {
        return;
    }
    const auto files = readSourceFiles(sources);
    if (!files) {
        return;
    }
    std::string refusal;
    std::vector<IndexRecord> records = collectKeys(*files, refusal);
    std::size_t keyWidth = 1;
    for (const IndexRecord& record : records) {
        keyWidth = std::max(keyWidth, record.key.size() + 1);
    }
    const std::uint64_t textsStart = kHeaderSize + records.size() * (keyWidth + kRecordTrailerSize);
    std::string texts;
    if (refusal.empty()) {
        collectTexts(*files, records, textsStart, texts, refusal);
    }
    if (!refusal.empty()) {
        showWarningF("Каталог %s не записан в индекс %s: %s", sourcePath.c_str(), indexPath.c_str(),
                     refusal.c_str());
        return;
    }
    writeIndexFile(indexPath, indexHeaderAndTable(records, keyWidth), texts);
}

bool openCatalog(std::string_view name)
{
    closeCatalog();
    const std::string base = catalogBaseName(name);
    const std::string indexPath = base + kCatalogIndexExtension;
    compileCatalog(base + kCatalogSourceExtension, indexPath);
    if (!loadIndex(indexPath)) {
        showWarningF(kCannotOpenFile, indexPath.c_str());
        return false;
    }
    return true;
}

bool openCatalogForReport(std::string_view name, const ChartRecord* chart)
{
    if (!openCatalog(name)) {
        return false;
    }
    // The filter comes first so that the heading follows the report's chart too.
    setSexFilter(chart ? chart->sex + 1 : kSexFilterNoChart);
    printText("0");
    printReportText("\n");
    return true;
}

void setSexFilter(int mode) { current().sexFilter = mode; }

std::vector<std::string> lookupText(std::string_view key)
{
    CatalogState& state = current();
    state.resultList.clear();
    if (state.indexFile < 0 || key.empty()) {
        return {};
    }
    const KeyRecord* record = findRecord(key);
    if (record != nullptr) {
        state.resultList = filterBySex(readEntryLines(*record), state.sexFilter);
    }
    if (state.keyLog) {
        state.keyLog->push_back({std::string(key), record != nullptr && record->lineCount > 0});
    }
    return state.resultList;
}

std::size_t countText(std::string_view key) { return lookupText(key).size(); }

std::optional<std::string> printLookedUpText()
{
    const std::vector<std::string>& lines = current().resultList;
    if (lines.empty()) {
        return std::nullopt;
    }
    std::size_t end = lines.size();
    while (end > 0 && !hasNonBlank(lines[end - 1])) {
        --end;
    }
    std::optional<std::string> value;
    std::string out;
    for (std::size_t i = 0; i < end; ++i) {
        const std::string& line = lines[i];
        if (line.starts_with('=')) {
            value = line.substr(1);
        } else if (!line.starts_with('#')) {
            out += printedLine(line, i + 1 < end ? &lines[i + 1] : nullptr);
            out += '\n';
        }
    }
    out += '\n';
    printReportText(out);
    return value;
}

void hideLookedUpLine(std::size_t index)
{
    std::vector<std::string>& lines = current().resultList;
    if (index < lines.size()) {
        lines[index].insert(0, 1, '#');
    }
}

std::optional<std::string> printText(std::string_view key)
{
    lookupText(key);
    return printLookedUpText();
}

std::optional<std::string> printTextF(const char* format, ...)
{
    char key[kCatalogKeyBufferSize];
    std::va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(key, sizeof key, format, args);
    va_end(args);
    if (written < 0) {
        return printText({});
    }
    return printText(key);
}

void closeCatalog()
{
    CatalogState& state = current();
    if (state.indexFile >= 0) {
        ::close(state.indexFile);
    }
    state.indexFile = -1;
    state.indexSize = 0;
    state.textsStart = 0;
    state.records.clear();
    state.records.shrink_to_fit();
    state.resultList.clear();
}

bool catalogIsOpen() { return current().indexFile >= 0; }

std::string makePairKey(int firstObject, int secondObject, double angleDegrees)
{
    const auto object = [](int index, char& letter, int& number) {
        if (index >= 1 && index <= kBodyCount) {
            letter = 'p';
            number = index;
        } else if (index >= kFirstCusp && index < kFirstCusp + 12) {
            letter = 'h';
            number = index - kFirstCusp + 1;
        } else {
            return false;
        }
        return true;
    };
    char firstLetter = 0;
    char secondLetter = 0;
    int firstNumber = 0;
    int secondNumber = 0;
    if (!object(firstObject, firstLetter, firstNumber) ||
        !object(secondObject, secondLetter, secondNumber) || !std::isfinite(angleDegrees)) {
        return {};
    }
    const double wholeDegrees = std::round(angleDegrees);
    if (wholeDegrees < 0.0 || wholeDegrees > 999.0) {
        return {};
    }
    char key[16];
    std::snprintf(key, sizeof key, "%c%02d%c%02da%03d", firstLetter, firstNumber, secondLetter,
                  secondNumber, static_cast<int>(wholeDegrees));
    return key;
}

void startKeyLog() { current().keyLog.emplace(); }

std::vector<KeyLookup> takeKeyLog()
{
    std::vector<KeyLookup> log = current().keyLog.value_or(std::vector<KeyLookup>{});
    current().keyLog.reset();
    return log;
}

void resetCatalogState()
{
    closeCatalog();
    current().sexFilter = kSexFilterNoChart;
    current().keyLog.reset();
}

}  // namespace kelm
