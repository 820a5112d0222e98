#include "config/ui_texts.h"

// UI text files ("kelmw.t", "menu.t"): cp866 text, lines ending in LF or CR LF.
//
//   *...             a comment line (the first character is '*')
//   (empty/blanks)   skipped
//   key text         one entry; the key is the text up to the first blank
//   ...#cond         the first '#' cuts the line; for each letter D, M, L, P of
//                    cond: "+X" counts the line only when bit X of the
//                    condition word is set, any other X only when it is clear
//   ...@             '@' and what follows are replaced by the next counted
//                    line (comments and lines whose condition fails are
//                    skipped, an empty line is an empty continuation); this
//                    repeats while the entry holds '@', up to end of file
//
// Condition word: bits D=0, M=1, L=2, P=3. Each load has D and P set and M and
// L clear, so "+M", "+L", a bare "D" and a bare "P" drop a line, "-M" keeps it.

#include <algorithm>
#include <climits>
#include <cstdio>
#include <set>
#include <utility>

#include "platform/blanks.h"
#include "platform/codepage.h"
#include "platform/file_io.h"
#include "platform/messages.h"

namespace kelm {
namespace {

std::vector<std::string> table;
// The keys that lookups have shown for want of their texts.
std::set<std::string, std::less<>> keysShown;

ReportSink installedReportSink;  // empty: text goes to bufferedReportText
std::string bufferedReportText;

constexpr std::string_view kConditionLetters = "DMLP";  // bit 0 .. bit 3
constexpr unsigned kConditionD = 1u << 0;
constexpr unsigned kConditionP = 1u << 3;
constexpr unsigned kLoadConditionWord = kConditionD | kConditionP;

// True when the entry's first word (up to its first blank) is exactly the key.
bool entryHasKey(std::string_view entry, std::string_view key)
{
    return entry.starts_with(key) && (entry.size() == key.size() || entry[key.size()] == ' ');
}

bool isLookupKey(std::string_view key)
{
    return !table.empty() && !key.empty() && key.find(' ') == std::string_view::npos;
}

// The lines of a file's bytes, each without its LF and the CR before it.
class LineReader {
public:
    explicit LineReader(std::string_view bytes) : bytes_(bytes) {}

    std::optional<std::string_view> next()
    {
        if (position_ >= bytes_.size()) {
            return std::nullopt;
        }
        const std::size_t end = std::min(bytes_.find('\n', position_), bytes_.size());
        std::string_view line = bytes_.substr(position_, end - position_);
        position_ = end + 1;
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        return line;
    }

private:
    std::string_view bytes_;
    std::size_t position_ = 0;
};

bool isComment(std::string_view line) { return line.starts_with('*'); }

bool isBlankLine(std::string_view line) { return isBlankText(line, " "); }

// Cuts the condition off the line; true when the line counts under the word.
bool passCondition(std::string_view& line, unsigned conditionWord)
{
    const std::size_t hash = line.find('#');
    if (hash == std::string_view::npos) {
        return true;
    }
    const std::string_view condition = line.substr(hash);  // keeps '#' so every letter has a predecessor
    line = line.substr(0, hash);
    for (std::size_t bit = 0; bit < kConditionLetters.size(); ++bit) {
        const std::size_t at = condition.find(kConditionLetters[bit]);
        if (at == std::string_view::npos) {
            continue;
        }
        const bool wantsSet = condition[at - 1] == '+';
        const bool isSet = (conditionWord & (1u << bit)) != 0;
        if (wantsSet != isSet) {
            return false;
        }
    }
    return true;
}

// The next line that may continue an entry, without its condition.
std::optional<std::string_view> nextContinuationLine(LineReader& reader, unsigned conditionWord)
{
    while (auto line = reader.next()) {
        if (!isComment(*line) && passCondition(*line, conditionWord)) {
            return line;
        }
    }
    return std::nullopt;
}

// Replaces each '@' (and the rest after it) by the next counted line. Only the
// appended part can hold a further '@', so the search goes on from there and
// the whole join stays linear in the entry's length.
void joinContinuations(std::string& entry, LineReader& reader, unsigned conditionWord)
{
    std::size_t at = entry.find('@');
    while (at != std::string::npos) {
        entry.resize(at);
        const auto next = nextContinuationLine(reader, conditionWord);
        if (!next) {
            return;  // end of file: the entry keeps what it has
        }
        entry.append(*next);
        at = entry.find('@', at);
    }
}

void appendEntriesOf(std::string_view bytes, unsigned conditionWord)
{
    LineReader reader(bytes);
    while (auto raw = reader.next()) {
        std::string_view line = *raw;
        if (isComment(line) || !passCondition(line, conditionWord) || isBlankLine(line)) {
            continue;
        }
        std::string entry(line);
        joinContinuations(entry, reader, conditionWord);
        table.push_back(oemToUtf8(entry));
    }
}

// List text: pieces between '/', empty ones dropped, the last without trailing blanks.
std::vector<std::string> splitListText(std::string_view text)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t slash = std::min(text.find('/', start), text.size());
        if (slash > start) {
            items.emplace_back(text.substr(start, slash - start));
        }
        start = slash + 1;
    }
    while (!items.empty()) {
        std::string& last = items.back();
        last.erase(last.find_last_not_of(' ') + 1);  // npos + 1 == 0 empties a piece of blanks
        if (!last.empty()) {
            break;
        }
        items.pop_back();  // a last piece of blanks only is an empty piece too
    }
    return items;
}

