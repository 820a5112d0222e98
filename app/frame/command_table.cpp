/*
 * Builds the program's one command table from a literal list grouped by menu, sorts it by id once,
 * and answers lookups by id with a binary search. commandTable() keeps the sorted vector in a
 * function-local static that is filled on its first call, and every later call returns that same
 * vector. findCommand searches it, and isCommandAvailable combines that lookup with the entry's
 * available flag. The binary search is correct only because sortedTable sorts the list before it
 * is stored, so that sort must stay in place.
 */
#include "app/frame/command_table.h"

#include <algorithm>

namespace kelm {
namespace {

using T = CommandTarget;
// Readable spellings of CommandEntry::available: an entry marked kBuilt reports true from
// isCommandAvailable.
constexpr bool kBuilt = true;
// An entry marked kLater is still found by findCommand, but isCommandAvailable returns false for
// it, so a menu can show it greyed rather than drop it.
constexpr bool kLater = false;

// The list is written in menu grouping order, not id order: 420 is listed before 201, and 3001 to
// 3010 sit between 2103 and 3101. The function therefore sorts before returning. Nothing here
// checks that ids are unique; the list itself has to keep that.
std::vector<CommandEntry> sortedTable()
{
    // Each entry is aggregate-initialised in field order: id, target, available, feature. The
    // features are string literals, so each string_view points at static storage and stays valid
    // for the whole run. Ids written as named constants (kDialogHelpCommand, the window and text
    // commands) come from the header, so the enums and the table cannot disagree on those values.
    std::vector<CommandEntry> table = {
        {kDialogHelpCommand, T::Frame, kBuilt, "help of the active dialog or window (F1)"},

        // Charts, overlays, the pair viewer.
        {200, T::Frame, kBuilt, "chart entry dialog"},
        {420, T::Frame, kBuilt, "chart entry dialog with the orb file of the level"},
        {201, T::Frame, kBuilt, "overlay of two charts"},
        {422, T::Frame, kBuilt, "overlay of two charts by level"},
        {421, T::Frame, kBuilt, "pair-chart viewer"},
        {423, T::Frame, kBuilt, "texts for a chart"},
        {424, T::Frame, kLater, "dialog of the Podvodny settings"},
        {425, T::Frame, kBuilt, "planets, signs, houses texts"},
        {426, T::Frame, kBuilt, "aspect texts"},
        {1001, T::Frame, kBuilt, "texts for the active chart"},
        {1002, T::Frame, kBuilt, "elective moments"},
        {1003, T::Frame, kBuilt, "horary chart"},
        {1004, T::Frame, kBuilt, "horary judgment"},

        // Reports.
        {901, T::Frame, kBuilt, "natal interpretation"},
        {902, T::Frame, kBuilt, "child's chart interpretation"},
        {903, T::Frame, kBuilt, "relocation interpretation"},
        {904, T::Frame, kBuilt, "horary interpretation"},
        {905, T::Frame, kBuilt, "forecast report"},
        {906, T::Frame, kBuilt, "fixed-star report"},
        {907, T::Frame, kBuilt, "partnership report"},
        {908, T::Frame, kLater, "career interpretation"},
        {920, T::Frame, kBuilt, "composition of the interpretation output"},

        // Graphics, rectification, searches, cycles, catalogs.
        {209, T::Frame, kBuilt, "graphical ephemeris"},
        {210, T::Frame, kLater, "graphical forecast"},
        {211, T::Frame, kLater, "rectification by events"},
        {212, T::Frame, kLater, "event forecast"},
        {604, T::Frame, kBuilt, "eclipses"},
        {701, T::Frame, kBuilt, "event search: current aspects"},
        {702, T::Frame, kBuilt, "event search: aspects to chosen points"},
        {703, T::Frame, kBuilt, "event search: aspects to the natal chart"},
        {704, T::Frame, kBuilt, "event search: ingresses"},
        {705, T::Frame, kBuilt, "event search: aspects to given degrees"},
        {706, T::Frame, kBuilt, "event search: loops"},
        {707, T::Frame, kBuilt, "event search: aspects in loops"},
        {708, T::Frame, kBuilt, "event search: returns"},
        {801, T::Frame, kBuilt, "the Sun's entry into a degree"},
        {802, T::Frame, kBuilt, "full and new moons"},
        {811, T::Frame, kLater, "cyclic index"},
        {812, T::Frame, kLater, "tension index"},
        {813, T::Frame, kLater, "cycles of planet pairs"},
        {814, T::Frame, kLater, "harmonic analysis of cycles"},
        {820, T::Frame, kBuilt, "catalog: fixed stars"},
        {821, T::Frame, kBuilt, "catalog: asteroids"},
        {822, T::Frame, kBuilt, "catalog: transneptunian points"},
        {823, T::Frame, kBuilt, "catalog: zodiac degrees"},

        // Settings dialogs.
        {301, T::Frame, kBuilt, "choice of bodies and points"},
        {302, T::Frame, kBuilt, "bodies and points for aspects"},
        {303, T::Frame, kBuilt, "planet of the planet-arc method"},
        {304, T::Frame, kBuilt, "house system"},
        {305, T::Frame, kBuilt, "graphics settings"},
        {306, T::Frame, kBuilt, "calculation methods"},
        {307, T::Frame, kBuilt, "time-modification step"},
        {308, T::Frame, kBuilt, "colours"},
        {309, T::Frame, kBuilt, "orb blocks"},
        {310, T::Frame, kBuilt, "printer settings"},
        {312, T::Frame, kBuilt, "new windows full-screen"},
        {314, T::Frame, kBuilt, "editing of text catalogs"},
        {315, T::Frame, kBuilt, "status-line settings"},
        {316, T::Frame, kBuilt, "program reports are passed to (NamRed)"},

        // Databases and towns; opening a text file.
        {401, T::Frame, kBuilt, "open chart database"},
        {402, T::Frame, kBuilt, "open a text file in a text window"},
        {403, T::Frame, kBuilt, "list of databases"},
        {404, T::Frame, kBuilt, "choose a database file"},
        {405, T::Frame, kBuilt, "create a database"},
        {406, T::Frame, kBuilt, "import a Kelmar-8 database"},
        {407, T::Frame, kBuilt, "town reference"},
        {408, T::Frame, kBuilt, "import a Vex database"},
        {409, T::Frame, kBuilt, "view chart database (group operations)"},
        {418, T::Frame, kBuilt, "import a Kelmar selection"},
        {419, T::Frame, kBuilt, "choose the database directory"},

        // Window arrangement and help.
        {kCascadeWindowsCommand, T::Frame, kBuilt, "cascade the windows"},
        {kTileWindowsCommand, T::Frame, kBuilt, "tile the windows"},
        {kNextWindowCommand, T::Frame, kBuilt, "activate the next window"},
        {kCloseAllWindowsCommand, T::Frame, kBuilt, "close all windows"},
        {kGeneralHelpCommand, T::Frame, kBuilt, "user's guide (help section GenHelp)"},
        {kHelpProgramCommand, T::Frame, kBuilt, "help program k9_help"},

        // Chart windows: changes of the window's own chart, the overlay,
        // saving as a card, printing and the drawing variants are built with
        // the wheel; the reports and derived charts come with their features.
        {2001, T::ChartWindow, kLater, "aspect table of the chart"},
        {2002, T::ChartWindow, kLater, "report: sensitive degrees (bindu)"},
        {2003, T::ChartWindow, kBuilt, "report: structure of the chart"},
        {2004, T::ChartWindow, kBuilt, "report: fixed stars"},
        {2005, T::ChartWindow, kBuilt, "report: asteroids"},
        {2006, T::ChartWindow, kBuilt, "report: transneptunian points"},
        {2008, T::ChartWindow, kBuilt, "report: zodiac degrees"},
        {2009, T::ChartWindow, kLater, "report by scheme (chreb.ctl)"},
        {2010, T::ChartWindow, kBuilt, "report: midpoints"},
        {2011, T::ChartWindow, kLater, "report: tattvas"},
        {2012, T::ChartWindow, kLater, "report: summary table"},
        {2021, T::ChartWindow, kBuilt, "house system of the first chart"},
        {2022, T::ChartWindow, kBuilt, "house system of the second chart"},
        {2040, T::ChartWindow, kBuilt, "harmonic chart"},
        {2041, T::ChartWindow, kBuilt, "solar and lunar returns"},
        {2042, T::ChartWindow, kBuilt, "relocation chart"},
        {2043, T::ChartWindow, kBuilt, "change the chart kind"},
        {2044, T::ChartWindow, kBuilt, "thematic chart"},
        {2045, T::ChartWindow, kBuilt, "Ascendant on a degree"},
        {2046, T::ChartWindow, kBuilt, "overlay of the current chart"},
        {2047, T::ChartWindow, kBuilt, "geographic Midheaven chart"},
        {2048, T::ChartWindow, kBuilt, "save the chart as a card"},
        {2049, T::ChartWindow, kBuilt, "texts for the chart"},
        {2050, T::ChartWindow, kBuilt, "partnership report"},
        {2051, T::ChartWindow, kBuilt, "composite chart"},
        {2052, T::ChartWindow, kBuilt, "average chart"},
        {2054, T::ChartWindow, kBuilt, "print the wheel"},
        {2057, T::ChartWindow, kBuilt, "change the orb file"},
        {2058, T::ChartWindow, kBuilt, "animation"},
        {2060, T::ChartWindow, kBuilt, "forecast for the chart"},
        {2061, T::ChartWindow, kBuilt, "report: dignities of the planets"},
        {2062, T::ChartWindow, kBuilt, "balance of elements and crosses"},
        {2063, T::ChartWindow, kBuilt, "rulership chains"},
        {2100, T::ChartWindow, kBuilt, "wheel by signs"},
        {2101, T::ChartWindow, kBuilt, "wheel by houses"},
        {2102, T::ChartWindow, kBuilt, "wheel with the aspect table"},
        {2103, T::ChartWindow, kBuilt, "distribution by degrees"},

        // Text windows.
        {kExportTextCommand, T::TextWindow, kBuilt, "pass to the external editor (NamRed)"},
        {kPrintTextCommand, T::TextWindow, kBuilt, "print the text"},
        {kCopyAllTextCommand, T::TextWindow, kBuilt, "copy the whole text"},
        {kSaveTextAsCommand, T::TextWindow, kBuilt, "save the text as a file"},
        {kLargerTextFontCommand, T::TextWindow, kBuilt, "larger font"},
        {kSmallerTextFontCommand, T::TextWindow, kBuilt, "smaller font"},
        {kCloseTextWindowCommand, T::TextWindow, kBuilt, "close the window"},

        // The graphical ephemeris window comes with its feature.
        {3101, T::GraphicEphemerisWindow, kBuilt, "graphical ephemeris: parameters"},
        {3102, T::GraphicEphemerisWindow, kBuilt, "graphical ephemeris: forward"},
        {3103, T::GraphicEphemerisWindow, kBuilt, "graphical ephemeris: back"},
        {3104, T::GraphicEphemerisWindow, kBuilt, "graphical ephemeris: print"},
        {3105, T::GraphicEphemerisWindow, kBuilt, "graphical ephemeris: save picture"},
    };
    // Ascending id order is what the std::lower_bound in findCommand needs. std::sort is not
    // stable, so if two entries ever shared an id, which one came first would be unspecified.
    std::sort(table.begin(), table.end(),
              [](const CommandEntry& a, const CommandEntry& b) { return a.id < b.id; });
    // Returned by value; the vector is moved or elided into the static in commandTable, not
    // rebuilt.
    return table;
}

}  // namespace

// The reference stays valid for the rest of the program and the vector is never modified
// afterwards, so pointers handed out by findCommand never dangle.
const std::vector<CommandEntry>& commandTable()
{
    // A function-local static is initialised exactly once, on the first call, and that
    // initialisation is thread-safe since C++11. Every caller, findCommand included, shares this
    // one sorted copy.
    static const std::vector<CommandEntry> table = sortedTable();
    return table;
}

// Returns a pointer into the shared table, or nullptr when no entry has this id.
const CommandEntry* findCommand(int id)
{
    const auto& table = commandTable();
    // The comparator compares an entry with the bare int key, so no dummy CommandEntry is needed.
    // The result is the first entry whose id is not less than id. For example, 205 lands on 209,
    // and 3200, which is above the largest id 3105, lands on end().
    const auto found = std::lower_bound(table.begin(), table.end(), id,
                                        [](const CommandEntry& entry, int key) { return entry.id < key; });
    // Both tests are needed. The end() test must come first so that found is never dereferenced
    // past the table. The id test rejects the nearest larger entry, as in the 205 to 209 case,
    // which then yields nullptr.
    return found != table.end() && found->id == id ? &*found : nullptr;
}

// False both for an id the table does not know and for a known entry marked kLater.
bool isCommandAvailable(int id)
{
    // An unknown id gives nullptr here, and the null test below turns that into false instead of a
    // dereference.
    const CommandEntry* entry = findCommand(id);
    // For example, 402 is found and built, so it yields true. 424 is found but marked kLater, so
    // it yields false, and 9999 is not found, so it also yields false.
    return entry != nullptr && entry->available;
}

}  // namespace kelm
