#pragma once
// Text catalogs: the interpretation prose of the reports, kept outside the
// program and looked up by short keys ("p05z08": body 5 in sign 8).
//
// A catalog "natal" is the source "natal.csr" (cp866, edited by the user; its
// first line may name further source files: "FILES=part1.csr part2.csr") and
// the index "natal.cta" that the program compiles from it whenever a source
// file is newer. Exactly one catalog is open at a time (the current catalog):
// a report opens it, prints texts into the report output and closes it.
//
// Source lines, by their first characters:
//   "*..."        comment, never part of a text
//   "@k1 k2 ..."  starts an entry; every key of the list gets its text
//   "@@..."       ends the current entry; following lines belong to no entry
//   "@@ ... CTL"  the editor's template block, up to the next "@@" line; not
//                 an entry, its lines belong to no entry
//   other lines   text of the current entry (ignored outside an entry)
//
// Index ".cta" (little-endian; texts and keys UTF-8, converted from cp866):
//   offset  size          field
//   0       4             reserved, 0
//   4       4             offset of the key table, always 12 (uint32)
//   8       2             number of keys N (int16)
//   10      2             key field width W = longest key + 1 (int16)
//   12      N * (W + 6)   key records sorted by key bytes (unsigned, as strcmp):
//                           key, zero-terminated, in W bytes
//                           offset of the entry's first text line (uint32)
//                           number of text lines (uint16)
//   ...     rest          texts: each line followed by one LF byte
// A key that got no text (only a repeated key can) has offset 0 and 0 lines.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_record.h"

namespace kelm {

inline constexpr const char* kCatalogSourceExtension = ".csr";
inline constexpr const char* kCatalogIndexExtension = ".cta";
// The key buffer of printTextF, terminator included: longer keys are cut to
// kCatalogKeyBufferSize - 1 bytes.
inline constexpr std::size_t kCatalogKeyBufferSize = 40;

// Sex filter of the conditional blocks "#М" (male) and "#Ж" (female).
inline constexpr int kSexFilterNoChart = 0;
inline constexpr int kSexFilterMale = 1;
inline constexpr int kSexFilterFemale = 2;

// The source files of a catalog in reading order: the main source, then the
// parts named on its first line after "FILES=" (blank- or tab-separated, file
// names relative to the working directory, cp866 in the file). Files that do
// not exist (or are not regular files) are left out; no main source, no files.
std::vector<std::string> catalogSourceFiles(const std::string& sourcePath);

// Brings the index up to date: nothing when the source is missing (an index
// alone is used as it is); otherwise the index is rebuilt when it is missing
// or any existing source file is strictly newer than it. The new index is
// written into a temporary file beside it and renamed over the old one when
// complete, so a failure never leaves a half-written index. A catalog the
// format cannot hold (more than 32767 keys, a key of more than 32766 bytes,
// an entry of more than 65535 lines, an index over 4 GiB) is refused with a
// warning and the old index is kept. An index that cannot be created is
// fatal: "Файл %s (%s) не открывается".
void compileCatalog(const std::string& sourcePath, const std::string& indexPath);

// Opens the catalog "name" (an extension of the name is cut at its first
// point): compiles it, then loads the index header and key table; the index
// stays open for the lookups. An index that cannot be opened, or whose
// header and key table make no sense for its size, is refused with the
// warning "Не открывается файл %s" (index name): false. Closes the catalog
// that was open before.
bool openCatalog(std::string_view name);

// openCatalog as a report does it: the sex filter from the report's chart
// (sex + 1, or "no chart" without one), then the catalog's heading (key "0")
// and one empty line. False when the catalog cannot be opened.
bool openCatalogForReport(std::string_view name, const ChartRecord* chart);

// 0: no chart (both conditional blocks left out), 1: male, 2: female.
void setSexFilter(int mode);

// The text lines of the key's entry after the sex filter, "#" and "=" lines
// included; empty when no catalog is open, the key is absent or the entry is
// empty. The lines also stay in the result list for printLookedUpText.
std::vector<std::string> lookupText(std::string_view key);

// The number of lines lookupText gives (0 for an empty key).
std::size_t countText(std::string_view key);

// Prints the lines of the last lookup into the report output: lines after
// the last non-blank one are left out, "=" and "#" lines are not printed,
// every other line is followed by LF (justified to 72 columns when the
// option is on and the next line continues the paragraph); one empty line
// follows a text that had any line. Returns the value of the last "=" line.
std::optional<std::string> printLookedUpText();

// Turns line `index` of the last lookup into a hidden line ('#' put before
// it), so that printLookedUpText leaves it out (a star entry's data line).
void hideLookedUpLine(std::size_t index);

// lookupText, then printLookedUpText.
std::optional<std::string> printText(std::string_view key);

// printText of a printf-formatted key; a key longer than the buffer
// (kCatalogKeyBufferSize) is cut.
std::optional<std::string> printTextF(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Closes the index file and forgets the key table and the result list.
void closeCatalog();

// Whether a catalog is open.
bool catalogIsOpen();

// The key of an aspect between two objects: "%c%02d%c%02da%03d", each object
// as 'p' and its body number (1..16) or 'h' and its house number (objects
// 17..28, the cusps of houses 1..12); the angle in degrees, rounded to the
// nearest whole degree (an angle read as 59.9999 is the sextile, "060").
// Empty (a key no catalog holds) for other objects or an angle outside
// 0..999 degrees.
std::string makePairKey(int firstObject, int secondObject, double angleDegrees);

// A record of the keys looked up (by lookupText and everything built on it)
// while the log runs, and whether the open catalog had text for each.
struct KeyLookup {
    std::string key;
    bool found = false;
};
// Starts a new log; takeKeyLog hands it over and stops logging.
void startKeyLog();
std::vector<KeyLookup> takeKeyLog();

// Closes the current catalog and sets the sex filter to 0 (tests, start of a run).
void resetCatalogState();

}  // namespace kelm
