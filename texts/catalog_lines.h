#pragma once
// Lines of the keyed text files (source catalogs, notes files): the line
// kinds that open and close entries, the shared tokenizer, and the
// justification of text lines to a fixed width. Lengths count characters
// (code points of UTF-8 text), blanks are the byte ' '.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelm {

inline constexpr std::size_t kJustifiedWidth = 72;

// The lines of a text without their line ends (LF or CR LF). A last line
// without a line end counts; a text ending in a line end has no empty line
// after it.
std::vector<std::string> splitTextLines(std::string_view text);

// The tokens of a line, split at blanks and tabs. A token that begins with a
// double quote runs to the next double quote (blanks inside it are kept,
// the opening quote too, the closing one is dropped).
std::vector<std::string> splitTokens(std::string_view line);

// "@keys...": a line that starts an entry ("@" not followed by "@").
bool isEntryStart(std::string_view line);
// "@@...": a line that ends the current entry without starting one.
bool isEntryEnd(std::string_view line);
// The keys of an entry line ("@a b" gives a and b); none for "@@" lines and
// for lines that are not entry lines.
std::vector<std::string> entryKeys(std::string_view line);
// Whether the line begins with '@' and names the key among its keys.
bool entryNamesKey(std::string_view line, std::string_view key);

// Length in characters without trailing blanks.
std::size_t lengthWithoutTrailingBlanks(std::string_view line);

// The line widened to `width` characters by spreading blanks over the gaps
// after its leading blanks: with L its length without trailing blanks, k the
// blanks after the leading ones and extra = width - L, every such blank gets
// extra / k more, the first extra % k of them one more again. A line without
// such blanks, or of width characters or more, is returned without change.
std::string justifyLine(std::string_view line, std::size_t width = kJustifiedWidth);

// Whether a text line is shown justified (when justification is on): a
// line follows it in the same paragraph (one that begins with neither a blank
// nor ends at once), and it is shorter than the width without its trailing
// blanks. nextLine is null for the last line of a text.
bool continuesParagraph(std::string_view line, const std::string* nextLine,
                        std::size_t width = kJustifiedWidth);

// Undoes justification: every run of blanks after the first non-blank
// character becomes one blank; leading blanks stay.
std::string collapseInnerBlanks(std::string_view line);

}  // namespace kelm
