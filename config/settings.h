#pragma once
// The settings file "kelm.ini": the values carried from one run of the program
// to the next. It is read once at start-up (loadSettings) and written once when
// the user asks to close the main window (saveSettings).
//
// File form: lines "key=value", CR LF line ends, UTF-8 (a file whose bytes are
// not valid UTF-8 is read as cp1251, so a file written on Windows loads).
// Reading skips empty and blank lines and comment lines that begin with '*';
// a line without '=' is ignored. The key is the text before the first '='
// without trailing blanks, the value the text after it without leading
// blanks. Keys are compared exactly, except that every key beginning with
// "EclOrb" or "OrbEcl" is an eclipse-orb line whose seventh character chooses
// the table ('S' solar, anything else lunar). Unknown keys are ignored; a key
// given twice takes the later value.
//
// Where the values live:
//   current chart (chart/chart_state.h currentChart()): JD, GMTPOP, LAT, LONG,
//     NAME, COMMENT, MESTO, SEX, HouseSet;
//   status-line place (secondPlace()): SPop, SLat, SLong, SMesto;
//   programOptions() (config/options.h): MaskP, MaskA, Ov, HouseSet;
//   programSettings() below: everything else.
// The charts live in a layer above this one, so the lines that carry them are
// that layer's (chart/chart_settings.h), which hands them to the reader and
// the writer here. The program loads and saves the whole file through
// chart/chart_settings.h.
//
// Values are read leniently, as a hand-edited file deserves: a number that
// does not parse reads as 0, a text longer than its limit is cut at the limit
// (limits count characters), a list shorter than its table leaves the rest of
// the table as it was. A value that cannot be meant (a coordinate beyond the
// pole, an infinite or NaN number, a zero step, a moment the ephemeris cannot
// serve, a house system that does not exist) leaves the value as it was, so
// one damaged line never puts the program into a state it cannot work in.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelm {

inline constexpr const char* kSettingsFile = "kelm.ini";
inline constexpr const char* kDefaultTextFontFace = "Day New";

// Eclipse orbs: one per object, bodies 1..16 and house cusps 1..12 (index =
// object index - 1).
inline constexpr std::size_t kEclipseOrbCount = 28;
inline constexpr float kDefaultEclipseOrb = 3.0F;

// The name lists of the UI texts that much of the program uses, fetched once
// when the settings are loaded. A list missing from the UI texts is the
// one-item list of its key, so the gap shows on the screen.
struct NameLists {
    std::vector<std::string> planetNames;           // PLH2
    std::vector<std::string> partnerObjectNames;    // PLANd
    std::vector<std::string> bodyAndHouseNames;     // P-H
    std::vector<std::string> signNames;             // ZOD
    std::vector<std::string> signNamesIn;           // ZODp (prepositional case)
    std::vector<std::string> chartKindNames;        // MetChet ("caption[kind]")
    std::vector<std::string> returnKindNames;       // TSL (kind - 100)
};

const NameLists& nameLists();

namespace settings_detail {

template <typename T, std::size_t N>
constexpr std::array<T, N> filled(T value)
{
    std::array<T, N> values{};
    values.fill(value);
    return values;
}

}  // namespace settings_detail

