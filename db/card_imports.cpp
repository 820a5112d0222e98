/*
 * Moves chart cards between import text files and the chart database, and writes cards back out as
 * text. Two formats are read: semicolon lines with one card per line, and sectioned files where
 * each "[Card…" section holds key=value lines; cardFileFormatOf chooses between them by the ".uwd"
 * extension. Each reader turns text into a CardFileReading of field arrays plus problem messages
 * labelled by line. importCardFile decodes the file to UTF-8, reads it, converts each card to
 * stored form and writes it under a new key in the database named by the settings. cardLine writes
 * cards in the same item order that cardFromLine reads.
 */
#include "db/card_imports.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "astro/angles.h"
#include "astro/calendar.h"
#include "astro/constants.h"
#include "astro/place_coordinates.h"
#include "config/settings.h"
#include "db/card_text.h"
#include "db/chart_cards.h"
#include "platform/blanks.h"
#include "platform/codepage.h"
#include "platform/file_io.h"
#include "platform/messages.h"
#include "platform/number_text.h"

namespace kelm {
namespace {

constexpr const char* kDegreeSign = "°";  // byte 0xB0 of cp1251, read as UTF-8
// importSummary lists at most this many problems, then "...".
constexpr std::size_t kProblemsShown = 10;
constexpr std::size_t kNameInProblem = 40;  // characters of a card's name in a report
constexpr double kMaxLatitudeDeg = 90.0;
// East longitudes up to a full turn are still one place (200 E is 160 W):
// they are read, and stored as that place within -180..180.
constexpr double kMaxLongitudeDeg = 360.0;
// Zones over this many hours are refused by both readers; exactly 24 is still accepted.
constexpr double kMaxZoneHours = 24.0;
// Coordinates and zones beyond this are damage; it also keeps the rounding
// to whole minutes inside the range of a long long.
constexpr double kMaxExportedMagnitude = 1.0e6;

// Only ASCII '0'..'9' count, and a plain char works, so bytes of multibyte UTF-8 text need no
// cast.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Lines of import files may end in CR LF.
constexpr std::string_view kLineBlanks = " \t\r";

std::string_view trimmedLine(std::string_view text) { return trimmed(text, kLineBlanks); }

// Compares byte by byte; the cast to unsigned char keeps bytes above 127 valid arguments for
// std::tolower.
bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const auto a = static_cast<unsigned char>(text[i]);
        const auto b = static_cast<unsigned char>(prefix[i]);
        if (std::tolower(a) != std::tolower(b)) {
            return false;
        }
    }
    return true;
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    // With equal sizes, a case-blind prefix match is a case-blind match of the whole text.
    return a.size() == b.size() && startsWithNoCase(a, b);
}

// "%5.2f".
std::string fixedWidthFive(double value)
{
    // Pads on the left to five characters: if fixedText gives "5.50", the result is " 5.50";
    // longer texts such as "-55.45" are kept as they are.
    std::string text = fixedText(value, 2);
    if (text.size() < 5) {
        text.insert(0, 5 - text.size(), ' ');
    }
    return text;
}

