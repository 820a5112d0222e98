/*
 * Splits keyed text files into lines and tokens, recognizes entry start and end lines, and widens
 * or narrows the blanks of text lines. Lengths go through utf8Length after trailing spaces are
 * stripped, so widths count characters. continuesParagraph decides which lines get justified, and
 * collapseInnerBlanks takes the widening back.
 */
#include "texts/catalog_lines.h"

#include "platform/blanks.h"
#include "platform/codepage.h"

namespace kelm {
namespace {

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// Catalog lines lose their trailing spaces only: a tab there is the text's own.
std::string_view withoutTrailingSpaces(std::string_view line) { return withoutTrailingBlanks(line, " "); }

}  // namespace

std::vector<std::string> splitTextLines(std::string_view text)
{
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // With no LF left, the rest is the last line and the loop ends, so a text ending in LF
        // gives no empty last line.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // A CR is stripped only at the end of a line, so a CR LF file and an LF file give the same
        // lines.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.emplace_back(line);
    }
    return lines;
}

std::vector<std::string> splitTokens(std::string_view line)
{
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        if (isBlankOrTab(line[i])) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        if (line[i] == '"') {
            while (end < line.size() && line[end] != '"') {
                ++end;
            }
            tokens.emplace_back(line.substr(i, end - i));
            // Without a closing quote, end is the line's size and i goes past it, which ends the
            // loop. After a closing quote the next token may start at once, with no blank between.
            i = end + 1;  // past the closing quote
            continue;
        }
        while (end < line.size() && !isBlankOrTab(line[end])) {
            ++end;
        }
        tokens.emplace_back(line.substr(i, end - i));
        i = end;
    }
    return tokens;
}

bool isEntryStart(std::string_view line)
{
    return !line.empty() && line[0] == '@' && (line.size() < 2 || line[1] != '@');
}

bool isEntryEnd(std::string_view line) { return line.starts_with("@@"); }

std::vector<std::string> entryKeys(std::string_view line)
{
    if (!isEntryStart(line)) {
        return {};
    }
    return splitTokens(line.substr(1));
}

bool entryNamesKey(std::string_view line, std::string_view key)
{
    for (const std::string& token : entryKeys(line)) {
        if (token == key) {
            return true;
        }
    }
    return false;
}

std::size_t lengthWithoutTrailingBlanks(std::string_view line)
{
    return utf8Length(withoutTrailingSpaces(line));
}

std::string justifyLine(std::string_view line, std::size_t width)
{
    const std::string_view text = withoutTrailingSpaces(line);
    const std::size_t length = utf8Length(text);
    const std::size_t leading = text.find_first_not_of(' ');
    // All-blank lines and lines already at or beyond the width come back as given, trailing blanks
    // included. Every other line loses its trailing blanks.
    if (leading == std::string_view::npos || length >= width) {
        return std::string(line);
    }
    std::size_t gaps = 0;
    // Each blank after the indentation counts as a gap, so two blanks in a row are two gaps.
    for (std::size_t i = leading; i < text.size(); ++i) {
        gaps += text[i] == ' ' ? 1 : 0;
    }
    if (gaps == 0) {
        return std::string(line);
    }
    const std::size_t extra = width - length;
    std::string widened(text.substr(0, leading));
    std::size_t gap = 0;
    for (std::size_t i = leading; i < text.size(); ++i) {
        widened += text[i];
        if (text[i] == ' ') {
            // For example, 70 characters with 3 gaps give extra 2: extra / gaps is 0 for every
            // gap, and the first two gaps get one more.
            widened.append(extra / gaps + (gap < extra % gaps ? 1 : 0), ' ');
            ++gap;
        }
    }
    return widened;
}

bool continuesParagraph(std::string_view line, const std::string* nextLine, std::size_t width)
{
    // An empty or indented next line starts a new paragraph.
    return nextLine != nullptr && !nextLine->empty() && nextLine->front() != ' ' &&
           lengthWithoutTrailingBlanks(line) < width;
}

std::string collapseInnerBlanks(std::string_view line)
{
    const std::size_t leading = line.find_first_not_of(' ');
    if (leading == std::string_view::npos) {
        return std::string(line);
    }
    std::string collapsed(line.substr(0, leading));
    for (std::size_t i = leading; i < line.size(); ++i) {
        // The first character after the prefix is never blank, so collapsed is not empty when
        // back() is read. A trailing run of blanks is kept as one blank.
        if (line[i] == ' ' && collapsed.back() == ' ') {
            continue;
        }
        collapsed += line[i];
    }
    return collapsed;
}

}  // namespace kelm
