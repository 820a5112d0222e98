#pragma once
// The UI text table: captions, messages and lists looked up by short keys.
// Entries are "key text"; the first entry whose key matches wins; a key that
// no entry has shows itself, so a missing text is visible but never fatal.

#include <string>
#include <string_view>

namespace kelm {

// Appends one entry (already joined and converted to UTF-8) to the table.
void appendUiTextEntry(std::string entry);
// Empties the table (tests; the program itself never clears it).
void resetUiTexts();

// The text of the key: the key itself when the table is empty, the key is
// empty or holds a blank, or no entry has it; an entry of a key alone gives "".
std::string uiText(std::string_view key);

}  // namespace kelm