// Decimal digits at the start of the text; INT_MAX when they exceed an int.
int leadingNumber(std::string_view text)
{
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        value = std::min<long long>(value * 10 + (c - '0'), INT_MAX);
    }
    return static_cast<int>(value);
}

}  // namespace

void loadUiTexts(const std::string& fileName)
{
    const auto bytes = readFileBytes(fileName);
    if (!bytes) {
        showWarningF(kCannotOpenFile, fileName.c_str());
        return;
    }
    appendEntriesOf(*bytes, kLoadConditionWord);
}

void appendUiTextEntry(std::string entry) { table.push_back(std::move(entry)); }

void resetUiTexts()
{
    table.clear();
    keysShown.clear();
}

std::optional<std::string> findUiText(std::string_view key)
{
    if (!isLookupKey(key)) {
        return std::nullopt;
    }
    for (const auto& entry : table) {
        if (entryHasKey(entry, key)) {
            return entry.size() == key.size() ? std::string() : entry.substr(key.size() + 1);
        }
    }
    return std::nullopt;
}

std::string uiText(std::string_view key)
{
    if (auto text = findUiText(key)) {
        return *std::move(text);
    }
    keysShown.emplace(key);
    return std::string(key);
}

bool showsUiTextKey(std::string_view text)
{
    return std::any_of(keysShown.begin(), keysShown.end(),
                       [text](const std::string& key) { return text.find(key) != std::string_view::npos; });
}

std::vector<std::string> uiList(std::string_view key) { return splitListText(uiText(key)); }

NumberedItem splitNumberedItem(std::string_view item)
{
    NumberedItem parts;
    const std::size_t bracket = item.find('[');
    parts.caption = item.substr(0, bracket);
    if (bracket != std::string_view::npos) {
        parts.hasBracket = true;
        parts.afterBracket = item.substr(bracket + 1);
        parts.number = leadingNumber(parts.afterBracket);
    }
    return parts;
}

std::string uiListItem(int number, std::string_view key)
{
    for (const auto& item : uiList(key)) {
        const NumberedItem parts = splitNumberedItem(item);
        if (parts.number == number) {
            return utf8Truncate(parts.caption, kUiListItemMaxChars);
        }
    }
    return {};
}

std::vector<std::string> uiListItems(std::string_view key) { return uiList(key); }

void uiWarning(std::string_view key) { showWarning(uiText(key)); }

void setReportSink(ReportSink sink) { installedReportSink = std::move(sink); }

std::string takeBufferedReportText() { return std::exchange(bufferedReportText, std::string()); }

void resetReportSink()
{
    installedReportSink = nullptr;
    bufferedReportText.clear();
}

void printReportText(std::string_view text)
{
    if (installedReportSink) {
        installedReportSink(text);
    } else {
        bufferedReportText += text;
    }
}

void printUiText(std::string_view key) { printReportText(uiText(key)); }

std::string fillUiText(std::string_view text, const std::vector<std::string>& values)
{
    std::string filled;
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's') {
            filled += next < values.size() ? values[next] : std::string();
            ++next;
            ++i;
        } else if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') {
            filled += '%';
            ++i;
        } else {
            filled += text[i];
        }
    }
    return filled;
}

std::string uiTextWith(std::string_view key, std::string_view argument)
{
    std::string text = uiText(key);
    const auto at = text.find("%s");
    return at == std::string::npos ? text + " " + std::string(argument) : text.replace(at, 2, argument);
}

}  // namespace kelm