// The whole text as a number ('+' allowed, ',' as the decimal point); none
// for anything else.
std::optional<double> wholeNumber(std::string_view text)
{
    text = trimmedLine(text);
    // std::from_chars accepts a '-' but not a '+', so the '+' is removed here.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    std::string number(text);
    std::replace(number.begin(), number.end(), ',', '.');
    double value = 0.0;
    // The fixed format refuses exponents: "1e5" stops after "1" and fails the end check below, as
    // does any trailing text.
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value,
                                        std::chars_format::fixed);
    if (number.empty() || result.ec != std::errc() || result.ptr != number.data() + number.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

bool hasValidMinutes(double degreesMinutes)
{
    const double magnitude = std::fabs(degreesMinutes);
    // The fraction is read as minutes: 55.45 gives 45 and passes, 55.60 gives 60 and fails; values
    // within 1e-6 of 60 also fail.
    return (magnitude - std::floor(magnitude)) * 100.0 < 60.0 - 1e-6;
}

// A longitude field (degrees.minutes) beyond a half turn becomes the same
// place within -180..180, written as the field was ("%.2f" or "%5.2f").
void foldLongitudeField(std::string& field, std::string (*format)(double))
{
    // A blank field stays blank instead of becoming a zero longitude.
    if (trimmedLine(field).empty()) {
        return;
    }
    const double given = cardNumber(field);
    const double folded = foldedLongitude(given);
    // Only a changed value is rewritten, so a field already in range keeps its own text.
    if (folded != given) {
        field = format(folded);
    }
}

// Gives fixedText the one-argument form foldLongitudeField takes as its format.
std::string fixedTwo(double value) { return fixedText(value, 2); }

// ---- Reading the items of a line --------------------------------------------

// A date "D.M.Y": three numbers naming a day the calendar has.
bool isReadableDate(std::string_view text)
{
    int parts[3] = {0, 0, 0};
    for (int& part : parts) {
        // Blanks may come before each number but not between a number and its '.', so "1. 2. 2000"
        // passes and "1 .2.2000" fails.
        text = withoutLeadingBlanks(text);
        const bool negative = !text.empty() && text.front() == '-' && &part == &parts[2];
        if (negative) {
            text.remove_prefix(1);
        }
        const auto result = std::from_chars(text.data(), text.data() + text.size(), part);
        if (result.ec != std::errc()) {
            return false;
        }
        if (negative) {
            part = -part;
        }
        text.remove_prefix(static_cast<std::size_t>(result.ptr - text.data()));
        if (&part != &parts[2]) {
            if (text.empty() || text.front() != '.') {
                return false;
            }
            text.remove_prefix(1);
        }
    }
    // isCalendarDay decides whether the day exists; after the year only blanks may follow.
    return isCalendarDay(parts[0], parts[1], parts[2]) && trimmedLine(text).empty();
}

// A time "h[:m[:s]]" within a day; blank is midnight.
bool isReadableTime(std::string_view text)
{
    // Missing parts stay zero: "14" is 14:00:00 and "14:5" is 14:05:00; a trailing colon as in
    // "14:" is accepted, blanks inside as in "14: 5" are not, and a fourth part fails.
    text = trimmedLine(text);
    int parts[3] = {0, 0, 0};
    for (int i = 0; i < 3 && !text.empty(); ++i) {
        const auto result = std::from_chars(text.data(), text.data() + text.size(), parts[i]);
        if (result.ec != std::errc()) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(result.ptr - text.data()));
        if (!text.empty()) {
            if (text.front() != ':' || i == 2) {
                return false;
            }
            text.remove_prefix(1);
        }
    }
    return isTimeOfDay(parts[0], parts[1], parts[2]);
}

// ok true with empty text is a blank item; ok false is an unreadable one. A default value is blank
// and readable.
struct ItemValue {
    bool ok = true;
    std::string text;  // the field's text; empty for none
};

// Item 4: sign, hours and minutes of local time minus UT; the field holds UT
// minus local time in hours ("+3:30" gives -3.500, "-5:0" gives 5.000).
// Decimal hours ("+3.5") are read too.
ItemValue zoneField(std::string_view item)
{
    std::string_view text = trimmedLine(item);
    if (text.empty()) {
        return {};
    }
    // A '-' anywhere in the item makes the zone negative, not only one in front.
    const bool negative = text.find('-') != std::string_view::npos;
    // Signs and blanks before the digits are skipped, so "+ 3:30" reads like "+3:30".
    while (!text.empty() && (text.front() == '+' || text.front() == '-' || isBlank(text.front()))) {
        text.remove_prefix(1);
    }
    std::size_t digits = 0;
    while (digits < text.size() && isDigit(text[digits])) {
        ++digits;
    }
    // Hours have one or two digits, so "100" or ":30" is refused.
    if (digits == 0 || digits > 2) {
        return {false, {}};
    }
    double hours = 0.0;
    const std::string_view rest = text.substr(digits);
    // A decimal point after the hours switches to decimal hours read from the whole text, so "3,5"
    // gives 3.5.
    if (!rest.empty() && (rest.front() == '.' || rest.front() == ',')) {
        const auto decimal = wholeNumber(text);
        if (!decimal) {
            return {false, {}};
        }
        hours = *decimal;
    } else {
        int minutes = 0;
        // After the ':' the minutes may be blank ("3:" is 3 hours) but must be 0..59 with nothing
        // after them.
        if (!rest.empty()) {
            const std::string_view minuteText = trimmedLine(rest.substr(1));
            const auto result = std::from_chars(minuteText.data(),
                                                minuteText.data() + minuteText.size(), minutes);
            if (rest.front() != ':' ||
                (!minuteText.empty() && (result.ec != std::errc() ||
                                         result.ptr != minuteText.data() + minuteText.size())) ||
                minutes < 0 || minutes >= 60) {
                return {false, {}};
            }
        }
        int wholeHours = 0;
        std::from_chars(text.data(), text.data() + digits, wholeHours);
        hours = wholeHours + minutes / 60.0;
    }
    // For example "24:30" gives 24.5 and is refused, while "24:00" passes.
    if (hours > kMaxZoneHours) {
        return {false, {}};
    }
    const double localMinusUt = negative ? -hours : hours;
    // The sign is turned over for the field: "+5:45" gives 5.75 hours and the text "-5.750".
    return {true, fixedText(-localMinusUt, 3)};
}

