#include "exchange/exchange_file.h"

#include "exchange/simple_ini.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "astro/angles.h"
#include "astro/calendar.h"
#include "astro/place_coordinates.h"
#include "platform/codepage.h"
#include "platform/file_io.h"
#include "platform/messages.h"
#include "platform/number_text.h"
#include "platform/text_format.h"

namespace kelm {

const std::array<const char*, kExchangeRowCount> kExchangeSectionNames = {
    "SUN",   "MOON",  "MERCURY", "VENUS", "MARS", "JUPITER", "SATURN", "HIRON", "URANUS", "NEPTUNE", "PLUTO",
    "NNODE", "SNODE", "LILIT",   "TOMA",  "MC_",  "11_",     "12_",    "ASC_",  "2_",     "3_"};

namespace {

// The points index of the chart record behind each row; the row of Toma is
// Lilith's point turned by 180 degrees.
constexpr std::array<int, kExchangeRowCount> kRowPoints = {1,  2,  3,  4,  5,  6,  7,  13, 8,  9, 10,
                                                           11, 16, 15, 15, 26, 27, 28, 17, 18, 19};
constexpr int kTomaRow = 14;
// Rows 16..21 hold the cusps of these houses.
constexpr std::array<int, 6> kRowHouses = {10, 11, 12, 1, 2, 3};

constexpr double kHalfSecondDays = 0.5 / 86400.0;
constexpr std::size_t kTextLimit = 28;  // characters of a name or a place
// A little more than half an arc-second's hundredth, so that a longitude a
// hair below a whole second is written as that second.
constexpr double kPositionNudgeDeg = 5.787e-6;

const char* const kHouseSystemNames[12] = {
    "Региомантанус", "Кампанус", "Плацидус",      "Топоцентрическая",      "Кох",       "Равная от ASC",
    "Солнечная",     "Зодиак",   "Солнечно-Зодиакальная", "Порфирий", "Равная от MC", "Равная от Vertex"};

// The key of a body in VISIBLEPLANETS: its section name in lower case.
std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A name or place as the file holds it: no blanks, never empty.
std::string exchangeText(const std::string& text)
{
    std::string written = utf8Truncate(text, kTextLimit);
    if (written.empty()) {
        written = " ";
    }
    // Blanks, and any control character that would break the line, become "_".
    std::replace_if(
        written.begin(), written.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; }, '_');
    return written;
}

// Whole degrees and minutes of a coordinate in the degrees.minutes notation,
// as the record holds them: 37.37 is 37 degrees 37 minutes. Reading the
// minutes back through a decimal conversion and a truncation would lose one
// to the rounding of the binary fraction.
struct DegreesMinutes {
    int degrees = 0;
    int minutes = 0;
};
DegreesMinutes splitDegreesMinutes(double magnitude)
{
    DegreesMinutes split;
    split.degrees = static_cast<int>(std::trunc(magnitude));
    split.minutes = static_cast<int>(std::lround((magnitude - split.degrees) * 100.0));
    if (split.minutes >= 60) {
        split.degrees += 1;
        split.minutes -= 60;
    }
    return split;
}

std::string coordinateLines(char keyLetter, const char* hemisphereKey, char hemisphere, double magnitude)
{
    const DegreesMinutes split = splitDegreesMinutes(magnitude);
    return formatString("%s=%c\r\n", hemisphereKey, hemisphere) +
           formatString("%c_GR=%d\r\n", keyLetter, split.degrees) +
           formatString("%c_MIN=%d\r\n%c_SEC=%d\r\n", keyLetter, split.minutes, keyLetter, 0);
}

std::string positionLines(double longitudeDeg)
{
    double value = normalize360(longitudeDeg) + kPositionNudgeDeg;
    // A full 360 would be a thirteenth sign.
    if (value >= 360.0) {
        value -= 360.0;
    }
    const int wholeDegrees = static_cast<int>(std::floor(value));
    const double fraction = value - wholeDegrees;
    const int sign = wholeDegrees / 30 + 1;
    const int gradus = wholeDegrees - 30 * (sign - 1);
    const int minute = static_cast<int>(fraction * 60.0);
    const int second = static_cast<int>((fraction * 60.0 - minute) * 60.0);
    return formatString("Gradus=%d\r\nMinute=%d\r\nSecond=%d\r\n", gradus, minute, second) +
           formatString("ZodiacZnak=%d\r\n", sign);
}

std::string clientText(int client, const ChartRecord& chart)
{
    // To the nearest second before the seconds are dropped: a chart entered
    // at 14:30 is held a hair earlier and would be written as 14:29.
    const CalendarDate date = calendarFromJulianDay(chart.localJd + kHalfSecondDays);
    std::string text = formatString("[CLIENT%dDATA]\r\n", client);
    text += "Name=" + exchangeText(chart.name) + "\r\n";
    text += formatString("BirthYear=%d\r\nBirthMonth=%d\r\nBirthDay=%d\r\n", date.year, date.month, date.day);
    text += formatString("BirthHour=%d\r\nBirthMinute=%d\r\n", date.hour, date.minute);
    text += "location=" + exchangeText(chart.place) + "\r\n";
    // Hours east; adding zero writes a zone of Greenwich as "0", not "-0".
    text += formatString("GMT=%.0f\r\n", chart.gmtCorrection * -24.0 + 0.0);
    text += coordinateLines('N', "NS", chart.latitude >= 0.0 ? 'N' : 'S', std::fabs(chart.latitude));
    // A longitude beyond 180 east names a place west of Greenwich.
    const double longitude = foldedLongitude(chart.longitude);
    text += coordinateLines('E', "EW", longitude < 0.0 ? 'W' : 'E', std::fabs(longitude));
    for (int row = 0; row < kExchangeRowCount; ++row) {
        text += formatString("[%s%d]\r\n", kExchangeSectionNames[row], client);
        const double longitudeDeg = chart.points[kRowPoints[row]];
        text += positionLines(row == kTomaRow ? opposite(longitudeDeg) : longitudeDeg);
    }
    return text;
}

// ---- reading ----

constexpr const char* kCannotRead =
    "Ошибка при чтении входных данных из файла \"%s\". Файл поврежден или отсутствует. Программа "
    "прекращает свою работу.";
constexpr const char* kKeyMissing =
    "Ошмбка при чтении входных данных из файла \"%s\".\nФайл поврежден или отсутствует или в секции \"%s\" "
    "отсутствует ключ \"%s\".\n.Программа прекращает свою работу.";
constexpr const char* kBadValue =
    "Параметр \"%s\" секции \"%s\" файла \"%s\" задан некорректно. Программа прекращает свою работу.";

bool allDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// 1 to 3 digits, below 256.
std::optional<long> smallNumber(std::string_view text)
{
    if (text.empty() || text.size() > 3 || !allDigits(text)) {
        return std::nullopt;
    }
    const long value = static_cast<long>(readInteger(text));
    return value < 256 ? std::optional(value) : std::nullopt;
}

// 1 to 5 digits, below 65536.
std::optional<long> number(std::string_view text)
{
    if (text.empty() || text.size() > 5 || !allDigits(text)) {
        return std::nullopt;
    }
    const long value = static_cast<long>(readInteger(text));
    return value < 65536 ? std::optional(value) : std::nullopt;
}

// A digit or "-", then digits; a value beyond what a zone field holds is
// refused with the rest.
std::optional<long> signedNumber(std::string_view text)
{
    if (text.empty() || !(text[0] == '-' || (text[0] >= '0' && text[0] <= '9')) ||
        !allDigits(text.substr(1)) || text.size() > 10) {
        return std::nullopt;
    }
    return static_cast<long>(readInteger(text));
}

class Reader {
public:
    Reader(const CSimpleIniA& ini, const std::string& path, ExchangeReading& reading)
        : ini_(ini), path_(path), reading_(reading)
    {
    }