// The settings that belong to no chart and to no option byte. Beside each:
// its key in the settings file and the limit of a text in characters.
struct ProgramSettings {
    std::string chartBaseFile = "abasa";                  // BASA (78), may carry a path
    std::string chartBaseDirectory;                       // DIRBASA (398)
    std::string fileTime = "tm.txt";                      // FileTime (78)
    std::string chartSearchPattern;                       // Obr (41)
    std::string townSearchText;                           // Town (41)
    std::string orbFile = "0.ao";                         // ORBFILE (78)
    std::string forecastBegin;                            // BegG (28), a date text
    std::string forecastEnd;                              // EndG (28)
    std::string rectificationBegin = "16.05.1945 5:00";   // BegRect (28)
    std::string rectificationEnd = "16.05.1945 6:00";     // EndRect (28)
    std::int32_t rectificationStepSeconds = 60;           // StepRect, 1 and more
    std::int32_t rectificationResultCount = 10;           // PorRect, 0 and more
    std::string userEventsFile;                           // SbName (28)
    std::string eventForecastBegin = "01.01.2006";        // BegRP (28)
    std::string eventForecastEnd = "01.01.2007";          // EndRP (28)
    double eventForecastStepDays = 1.0;                   // StepRP, above 0
    double expressHouseOrb = 1.0;                         // OrbH, degrees, 0 and more
    double binduLineSpacing = 2.8;                        // kBind, above 0
    std::int32_t textFontSize = 20;                       // hT, points, 1..200
    std::string editorProgram;                            // NamRed (998), a program path
    std::string aspectAngles = "0 60 90 120 180";         // AspAll (78), degrees
    std::string searchInterval = "01.01.2005-31.12.2005"; // InterV (58)
    std::string graphicEphemeris =                        // GEF (78)
        "30 2 01.01.2005 01.03.2005 2005 3 32767 32767";
    std::string graphicForecast =                         // GNZ (78)
        "01.01.2006 01.03.2006 0 0 1 1 32767 32767";
    std::string searchStep = "1.0";                       // StepA (11), days
    std::string cycleMethod = "01.01.2000 01.01.2100 10 1";  // CYCL (78)
    std::int16_t statusLineSeconds = 0;                   // AML, 0 = no live status line
    std::int16_t animationDelayMs = 500;                  // Zad, 0 and more
    std::int16_t onlineChartSeconds = 2;                  // ZadLine, 1 and more
    // LP: word 0 the natal target mask (bits for points 1..31), 1 the method
    // bits, 2 the transiting, 3 the progressed, 4 the directed point mask; the
    // others are saved choices of the forecast dialogs.
    std::array<std::int32_t, 20> forecastSelection{};
    // ColrPE (bodies 1..16), ColGor (the items of the UI list ColG): COLORREF
    // values, red in the low byte; -1 = the standard colour.
    std::array<std::int32_t, 16> bodyColours = settings_detail::filled<std::int32_t, 16>(-1);
    std::array<std::int32_t, 18> drawingColours = settings_detail::filled<std::int32_t, 18>(-1);
    // DelT: two time-modification steps, each days, hours, minutes, seconds.
    std::array<std::int32_t, 8> timeSteps{1, 0, 0, 0, 1, 0, 0, 0};
    // OrbEclS, OrbEclM: eclipse orbs in degrees for solar and lunar eclipses.
    std::array<float, kEclipseOrbCount> solarEclipseOrbs =
        settings_detail::filled<float, kEclipseOrbCount>(kDefaultEclipseOrb);
    std::array<float, kEclipseOrbCount> lunarEclipseOrbs =
        settings_detail::filled<float, kEclipseOrbCount>(kDefaultEclipseOrb);
    std::array<double, 3> pmed{3.0, 5.0, 10.0};           // Pmed, carried from read to write
    // VEcl: eclipse influence windows in days (8 characters each): solar
    // before, solar after, lunar before, lunar after.
    std::array<std::string, 4> eclipseWindows{"180", "180", "90", "90"};

    // Not in the file: derived from option byte 22 and the UI list Shr (39).
    std::string textFontFace = kDefaultTextFontFace;

    bool operator==(const ProgramSettings&) const = default;
};

ProgramSettings& programSettings();

// The face of the text windows' font: the item of the UI list Shr that option
// byte 22 numbers (from 0), "Day New" when there is no such item.
inline constexpr std::size_t kOptTextFontFace = 22;
inline constexpr const char* kTextFontList = "Shr";
// The items of Shr; none when the UI texts do not have the list.
std::vector<std::string> textFontFaces();
std::string textFontFaceFromOptions();
// Back to the state of a fresh start: the settings above and the name lists.
void resetProgramSettings();

// One line of the file: its key, how its value is read (null: only
// written) and how it is written (null: only read).
struct SettingsLine {
    std::string_view key;
    void (*read)(std::string_view value);
    std::string (*write)();
};
using SettingsLines = std::span<const SettingsLine>;

// A text on one line of the file: a line end inside it (which only a value
// set while the program runs can hold) would start a line of its own.
std::string settingsLineText(std::string_view text);

// Loads the UI texts "kelmw.t" and "menu.t", fetches the name lists, resets
// the options and the settings to their defaults, reads "kelm.ini" with the
// chart's lines beside the lines kept here (a missing file gives the warning
// "Не открывается файл kelm.ini" and keeps the defaults), sets the text font
// face, and deletes the journal when option byte 12 is set.
void loadSettingsFile(SettingsLines chartLines);

// Reads the lines of a settings text (the bytes of a whole file) into the
// values; values its lines do not name stay as they are. A key that both the
// chart's lines and the lines here read (HouseSet) reaches both.
void readSettingsLines(std::string_view fileBytes, SettingsLines chartLines);

// The lines of the settings file for the present values, the chart's lines
// first, in their order, each ending in CR LF.
std::string settingsLinesText(SettingsLines chartLines);

// Writes "kelm.ini" (truncating it); a file that cannot be opened gives the
// warning "Не открывается файл kelm.ini".
void saveSettingsFile(SettingsLines chartLines);

}  // namespace kelm