bool isCoordinateMarker(char c)
{
    return c == 'n' || c == 'e' || c == 's' || c == 'w' || c == 'N' || c == 'E' || c == 'S' ||
           c == 'W';
}

// Items 6 and 7: degrees, a marking letter or the degree sign standing for
// the decimal point, minutes ("55n45'", "37°37'E"). The marker taken is the
// first one after the first digit, so that a letter written before the
// number ("S55°45'") is not read as the point. An item without a marker is
// read as a plain degrees.minutes number; a blank item leaves the field empty.
ItemValue coordinateField(std::string_view item, double maxDegrees)
{
    const std::string_view text = trimmedLine(item);
    if (text.empty()) {
        return {};
    }
    // An item with no digit at all is unreadable.
    const auto firstDigit = std::find_if(text.begin(), text.end(), isDigit) - text.begin();
    if (static_cast<std::size_t>(firstDigit) == text.size()) {
        return {false, {}};
    }
    std::size_t marker = std::string_view::npos;
    std::size_t markerLength = 1;
    for (auto i = static_cast<std::size_t>(firstDigit); i < text.size(); ++i) {
        if (isCoordinateMarker(text[i])) {
            marker = i;
            break;
        }
        if (text.substr(i).starts_with(kDegreeSign)) {
            marker = i;
            markerLength = std::char_traits<char>::length(kDegreeSign);
            break;
        }
    }
    // Capital S or W anywhere in the item makes the value negative; lowercase s or w counts only
    // when it is the marker itself.
    bool negative = text.find_first_of("SW") != std::string_view::npos;
    if (marker != std::string_view::npos) {
        const char letter = text[marker];
        negative = negative || letter == 's' || letter == 'w';
    }
    // The number: the digits before the marker (with a '-' right before
    // them), the point, the digits after it.
    auto start = static_cast<std::size_t>(firstDigit);
    // Only a '-' directly before the first digit counts as a sign.
    if (start > 0 && text[start - 1] == '-') {
        negative = true;
    }
    std::string number;
    if (marker == std::string_view::npos) {
        // Without a marker the run of digits, points and commas is the number, so "55.45" is 55
        // deg 45 min.
        std::size_t end = start;
        while (end < text.size() && (isDigit(text[end]) || text[end] == '.' || text[end] == ',')) {
            ++end;
        }
        number = std::string(text.substr(start, end - start));
    } else {
        // Minutes are the digits right after the marker; "55n" has none and reads as "55.0". For
        // "37°37'E" the marker is the degree sign and the number is "37.37".
        std::size_t after = marker + markerLength;
        std::size_t end = after;
        while (end < text.size() && isDigit(text[end])) {
            ++end;
        }
        number = std::string(text.substr(start, marker - start)) + "." +
                 (end > after ? std::string(text.substr(after, end - after)) : std::string("0"));
    }
    const auto magnitude = wholeNumber(number);
    // The limit is applied to the degrees.minutes value: 90 for latitude, 360 for longitude.
    if (!magnitude || *magnitude > maxDegrees || !hasValidMinutes(*magnitude)) {
        return {false, {}};
    }
    // "%5.2f" of the value rounded to whole minutes, so that 55n5999' becomes
    // 56.00 rather than the impossible 55.60.
    const long long minutes = std::llround(toDecimalDegrees(*magnitude) * 60.0);
    // Whole minutes go back into degrees.minutes form: 55 deg 45 min is 3345 minutes, giving 55 +
    // 45/100 = 55.45.
    const double rounded = static_cast<double>(minutes / 60) + static_cast<double>(minutes % 60) / 100.0;
    return {true, fixedWidthFive(negative ? -rounded : rounded)};
}

