#pragma once
// Blanks: the spaces and tabs that separate the words of every line-based file
// of the system and that surround the values typed into its fields. A reader
// that also drops the carriage returns of CR LF lines, or one that must leave
// tabs alone, names its own set of blank characters.

#include <string_view>

namespace kelm {

inline constexpr std::string_view kBlanks = " \t";

constexpr bool isBlank(char c) { return c == ' ' || c == '\t'; }

constexpr std::string_view withoutLeadingBlanks(std::string_view text, std::string_view blanks = kBlanks)
{
    const std::size_t first = text.find_first_not_of(blanks);
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

constexpr std::string_view withoutTrailingBlanks(std::string_view text, std::string_view blanks = kBlanks)
{
    const std::size_t last = text.find_last_not_of(blanks);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

constexpr std::string_view trimmed(std::string_view text, std::string_view blanks = kBlanks)
{
    return withoutTrailingBlanks(withoutLeadingBlanks(text, blanks), blanks);
}

// True for a text of blanks only, and for the empty text.
constexpr bool isBlankText(std::string_view text, std::string_view blanks = kBlanks)
{
    return text.find_first_not_of(blanks) == std::string_view::npos;
}

}  // namespace kelm
