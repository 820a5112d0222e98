/*
 * Tests of the settings file as a whole. Each case writes the file's bytes, runs the start-up
 * load, then checks three things: the chart and status-line values, the program settings and
 * options, and the exact text the present values would write back. The fixture resets the program
 * settings before and after each test, and loadSettings puts the current chart and the status
 * place back to their defaults itself, so cases don't carry values into one another.
 * defaultSettingsFile pins the written key order, formats and defaults; writtenLine picks one
 * key's line out of that text.
 */
#include "chart/chart_settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "chart/chart_state.h"
#include "config/options.h"
#include "config/ui_texts.h"
#include "platform/codepage.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

// Shown both when the settings file cannot be read at start-up and when saveSettings cannot write
// it.
constexpr const char* kMissingSettingsWarning = "Не открывается файл kelm.ini";

// Builds texts a given number of characters long from a multi-byte letter, so limits can be
// checked in characters rather than bytes: repeat("Я", 30) is 30 characters but 60 UTF-8 bytes.
std::string repeat(const std::string& piece, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += piece;
    }
    return text;
}

// The file of a fresh installation, written out from the table of keys:
// defaults, formats and order, CR LF line ends.
std::string defaultSettingsFile()
{
    // 28 orbs of 3.0, each written after a blank, the default of both eclipse-orb lines.
    const std::string threeDegrees = repeat(" 3.0", 28);
    // Any change to a key, its default, its number format or its place in the table must be made
    // here too, since several tests compare the whole written text with this file.
    const std::string lines[] = {
        "JD=01.01.2000 12:00:00",
        "GMTPOP=0.00000000",
        "LAT=0.00000000",
        "LONG=0.00000000",
        "NAME=",
        "COMMENT=",
        "MESTO=",
        "SEX=0",
        "SPop=0.00000000",
        "SLat=0.00000000",
        "SLong=0.00000000",
        "SMesto=",
        "MaskP=1023",
        "MaskA=1023",
        // Option bytes 4, 5, 27, 28, 30 are 1 and byte 45 is 3; two extra
        // blanks before the 11th, 21st, ... value; every value followed by a blank.
        "Ov=0 0 0 0 1 1 0 0 0 0   0 0 0 0 0 0 0 0 0 0   0 0 0 0 0 0 0 1 1 0   "
        "1 0 0 0 0 0 0 0 0 0   0 0 0 0 0 3 0 0 0 0   0 0 0 0 0 0 0 0 0 0 ",
        "HouseSet=3",
        "BASA=abasa",
        "DIRBASA=",
        "FileTime=tm.txt",
        "Obr=",
        "Town=",
        "ORBFILE=0.ao",
        "BegG=",
        "EndG=",
        "BegRect=16.05.1945 5:00",
        "EndRect=16.05.1945 6:00",
        "StepRect=60",
        "PorRect=10",
        "SbName=",
        "BegRP=01.01.2006",
        "EndRP=01.01.2007",
        "StepRP=1.000",
        "OrbH=1.000",
        "kBind=2.800",
        "hT=20",
        "NamRed=",
        "AspAll=0 60 90 120 180",
        "InterV=01.01.2005-31.12.2005",
        "GEF=30 2 01.01.2005 01.03.2005 2005 3 32767 32767",
        "GNZ=01.01.2006 01.03.2006 0 0 1 1 32767 32767",
        "StepA=1.0",
        "CYCL=01.01.2000 01.01.2100 10 1",
        "AML=0",
        "Zad=500",
        "ZadLine=2",
        "LP= 0 0 0 0 0 0 0 0 0 0   0 0 0 0 0 0 0 0 0 0",
        "ColrPE= -1 -1 -1 -1 -1 -1 -1 -1 -1 -1   -1 -1 -1 -1 -1 -1",
        "ColGor= -1 -1 -1 -1 -1 -1 -1 -1 -1 -1   -1 -1 -1 -1 -1 -1 -1 -1",
        "DelT= 1 0 0 0 1 0 0 0",
        "OrbEclS=" + threeDegrees,
        "OrbEclM=" + threeDegrees,
        "Pmed= 3.0 5.0 10.0",
        "VEcl=180 180 90 90",
    };
    // Every line, the last one included, ends in CR LF.
    std::string file;
    for (const auto& line : lines) {
        file += line + "\r\n";
    }
    return file;
}

