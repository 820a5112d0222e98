#pragma once
// The town reference: town cards in the fixed database "abasa" and the
// time-zone table "popa.ctl" that gives a town the correction from its local
// time to UT at any moment.
//
// Town card (key "t." + name, see townKeyBase), fields as cp866 bytes:
//   2  time-zone code, a line of the section "PopTime" of popa.ctl
//   4  fixed time zone, hours east (when present it wins over field 2)
//   5  latitude, degrees.minutes, north positive
//   6  longitude, degrees.minutes, east positive
//   7  name, upper-cased
//   11 summer-time rule: the name of a section of popa.ctl
//
// popa.ctl (plain text in the working directory): sections begin with a line
// "@@ name name ..." and end at the next "@@" line; lines beginning with '*'
// and blank lines are skipped; a line ending in '&' goes on in the next one.
//   PopTime:  "code standard-hours [period hours]..." where a period is
//             "d.m.y" (from that date on) or "d.m.y-d.m.y" (up to, not
//             including, the second date);
//   summer-time sections: "first end shift-hours", summer time after the
//             first date's midnight up to and including the end date's midnight.
// Dates stand for the Julian day of their midnight; the moment compared with
// them is the local civil time (the time a user enters for a chart), so the
// table's dates are local dates. The shipped table is written from the IANA
// time-zone database by tools/make_popa.
//
// Everything here works without windows: the dialogs of the shell call these
// functions and show their results.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/card_database.h"

namespace kelm {

inline constexpr const char* kTownDatabase = "abasa";
inline constexpr const char* kTimeZoneTableFile = "popa.ctl";
inline constexpr const char* kTownKeyPrefix = "t.";
inline constexpr const char* kPopTimeSection = "PopTime";

enum TownField : int {
    kTownZoneCode = 2,
    kTownFixedZone = 4,
    kTownLatitude = 5,
    kTownLongitude = 6,
    kTownName = 7,
    kTownSummerSection = 11,
};

// Characters of the name in a town key: 15, or 14 in the keys with a "^nnn"
// suffix, so that "t." + name + "^nnn" stays within the 20 bytes of a key.
inline constexpr std::size_t kTownKeyNameChars = 15;
inline constexpr std::size_t kTownSuffixedKeyNameChars = 14;
// The longest search text, in characters.
inline constexpr std::size_t kTownSearchChars = 16;
// The longest text of a field of the town card dialog, in characters.
inline constexpr std::size_t kTownFieldChars = 39;

// The correction of a town at a local moment (Julian day), hours UT minus
// local time (Moscow in winter: -3). Field 4, else the zone of field 2 in
// "PopTime"; then, with withSummerTime and field 11, the shift of the
// summer-time section is subtracted and *summerTimeApplied (when given) set.
// A moment of exactly 0 gives 0. A table or section that cannot be read gives
// the warning "Не открывается файл %s" and the result so far.
double townCorrection(double moment, const CardFields& card, bool withSummerTime,
                      bool* summerTimeApplied = nullptr);

// The same for a UT moment: the local moment is first estimated with the
// correction at utJd read as local time, then the correction is taken at that
// local moment (which only differs near a change of the clock).
double townCorrectionAtUt(double utJd, const CardFields& card, bool withSummerTime,
                          bool* summerTimeApplied = nullptr);

// "t." and the name (UTF-8) upper-cased, cut at its first blank and to
// nameChars characters, in cp866.
std::string townKeyBase(std::string_view name, std::size_t nameChars = kTownKeyNameChars);

// The key for a town of this name in the open database: townKeyBase when it is
// free, else the first free of townKeyBase(name, 14) + "^000" ... "^999". A
// key equal to reusableKey counts as free (the card being renamed). Empty when
// all are taken.
std::string newTownKey(std::string_view name, std::string_view reusableKey = {});

// A town found in the database.
struct TownEntry {
    std::string key;  // cp866
    CardFields card;
};

// "%s  %s %s": name, latitude (field 5) and longitude (field 6), UTF-8.
std::string townListLine(const CardFields& card);

// The towns whose names begin with the search text (UTF-8, cut to 16
// characters, upper-cased), in key order: the keys beginning with "t." and
// the text's first word are read, and when the text goes beyond what a key
// holds (a blank, or more characters) the names are compared as well. Opens
// "abasa" for reading (warning Noab when it cannot); none found: warning notown.
std::vector<TownEntry> findTowns(std::string_view searchText);

// The values a chosen town puts into a dialog.
struct TownPlace {
    std::string place;          // the name, UTF-8
    std::string latitudeText;   // field 5, UTF-8
    std::string longitudeText;  // field 6 as "%.2f", a western one as 360 minus it
    double latitude = 0.0;      // degrees.minutes, north positive
    double longitude = 0.0;     // degrees.minutes, 0..360 east
    double correctionHours = 0.0;  // UT minus local time
    std::string correctionText;    // "%.2f"
    bool summerTime = false;       // summer time was applied
};

// The longitude of field 6 as the dialogs show it: "%.2f", a negative one as
// 360 degrees minus its magnitude, in degrees.minutes (-73.58 gives "286.02").
double townDisplayLongitude(std::string_view longitudeField);

// The values of a town card at a local moment.
TownPlace townPlace(const CardFields& card, double moment, bool withSummerTime);

// A town chosen in a dialog: its values at the moment, and the town is
// remembered for the return charts computed later.
TownPlace chooseTown(const TownEntry& town, double moment, bool withSummerTime);

// The town chosen last, none at the start.
const std::optional<TownEntry>& rememberedTown();
void rememberTown(const TownEntry& town);
void forgetTown();

// The correction (hours, UT minus local, summer time included) of the
// remembered town at a UT moment, for a chart whose place is that town (the
// names compared upper-cased); none when no town is remembered or the place
// is another one.
std::optional<double> rememberedTownCorrection(double utJd, std::string_view place);

// Forgets the remembered town and the time-zone table read so far (tests; a
// fresh start).
void resetTownState();

// --- The town reference (command 407) ---

// All town cards in key order; opens "abasa" for writing (warning Noab when
// it cannot).
std::vector<TownEntry> listTownCards();

// The town card dialog's fields, UTF-8 as typed.
struct TownCardInput {
    std::string name = {};           // field 7
    std::string latitude = {};       // field 5
    std::string longitude = {};      // field 6
    std::string zoneCode = {};       // field 2
    std::string fixedZone = {};      // field 4
    std::string summerSection = {};  // field 11, empty for none
};

// "Записать": stores a new town (editedKey empty) or the edited card of
// editedKey. An empty name gives the warning NoNT and stores nothing. The
// name is upper-cased; a new card, or one whose name changed, gets a new key
// (the old card is deleted once the new one is stored). Fields are cut to 39
// characters. The stored entry, none when nothing was stored.
std::optional<TownEntry> saveTownCard(const TownCardInput& input, std::string_view editedKey = {});

// "Удаление": deletes the town card; false when it could not.
bool deleteTownCard(std::string_view key);

}  // namespace kelm
