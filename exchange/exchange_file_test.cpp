/*
 * Checks the writing and reading of the pair-chart exchange text. A hand-built chart is written
 * with exchangeFileText, and single values are picked out of the text or replaced line by line.
 * The result is read back with readExchangeText to see what is accepted, what is refused and with
 * which message. writtenValue and withLine work on the raw text with exact section and key names,
 * so they rely on the CR LF line ends and the "[name]" headers the writer emits. The on-disk cases
 * go through writeExchangeFile and readExchangeFile with a path relative to the current directory.
 */
#include "exchange/exchange_file.h"

#include <gtest/gtest.h>

#include <string>

#include "astro/calendar.h"
#include "platform/file_io.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

using testing::CoreTest;

// A chart of 15 March 1990 14:30 local time, three hours east of Greenwich,
// at 55.45 N 37.37 E, with the points set by hand.
ChartRecord sampleChart()
{
    ChartRecord chart;
    chart.name = "Иван Петров";
    chart.place = "Москва";
    // The literal gives 15 March 1990 14:30:00 in the order day, month, year, hour, minute,
    // second.
    chart.localJd = julianDayFromCalendar({15, 3, 1990, 14, 30, 0});
    // Minus three hours, in days; the writer multiplies by -24, so GMT is written as 3.
    chart.gmtCorrection = -3.0 / 24.0;
    // Both coordinates are in the degrees.minutes notation: they are written as N_GR=55, N_MIN=45
    // and E_GR=37, E_MIN=37.
    chart.latitude = 55.45;
    chart.longitude = 37.37;
    for (int point = 1; point < kPointCount; ++point) {
        // Point n sits at 10n + 0.5 degrees, so the Sun is at 10°30' Aries. Chiron (point 13) is
        // at 130.5, which is 10°30' of sign 5, as the later tests expect.
        chart.points[point] = 10.0 * point + 0.5;  // 10.5, 20.5, ...
    }
    return chart;
}

// The value of key in section of the text as written (sections and keys
// compared exactly).
std::string writtenValue(const std::string& text, const std::string& section, const std::string& key)
{
    // The header must be followed by CR LF, so only a whole section name matches.
    const std::size_t start = text.find("[" + section + "]\r\n");
    if (start == std::string::npos) {
        return "<no section>";
    }
    // The section runs to the next line that starts with "[", or to the end of the text for the
    // last section.
    const std::size_t end = text.find("\r\n[", start + 1);
    const std::string body = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // The CR LF before the key makes it match only at the start of a line. The first key of a
    // section is found too, because the header line ends with CR LF.
    const std::size_t at = body.find("\r\n" + key + "=");
    if (at == std::string::npos) {
        return "<no key>";
    }
    // at points at the CR; skipping CR, LF and "=" adds 3 to the key length.
    const std::size_t valueStart = at + 3 + key.size();
    // On the last line without a CR LF, find gives npos and substr takes the rest of the text.
    return body.substr(valueStart, body.find("\r\n", valueStart) - valueStart);
}

// The text with the line "key=old" of the section replaced by "line".
std::string withLine(std::string text, const std::string& section, const std::string& key, const std::string& line)
{
    const std::size_t start = text.find("[" + section + "]\r\n");
    // The +2 skips the CR LF, so the replacement starts at the key itself and the line's own CR LF
    // stays in place.
    const std::size_t at = text.find("\r\n" + key + "=", start) + 2;
    const std::size_t end = text.find("\r\n", at);
    return text.replace(at, end - at, line);
}

// Both charts are the same, and the settings are the defaults: house system 3, counter-clockwise,
// every bit of the body mask set.
std::string sampleText()
{
    return exchangeFileText(sampleChart(), sampleChart(), ExchangeSettings{});
}