    bool failed() const { return !reading_.messages.empty(); }

    // The value of the key, or none after the message of a missing key.
    std::optional<std::string> value(const std::string& section, const char* key, bool badValueToo = false)
    {
        if (failed()) {
            return std::nullopt;
        }
        const char* found = ini_.GetValue(section.c_str(), key, nullptr);
        if (!found) {
            reading_.messages.push_back(formatString(kKeyMissing, path_.c_str(), section.c_str(), key));
            if (badValueToo) {
                badValue(section, key);
            }
            return std::nullopt;
        }
        return std::string(found);
    }

    void badValue(const std::string& section, const char* key)
    {
        reading_.messages.push_back(formatString(kBadValue, key, section.c_str(), path_.c_str()));
    }

    // A value read by the check and then held to the range.
    long ranged(const std::string& section, const char* key, std::optional<long> (*check)(std::string_view),
                long low, long high, bool badValueToo = false)
    {
        const auto text = value(section, key, badValueToo);
        if (!text) {
            return 0;
        }
        const auto read = check(*text);
        if (!read || *read < low || *read > high) {
            badValue(section, key);
            return 0;
        }
        return *read;
    }

    std::string nonEmpty(const std::string& section, const char* key)
    {
        const auto text = value(section, key);
        if (text && text->empty()) {
            badValue(section, key);
        }
        return text.value_or(std::string());
    }

