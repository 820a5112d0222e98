/*
 * Implements `kelmcli browse` and `kelmcli elective`. browse looks its first word up in a table of
 * BrowserText kinds and reads one or two range-checked numbers in the order that kind needs. It
 * then shows the text with showBrowserText and deletes the file it returns. elective reads and
 * checks the span, the two bodies, the angles, the zone and the step, and loads kelm.ini if
 * present. It shifts the local span to UT, asks findElectiveMoments for the moments and prints
 * them in local time, as text or JSON.
 */
#include "cli/browse_command.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <system_error>

#include "astro/calendar.h"
#include "chart/elective.h"
#include "cli/settings_command.h"
#include "config/settings.h"
#include "chart/chart_settings.h"
#include "platform/file_io.h"
#include "platform/text_format.h"
#include "texts/chart_texts.h"

namespace kelm::cli {
namespace {

// Pairs a browser text kind with how many numbers follow its word on the command line.
struct BrowseWord {
    BrowserText text;
    int arguments;
};

const std::map<std::string, BrowseWord>& browseWords()
{
    // Built once, on the first call, and shared by every later lookup.
    static const std::map<std::string, BrowseWord> words{
        {"planet", {BrowserText::Planet, 1}},           {"sign", {BrowserText::Sign, 1}},
        {"house", {BrowserText::House, 1}},             {"planet-sign", {BrowserText::PlanetInSign, 2}},
        {"planet-house", {BrowserText::PlanetInHouse, 2}}, {"cusp-sign", {BrowserText::CuspInSign, 2}},
        {"aspect", {BrowserText::Aspect, 1}},           {"aspect-planet", {BrowserText::AspectOfPlanet, 2}},
    };
    return words;
}

// Takes the next leading word as an integer in low..high inclusive; for example "sign 13" fails
// with "SIGN: outside 1..12: '13'", and a missing word names what was expected.
int takeNumber(Arguments& arguments, const std::string& what, int low, int high)
{
    const auto word = arguments.takeLeadingWord();
    if (!word) {
        throw UsageError("browse: " + what + " is missing");
    }
    const int value = parseInteger(what, *word);
    if (value < low || value > high) {
        throw UsageError(what + ": outside " + std::to_string(low) + ".." + std::to_string(high) + ": '" + *word + "'");
    }
    return value;
}

// The range check lets 12 through, so it is refused here; 13 (Chiron) is accepted.
int takeBody(Arguments& arguments)
{
    const int body = takeNumber(arguments, "BODY", 1, 13);
    if (body == 12) {
        throw UsageError("BODY: the browsers know bodies 1..11 and 13 (Chiron)");
    }
    return body;
}

// The option is required; with noonIfNoTime false, a date given without a time is not moved to
// 12:00.
double takeMoment(Arguments& arguments, const std::string& option)
{
    const auto text = arguments.takeOption(option);
    if (!text) {
        throw UsageError("elective: " + option + " DATE is needed");
    }
    return readGivenMoment(option, *text, false);
}

// Splits on whitespace and accepts only the five perfecting angles: "0 60 120" gives {0, 60, 120}.
// "45" fails, and so does a text with no words.
std::vector<double> parseAngles(const std::string& text)
{
    std::vector<double> angles;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        const double angle = parseNumber("--aspects", word);
        if (angle != 0.0 && angle != 60.0 && angle != 90.0 && angle != 120.0 && angle != 180.0) {
            throw UsageError("--aspects: the perfecting aspects are 0, 60, 90, 120 and 180: '" + word + "'");
        }
        angles.push_back(angle);
    }
    if (angles.empty()) {
        throw UsageError("--aspects: no angle");
    }
    return angles;
}

}  // namespace

