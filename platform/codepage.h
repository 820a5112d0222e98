#pragma once
// Code pages at the boundaries of the program. The program's own text is UTF-8.
// Files the system calls OEM (UI texts, menus, help, catalogs, card databases)
// are cp866 on disk; files that once were in the Windows ANSI code page are
// written in UTF-8 and read as UTF-8, or as cp1251 when their bytes are not
// valid UTF-8, so that files written on Windows still load.

#include <cstddef>
#include <string>
#include <string_view>

namespace kelm {

// cp866 bytes to UTF-8. Every cp866 byte has a character, so nothing is lost.
std::string oemToUtf8(std::string_view oem);
// UTF-8 to cp866. A character cp866 lacks becomes '?'; invalid UTF-8 bytes too.
std::string utf8ToOem(std::string_view utf8);
// cp1251 bytes to UTF-8.
std::string ansiToUtf8(std::string_view ansi);
// The text of a file kept in the ANSI code page: unchanged when it is valid
// UTF-8, else read as cp1251.
std::string ansiFileTextToUtf8(std::string_view bytes);

bool isValidUtf8(std::string_view text);
// Number of code points of valid UTF-8 text.
std::size_t utf8Length(std::string_view text);
// The first maxChars code points of the text (limits of texts count characters).
std::string utf8Truncate(std::string_view text, std::size_t maxChars);

}  // namespace kelm