// The whole opening of the first client section is compared byte for byte. This covers the blank
// of the name written as "_" and the zone written as 3 hours east.
TEST(ExchangeFileWriting, ClientSectionByteForByte)
{
    ChartRecord chart = sampleChart();
    const std::string text = exchangeFileText(chart, chart, ExchangeSettings{});
    const std::string expected =
        "[CLIENT1DATA]\r\nName=Иван_Петров\r\nBirthYear=1990\r\nBirthMonth=3\r\nBirthDay=15\r\n"
        "BirthHour=14\r\nBirthMinute=30\r\nlocation=Москва\r\nGMT=3\r\nNS=N\r\nN_GR=55\r\nN_MIN=45\r\n"
        "N_SEC=0\r\nEW=E\r\nE_GR=37\r\nE_MIN=37\r\nE_SEC=0\r\n[SUN1]\r\n";
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    // Sun at 10.5 deg: 10 deg 30 min of Aries; the Moon at 20.5.
    const std::string sun = "Gradus=10\r\nMinute=30\r\nSecond=0\r\nZodiacZnak=1\r\n";
    // The Sun section comes straight after its header, which ends the expected client text.
    EXPECT_EQ(text.substr(expected.size(), sun.size()), sun);
}

// Each case serves as both name and place. The empty string becomes " " and then "_", and the
// 32-letter string is cut to 28 characters, not 28 bytes.
TEST(ExchangeFileWriting, NamesAndPlaces)
{
    struct Case {
        const char* given;
        const char* written;
    };
    for (const Case& c : {Case{"", "_"}, Case{"Анна Мария Ли", "Анна_Мария_Ли"},
                          Case{"Абвгдежзийклмнопрстуфхцчшщъыьэюя", "Абвгдежзийклмнопрстуфхцчшщъы"}}) {
        ChartRecord chart = sampleChart();
        chart.name = c.given;
        chart.place = c.given;
        const std::string text = exchangeFileText(chart, chart, ExchangeSettings{});
        EXPECT_EQ(writtenValue(text, "CLIENT1DATA", "Name"), c.written) << c.given;
        // A place without a name gets the same placeholder, which the viewer takes.
        EXPECT_EQ(writtenValue(text, "CLIENT2DATA", "location"), c.written) << c.given;
        // On reading back, the "_" placeholder counts as a nonempty value, so nonEmpty raises no
        // message and the reading succeeds.
        const ExchangeReading reading = readExchangeText(text, "/w/fkelmar.ini");
        ASSERT_TRUE(reading.contents) << c.given;
        EXPECT_EQ(reading.contents->charts[1].location, c.written);
    }
}

// The third case: 200 degrees east folds to 160 west. The last case: 359.59 is 359°59' east and is
// expected as 0°1' west.
TEST(ExchangeFileWriting, Coordinates)
{
    struct Case {
        double latitude, longitude;
        const char *ns, *nGr, *nMin, *ew, *eGr, *eMin;
    };
    // Degrees and minutes as the record holds them (degrees.minutes).
    for (const Case& c : {
             Case{55.45, 37.37, "N", "55", "45", "E", "37", "37"},
             Case{-33.52, -70.40, "S", "33", "52", "W", "70", "40"},
             Case{0.0, 200.0, "N", "0", "0", "W", "160", "0"},    // 200 E is 160 W
             Case{12.59, 200.30, "N", "12", "59", "W", "159", "30"},  // 360 - 200.5 = 159.5
             Case{1.01, 180.0, "N", "1", "1", "E", "180", "0"},
             Case{89.59, 359.59, "N", "89", "59", "W", "0", "1"},  // 359 deg 59 min E
         }) {
        ChartRecord chart = sampleChart();
        chart.latitude = c.latitude;
        chart.longitude = c.longitude;
        const std::string text = exchangeFileText(chart, chart, ExchangeSettings{});
        const std::string label = std::to_string(c.latitude) + " " + std::to_string(c.longitude);
        EXPECT_EQ(writtenValue(text, "CLIENT1DATA", "NS"), c.ns) << label;
        EXPECT_EQ(writtenValue(text, "CLIENT1DATA", "N_GR"), c.nGr) << label;
        EXPECT_EQ(writtenValue(text, "CLIENT1DATA", "N_MIN"), c.nMin) << label;
        EXPECT_EQ(writtenValue(text, "CLIENT1DATA", "N_SEC"), "0") << label;
        EXPECT_EQ(writtenValue(text, "CLIENT1DATA", "EW"), c.ew) << label;
        EXPECT_EQ(writtenValue(text, "CLIENT1DATA", "E_GR"), c.eGr) << label;
        EXPECT_EQ(writtenValue(text, "CLIENT1DATA", "E_MIN"), c.eMin) << label;
    }
}

