/*
 * Handles "kelmcli orbs list": takes an optional file name and --json, loads kelm.ini when it is
 * present, brings the orb cache up to date and prints the set. JSON output comes from orbSetAsJson
 * on the entries loaded from the file. Text output is the report's orb table, captured from the
 * report sink. runOrbsCommand accepts only the list sub-command.
 */
#include "cli/orbs_command.h"

#include <cstdio>
#include <filesystem>

#include "chart/chart_settings.h"
#include "cli/arguments.h"
#include "cli/settings_command.h"
#include "cli/town_command.h"
#include "config/settings.h"
#include "config/ui_texts.h"
#include "platform/messages.h"

namespace kelm::cli {
namespace {

// Nine significant digits are enough to print any float so it reads back unchanged; 7.5 prints as
// "7.5", with no trailing zeros.
std::string floatText(float value)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// words[0] is "list". The next word is the file name only when it does not start with "--", so a
// file cannot be given a name that looks like an option.
int listCommand(const std::vector<std::string>& words)
{
    std::vector<std::string> rest(words.begin() + 1, words.end());
    std::string name;
    if (!rest.empty() && !rest.front().starts_with("--")) {
        name = rest.front();
        rest.erase(rest.begin());
    }
    Arguments arguments(rest);
    const bool json = arguments.takeFlag("--json");
    arguments.expectNoneLeft();

    // Loading happens only when kelm.ini exists; otherwise the ORBFILE default and the decimals
    // keep their built-in values.
    if (std::filesystem::exists(kSettingsFile)) {
        loadSettings();
    }
    const std::string orbFile = orbFileName(name);
    if (!std::filesystem::exists(orbFile)) {
        showWarningF(kCannotOpenFile, orbFile.c_str());
        return 1;
    }
    // Compiling comes before reading, so both the JSON and the table see the current cache.
    if (compileOrbFile(orbFile) != 0) {
        return 1;  // the cache could not be written; compileOrbFile has said so
    }
    if (json) {
        std::fputs(orbSetAsJson(orbFile, loadOrbSet(orbFile, true)).c_str(), stdout);
        return 0;
    }
    // Reset first so the buffered text holds only this orb table.
    resetReportSink();
    listOrbSet(orbFile);
    std::fputs(takeBufferedReportText().c_str(), stdout);
    return 0;
}

}  // namespace

// Writes the JSON by hand. The comma goes before every entry except the first, and each entry
// carries all of its orbs in order.
std::string orbSetAsJson(const std::string& orbFile, const std::vector<OrbEntry>& entries)
{
    std::string json = "{\n  \"orbFile\": " + jsonString(orbFile) + ",\n  \"entries\": [";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const OrbEntry& entry = entries[i];
        std::string orbs;
        for (std::size_t k = 0; k < entry.orbs.size(); ++k) {
            orbs += (k ? ", " : "") + floatText(entry.orbs[k]);
        }
        json += std::string(i ? "," : "") + "\n    {\"angle\": " + floatText(entry.angle) +
                ", \"orbs\": [" + orbs + "], \"disabled\": " + (entry.disabled ? "true" : "false") +
                ", \"reserved\": " + std::to_string(entry.reserved) +
                ", \"colour\": " + std::to_string(entry.colour) +
                ", \"lineType\": " + std::to_string(entry.lineType) + "}";
    }
    // An empty set closes as "[]" on the same line; otherwise the closing bracket goes on its own
    // indented line.
    return json + (entries.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

int runOrbsCommand(const std::vector<std::string>& words)
{
    if (words.empty()) {
        throw UsageError("orbs needs a sub-command: list");
    }
    // "list" is the only sub-command accepted.
    if (words.front() != "list") {
        throw UsageError("unknown orbs sub-command " + words.front());
    }
    return listCommand(words);
}

}  // namespace kelm::cli