std::string sexField(std::string_view item)
{
    const std::string_view text = withoutLeadingBlanks(item);
    // An item starting with "Ж" or "ж" after blanks gives "1"; anything else, blank included,
    // gives "0".
    return text.starts_with("Ж") || text.starts_with("ж") ? "1" : "0";
}

// ---- Writing the items of a line -----------------------------------------------

// A text as one item: leading blanks dropped (the line puts its own blank
// after each ';'), separators and line breaks replaced.
std::string itemText(std::string_view text)
{
    // Trailing blanks go too, and replacing ';' and line breaks keeps the text as one item on one
    // line.
    std::string item(trimmedLine(text));
    for (char& c : item) {
        if (c == ';') {
            c = ',';
        } else if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return item;
}

std::string zoneItem(std::string_view field)
{
    // The field holds UT minus local time, and the item is written as local minus UT: a field of
    // -3.500 gives 210 minutes and "+3:30".
    double utMinusLocal = cardNumber(field);
    if (std::fabs(utMinusLocal) > kMaxExportedMagnitude) {
        utMinusLocal = 0.0;
    }
    const long long minutes = std::llround(std::fabs(utMinusLocal) * 60.0);
    char buffer[48];
    // Minutes are not padded, so 5 hours is written "+5:0"; a zero zone comes out as "-0:0".
    // zoneField reads both forms.
    std::snprintf(buffer, sizeof buffer, "%c%lld:%lld", utMinusLocal >= 0.0 ? '-' : '+',
                  minutes / 60, minutes % 60);
    return buffer;
}

// Degrees, letter, two-digit minutes and an apostrophe of a signed value in
// decimal degrees.
std::string coordinateItem(double decimalDegrees, char positive, char negative)
{
    // Rounding to whole minutes carries into degrees: 55.75 gives 3345 minutes and "55n45'", and
    // 0.999 gives "1n00'".
    const long long minutes = std::llround(std::fabs(decimalDegrees) * 60.0);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%lld%c%02lld'", minutes / 60,
                  decimalDegrees < 0.0 ? negative : positive, minutes % 60);
    return buffer;
}

double cardCoordinateDeg(std::string_view field)
{
    // The field is degrees.minutes; toDecimalDegrees turns it into decimal degrees for
    // coordinateItem.
    const double degreesMinutes = cardNumber(field);
    return std::fabs(degreesMinutes) > kMaxExportedMagnitude ? 0.0
                                                             : toDecimalDegrees(degreesMinutes);
}

std::string latitudeItem(std::string_view field)
{
    return coordinateItem(cardCoordinateDeg(field), 'n', 's');
}

// East longitudes beyond 180 are written as west ones: in decimal degrees,
// so that 200.30 (200 deg 30 min east) becomes 159 deg 30 min west.
std::string longitudeItem(std::string_view field)
{
    // std::fmod keeps the sign, so -200 turns into 160 east; exactly 180 stays east and -180
    // becomes 180 east.
    double longitude = std::fmod(cardCoordinateDeg(field), 360.0);
    if (longitude > 180.0) {
        longitude -= 360.0;
    } else if (longitude <= -180.0) {
        longitude += 360.0;
    }
    return coordinateItem(longitude, 'e', 'w');
}

// Callers pass one-based line numbers.
std::string lineLabel(int lineNumber) { return "строка " + std::to_string(lineNumber); }

// ---- Card sections ---------------------------------------------------------------

class SectionCard {
public:
    // firstLine is the one-based line of the section header and names the card in its problems.
    explicit SectionCard(int firstLine) : firstLine_(firstLine) {}