// The line of a key in the file the present values would give.
std::string writtenLine(const std::string& key)
{
    // The text is taken anew on each call, so the line reflects whatever the last load left in the
    // values.
    const std::string text = settingsFileText();
    // The leading CR LF ties the match to the start of a line and the '=' to the whole key, so a
    // key is not found inside a value or at the start of a longer key.
    const std::string prefix = "\r\n" + key + "=";
    // Searching the text with CR LF put in front lets the first line match too; the two added
    // bytes cancel out. In "JD=..\r\nGMTPOP=.." the prefixed search for GMTPOP finds its CR LF at
    // 7 in the original plus 2, i.e. 9, where GMTPOP begins in the original.
    const auto start = ("\r\n" + text).find(prefix);
    if (start == std::string::npos) {
        return "(no line " + key + ")";
    }
    // Every written line ends in CR LF, so the end is always found and the line is returned
    // without it.
    const auto end = text.find("\r\n", start);
    return text.substr(start, end - start);
}

class SettingsTest : public testing::CoreTest {
protected:
    // Resetting on both sides keeps program settings changed here from reaching later tests or
    // other suites.
    SettingsTest() { resetProgramSettings(); }
    ~SettingsTest() override { resetProgramSettings(); }

    // Writes the bytes as the settings file, then runs the full start-up load, so only the keys in
    // the bytes move away from their defaults.
    void loadFile(const std::string& bytes)
    {
        scratch_.writeFile(kSettingsFile, bytes);
        loadSettings();
    }
    // True when any warning shown since the last clear has exactly this text.
    bool warned(const std::string& text) const
    {
        for (const auto& shown : messageTexts(MessageKind::Warning)) {
            if (shown == text) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(SettingsTest, EmptyCommentOnlyOrMissingFileGivesExactlyTheDefaults)
{
    struct Case {
        const char* what;
        const char* file;  // null: no settings file
    };
    // Three inputs with no usable line. The second holds '*' comment lines, blank and
    // whitespace-only lines, unknown keys (keys are case-sensitive, so "name" is one), and lines
    // without '=', one ended by LF alone.
    const Case cases[] = {
        {"empty", ""},
        {"comments, blank lines, unknown keys, lines without '='",
         "* JD=02.02.2002 10:00:00\r\n\r\n   \r\n\t\r\n*NAME=x\r\nFoo=1\r\nname=x\r\n"
         "NAME x\r\nJD 02.02.2002\n"},
        {"missing", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Values of an earlier load must not survive into this one.
        currentChart().name = "old";
        programSettings().orbFile = "old.ao";
        programOptions().optionBytes[7] = 9;
        // The missing case must have no file at all; the other cases write it again through
        // loadFile.
        std::filesystem::remove(kSettingsFile);
        platform_.messages.clear();
        if (c.file) {
            loadFile(c.file);
        } else {
            loadSettings();
        }
        EXPECT_EQ(settingsFileText(), defaultSettingsFile());
        // An empty file opens, so only the missing file warns.
        EXPECT_EQ(warned(kMissingSettingsWarning), c.file == nullptr);
        // The default localJd (kJ2000) plus the default zone correction of 0.
        EXPECT_EQ(currentChart().utJd, 2451545.0);
        EXPECT_EQ(currentChart().calcJd, 2451545.0);
        EXPECT_EQ(currentChart().houseSystem, 3);
        EXPECT_EQ(programSettings(), ProgramSettings{});
        EXPECT_EQ(programSettings().textFontFace, "Day New");
    }
}

TEST_F(SettingsTest, KeysAndValuesAreCutAtTheirBlanks)
{
    struct Case {
        const char* file;
        const char* name;
    };
    // The chart is reset by every load, so a case whose line is ignored expects an empty name.
    // Blanks around the key and after '=' are dropped, blanks at the end are kept.
    const Case cases[] = {
        {"NAME   =   Иванов Иван\r\n", "Иванов Иван"},
        {"NAME\t=\tИванов\r\n", "Иванов"},
        {"NAME=Петров\r\nNAME=\r\n", ""},          // nothing after '=', and the later line wins
        {"NAME=a=b\r\n", "a=b"},                     // the key ends at the first '='
        {"NAME=Ivan  \r\n", "Ivan  "},               // trailing blanks belong to the value
        {"NAME=Ivan\n", "Ivan"},                     // LF alone ends a line too
        {" NAME=Ivan\r\n", ""},                      // a blank before the key makes another key
        {"Name=Ivan\r\n", ""},                       // keys are case-sensitive
    };
    for (const auto& c : cases) {
        loadFile(c.file);
        EXPECT_EQ(currentChart().name, c.name) << c.file;
    }
}

TEST_F(SettingsTest, ValuesAreReadByTheirKindAndLimits)
{
    struct Case {
        const char* file;
        const char* line;  // the line written back for the key of the case
    };
    // Each expected line is the key's written form after the load. Out-of-range values fall back
    // to the default because every load starts from defaults. Examples: SEX=258 keeps its low
    // byte, 258 & 0xFF = 2; MaskA=4294967295 has all 32 bits set and reads back as -1; LONG=200.30
    // folds to 159 deg 30 min west because 360.00 - 200.30 = 159.30; Ov keeps 60 values, and its
    // 256 and -1 keep their low bytes, 0 and 255.
    const Case cases[] = {
        // Reals: C number syntax whatever the locale, 0 when no number.
        {"LAT=  +12.5xyz", "LAT=12.50000000"},
        {"LONG=37,37", "LONG=37.00000000"},
        {"LONG=abc", "LONG=0.00000000"},
        {"LAT=0x1p4", "LAT=16.00000000"},
        {"LAT=  -.25e1", "LAT=-2.50000000"},
        {"LAT=+-3", "LAT=0.00000000"},
        {"GMTPOP=-0.125", "GMTPOP=-0.12500000"},
        {"LAT=10\r\nLAT=20", "LAT=20.00000000"},
        // Numbers nobody can mean keep the value as it was.
        {"LAT=nan", "LAT=0.00000000"},
        {"LAT=-inf", "LAT=0.00000000"},
        {"LAT=1e999", "LAT=0.00000000"},
        {"LAT=90.5", "LAT=0.00000000"},
        {"LAT=10\r\nLAT=nan", "LAT=10.00000000"},
        // A longitude beyond a half turn names a place on the other side of
        // the date line (181 W is 179 E); beyond a full turn it names none.
        {"SLong=-181", "SLong=179.00000000"},
        {"SLong=-180", "SLong=-180.00000000"},
        {"LONG=200.30", "LONG=-159.30000000"},
        {"LONG=360.01", "LONG=0.00000000"},
        {"SPop=1.5", "SPop=0.00000000"},
        {"StepRP=0", "StepRP=1.000"},
        {"StepRP=0.25", "StepRP=0.250"},
        {"kBind=-1", "kBind=2.800"},
        {"OrbH=0", "OrbH=0.000"},
        // Integers: atoi rules; 32-bit values keep their low 32 bits.
        {"MaskP=12abc", "MaskP=12"},
        {"MaskP=", "MaskP=0"},
        {"MaskA=4294967295", "MaskA=-1"},
        {"SEX=258", "SEX=2"},
        {"HouseSet= 12", "HouseSet=12"},
        {"HouseSet=13", "HouseSet=3"},
        {"HouseSet=0", "HouseSet=3"},
        {"HouseSet=65539", "HouseSet=3"},
        {"AML=60", "AML=60"},
        {"AML=70000", "AML=0"},
        {"AML=-5", "AML=0"},
        {"Zad=0", "Zad=0"},
        {"ZadLine=0", "ZadLine=2"},
        {"StepRect=-5", "StepRect=60"},
        {"PorRect=0", "PorRect=0"},
        {"hT=0", "hT=20"},
        {"hT=14", "hT=14"},
        // Lists: words at blanks and tabs, a quoted word runs to the next quote.
        {"ORBFILE=  my.ao other.ao", "ORBFILE=my.ao"},
        {"ORBFILE=\"мои орбы.ao\" x", "ORBFILE=\"мои орбы.ao\""},
        {"ORBFILE=", "ORBFILE=0.ao"},
        {"VEcl=10\t20", "VEcl=10 20 90 90"},
        {"VEcl=123456789 1 2 3 4", "VEcl=12345678 1 2 3"},
        {"LP=1 -2 \"3 4\" x", "LP= 1 -2 3 0 0 0 0 0 0 0   0 0 0 0 0 0 0 0 0 0"},
        {"DelT=0 0 0 0 0 0 0 0 5 5", "DelT= 0 0 0 0 0 0 0 0"},
        {"ColrPE=255", "ColrPE= 255 -1 -1 -1 -1 -1 -1 -1 -1 -1   -1 -1 -1 -1 -1 -1"},
        {"Pmed=1.5", "Pmed= 1.5 5.0 10.0"},
        {"Ov=1 1", "Ov=1 1 0 0 1 1 0 0 0 0   0 0 0 0 0 0 0 0 0 0   0 0 0 0 0 0 0 1 1 0   "
                   "1 0 0 0 0 0 0 0 0 0   0 0 0 0 0 3 0 0 0 0   0 0 0 0 0 0 0 0 0 0 "},
        {"Ov=255 256 -1 \"7 8\"",
         "Ov=255 0 255 7 1 1 0 0 0 0   0 0 0 0 0 0 0 0 0 0   0 0 0 0 0 0 0 1 1 0   "
         "1 0 0 0 0 0 0 0 0 0   0 0 0 0 0 3 0 0 0 0   0 0 0 0 0 0 0 0 0 0 "},
        {"Ov=9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 "
         "9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 7 7",
         "Ov=9 9 9 9 9 9 9 9 9 9   9 9 9 9 9 9 9 9 9 9   9 9 9 9 9 9 9 9 9 9   "
         "9 9 9 9 9 9 9 9 9 9   9 9 9 9 9 9 9 9 9 9   9 9 9 9 9 9 9 9 9 9 "},
    };
    for (const auto& c : cases) {
        loadFile(c.file);
        // The key is the expected line up to its '='.
        const std::string line = c.line;
        EXPECT_EQ(writtenLine(line.substr(0, line.find('='))), line) << c.file;
    }
}

TEST_F(SettingsTest, TextsAreCutAtTheirLimitInCharacters)
{
    struct Case {
        const char* key;
        std::size_t limit;
    };
    // Each text is given one character over its limit and must come back at exactly the limit. The
    // four chart texts use kChartTextLimit, 29.
    const Case cases[] = {
        {"NAME", 29},   {"COMMENT", 29}, {"MESTO", 29},  {"SMesto", 29}, {"BASA", 78},
        {"DIRBASA", 398}, {"FileTime", 78}, {"Obr", 41}, {"Town", 41},    {"BegG", 28},
        {"EndG", 28},   {"BegRect", 28}, {"EndRect", 28}, {"SbName", 28}, {"BegRP", 28},
        {"EndRP", 28},  {"NamRed", 998}, {"AspAll", 78}, {"InterV", 58}, {"GEF", 78},
        {"GNZ", 78},    {"StepA", 11},   {"CYCL", 78},   {"ORBFILE", 78},
    };
    for (const auto& c : cases) {
        const std::string key = c.key;
        loadFile(key + "=" + repeat("Я", c.limit + 1) + "\r\n");
        EXPECT_EQ(writtenLine(key), key + "=" + repeat("Я", c.limit));
    }
}

TEST_F(SettingsTest, EclipseOrbLinesChooseTheirTableByTheSeventhCharacter)
{
    struct Case {
        const char* key;
        bool solar;
        bool lunar;
    };
    // The key must begin with EclOrb or OrbEcl; its seventh character 'S' chooses the solar table
    // and anything else, a missing one included, the lunar table. OrbEcSS matches neither prefix
    // and changes nothing.
    const Case cases[] = {
        {"EclOrbS", true, false},  {"OrbEclS", true, false}, {"EclOrbM", false, true},
        {"OrbEclM", false, true},  {"OrbEclX", false, true}, {"EclOrbs", false, true},
        {"OrbEcl", false, true},   {"EclOrbSolar", true, false}, {"OrbEcSS", false, false},
    };
    for (const auto& c : cases) {
        // Negative, too large and NaN orbs keep the value they had.
        loadFile(std::string(c.key) + "= 1.5 0 -1 181 nan 180\r\n");
        const auto expected = [](bool chosen) {
            std::array<float, kEclipseOrbCount> orbs;
            orbs.fill(3.0F);
            if (chosen) {
                orbs[0] = 1.5F;
                orbs[1] = 0.0F;
                orbs[5] = 180.0F;
            }
            return orbs;
        };
        EXPECT_EQ(programSettings().solarEclipseOrbs, expected(c.solar)) << c.key;
        EXPECT_EQ(programSettings().lunarEclipseOrbs, expected(c.lunar)) << c.key;
    }
}

TEST_F(SettingsTest, MomentIsTakenOnlyWhenItIsADateTheEphemerisServes)
{
    struct Case {
        const char* value;
        double localJd;
    };
    // 16.05.1945: floor(365.25 * 1945) + floor(30.6001 * 6) + 16 + 1720994.5
    // = 2431604.5, Gregorian correction 2 - 19 + 4 = -13: 2431591.5 at 00:00.
    const Case cases[] = {
        {"16.05.1945 05:30:00", 2431591.5 + 5.5 / 24},
        {"   16.05.1945", 2431591.5},
        {"16.05.0000 12:00:00", 2451545.0},  // year 0
        {"12.1990 10:00:00", 2451545.0},     // two date parts
        {"abc", 2451545.0},
        {"", 2451545.0},
        {"01.01.9999 00:00:00", 2451545.0},  // beyond the ephemeris files
    };
    for (const auto& c : cases) {
        // GMTPOP comes first, so utJd is localJd minus 0.125 day (3 hours). The first case: 05:30
        // local gives 2431591.5 + 0.2291667 - 0.125, 02:30 UT.
        loadFile(std::string("GMTPOP=-0.125\r\nJD=") + c.value + "\r\n");
        // A tolerance, because the time of day is built from fractions of a day.
        EXPECT_NEAR(currentChart().localJd, c.localJd, 1e-9) << c.value;
        EXPECT_NEAR(currentChart().utJd, c.localJd - 0.125, 1e-9) << c.value;
        EXPECT_EQ(currentChart().calcJd, currentChart().utJd);
    }
}

TEST_F(SettingsTest, HouseSetGoesToTheSettingAndTheCurrentChart)
{
    // One line sets both the option kept by the options and the current chart's house system.
    loadFile("HouseSet=10\r\n");
    EXPECT_EQ(programOptions().houseSetting, 10);
    EXPECT_EQ(currentChart().houseSystem, 10);
}

// Every value away from its default, texts in Cyrillic at their limits.
void setEveryValue()
{
    // The texts below are at their limits in characters: "/дом/" (5) + 393 letters gives the 398
    // of DIRBASA, and "/usr/bin/" (9) + 989 gives the 998 of NamRed.
    ChartRecord& chart = currentChart();
    chart.localJd = 2431591.5 + 5.5 / 24;  // 16.05.1945 05:30:00
    chart.gmtCorrection = -0.125;
    chart.latitude = 55.45;
    chart.longitude = -37.37;
    chart.name = repeat("Щ", 29);
    chart.comment = repeat("ж", 29);
    chart.place = repeat("Ё", 29);
    chart.sex = 2;
    ChartRecord& status = secondPlace();
    status.gmtCorrection = 0.25;
    status.latitude = -33.55;
    status.longitude = 151.12;
    status.place = repeat("Ы", 29);
    ProgramOptions& options = programOptions();
    options.maskP = 0xFFFF;
    options.maskA = -1;
    // Distinct non-zero bytes, so a value written to the wrong place or left out shows up on
    // reload.
    for (std::size_t i = 0; i < options.optionBytes.size(); ++i) {
        options.optionBytes[i] = static_cast<std::uint8_t>(i * 4 + 1);
    }
    options.houseSetting = 10;
    chart.houseSystem = 10;
    ProgramSettings& s = programSettings();
    s.chartBaseFile = repeat("б", 78);
    s.chartBaseDirectory = "/дом/" + repeat("к", 393);
    s.fileTime = repeat("ф", 78);
    s.chartSearchPattern = repeat("о", 41);
    s.townSearchText = repeat("г", 41);
    s.orbFile = "мои орбы.ao";
    s.forecastBegin = "01.02.2010";
    s.forecastEnd = repeat("е", 28);
    s.rectificationBegin = "17.05.1945 5:00";
    s.rectificationEnd = "17.05.1945 7:00";
    s.rectificationStepSeconds = 30;
    s.rectificationResultCount = 25;
    s.userEventsFile = repeat("с", 28);
    s.eventForecastBegin = "01.01.2020";
    s.eventForecastEnd = "01.01.2021";
    s.eventForecastStepDays = 0.25;
    s.expressHouseOrb = 2.5;
    s.binduLineSpacing = 1.75;
    s.textFontSize = 12;
    s.editorProgram = "/usr/bin/" + repeat("р", 989);
    s.aspectAngles = "0 30 45 60 90 120 135 150 180";
    s.searchInterval = "01.01.2010-31.12.2010";
    s.graphicEphemeris = "10 1 01.01.2010 01.03.2010 2010 3 100 200";
    s.graphicForecast = "01.01.2011 01.03.2011 1 1 0 0 5 6";
    s.searchStep = "0.5";
    s.cycleMethod = "01.01.1900 01.01.2000 5 2";
    s.statusLineSeconds = 30;
    s.animationDelayMs = 0;
    s.onlineChartSeconds = 32767;
    for (std::size_t i = 0; i < s.forecastSelection.size(); ++i) {
        s.forecastSelection[i] = static_cast<std::int32_t>(i * 1000003) - 7;
    }
    // The most negative 32-bit value checks that the sign and every bit survive the text.
    s.forecastSelection[0] = INT32_MIN;
    s.bodyColours.fill(0x00FF8040);
    s.drawingColours.fill(0x00123456);
    s.timeSteps = {0, 2, 30, 15, 7, 0, 0, 1};
    for (std::size_t i = 0; i < kEclipseOrbCount; ++i) {
        s.solarEclipseOrbs[i] = static_cast<float>(i) / 2.0F;
        s.lunarEclipseOrbs[i] = 10.0F + static_cast<float>(i) / 2.0F;
    }
    s.pmed = {1.5, -2.5, 7.0};
    s.eclipseWindows = {"1", "20", "300", "12345678"};
}

TEST_F(SettingsTest, SaveAndLoadRestoreEveryValue)
{
    setEveryValue();
    const ChartRecord chart = currentChart();
    const ChartRecord status = secondPlace();
    const ProgramOptions options = programOptions();
    const ProgramSettings settings = programSettings();
    const std::string text = settingsFileText();

    // The saved file must be exactly the text settingsFileText gives for the same values.
    saveSettings();
    EXPECT_EQ(scratch_.readFile(kSettingsFile), text);
    // Settings and options are reset here; loadSettings resets the chart and the status place
    // itself.
    resetProgramSettings();
    resetProgramOptions();
    loadSettings();

    EXPECT_EQ(settingsFileText(), text);
    EXPECT_EQ(programSettings(), settings);
    EXPECT_EQ(programOptions(), options);
    EXPECT_NEAR(currentChart().localJd, chart.localJd, 1e-9);
    // utJd is not stored in the file; the load recomputes it as localJd + gmtCorrection.
    EXPECT_EQ(currentChart().utJd, currentChart().localJd + chart.gmtCorrection);
    EXPECT_EQ(currentChart().gmtCorrection, chart.gmtCorrection);
    EXPECT_EQ(currentChart().latitude, chart.latitude);
    EXPECT_EQ(currentChart().longitude, chart.longitude);
    EXPECT_EQ(currentChart().name, chart.name);
    EXPECT_EQ(currentChart().comment, chart.comment);
    EXPECT_EQ(currentChart().place, chart.place);
    EXPECT_EQ(currentChart().sex, chart.sex);
    EXPECT_EQ(currentChart().houseSystem, chart.houseSystem);
    EXPECT_EQ(secondPlace().gmtCorrection, status.gmtCorrection);
    EXPECT_EQ(secondPlace().latitude, status.latitude);
    EXPECT_EQ(secondPlace().longitude, status.longitude);
    EXPECT_EQ(secondPlace().place, status.place);
}

TEST_F(SettingsTest, APlaceBeyondAHalfTurnEastComesBackAfterSaveAndLoad)
{
    struct Case {
        double entered;   // degrees.minutes, as a dialog or an import handed it in
        double restored;  // the same place within -180..180
    };
    // 200 deg 30 min east is 159 deg 30 min west; New York (73 deg 58 min
    // west) as the town lookup shows it is 360 deg minus that, 286 deg 02 min.
    const Case cases[] = {
        {200.30, -159.30}, {286.02, -73.58}, {-159.30, -159.30}, {179.59, 179.59}, {-180.0, -180.0},
    };
    for (const Case& c : cases) {
        // Both records are cleared before the save and again before the load, so every restored
        // value must come from the file.
        currentChart() = ChartRecord{};
        secondPlace() = ChartRecord{};
        // The same longitude goes to the chart and the status place, checking LONG and SLong
        // alike.
        currentChart().longitude = c.entered;
        currentChart().latitude = 21.18;
        currentChart().place = "ОСТРОВ";
        secondPlace().longitude = c.entered;
        saveSettings();
        currentChart() = ChartRecord{};
        secondPlace() = ChartRecord{};
        loadSettings();
        EXPECT_NEAR(currentChart().longitude, c.restored, 1e-9) << c.entered;
        EXPECT_NEAR(secondPlace().longitude, c.restored, 1e-9) << c.entered;
        EXPECT_EQ(currentChart().latitude, 21.18);
        EXPECT_EQ(currentChart().place, "ОСТРОВ");
    }
}

TEST_F(SettingsTest, SavedLinesEndInCrLfAndLineEndsInsideTextsDoNotSplitThem)
{
    // A line end inside the name must not start a line of its own; it comes back as two blanks, so
    // "MaskP=0" stays part of the name and MaskP keeps its default 1023.
    currentChart().name = "Иван\r\nMaskP=0";
    saveSettings();
    loadSettings();
    EXPECT_EQ(currentChart().name, "Иван  MaskP=0");
    EXPECT_EQ(programOptions().maskP, 1023);
    const std::string file = scratch_.readFile(kSettingsFile);
    std::size_t lines = 0;
    // Counts the LF bytes and requires a CR before each one.
    for (std::size_t i = 0; i < file.size(); ++i) {
        if (file[i] == '\n') {
            ++lines;
            EXPECT_EQ(file[i - 1], '\r') << i;
        }
    }
    // 32 lines of the table, eight of which carry several keys: 53 keys in all.
    EXPECT_EQ(lines, 53U);
}

TEST_F(SettingsTest, Cp1251FileFromWindowsLoads)
{
    // "Иванов" and "Москва" in cp1251, CR LF line ends.
    loadFile("NAME=\xC8\xE2\xE0\xED\xEE\xE2\r\nMESTO=\xCC\xEE\xF1\xEA\xE2\xE0\r\nLAT=55.45\r\n");
    EXPECT_EQ(currentChart().name, "Иванов");
    EXPECT_EQ(currentChart().place, "Москва");
    EXPECT_EQ(currentChart().latitude, 55.45);
}

TEST_F(SettingsTest, Utf8ByteOrderMarkIsNotPartOfTheFirstKey)
{
    // The three bytes of the UTF-8 byte order mark come before the first key and must not become
    // part of it.
    loadFile("\xEF\xBB\xBFNAME=Иванов\r\n");
    EXPECT_EQ(currentChart().name, "Иванов");
}

TEST_F(SettingsTest, DamagedFileKeepsTheReadableRest)
{
    // The seed is traced so a failing run can be repeated with the same garbage.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::string garbage(4096, '\0');
    for (char& c : garbage) {
        c = static_cast<char>(random() & 0xFF);
    }
    // A 1 MiB name is cut to 29 characters, and a 1 MiB line of '=' alone is skipped. The last
    // line, LONG, has no line end and must still be read.
    const std::string file = "NAME=" + std::string(1 << 20, 'x') + "\r\n" + garbage +
                             "\r\nLAT=12.5\r\n" + std::string(1 << 20, '=') + "\r\nMESTO=Moskva\r\n" +
                             garbage + "\r\nLONG=37.37";
    loadFile(file);
    EXPECT_EQ(currentChart().name, std::string(29, 'x'));
    EXPECT_EQ(currentChart().latitude, 12.5);
    EXPECT_EQ(currentChart().place, "Moskva");
    EXPECT_EQ(currentChart().longitude, 37.37);
}

TEST_F(SettingsTest, UnreadableFileWarnsAndKeepsTheDefaults)
{
    // A directory at the file's path makes both the load and the later save fail.
    std::filesystem::create_directory(kSettingsFile);  // opens, but cannot be read
    loadSettings();
    EXPECT_TRUE(warned(kMissingSettingsWarning));
    EXPECT_EQ(settingsFileText(), defaultSettingsFile());

    platform_.messages.clear();
    saveSettings();
    EXPECT_TRUE(warned(kMissingSettingsWarning));
}

TEST_F(SettingsTest, NameListsAndTextFontComeFromTheUiTexts)
{
    // kelmw.t is written in the OEM code page. Its Shr list holds the font faces, the third one 45
    // characters long.
    scratch_.writeFile("kelmw.t", utf8ToOem("PLH2 Солнце/Луна/Меркурий\r\n"
                                            "MetChet Радикс[1]/Транзит[2]\r\n"
                                            "Shr Day New/Courier New/" + repeat("Ш", 45) + "\r\n"));
    scratch_.writeFile("menu.t", "MMENU File[100]\r\n");
    struct Case {
        int fontByte;
        std::string face;
    };
    // The font byte chooses an item of Shr by its index; the 45-character face comes back cut to
    // 39 characters, and an index past the list keeps the default face.
    const Case cases[] = {
        {0, "Day New"},
        {1, "Courier New"},
        {2, repeat("Ш", 39)},
        {3, "Day New"},  // no such item
    };
    for (const auto& c : cases) {
        // UI texts are reset so each load reads kelmw.t again and takes its face from the current
        // byte.
        resetUiTexts();
        // The font byte is the 23rd value of Ov, after 22 zeros.
        loadFile("Ov=0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 " + std::to_string(c.fontByte));
        EXPECT_EQ(programSettings().textFontFace, c.face) << c.fontByte;
    }
    EXPECT_EQ(nameLists().planetNames, (std::vector<std::string>{"Солнце", "Луна", "Меркурий"}));
    EXPECT_EQ(nameLists().chartKindNames, (std::vector<std::string>{"Радикс[1]", "Транзит[2]"}));
    // A list the texts lack shows its key.
    EXPECT_EQ(nameLists().returnKindNames, std::vector<std::string>{"TSL"});
}

TEST_F(SettingsTest, UiTextsWithoutTheFontListLeaveTheDefaultFace)
{
    // With no UI text files both are warned about and the face stays the default.
    loadFile("Ov=0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(programSettings().textFontFace, "Day New");
    EXPECT_TRUE(warned("Не открывается файл kelmw.t"));
    EXPECT_TRUE(warned("Не открывается файл menu.t"));
}

TEST_F(SettingsTest, DebugJournalOptionStartsANewJournal)
{
    for (const int debugJournal : {0, 1}) {
        // A fresh journal file before each load. The 13th Ov value is the journal option: at 1 the
        // old jur.jur is gone after the load, at 0 it stays.
        scratch_.writeFile("jur.jur", "old entries\n");
        loadFile("Ov=0 0 0 0 0 0 0 0 0 0 0 0 " + std::to_string(debugJournal));
        EXPECT_EQ(std::filesystem::exists("jur.jur"), debugJournal == 0) << debugJournal;
    }
}

TEST(BodyMaskTest, BodiesCountWhenTheirBitsAreSetAndLaterObjectsAlways)
{
    resetProgramOptions();
    // Bit n - 1 of a mask stands for body n, so 0b101 shows bodies 1 and 3.
    programOptions().maskP = 0b101;  // bodies 1 and 3 shown
    programOptions().maskA = 0b110;  // bodies 2 and 3 in aspects
    struct Case {
        int object;
        bool shown;
        bool inAspects;
    };
    // Object 0 never counts, objects from 17 on always do, and object 16 depends on bit 15.
    const Case cases[] = {
        {0, false, false}, {1, true, false}, {2, false, false}, {3, true, true},
        {16, false, false}, {17, true, true}, {31, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isObjectShown(c.object), c.shown) << c.object;
        EXPECT_EQ(takesPartInAspects(c.object), c.inAspects) << c.object;
    }
    // With every bit set, bit 15 makes body 16 take part as well.
    programOptions().maskP = -1;
    programOptions().maskA = -1;
    EXPECT_TRUE(takesPartInAspects(16));
    resetProgramOptions();
    // The default 1023: Sun to Pluto.
    EXPECT_TRUE(isObjectShown(10));
    EXPECT_FALSE(isObjectShown(11));
}

}  // namespace
}  // namespace kelm
