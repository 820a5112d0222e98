#pragma once
// Keyed text files: source catalogs (cp866) and the notes files of the chart
// databases (UTF-8) are made of entries, each a header line "@key1 key2 ..."
// and the text lines after it up to the next line that begins with '@' (an
// "@@" line ends an entry without starting one). Finding an entry by key and
// replacing it is the same for both, and lives here.
//
// Only '@', blanks, tabs, CR and LF are looked at, so the text between them
// passes byte for byte whatever its code page; a key must be in the code page
// of the file.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelm {

// The lines of a text, each with its own line end (the last may have none),
// so that lines copied unchanged keep their bytes.
std::vector<std::string_view> linesWithEnds(std::string_view text);
// The line without its line end (LF, CR LF).
std::string_view lineWithoutEnd(std::string_view line);

// The lines of an entry: the header line and the line after the entry.
struct KeyedEntrySpan {
    std::size_t header = 0;
    std::size_t end = 0;
};

// The first entry whose header names the key among its blank- or
// tab-separated keys; none when no header names it.
std::optional<KeyedEntrySpan> findKeyedEntry(const std::vector<std::string_view>& lines,
                                             std::string_view key);
bool textHoldsKey(std::string_view text, std::string_view key);

// The text lines of the key's entry, without line ends; empty when none.
std::vector<std::string> keyedEntryText(std::string_view text, std::string_view key);

// Edited text lines as an entry stores them: blank lines at the end dropped,
// and a line that begins with '@' gets a blank in front, because it would
// otherwise end the entry there and start (or close) another one, and the
// lines after it would no longer belong to this entry.
std::vector<std::string> storedEntryLines(std::vector<std::string> lines);

// The text with the key's entry replaced: the lines before it and after it
// unchanged, then the header (the new one when given, else the old header
// line as it was) and the body lines, each ending in LF. When no entry names
// the key, the header (given, or "@" and the key) and the body are appended
// at the end of the text.
std::string withKeyedEntry(std::string_view text, std::string_view key,
                           std::optional<std::string_view> header,
                           const std::vector<std::string>& body);

}  // namespace kelm