    // The degrees, minutes and seconds of a coordinate under the keys of
    // the letter ("N_GR", "N_MIN", "N_SEC").
    CAngle coordinate(const std::string& section, char letter)
    {
        const auto part = [&](const char* suffix, long high) {
            return static_cast<unsigned>(ranged(section, formatString("%c_%s", letter, suffix).c_str(), smallNumber, 0, high));
        };
        const unsigned degrees = part("GR", 255);
        const unsigned minutes = part("MIN", 59);
        return CAngle(degrees, minutes, part("SEC", 59));
    }

    // One of two letters, exactly: true for the first.
    bool letter(const std::string& section, const char* key, const char* first, const char* second)
    {
        const auto text = value(section, key);
        if (text && *text != first && *text != second) {
            badValue(section, key);
        }
        return text && *text == first;
    }

private:
    const CSimpleIniA& ini_;
    const std::string& path_;
    ExchangeReading& reading_;
};

void readClient(Reader& reader, int client, CBirthChart& chart)
{
    const std::string section = formatString("CLIENT%dDATA", client);
    chart.name = reader.nonEmpty(section, "Name");
    // The viewer's clock is no bound: a forecast chart is dated in the future.
    chart.year = static_cast<std::uint16_t>(reader.ranged(section, "BirthYear", number, 0, 65535));
    chart.month = static_cast<std::uint16_t>(reader.ranged(section, "BirthMonth", smallNumber, 1, 12));
    chart.day = static_cast<std::uint16_t>(reader.ranged(section, "BirthDay", smallNumber, 1, 31));
    chart.hour = static_cast<std::uint16_t>(reader.ranged(section, "BirthHour", smallNumber, 0, 23));
    chart.minute = static_cast<std::uint8_t>(reader.ranged(section, "BirthMinute", smallNumber, 0, 59));
    chart.location = reader.nonEmpty(section, "location");
    const auto gmt = reader.value(section, "GMT");
    if (gmt) {
        const auto hours = signedNumber(*gmt);
        if (!hours) {
            reader.badValue(section, "GMT");
        }
        chart.gmt = static_cast<std::int32_t>(hours.value_or(0));
    }
    chart.north = reader.letter(section, "NS", "N", "S");
    chart.latitude = reader.coordinate(section, 'N');
    chart.east = reader.letter(section, "EW", "E", "W");
    chart.longitude = reader.coordinate(section, 'E');
}

void readPositions(Reader& reader, int client, CBirthChart& chart)
{
    for (int row = 0; row < kExchangeRowCount; ++row) {
        const std::string section = formatString("%s%d", kExchangeSectionNames[row], client);
        const long gradus = reader.ranged(section, "Gradus", number, 0, 359);
        const long minute = reader.ranged(section, "Minute", smallNumber, 0, 59);
        const long second = reader.ranged(section, "Second", smallNumber, 0, 59);
        const long sign = reader.ranged(section, "ZodiacZnak", smallNumber, 1, 12);
        if (reader.failed()) {
            return;
        }
        const CAngle longitude =
            CAngle::fromArcSeconds(((sign - 1) * 30 + gradus) * 3600L + minute * 60L + second);
        if (row < kPairBodyCount) {
            chart.bodies[row].longitude = longitude;
        } else {
            const int house = kRowHouses[row - kPairBodyCount];
            chart.cusps[house] = longitude;
            chart.cusps[house > 6 ? house - 6 : house + 6] = longitude.opposite();
        }
    }
}

}  // namespace

