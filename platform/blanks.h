#pragma once
// Blanks: the spaces and tabs that separate the words of every line-based file
// of the system and that surround the values typed into its fields.

#include <string_view>

namespace kelm {

constexpr bool isBlank(char c) { return c == ' ' || c == '\t'; }

constexpr std::string_view withoutLeadingBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

constexpr std::string_view withoutTrailingBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

constexpr std::string_view trimmed(std::string_view text)
{
    return withoutTrailingBlanks(withoutLeadingBlanks(text));
}

// True for a text of blanks only, and for the empty text.
constexpr bool isBlankText(std::string_view text) { return trimmed(text).empty(); }

}  // namespace kelm