// Each correction in days times -24 gives the written zone: -3/24 gives 3, 5/24 gives -5, and 0
// gives "0", not "-0".
TEST(ExchangeFileWriting, Zone)
{
    for (const auto& [correctionDays, written] :
         {std::pair{-3.0 / 24.0, "3"}, std::pair{5.0 / 24.0, "-5"}, std::pair{0.0, "0"}}) {
        ChartRecord chart = sampleChart();
        chart.gmtCorrection = correctionDays;
        EXPECT_EQ(writtenValue(exchangeFileText(chart, chart, {}), "CLIENT1DATA", "GMT"), written);
    }
}

// Worked case: 123.5125 plus the nudge is 123.5125058. Its 123 whole degrees are sign 5
// (120..150), gradus 3. The fraction times 60 is 30.75, so minute 30, and 0.75 times 60 gives
// second 45. For 359.999999, the nudge passes 360, which wraps to sign 1 with all zeros.
TEST(ExchangeFileWriting, Positions)
{
    struct Case {
        double longitude;
        const char *gradus, *minute, *second, *sign;
    };
    // The longitude plus 5.787e-6 degree, then degrees, minutes, seconds by
    // truncation. 29.999999 + 0.000005787 = 30.0000048: the next sign.
    for (const Case& c : {
             Case{29.999999, "0", "0", "0", "2"},
             Case{359.999999, "0", "0", "0", "1"},
             Case{360.0 - 5.787e-6, "0", "0", "0", "1"},
             Case{123.5125, "3", "30", "45", "5"},     // 3 deg 30' 45" Leo
             Case{0.0, "0", "0", "0", "1"},
             Case{330.25, "0", "15", "0", "12"},
         }) {
        ChartRecord chart = sampleChart();
        chart.points[1] = c.longitude;
        const std::string text = exchangeFileText(chart, chart, {});
        EXPECT_EQ(writtenValue(text, "SUN1", "Gradus"), c.gradus) << c.longitude;
        EXPECT_EQ(writtenValue(text, "SUN1", "Minute"), c.minute) << c.longitude;
        EXPECT_EQ(writtenValue(text, "SUN1", "Second"), c.second) << c.longitude;
        EXPECT_EQ(writtenValue(text, "SUN1", "ZodiacZnak"), c.sign) << c.longitude;
    }
}

// The rows read HIRON from point 13, LILIT from point 15, TOMA from point 15 turned by 180
// degrees, MC_ from point 26 and ASC_ from point 17. The Lilith of 250 is sign 9. Toma at 70 is 10
// degrees of sign 3.
TEST(ExchangeFileWriting, RowsComeFromTheirPointsAndTomaFacesLilith)
{
    ChartRecord chart = sampleChart();
    chart.points[13] = 100.0;  // Chiron: 10 deg Cancer
    chart.points[15] = 250.0;  // Lilith: 10 deg Sagittarius; Toma 70: 10 deg Gemini
    chart.points[26] = 275.0;  // MC: 5 deg Capricorn
    chart.points[17] = 5.0;    // Ascendant
    // The inner chart is the untouched sample, so HIRON2 is its 130.5, in sign 5.
    const std::string text = exchangeFileText(chart, sampleChart(), {});
    EXPECT_EQ(writtenValue(text, "HIRON1", "ZodiacZnak"), "4");
    EXPECT_EQ(writtenValue(text, "LILIT1", "ZodiacZnak"), "9");
    EXPECT_EQ(writtenValue(text, "TOMA1", "ZodiacZnak"), "3");
    EXPECT_EQ(writtenValue(text, "TOMA1", "Gradus"), "10");
    EXPECT_EQ(writtenValue(text, "MC_1", "ZodiacZnak"), "10");
    EXPECT_EQ(writtenValue(text, "ASC_1", "Gradus"), "5");
    // The inner chart follows with its own suffix.
    EXPECT_EQ(writtenValue(text, "HIRON2", "ZodiacZnak"), "5");  // 130.5
}

