/*
 * Splits a keyed text into lines that keep their own line ends, finds an entry by one of the keys
 * in its header, and reads the entry or rebuilds the text around it. Reading and replacing both go
 * through linesWithEnds and findKeyedEntry, so both compute an entry's extent in the same way.
 * When an entry is replaced, each line outside it is copied with its original bytes and line end.
 */
#include "texts/keyed_entries.h"

#include "platform/blanks.h"
#include "texts/catalog_lines.h"

namespace kelm {
namespace {

bool isBlankLine(std::string_view line) { return isBlankText(line, " \t\r"); }

bool beginsWithAt(std::string_view line) { return !line.empty() && line.front() == '@'; }

}  // namespace

std::vector<std::string_view> linesWithEnds(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        // A last line without LF still becomes one element, so the split loses no bytes: "a\nb"
        // gives "a\n" and "b".
        const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

std::string_view lineWithoutEnd(std::string_view line)
{
    if (!line.empty() && line.back() == '\n') {
        line.remove_suffix(1);
    }
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

std::optional<KeyedEntrySpan> findKeyedEntry(const std::vector<std::string_view>& lines,
                                             std::string_view key)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The line end is stripped first, so the header "@b c\td\r\n" names "d" and not "d\r".
        if (entryNamesKey(lineWithoutEnd(lines[i]), key)) {
            std::size_t end = i + 1;
            // The scan stops at any line that begins with '@', "@@" included; with no such line
            // the entry runs to the end of the text.
            while (end < lines.size() && !beginsWithAt(lines[end])) {
                ++end;
            }
            return KeyedEntrySpan{i, end};
        }
    }
    return std::nullopt;
}

bool textHoldsKey(std::string_view text, std::string_view key)
{
    return findKeyedEntry(linesWithEnds(text), key).has_value();
}

std::vector<std::string> keyedEntryText(std::string_view text, std::string_view key)
{
    const auto lines = linesWithEnds(text);
    const auto span = findKeyedEntry(lines, key);
    std::vector<std::string> entry;
    if (span) {
        for (std::size_t i = span->header + 1; i < span->end; ++i) {
            entry.emplace_back(lineWithoutEnd(lines[i]));
        }
    }
    return entry;
}

std::vector<std::string> storedEntryLines(std::vector<std::string> lines)
{
    while (!lines.empty() && isBlankLine(lines.back())) {
        lines.pop_back();
    }
    for (std::string& line : lines) {
        if (beginsWithAt(line)) {
            line.insert(0, 1, ' ');
        }
    }
    return lines;
}

std::string withKeyedEntry(std::string_view text, std::string_view key,
                           std::optional<std::string_view> header,
                           const std::vector<std::string>& body)
{
    const auto lines = linesWithEnds(text);
    const auto span = findKeyedEntry(lines, key);
    std::string rebuilt;
    const std::size_t before = span ? span->header : lines.size();
    for (std::size_t i = 0; i < before; ++i) {
        rebuilt += lines[i];
    }
    // When the kept lines end without LF, one is added so the header starts on a line of its own;
    // for a key that is not found, this gives kText + "\n@g h\n".
    if (!rebuilt.empty() && rebuilt.back() != '\n') {
        rebuilt += '\n';
    }
    if (header) {
        rebuilt.append(*header).append("\n");
    } else if (span) {
        // The old header keeps its own line end, so CR LF stays CR LF; when it was the last line
        // of the text and had no end, an LF is added before the body.
        rebuilt += lines[span->header];
        if (rebuilt.back() != '\n') {
            rebuilt += '\n';
        }
    } else {
        rebuilt.append("@").append(key).append("\n");
    }
    for (const std::string& line : body) {
        rebuilt.append(line).append("\n");
    }
    // With no entry found, the loop starts at lines.size() and copies nothing, so the new entry
    // stays at the end.
    for (std::size_t i = span ? span->end : lines.size(); i < lines.size(); ++i) {
        rebuilt += lines[i];
    }
    return rebuilt;
}

}  // namespace kelm