    // Keys are matched without regard to case, and a repeated key overwrites the earlier value. A
    // key that fails to read still counts as a field, so the section reports a problem instead of
    // vanishing.
    void read(std::string_view key, std::string_view value)
    {
        if (equalsNoCase(key, "Name")) {
            fields_[kCardNameField] = std::string(value);
        } else if (equalsNoCase(key, "LocName")) {
            fields_[kCardPlaceField] = std::string(value);
        } else if (equalsNoCase(key, "Comment")) {
            fields_[kCardCommentField] = std::string(value);
        } else if (equalsNoCase(key, "Zone")) {
            // The value is in days and is stored as hours with two decimals: 0.125 gives "3.00".
            readNumber(key, value, [this](double days) {
                if (std::fabs(days * 24.0) > kMaxZoneHours) {
                    return false;
                }
                fields_[kCardZoneField] = fixedText(days * 24.0, 2);
                return true;
            });
        } else if (equalsNoCase(key, "JDate")) {
            readNumber(key, value, [this](double jd) {
                if (jd < kFirstValidJd || jd > kLastValidJd) {
                    return false;
                }
                const std::string dateTime = formatDateTime(jd);
                // The date and the time are split at the first blank of formatDateTime's text.
                const auto blank = dateTime.find(' ');
                fields_[kCardDateField] = dateTime.substr(0, blank);
                fields_[kCardTimeField] = dateTime.substr(blank + 1);
                return true;
            });
        } else if (equalsNoCase(key, "Latitude")) {
            readCoordinate(key, value, kCardLatitudeField, kMaxLatitudeDeg);
        } else if (equalsNoCase(key, "Longitude")) {
            readCoordinate(key, value, kCardLongitudeField, kMaxLongitudeDeg);
            // The longitude is folded into -180..180 after it is stored, written with two decimals
            // and no padding.
            foldLongitudeField(fields_[kCardLongitudeField], fixedTwo);
        } else {
            return;
        }
        hasFields_ = true;
    }

    // Adds the card or its problem to the reading; a section without any
    // known key is no card.
    void finish(CardFileReading& reading) const
    {
        // A read problem outranks a missing date, and a section whose keys were all unknown adds
        // neither a card nor a problem.
        const std::string label = "карточка (" + lineLabel(firstLine_) + ")";
        if (!problem_.empty()) {
            reading.problems.push_back(label + ": " + problem_);
        } else if (hasFields_ && fields_[kCardDateField].empty()) {
            reading.problems.push_back(label + ": нет даты (JDate)");
        } else if (hasFields_) {
            reading.cards.push_back(fields_);
        }
    }

private:
    // store returns false for a value it refuses, which is reported like an unreadable number;
    // only the section's first problem is kept.
    template <typename Store>
    void readNumber(std::string_view key, std::string_view value, Store store)
    {
        const auto number = wholeNumber(value);
        if ((!number || !store(*number)) && problem_.empty()) {
            problem_ = "не читается " + std::string(key) + "=" + std::string(value);
        }
    }

    void readCoordinate(std::string_view key, std::string_view value, int field, double limit)
    {
        readNumber(key, value, [this, field, limit](double degrees) {
            if (std::fabs(degrees) > limit) {
                return false;
            }
            fields_[field] = coordinateFieldText(degrees);
            return true;
        });
    }

    // Fields never given in the section stay empty.
    CardFields fields_{};
    int firstLine_;
    bool hasFields_ = false;
    std::string problem_;
};

