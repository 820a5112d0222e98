#pragma once
// The orb-set editor's work without its dialogs ("CorrOrb", "NewAsp",
// "ZNOrb", "Orbis"): an orb file is opened into memory, its entries are
// edited there, and "save" rewrites the whole orb file. The next use of the
// set then recompiles its cache.
//
// Every operation checks what it is given and refuses a value that cannot be
// meant (an angle outside 0..360, a negative, NaN or infinite orb, an entry
// or object that does not exist) with a result the dialog can show; nothing
// changes then.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/orb_set.h"

namespace kelm {

struct OrbEditor {
    std::string fileName;            // the orb file, with ".ao"
    std::vector<OrbEntry> entries;   // every entry, disabled ones too, in file order
    int angleDecimals = 0;           // decimals of the angles shown and saved
    int orbDecimals = 3;             // decimals of the orbs shown and saved
};

// The decimals check of an opened orb file (dialog "ZNOrb"): the decimals of
// the option bytes and those used on the file's first entry line (digits
// after the point of its first and second number; none when the file has no
// such number).
struct OrbDecimalsCheck {
    int angleDecimalsOfSettings = 0;
    int orbDecimalsOfSettings = 3;
    std::optional<int> angleDecimalsOfFile;
    std::optional<int> orbDecimalsOfFile;

    bool anglesDiffer() const { return angleDecimalsOfFile && *angleDecimalsOfFile != angleDecimalsOfSettings; }
    bool orbsDiffer() const { return orbDecimalsOfFile && *orbDecimalsOfFile != orbDecimalsOfSettings; }
    // Whether the dialog "ZNOrb" has to ask.
    bool needsChoice() const { return anglesDiffer() || orbsDiffer(); }
};

// The two choices "ZNOrb" offers for one of the counts.
std::string decimalsOfSettingsCaption(int decimals);  // " Из общих установок(%d)"
std::string decimalsOfFileCaption(int decimals);      // " Из файла(%d)"

struct OpenedOrbFile {
    OrbEditor editor;  // with the decimals of the settings
    OrbDecimalsCheck decimals;
};

// Opens an orb file for editing (the name gets ".ao"; empty: ORBFILE). None
// when the orb file does not exist or cannot be read.
std::optional<OpenedOrbFile> openOrbFileForEditing(const std::string& name);

// The counts chosen in "ZNOrb": the file's where asked for and known, else
// the settings'. They hold until the editor is closed.
void chooseDecimals(OrbEditor& editor, const OrbDecimalsCheck& check, bool anglesFromFile,
                    bool orbsFromFile);

// The digits after the point of a number as written ("10.500" gives 3,
// "10" gives 0).
int writtenDecimals(std::string_view number);

enum class OrbEditResult {
    Done,
    NoSuchEntry,   // the entry index is past the end
    NoSuchObject,  // not one of the visible objects 1..22
    BadValue,      // angle outside 0..360, orb negative, NaN or infinite, line type not in TL
};

// Entry indices count from 0 in file order.
OrbEditResult setEntryAngle(OrbEditor& editor, std::size_t entry, double angleDeg);
// The orb of one of the visible objects 1..22. Cusps 7..12 are not on the
// line and read back as the orbs of cusps 1..6, so an orb given to cusp k
// (objects 17..22) is given to cusp k + 6 too.
OrbEditResult setEntryOrb(OrbEditor& editor, std::size_t entry, int object, double orbDeg);
OrbEditResult toggleEntryDisabled(OrbEditor& editor, std::size_t entry);
// The line type: an index into the UI list TL.
OrbEditResult setEntryLineType(OrbEditor& editor, std::size_t entry, int lineType);
OrbEditResult deleteEntry(OrbEditor& editor, std::size_t entry);

enum class NewAspectResult {
    Added,
    NotANumber,       // the text is not "angle" or "angle(orb)"
    AngleOutOfRange,  // outside 0..360
    BadOrb,           // negative, NaN or infinite
    DuplicateAngle,   // an entry has that angle (warning IsAs)
    SetFull,          // the set has kMaxOrbEntries entries, all its cache can hold
};

// A new entry from the text of "NewAsp": an angle, optionally followed by an
// orb in parentheses ("45(1.5)", "45 (1.5)"). The entry gets the orb (1.0
// when none is typed) for every object, colour -1, the rest 0, and goes at
// the end.
NewAspectResult addEntryFromText(OrbEditor& editor, std::string_view text);

// Rewrites the whole orb file in the system's line format with the editor's
// decimals, and removes its cache, so the next use recompiles it even when
// the file time has not moved on. 0, or -1 ("Не открывается файл %s").
int saveOrbEditor(const OrbEditor& editor);

enum class NewOrbFileResult {
    Created,
    BadName,        // empty or blank
    AlreadyExists,  // a file of that name exists: refused
    NoTemplate,     // the ORBFILE orb file cannot be read
    CannotWrite,    // "Не открывается файл %s"
};
struct NewOrbFile {
    NewOrbFileResult result = NewOrbFileResult::BadName;
    std::string fileName;  // the name with ".ao"
};

// A new orb file (dialog captions "Файл орбисов", "Введи имя нового файла
// орбисов"): the name gets ".ao"; the file is a copy of the orb file named by
// ORBFILE.
NewOrbFile createOrbFile(std::string_view name);


}  // namespace kelm
