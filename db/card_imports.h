#pragma once
// Card files of other programs and of selections, read into chart cards and
// written from them.
//
// The semicolon line format (selections "*.vbu", Vex databases "*.zbs"): one
// card a line, items separated by ';':
//   1 name, 2 date, 3 time,
//   4 zone: sign, hours, ':', minutes of local time minus UT ("+3:0" is three
//     hours east); the card holds UT minus local time in hours,
//   5 place,
//   6 latitude: degrees, 'n' or 's', two-digit minutes, '\'' ("55n45'"),
//   7 longitude: the same with 'e' or 'w', never beyond 180 (read up to 360
//     east, and stored as the same place within -180..180),
//   8 sex: "Ж" female, "М" male,
//   9 empty.
// Written: "%s; %s; %s; %c%d:%d; %s; %d%c%02d'; %d%c%02d'; %c; ;" and '\n'.
// Read: the items keep the blanks after each ';' (a date reads " 01.02.1990");
// a coordinate's first marking letter (n, e, s, w in either case, or the
// degree sign) stands for the decimal point, and 's', 'w' or a capital S or W
// anywhere in the item make it negative.
//
// The card section format ("*.uwd", the databases of the older generation of
// the program): a line beginning "[Card" opens a card, which ends at the next
// line beginning with '[' or at the end; inside, lines "Key=Value": Name,
// LocName, Comment, Zone (days, UT minus local), JDate (a Julian day of the
// local moment), Latitude and Longitude (decimal degrees, east and north
// positive; a longitude beyond 180 is stored as the same place within
// -180..180). A ',' in a value is a decimal point. Lines beginning with '*' and
// blank lines are skipped, other keys and sections ignored.
//
// These files were written in the Windows code page on Windows; they are
// written in UTF-8 here and read as UTF-8, or as cp1251 when their bytes are
// not valid UTF-8.
//
// A line or section whose date or numbers cannot be meant (unreadable, a
// latitude beyond the pole, minutes of 60 and more, a zone beyond a day) is
// not imported: it is reported and the reading goes on, so one damaged line
// never puts a wrong chart into a database.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/card_database.h"

namespace kelm {

// ---- Semicolon line format ----------------------------------------------------

// The line of a card (UTF-8 fields), ending in '\n'. ';' and line breaks in
// the texts become ',' and ' ', so that the line reads back item by item.
std::string cardLine(const CardFields& card);

struct CardReading {
    std::optional<CardFields> card;  // UTF-8 fields 2-8 and 16
    std::string problem;             // why there is no card; empty for a blank line
};
// One line of the format (UTF-8, without its line end).
CardReading cardFromLine(std::string_view line);

// ---- Whole files ---------------------------------------------------------------

struct CardFileReading {
    std::vector<CardFields> cards;      // UTF-8
    std::vector<std::string> problems;  // one per line or section not read
};

// The cards of a text (already UTF-8) in the line or the section format.
CardFileReading readLineCards(std::string_view text);
CardFileReading readSectionCards(std::string_view text);

enum class CardFileFormat { Lines, Sections };
// Sections for "*.uwd" (any case), lines for every other name.
CardFileFormat cardFileFormatOf(std::string_view fileName);

// The text of a file of the lines format for the cards.
std::string cardLinesText(const std::vector<CardFields>& cards);

// ---- Into and out of the current database ----------------------------------------

struct CardImportResult {
    bool fileRead = false;          // the file could be read
    bool databaseOpened = false;    // the current database opened for writing
    int imported = 0;
    std::vector<std::string> keys;  // the keys written, in order
    std::vector<std::size_t> storedIndexes;  // which of the given cards were written
    std::vector<std::string> problems;  // lines and cards not imported
};

// Writes the cards (UTF-8) into the current database, each under a new key
// from newCardKey("."). A card the database refuses (too long) is reported
// and the next one goes on; running out of keys ends the import.
CardImportResult storeCards(const std::vector<CardFields>& cards);
// The same for cards in the stored code page (whole cards copied between
// databases).
CardImportResult storeStoredCards(const std::vector<CardFields>& cards);

// The import commands: reads the file in its format and stores its cards. A
// file that cannot be read gives "Не открывается файл %s" and imports
// nothing; when anything was not imported, one warning tells how many cards
// were imported and which lines were not.
CardImportResult importCardFile(const std::string& fileName, CardFileFormat format);

// The warning that sums up an import with problems (empty when none).
std::string importSummary(const CardImportResult& result);

}  // namespace kelm