std::string exchangeFileText(const ChartRecord& outer, const ChartRecord& inner, const ExchangeSettings& settings)
{
    std::string text = clientText(1, outer) + clientText(2, inner);
    text += formatString("[COMMON]\r\nDOMA=%d\r\nCIRCLEDIRECTION=%d\r\n[VISIBLEPLANETS]\r\n",
                         settings.houseSystem - 1, settings.counterClockwise ? 1 : 0);
    for (int row = 0; row < kPairBodyCount; ++row) {
        const std::string key = lowerCase(kExchangeSectionNames[row]);
        const bool shown = (static_cast<std::uint32_t>(settings.bodyMask) >> (kRowPoints[row] - 1)) & 1U;
        text += formatString("%s=%d\r\n", key.c_str(), shown ? 1 : 0);
    }
    return text;
}

bool writeExchangeFile(const std::string& path, const ChartRecord& outer, const ChartRecord& inner,
                       const ExchangeSettings& settings)
{
    return writeFileOrWarn(path, exchangeFileText(outer, inner, settings));
}

ExchangeReading readExchangeText(std::string_view text, const std::string& path)
{
    ExchangeReading reading;
    CSimpleIniA ini;  // section and key names without regard to case
    const std::string utf8 = ansiFileTextToUtf8(text);
    if (ini.LoadData(utf8.data(), utf8.size()) < 0) {
        reading.messages.push_back(formatString(kCannotRead, path.c_str()));
        return reading;
    }
    ExchangeContents contents;
    Reader reader(ini, path, reading);
    readClient(reader, 1, contents.charts[0]);
    readClient(reader, 2, contents.charts[1]);
    readPositions(reader, 1, contents.charts[0]);
    readPositions(reader, 2, contents.charts[1]);
    contents.houseSystemIndex = static_cast<int>(reader.ranged("COMMON", "DOMA", smallNumber, 0, 11, true));
    contents.clockwise = reader.ranged("COMMON", "CIRCLEDIRECTION", smallNumber, 0, 1) == 0;
    for (int row = 0; row < kPairBodyCount; ++row) {
        const std::string key = lowerCase(kExchangeSectionNames[row]);
        contents.visible[row] = reader.ranged("VISIBLEPLANETS", key.c_str(), smallNumber, 0, 1, true) == 1;
    }
    if (!reader.failed()) {
        reading.contents = contents;
    }
    return reading;
}

ExchangeReading readExchangeFile(const std::string& path)
{
    const std::string shownPath = fullPath(path);
    const auto bytes = readFileBytes(path);
    if (!bytes) {
        ExchangeReading reading;
        reading.messages.push_back(formatString(kCannotRead, shownPath.c_str()));
        return reading;
    }
    return readExchangeText(*bytes, shownPath);
}

CCard pairCardFrom(const ExchangeContents& contents, int level)
{
    CCard card;
    card.charts = contents.charts;
    card.visible = contents.visible;
    card.level = level;
    card.BuildAllAspects();
    return card;
}

const char* pairHouseSystemName(int houseSystemIndex)
{
    return houseSystemIndex >= 0 && houseSystemIndex < 12 ? kHouseSystemNames[houseSystemIndex] : "";
}

}  // namespace kelm