int runBrowseCommand(Arguments& arguments)
{
    const auto word = arguments.takeLeadingWord();
    // A missing word is sent to end(), so it fails with the same message as an unknown word.
    const auto found = word ? browseWords().find(*word) : browseWords().end();
    if (found == browseWords().end()) {
        throw UsageError("browse: expected planet, sign, house, planet-sign, planet-house, cusp-sign, aspect or "
                         "aspect-planet");
    }
    const BrowserText text = found->second.text;
    int first = 0;
    int second = 0;
    switch (text) {
    case BrowserText::Planet: first = takeBody(arguments); break;
    case BrowserText::Sign: first = takeNumber(arguments, "SIGN", 1, 12); break;
    case BrowserText::House: first = takeNumber(arguments, "HOUSE", 1, 12); break;
    case BrowserText::PlanetInSign:
        first = takeBody(arguments);
        second = takeNumber(arguments, "SIGN", 1, 12);
        break;
    // BODY is read first, as the command line gives it, but the house goes into first to fit the
    // key order.
    case BrowserText::PlanetInHouse:  // the key names the house first
        second = takeBody(arguments);
        first = takeNumber(arguments, "HOUSE", 1, 12);
        break;
    case BrowserText::CuspInSign:
        first = takeNumber(arguments, "HOUSE", 1, 12);
        second = takeNumber(arguments, "SIGN", 1, 12);
        break;
    // Any whole angle from 0 to 180 passes here; whether the catalog has text for it is left to
    // showBrowserText.
    case BrowserText::Aspect: first = takeNumber(arguments, "ANGLE", 0, 180); break;
    case BrowserText::AspectOfPlanet:
        first = takeNumber(arguments, "ANGLE", 0, 180);
        second = takeBody(arguments);
        break;
    }
    arguments.expectNoneLeft();
    // The platform of kelmcli shows the closed text on standard output.
    const auto file = showBrowserText(text, first, second, *word);
    std::error_code error;
    if (file) {
        std::filesystem::remove(*file, error);
    }
    return file ? 0 : 1;
}

int runElectiveCommand(Arguments& arguments)
{
    // Both ends of the span are required and read as local moments; the zone is applied later.
    const double from = takeMoment(arguments, "--from");
    const double to = takeMoment(arguments, "--to");
    const auto bodies = arguments.takeOption("--bodies");
    const auto aspects = arguments.takeOption("--aspects");
    const auto tz = arguments.takeOption("--tz");
    const auto step = arguments.takeOption("--step");
    const bool json = arguments.takeFlag("--json");
    arguments.expectNoneLeft();
    // The text is split at its first comma, so "4,5" gives 4 and 5. "4,5,6" fails, because "5,6"
    // is not wholly a number, and "4,4" fails the check for two different bodies.
    if (!bodies || bodies->find(',') == std::string::npos) {
        throw UsageError("elective: --bodies A,B is needed");
    }
    const int first = parseInteger("--bodies", bodies->substr(0, bodies->find(',')));
    const int second = parseInteger("--bodies", bodies->substr(bodies->find(',') + 1));
    if (first < 1 || first > 10 || second < 1 || second > 10 || first == second) {
        throw UsageError("--bodies: two different bodies 1..10: '" + *bodies + "'");
    }
    // Without `--aspects`, all five perfecting angles are searched.
    const std::vector<double> angles = parseAngles(aspects.value_or("0 60 90 120 180"));
    const double hoursEast = tz ? parseNumber("--tz", *tz) : 0.0;
    const double stepDays = step ? parseNumber("--step", *step) : 1.0;
    if (stepDays <= 0.0) {
        throw UsageError("--step: expected a positive number of days");
    }
    if (to < from) {
        throw UsageError("--to: before --from");
    }
    std::error_code noFile;
    // The error_code form keeps an unreadable directory from throwing here; it simply counts as no
    // settings file.
    if (std::filesystem::exists(kSettingsFile, noFile)) {
        loadSettings();
    }
    // Local time minus the zone gives UT: with `--tz 3` the correction is -0.125 days, so local
    // noon becomes 09:00 UT. The local lambda adds the correction back for display.
    const double correction = -hoursEast / 24.0;
    const auto moments = findElectiveMoments(first, second, from + correction, to + correction, angles, stepDays);
    auto local = [&](double utJd) { return formatDateTime(utJd - correction); };
    if (json) {
        // Compact JSON: UT Julian days with six decimals, the same moments as local texts, and the
        // angle printed with %g.
        std::string out = "{\"moments\":[";
        for (std::size_t i = 0; i < moments.size(); ++i) {
            const ElectiveMoment& m = moments[i];
            out += std::string(i ? "," : "") + "{\"first\":" + std::to_string(m.first) +
                   ",\"second\":" + std::to_string(m.second) + ",\"angle\":" + formatString("%g", m.aspectDeg) +
                   ",\"beginUt\":" + formatString("%.6f", m.beginUtJd) + ",\"exactUt\":" +
                   formatString("%.6f", m.exactUtJd) + ",\"begin\":" + jsonString(local(m.beginUtJd)) +
                   ",\"exact\":" + jsonString(local(m.exactUtJd)) + "}";
        }
        std::fputs((out + "]}\n").c_str(), stdout);
        return 0;
    }
    for (const ElectiveMoment& m : moments) {
        // One line per moment: local begin and exact times, the two body numbers, and the angle
        // cut to an integer.
        std::printf("%s - %s  %2d-%2d %3d\n", local(m.beginUtJd).c_str(), local(m.exactUtJd).c_str(), m.first,
                    m.second, static_cast<int>(m.aspectDeg));
    }
    return 0;
}

}  // namespace kelm::cli
