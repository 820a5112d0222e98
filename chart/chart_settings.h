#pragma once
// The settings file "kelm.ini" as the program reads and writes it: the lines
// kept in config/settings.h together with the lines that carry the current
// chart (JD, GMTPOP, LAT, LONG, NAME, COMMENT, MESTO, SEX, and HouseSet, which
// the options read as well) and the place of the status line (SPop, SLat,
// SLong, SMesto). The file is read once at start-up and written once when the
// user closes the main window.

#include <string>
#include <string_view>

#include "config/settings.h"

namespace kelm {

// The lines of the file that carry the current chart and the status-line
// place, in the order of the file.
SettingsLines chartSettingsLines();

// Start-up: loadSettingsFile with the chart's lines after the current chart
// and the status-line place are back to their defaults; then the current
// chart's utJd and calcJd (localJd + gmtCorrection).
void loadSettings();

// Reads the lines of a settings text (the bytes of a whole file) into the
// values; values its lines do not name stay as they are.
void readSettingsText(std::string_view fileBytes);

// The lines of the settings file for the present values, in their order,
// each ending in CR LF.
std::string settingsFileText();

// Writes "kelm.ini" (truncating it); a file that cannot be opened gives the
// warning "Не открывается файл kelm.ini".
void saveSettings();

}  // namespace kelm