// DOMA is written as houseSystem - 1, so 3 becomes 2. Bits 0, 1 and 14 of the mask are points 1, 2
// and 15. The Toma row also reads point 15, so both lilit and toma are written as 1.
TEST(ExchangeFileWriting, CommonAndVisibleBodies)
{
    ExchangeSettings settings;
    settings.houseSystem = 3;  // Placidus
    settings.counterClockwise = false;
    // Sun, Moon and Lilith (points 1, 2, 15): Toma follows Lilith.
    settings.bodyMask = (1 << 0) | (1 << 1) | (1 << 14);
    const std::string text = exchangeFileText(sampleChart(), sampleChart(), settings);
    const std::string tail =
        "[COMMON]\r\nDOMA=2\r\nCIRCLEDIRECTION=0\r\n[VISIBLEPLANETS]\r\nsun=1\r\nmoon=1\r\nmercury=0\r\n"
        "venus=0\r\nmars=0\r\njupiter=0\r\nsaturn=0\r\nhiron=0\r\nuranus=0\r\nneptune=0\r\npluto=0\r\n"
        "nnode=0\r\nsnode=0\r\nlilit=1\r\ntoma=1\r\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

// The outer chart's -33.52 and 200.30 come back as south 33°52' and west 159°30'. House system 12
// is written as DOMA 11. The default counter-clockwise setting is written as CIRCLEDIRECTION=1,
// which reads back as not clockwise. The mask clears only bit 12, which is Chiron.
TEST(ExchangeFileReading, ReadsWhatIsWritten)
{
    ChartRecord outer = sampleChart();
    outer.latitude = -33.52;
    outer.longitude = 200.30;
    outer.points[26] = 275.0;  // MC 5 Capricorn
    outer.points[17] = 5.0;    // ASC 5 Aries
    ChartRecord inner = sampleChart();
    inner.name = "Вторая";
    ExchangeSettings settings;
    settings.houseSystem = 12;
    settings.bodyMask = ~(1 << 12);  // all but Chiron
    const ExchangeReading reading = readExchangeText(exchangeFileText(outer, inner, settings), "/w/fkelmar.ini");
    ASSERT_TRUE(reading.contents) << (reading.messages.empty() ? "" : reading.messages[0]);
    const ExchangeContents& contents = *reading.contents;
    const CBirthChart& chart = contents.charts[0];
    EXPECT_EQ(chart.name, "Иван_Петров");
    EXPECT_EQ(contents.charts[1].name, "Вторая");
    EXPECT_EQ(chart.year, 1990);
    EXPECT_EQ(chart.month, 3);
    EXPECT_EQ(chart.day, 15);
    EXPECT_EQ(chart.hour, 14);
    EXPECT_EQ(chart.minute, 30);
    EXPECT_EQ(chart.gmt, 3);
    EXPECT_FALSE(chart.north);
    EXPECT_FALSE(chart.east);
    EXPECT_EQ(chart.latitude, CAngle(33, 52, 0));
    EXPECT_EQ(chart.longitude, CAngle(159, 30, 0));
    EXPECT_EQ(chart.bodies[kPairSun].longitude, CAngle(10, 30, 0));
    EXPECT_EQ(chart.bodies[kPairChiron].longitude, CAngle(130, 30, 0));  // points[13]
    // Cusps 10, 11, 12, 1, 2, 3 read; 4..9 opposite.
    EXPECT_EQ(chart.cusps[10], CAngle(275, 0, 0));
    EXPECT_EQ(chart.cusps[4], CAngle(95, 0, 0));
    EXPECT_EQ(chart.cusps[1], CAngle(5, 0, 0));
    EXPECT_EQ(chart.cusps[7], CAngle(185, 0, 0));
    EXPECT_EQ(contents.houseSystemIndex, 11);
    EXPECT_STREQ(pairHouseSystemName(contents.houseSystemIndex), "Равная от Vertex");
    EXPECT_FALSE(contents.clockwise);
    EXPECT_TRUE(contents.visible[kPairSun]);
    EXPECT_FALSE(contents.visible[kPairChiron]);
    EXPECT_TRUE(contents.visible[kPairToma]);
}

// The path passed to readExchangeText, which the expected messages must name.
constexpr const char* kPath = "/w/fkelmar.ini";

std::string badValueMessage(const std::string& key, const std::string& section)
{
    // Must match kBadValue character for character, key first, then section, then path.
    return "Параметр \"" + key + "\" секции \"" + section + "\" файла \"" + kPath +
           "\" задан некорректно. Программа прекращает свою работу.";
}

std::string missingKeyMessage(const std::string& section, const std::string& key)
{
    // Must match kKeyMissing character for character, including its line breaks and the "." that
    // opens the last line.
    return std::string("Ошмбка при чтении входных данных из файла \"") + kPath +
           "\".\nФайл поврежден или отсутствует или в секции \"" + section + "\" отсутствует ключ \"" + key +
           "\".\n.Программа прекращает свою работу.";
}

// Each case replaces one line of the sample. A refused case must give exactly one message, the
// bad-value one, because the reading stops at the first failure. "GMT=" is refused because
// signedNumber rejects an empty value. "N_GR=0255" is refused because smallNumber takes at most
// three characters. "ns=S" and "Name =  Иван  " are accepted because the INI loader ignores the
// case of keys and trims blanks around them.
TEST(ExchangeFileReading, ValuesAcceptedAndRefused)
{
    struct Case {
        const char* section;
        const char* key;
        const char* line;
        bool accepted;
    };
    for (const Case& c : {
             Case{"CLIENT1DATA", "BirthYear", "BirthYear=-44", false},   // before year 1
             Case{"CLIENT1DATA", "BirthYear", "BirthYear=2999", true},   // a forecast chart
             Case{"CLIENT1DATA", "BirthYear", "BirthYear=65535", true},
             Case{"CLIENT1DATA", "BirthYear", "BirthYear=65536", false},
             Case{"CLIENT1DATA", "BirthYear", "BirthYear=123456", false},
             Case{"CLIENT1DATA", "BirthMonth", "BirthMonth=13", false},
             Case{"CLIENT1DATA", "BirthDay", "BirthDay=31", true},       // not checked against the month
             Case{"CLIENT1DATA", "BirthDay", "BirthDay=0", false},
             Case{"CLIENT1DATA", "BirthHour", "BirthHour=24", false},
             Case{"CLIENT1DATA", "BirthMinute", "BirthMinute=5x", false},
             Case{"CLIENT1DATA", "GMT", "GMT=-5", true},
             Case{"CLIENT1DATA", "GMT", "GMT=0", true},
             Case{"CLIENT1DATA", "GMT", "GMT=+3", false},
             Case{"CLIENT1DATA", "GMT", "GMT=", false},
             Case{"CLIENT1DATA", "GMT", "GMT=99999999999", false},
             Case{"CLIENT1DATA", "NS", "NS=n", false},                   // values are case-sensitive
             Case{"CLIENT1DATA", "NS", "ns=S", true},                    // key names are not
             Case{"CLIENT1DATA", "EW", "EW=X", false},
             Case{"CLIENT1DATA", "N_GR", "N_GR=256", false},
             Case{"CLIENT1DATA", "N_GR", "N_GR=0255", false},            // four characters
             Case{"CLIENT1DATA", "E_MIN", "E_MIN=60", false},
             Case{"CLIENT1DATA", "Name", "Name=", false},
             Case{"CLIENT1DATA", "Name", "Name =  Иван  ", true},        // blanks around are dropped
             Case{"SUN2", "Gradus", "Gradus=359", true},
             Case{"SUN2", "Gradus", "Gradus=360", false},
             Case{"SUN2", "ZodiacZnak", "ZodiacZnak=13", false},
             Case{"SUN2", "Second", "Second=60", false},
             Case{"COMMON", "DOMA", "DOMA=11", true},
             Case{"COMMON", "DOMA", "DOMA=12", false},
             Case{"COMMON", "CIRCLEDIRECTION", "CIRCLEDIRECTION=2", false},
             Case{"VISIBLEPLANETS", "toma", "toma=2", false},
         }) {
        // The sample is rebuilt for each case, so every case changes exactly one line.
        const ExchangeReading reading = readExchangeText(withLine(sampleText(), c.section, c.key, c.line), kPath);
        EXPECT_EQ(reading.contents.has_value(), c.accepted) << c.line;
        if (!c.accepted) {
            ASSERT_EQ(reading.messages.size(), 1U) << c.line;
            EXPECT_EQ(reading.messages[0], badValueMessage(c.key, c.section)) << c.line;
        }
    }
}

// A lower-case section name, lines starting with ";" and "#", and blanks around a header are all
// accepted by the INI loader.
TEST(ExchangeFileReading, SectionNamesAndCommentsAsAnIniFile)
{
    std::string text = sampleText();
    text.replace(text.find("[CLIENT1DATA]"), 13, "[client1data]");
    text.replace(text.find("[COMMON]"), 8, "; a comment\r\n# another\r\n  [Common]  ");
    EXPECT_TRUE(readExchangeText(text, kPath).contents);
}

// Replacing the key's line with "Other=1" removes the key. DOMA and the visible bodies are read
// with badValueToo, so their missing-key message is followed by the bad-value message.
TEST(ExchangeFileReading, MissingKeys)
{
    struct Case {
        const char* section;
        const char* key;
        bool badValueToo;  // DOMA and the visible bodies add the parameter message
    };
    for (const Case& c : {Case{"CLIENT2DATA", "location", false}, Case{"MC_1", "Second", false},
                          Case{"COMMON", "DOMA", true}, Case{"COMMON", "CIRCLEDIRECTION", false},
                          Case{"VISIBLEPLANETS", "mars", true}}) {
        const ExchangeReading reading =
            readExchangeText(withLine(sampleText(), c.section, c.key, "Other=1"), kPath);
        EXPECT_FALSE(reading.contents) << c.key;
        ASSERT_EQ(reading.messages.size(), c.badValueToo ? 2U : 1U) << c.key;
        EXPECT_EQ(reading.messages[0], missingKeyMessage(c.section, c.key));
        if (c.badValueToo) {
            EXPECT_EQ(reading.messages[1], badValueMessage(c.key, c.section));
        }
    }
}

// Two values are bad, but only the first is reported: once a message is held, Reader::value
// returns nothing and adds no more messages.
TEST(ExchangeFileReading, StopsAtTheFirstFailure)
{
    std::string text = withLine(sampleText(), "CLIENT1DATA", "BirthMonth", "BirthMonth=0");
    text = withLine(text, "CLIENT2DATA", "BirthDay", "BirthDay=0");
    const ExchangeReading reading = readExchangeText(text, kPath);
    ASSERT_EQ(reading.messages.size(), 1U);
    EXPECT_EQ(reading.messages[0], badValueMessage("BirthMonth", "CLIENT1DATA"));
}

class ExchangeFileOnDisk : public CoreTest {};

// With no file, the message names the full path, which the test expects to be the current
// directory joined with the relative name.
TEST_F(ExchangeFileOnDisk, MissingFile)
{
    const ExchangeReading reading = readExchangeFile("fkelmar.ini");
    EXPECT_FALSE(reading.contents);
    ASSERT_EQ(reading.messages.size(), 1U);
    const std::string path = (std::filesystem::current_path() / "fkelmar.ini").string();
    EXPECT_EQ(reading.messages[0], "Ошибка при чтении входных данных из файла \"" + path +
                                       "\". Файл поврежден или отсутствует. Программа прекращает свою работу.");
}

// writeFileBytes writes the edited text as it stands, without going through the writer.
// readExchangeFile passes it through ansiFileTextToUtf8, and the name is expected back as UTF-8.
TEST_F(ExchangeFileOnDisk, WrittenAndReadBack)
{
    ASSERT_TRUE(writeExchangeFile(kExchangeFileName, sampleChart(), sampleChart(), {}));
    EXPECT_TRUE(readExchangeFile(kExchangeFileName).contents);
    // A file written on Windows in cp1251 is read too.
    const std::string cp1251 = withLine(sampleText(), "CLIENT1DATA", "Name", "Name=\xC8\xE2\xE0\xED");
    ASSERT_TRUE(writeFileBytes(kExchangeFileName, cp1251));
    const ExchangeReading reading = readExchangeFile(kExchangeFileName);
    ASSERT_TRUE(reading.contents);
    EXPECT_EQ(reading.contents->charts[0].name, "Иван");
}

}  // namespace
}  // namespace kelm
