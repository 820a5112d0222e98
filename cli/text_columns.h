#pragma once
// Pieces of kelmcli's plain-text tables: names of points and signs, columns
// padded by characters (printf's widths count bytes, which misaligns
// Cyrillic names).

#include <cstddef>
#include <string>

namespace kelm::cli {

// The name of chart point 1..31 (bodies, cusps, Vertex, lots); "" otherwise.
const char* pointName(int point);
// The three-letter abbreviation of sign 0..11 (Aries first); "" otherwise.
const char* signAbbreviation(int sign);

// The text followed by blanks up to the width in characters; a longer text
// stays whole and gets one blank, so columns never run together.
std::string padRight(const std::string& text, std::size_t width);

}  // namespace kelm::cli
