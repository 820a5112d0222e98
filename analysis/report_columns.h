#pragma once
// Columns of the analysis reports: printf's widths count bytes, which
// misaligns Cyrillic names, so names are padded by characters.

#include <string>

#include "platform/codepage.h"

namespace kelm {

// The text followed by blanks up to the width in characters; a longer text
// stays whole.
inline std::string padToChars(const std::string& text, std::size_t width)
{
    const std::size_t length = utf8Length(text);
    return length >= width ? text : text + std::string(width - length, ' ');
}

}  // namespace kelm
