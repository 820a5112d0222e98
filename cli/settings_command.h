#pragma once
// kelmcli settings: loads the settings of the working directory as the program
// does at start-up ("kelm.ini" and the UI texts) and prints every value.

#include <string>
#include <string_view>

#include "cli/arguments.h"

namespace kelm::cli {

// Runs the command; returns the exit status. A missing settings file is not a
// failure: its warning goes to standard error and the defaults are printed,
// as the program itself starts with them. Bad arguments throw UsageError.
int runSettingsCommand(Arguments& arguments);

// The values as the settings file would hold them (LF line ends), followed by
// the values derived at start-up as comment lines ('*'), so that the text
// still reads as a settings file.
std::string settingsAsText();
// One JSON object: every key of the settings file, then "derived".
std::string settingsAsJson();

// The text as a JSON string literal (UTF-8 passed through, control
// characters escaped).
std::string jsonString(std::string_view text);

}  // namespace kelm::cli
