#include "config/ui_texts.h"

#include <vector>

namespace kelm {
namespace {

std::vector<std::string> table;

// True when the entry's first word (up to its first blank) is exactly the key.
bool entryHasKey(std::string_view entry, std::string_view key)
{
    return entry.starts_with(key) && (entry.size() == key.size() || entry[key.size()] == ' ');
}

}  // namespace

void appendUiTextEntry(std::string entry) { table.push_back(std::move(entry)); }

void resetUiTexts() { table.clear(); }

std::string uiText(std::string_view key)
{
    if (table.empty() || key.empty() || key.find(' ') != std::string_view::npos) {
        return std::string(key);
    }
    for (const auto& entry : table) {
        if (entryHasKey(entry, key)) {
            return entry.size() == key.size() ? std::string() : entry.substr(key.size() + 1);
        }
    }
    return std::string(key);
}

}  // namespace kelm
