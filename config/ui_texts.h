#pragma once
// The UI text table: captions, messages and lists looked up by short keys,
// loaded from the UI text file "kelmw.t" and the menu file "menu.t" (cp866 on
// disk). Entries are "key text"; the first entry whose key matches wins; a key
// that no entry has shows itself, so a missing text is visible but never fatal.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelm {

inline constexpr const char* kUiTextFile = "kelmw.t";
inline constexpr const char* kMenuFile = "menu.t";

// The longest caption uiListItem gives, in characters.
inline constexpr std::size_t kUiListItemMaxChars = 78;

// Reads a UI text file (conditions, continuation lines, cp866 to UTF-8) and
// appends its entries to the table; a file that cannot be opened gives the
// warning "Не открывается файл %s" and leaves the table as it was.
void loadUiTexts(const std::string& fileName);

// Appends one entry (already joined and converted to UTF-8) to the table.
void appendUiTextEntry(std::string entry);
// Empties the table (tests; the program itself never clears it).
void resetUiTexts();

// The text of the key: the key itself when the table is empty, the key is
// empty or holds a blank, or no entry has it; an entry of a key alone gives "".
std::string uiText(std::string_view key);
// Whether the text holds a key that uiText has given for want of its text
// (since the start or resetUiTexts), so that a program can tell the user why
// a message shows a key.
bool showsUiTextKey(std::string_view text);

// The text of the first entry that has the key; none where uiText would fall
// back to the key itself. Lets callers tell a missing text from one that
// happens to equal its key.
std::optional<std::string> findUiText(std::string_view key);

// The text of the key split as a list at '/': empty pieces dropped, the last
// piece without trailing blanks.
std::vector<std::string> uiList(std::string_view key);

// One list item of the form "caption[n...": the caption before the first '['
// and the number read from the digits right after it (0 when there are none,
// or when the item has no '['; numbers too large for an int stay at INT_MAX).
// The views point into the item, which must outlive them.
struct NumberedItem {
    std::string_view caption;
    bool hasBracket = false;
    std::string_view afterBracket;  // everything after the first '['
    int number = 0;
};
NumberedItem splitNumberedItem(std::string_view item);

// The caption (at most 78 characters) of the first item "caption[n]" of the
// list whose number is n; an item without '[' counts as number 0. "" when none.
std::string uiListItem(int number, std::string_view key);

// The items a list or combo box gets from fillFromUiList(key, control,
// selected), in order; the shell appends them and selects the item at index
// selected.
std::vector<std::string> uiListItems(std::string_view key);

// Shows uiText(key) as a warning.
void uiWarning(std::string_view key);

// A UI text with its "%s" placeholders filled in order ("%%" is a percent
// sign; any other '%' is kept as it is), so that a text file never acts as a
// printf format.
std::string fillUiText(std::string_view text, const std::vector<std::string>& values);

// The UI text of the key with its first "%s" replaced by the argument, or with
// the argument appended after a blank when it has no "%s" (so that a missing
// text still names what it is about).
std::string uiTextWith(std::string_view key, std::string_view argument);

// The current report output. printUiText writes there; the report writer
// installs its sink while a report is open. Until a sink is installed (or
// after an empty one is installed) text is kept in a buffer, so text printed
// outside a report is never lost without trace.
using ReportSink = std::function<void(std::string_view text)>;
void setReportSink(ReportSink sink);
// Hands over and empties what the default sink has kept.
std::string takeBufferedReportText();
// The default sink with an empty buffer (start of a run, tests).
void resetReportSink();

// Appends uiText(key) to the current report output, as it is (no line end).
void printUiText(std::string_view key);
// Appends text (UTF-8) to the current report output, as it is.
void printReportText(std::string_view text);

}  // namespace kelm