// The lines of a text without their line ends (LF or CR LF); a byte-order
// mark at the start is dropped.
std::vector<std::string_view> textLines(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    std::vector<std::string_view> lines;
    // A final line end adds no empty line, while empty lines in between are kept, so index plus
    // one is always the line number.
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace

// ---- Semicolon line format ----------------------------------------------------

std::string cardLine(const CardFields& card)
{
    // The line ends with an empty item. A nonzero sex field writes "Ж", anything else "М".
    return itemText(card[kCardNameField]) + "; " + itemText(card[kCardDateField]) + "; " +
           itemText(card[kCardTimeField]) + "; " + zoneItem(card[kCardZoneField]) + "; " +
           itemText(card[kCardPlaceField]) + "; " + latitudeItem(card[kCardLatitudeField]) + "; " +
           longitudeItem(card[kCardLongitudeField]) + "; " +
           (cardNumber(card[kCardSexField]) != 0.0 ? "Ж" : "М") + "; ;\n";
}

CardReading cardFromLine(std::string_view line)
{
    // A blank line gives an empty reading, neither a card nor a problem, so readLineCards skips it
    // without a message.
    line = withoutTrailingBlanks(line, kLineBlanks);
    if (trimmedLine(line).empty()) {
        return {};
    }
    // Items keep their places: an empty item is an empty field, not a shift
    // of the following items into the wrong fields.
    std::vector<std::string_view> items;
    for (std::size_t start = 0;;) {
        const auto end = line.find(';', start);
        items.push_back(line.substr(start, end - start));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    // Padding to nine items lets short lines be indexed safely; missing items read as blank
    // fields.
    items.resize(std::max<std::size_t>(items.size(), 9));

    CardFields card{};
    // Items are checked in order and only the first failure is reported; the fields filled here
    // are dropped with it.
    card[kCardNameField] = std::string(trimmedLine(items[0]));
    card[kCardDateField] = std::string(withoutTrailingBlanks(items[1], kLineBlanks));
    card[kCardTimeField] = std::string(withoutTrailingBlanks(items[2], kLineBlanks));
    card[kCardPlaceField] = std::string(trimmedLine(items[4]));
    if (!isReadableDate(items[1])) {
        return {std::nullopt, "не читается дата «" + std::string(trimmedLine(items[1])) + "»"};
    }
    if (!isReadableTime(items[2])) {
        return {std::nullopt, "не читается время «" + std::string(trimmedLine(items[2])) + "»"};
    }
    const ItemValue zone = zoneField(items[3]);
    if (!zone.ok) {
        return {std::nullopt, "не читается поправка «" + std::string(trimmedLine(items[3])) + "»"};
    }
    const ItemValue latitude = coordinateField(items[5], kMaxLatitudeDeg);
    if (!latitude.ok) {
        return {std::nullopt, "не читается широта «" + std::string(trimmedLine(items[5])) + "»"};
    }
    const ItemValue longitude = coordinateField(items[6], kMaxLongitudeDeg);
    if (!longitude.ok) {
        return {std::nullopt, "не читается долгота «" + std::string(trimmedLine(items[6])) + "»"};
    }
    card[kCardZoneField] = zone.text;
    card[kCardLatitudeField] = latitude.text;
    card[kCardLongitudeField] = longitude.text;
    // The longitude is folded and padded like the other coordinates; the item after the sex is not
    // read.
    foldLongitudeField(card[kCardLongitudeField], fixedWidthFive);
    card[kCardSexField] = sexField(items[7]);
    return {card, {}};
}

// ---- Whole files ---------------------------------------------------------------

CardFileReading readLineCards(std::string_view text)
{
    CardFileReading reading;
    const auto lines = textLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Line numbers in problems are one-based.
        CardReading line = cardFromLine(lines[i]);
        if (line.card) {
            reading.cards.push_back(std::move(*line.card));
        } else if (!line.problem.empty()) {
            reading.problems.push_back(lineLabel(static_cast<int>(i + 1)) + ": " + line.problem);
        }
    }
    return reading;
}

CardFileReading readSectionCards(std::string_view text)
{
    CardFileReading reading;
    std::optional<SectionCard> card;
    const auto lines = textLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = trimmedLine(lines[i]);
        // Any line starting with '[' ends the current card; only a case-blind "[Card" prefix (so
        // "[Cards]" too) starts a new one. Lines of other sections and before the first card are
        // skipped.
        if (line.starts_with('[')) {
            if (card) {
                card->finish(reading);
            }
            card.reset();
            if (startsWithNoCase(line, "[Card")) {
                card.emplace(static_cast<int>(i + 1));
            }
            continue;
        }
        // Lines starting with '*' are skipped, and so are lines without '='.
        if (!card || line.empty() || line.front() == '*') {
            continue;
        }
        const auto equals = line.find('=');
        if (equals != std::string_view::npos) {
            card->read(trimmedLine(line.substr(0, equals)), trimmedLine(line.substr(equals + 1)));
        }
    }
    // The last section has no following header, so it is finished here.
    if (card) {
        card->finish(reading);
    }
    return reading;
}

CardFileFormat cardFileFormatOf(std::string_view fileName)
{
    // Only '/' separates directories here. Any case of ".uwd" gives sections; any other name, even
    // one with no extension, gives lines.
    const auto slash = fileName.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    return dot != std::string_view::npos && equalsNoCase(name.substr(dot), ".uwd")
               ? CardFileFormat::Sections
               : CardFileFormat::Lines;
}

std::string cardLinesText(const std::vector<CardFields>& cards)
{
    std::string text;
    // Each line already ends in "\n".
    for (const CardFields& card : cards) {
        text += cardLine(card);
    }
    return text;
}

// ---- Into the current database ---------------------------------------------------

CardImportResult storeStoredCards(const std::vector<CardFields>& cards)
{
    CardImportResult result;
    const std::string& base = programSettings().chartBaseFile;
    // If the database can't be opened, the caller is warned and the result stays empty, with
    // databaseOpened false.
    if (openDatabase(base, DatabaseMode::Write) != 0) {
        warnDatabaseNotOpened(base);
        return result;
    }
    result.databaseOpened = true;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const std::string key = newCardKey(kChartCardPrefix);
        const std::string name = utf8Truncate(cardTextToUtf8(cards[i][kCardNameField]), kNameInProblem);
        // When newCardKey has no key left, this card and all after it become one problem entry,
        // and the loop stops: with 5 cards and no key at the fourth, it reads "2 карточек …".
        if (key.empty()) {
            result.problems.push_back(std::to_string(cards.size() - i) +
                                      " карточек начиная с «" + name +
                                      "»: кончились номера карточек");
            break;
        }
        CardFields card = cards[i];
        card[kCardKeyField] = key;
        if (writeCard(key, card) == 0) {
            ++result.imported;
            result.keys.push_back(key);
            // storedIndexes holds the input positions of the cards written, next to their keys.
            result.storedIndexes.push_back(i);
        } else {
            result.problems.push_back("карточка «" + name +
                                      "»: поля не помещаются в карточку базы данных");
        }
    }
    // The database is closed after the break as well.
    closeDatabase();
    return result;
}

CardImportResult storeCards(const std::vector<CardFields>& cards)
{
    std::vector<CardFields> stored;
    stored.reserve(cards.size());
    for (const CardFields& card : cards) {
        // Cards are converted in input order, so storedIndexes also point into the caller's
        // vector.
        stored.push_back(cardFieldsToStored(card));
    }
    return storeStoredCards(stored);
}

CardImportResult importCardFile(const std::string& fileName, CardFileFormat format)
{
    const auto bytes = readFileBytes(fileName);
    // An unreadable file gives a default result, with fileRead false.
    if (!bytes) {
        showWarningF(kCannotOpenFile, fileName.c_str());
        return {};
    }
    // The file's bytes are in the ANSI code page and are turned into UTF-8 before either reader
    // sees them.
    const std::string text = ansiFileTextToUtf8(*bytes);
    CardFileReading reading =
        format == CardFileFormat::Sections ? readSectionCards(text) : readLineCards(text);
    CardImportResult result = storeCards(reading.cards);
    result.fileRead = true;
    // Reading problems come before storage problems, in file order.
    result.problems.insert(result.problems.begin(), reading.problems.begin(),
                           reading.problems.end());
    // If the database didn't open, its warning has already been shown, and the problems are only
    // returned.
    if (result.databaseOpened && !result.problems.empty()) {
        showWarning(importSummary(result));
    }
    return result;
}

std::string importSummary(const CardImportResult& result)
{
    if (result.problems.empty()) {
        return {};
    }
    // The "not imported" count is the number of problem entries, so a tail of cards left without
    // keys counts as one.
    std::string text = "Импортировано карточек: " + std::to_string(result.imported) +
                       "; не импортировано: " + std::to_string(result.problems.size());
    for (std::size_t i = 0; i < result.problems.size() && i < kProblemsShown; ++i) {
        text += "\n" + result.problems[i];
    }
    if (result.problems.size() > kProblemsShown) {
        text += "\n...";
    }
    return text;
}

}  // namespace kelm
