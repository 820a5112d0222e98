/*
 * Prints three chart reports and two catalog listings for points the chart's ten planets and two
 * angles do not cover. The asteroid report looks up catalog texts by keys built from asteroid,
 * sign and house, and the asteroid listing walks the same keys so that each line leads back to its
 * entry. The transneptunian report and listing both take their longitudes from
 * transneptunianLongitudes; the listing also prints the orbital elements it parses from the
 * control file. chartMidpoints computes the midpoints once over the twelve objects, and
 * midpointReport sorts them twice: on the 360-degree circle, then on the 90-degree dial.
 */
#include "analysis/point_reports.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "analysis/catalog_listing.h"
#include "analysis/report_columns.h"
#include "analysis/structure_report.h"
#include "astro/angles.h"
#include "astro/calendar.h"
#include "astro/ephemeris.h"
#include "astro/houses.h"
#include "astro/transneptunian.h"
#include "config/ui_texts.h"
#include "platform/blanks.h"
#include "platform/codepage.h"
#include "platform/file_io.h"
#include "platform/messages.h"
#include "texts/catalog.h"
#include "texts/interpretation_tables.h"
#include "texts/report_lines.h"
#include "texts/report_text.h"
#include "texts/report_writer.h"

namespace kelm {
namespace {

// Object numbers 11 and 12 follow the planets 1..10, so the loops up to kMidpointObjectCount (12)
// take in both angles.
constexpr int kAscendantObject = 11;
constexpr int kMidheavenObject = 12;

// An exact aspect angle in degrees and its printed name; an arc matches when it lies within
// kPointAspectOrbDeg of the angle.
struct AspectKind {
    double angle;
    const char* name;
};
// The aspects of the transneptunian points: the hard ones of the dials and
// the trine and sextile.
constexpr std::array<AspectKind, 7> kPointAspects{{
    {0.0, "соединение"},
    {45.0, "полуквадрат"},
    {60.0, "секстиль"},
    {90.0, "квадрат"},
    {120.0, "тригон"},
    {135.0, "полутораквадрат"},
    {180.0, "оппозиция"},
}};

// Planets 1..10, the Ascendant (11) and the Midheaven (12).
double objectLongitude(const ChartRecord& chart, int object)
{
    // The angles come from their own chart fields rather than from chart.points; every result is
    // normalized to 0..360.
    if (object == kAscendantObject) {
        return normalize360(chart.ascendant);
    }
    if (object == kMidheavenObject) {
        return normalize360(chart.midheaven);
    }
    // A planet's number is its index in chart.points.
    return normalize360(chart.points.at(static_cast<std::size_t>(object)));
}

std::string objectShortName(int object)
{
    if (object == kAscendantObject) {
        return "ASC";
    }
    if (object == kMidheavenObject) {
        return "MC";
    }
    return uiListEntry("PLH2", object);
}

// Distance of two positions on a dial of the given size (degrees), 0..size/2.
double dialSeparation(double a, double b, double dial)
{
    // The inputs are normalized longitudes. Example on the 90-degree dial: a = 89, b = 1 gives |89
    // - 1| = 88, then min(88, 2) = 2; a = 100, b = 10 both fall to 10, giving 0.
    const double d = std::fmod(std::fabs(std::fmod(a, dial) - std::fmod(b, dial)), dial);
    return std::min(d, dial - d);
}

int houseOfLongitude(const ChartRecord& chart, double longitude)
{
    // With kZodiacHouses there are no houses; 0 tells callers to leave the house text out.
    return chart.houseSystem == kZodiacHouses ? 0 : houseOf(longitude, chart.cusps());
}

// The beginning of the entry's text in a listing line, in characters.
constexpr std::size_t kListedTextChars = 50;

// A listing line of the asteroid catalog: the key, the heading and the
// beginning of the entry's text, then "@@" and the key.
void printAsteroidEntryLine(const std::string& key, const std::string& heading)
{
    const std::vector<std::string> lines = lookupText(key);
    // An absent or empty entry still gets its line, with an empty text column.
    const std::string first = lines.empty() ? std::string() : utf8Truncate(trimmed(lines.front()), kListedTextChars);
    // A 6-character key column fits the longest keys, such as "A01z01". The test line " A01
    // Церера                   Церера вообще. @@A01" shows both paddings.
    printReport(" %s %s %s @@%s\n", padToChars(key, 6).c_str(), padToChars(heading, 24).c_str(), first.c_str(),
                key.c_str());
}

// "A%02d", the key of an asteroid's general text, or with a part ('z' a
// sign, 'h' a house) "A%02dz%02d" and "A%02dh%02d".
std::string asteroidKey(int asteroid, char part = 0, int number = 0)
{
    // The longest key, "A%02d%c%02d" with two-digit numbers, is 6 characters, well inside 16
    // bytes.
    char key[16];
    if (part == 0) {
        std::snprintf(key, sizeof key, "A%02d", asteroid);
    } else {
        std::snprintf(key, sizeof key, "A%02d%c%02d", asteroid, part, number);
    }
    return key;
}

void printPointPlace(const std::string& name, double longitude, const ChartRecord& chart, const char* retrograde)
{
    // signInPrepositional's text follows "в" directly, so it carries its own leading blank; the
    // listing's heading "Паллада в Близнецах" is built the same way.
    printReport(" %s %s (%6.2f)%s в%s", padToChars(name, 9).c_str(), positionText(longitude).c_str(), longitude,
                retrograde, signInPrepositional(signOf(longitude)).c_str());
    const int house = houseOfLongitude(chart, longitude);
    if (house != 0) {
        printReport(", в %d-м доме", house);
    }
    printReportText("\n");
}

}  // namespace

// Example: midpointOf(350, 30) adds half of 40 to 350, giving 370 and then 10. midpointOf(100,
// 300) gives 20 rather than 200, as the test expects, because half the signed difference runs the
// other way round.
double midpointOf(double a, double b) { return normalize360(a + signedDifference(b, a) / 2.0); }

void asteroidReport(const ChartRecord& chart)
{
    // The time line is printed before the catalog is opened, so a failed open leaves only this
    // line.
    printReport(" Расчетное время: %s\n\n", formatDateTime(chart.calcJd).c_str());
    if (!openCatalogForReport(kAsteroidCatalog, &chart)) {
        return;
    }
    for (int n = 1; n <= kAsteroidCount; ++n) {
        // n is the asteroid number used in the keys; the body code sent to the ephemeris is looked
        // up at index n - 1.
        const int code = kAsteroidBodyCodes[static_cast<std::size_t>(n - 1)];
        const std::string name = uiListItem(code, "ASw");
        const BodyPosition position = bodyPosition(chart.calcJd, code);
        if (position.longitude == 0.0 && position.speed == 0.0) {
            continue;  // no data file for the moment: the dialog has said so
        }
        const double longitude = position.longitude;
        const int sign = signOf(longitude);
        // " R" marks a negative speed.
        printHeading("%s %s (%6.2f)%s\n", name.c_str(), positionText(longitude).c_str(), longitude,
                     position.speed < 0.0 ? " R" : "");
        // The keys are looked up in the order general, sign, house for each asteroid, the order
        // the report test expects.
        printTextF("A%02d", n);
        printHeading("%s в%s\n", name.c_str(), signInPrepositional(sign).c_str());
        printTextF("A%02dz%02d", n, sign);
        // The house heading and key appear only when the chart has houses.
        if (const int house = houseOfLongitude(chart, longitude); house != 0) {
            printHeading("%s в %d-м доме\n", name.c_str(), house);
            printTextF("A%02dh%02d", n, house);
        }
    }
    closeCatalog();
}

void transneptunianReport(const ChartRecord& chart)
{
    // The longitudes are computed once and serve both the placement section and the aspect
    // section.
    const std::array<double, kTransneptunianCount> points = transneptunianLongitudes(chart.calcJd);
    printReport(" Расчетное время: %s\n\n", formatDateTime(chart.calcJd).c_str());
    printReport(" Транснептуновые точки в знаках и домах:\n");
    for (int slot = 1; slot <= kTransneptunianCount; ++slot) {
        // The UI list "TNP" counts from 0, while slots count from 1.
        printPointPlace(uiListEntry("TNP", slot - 1), points[static_cast<std::size_t>(slot - 1)], chart, "");
    }
    printReport("\n Аспекты транснептуновых точек (орбис %.1f):\n", kPointAspectOrbDeg);
    for (int slot = 1; slot <= kTransneptunianCount; ++slot) {
        const double point = points[static_cast<std::size_t>(slot - 1)];
        for (int object = 1; object <= kMidpointObjectCount; ++object) {
            // The nearest kPointAspects angles are 15 degrees apart and the orb is 1.5, so at most
            // one aspect matches a given point and object.
            const double arc = separation(point, objectLongitude(chart, object));
            for (const AspectKind& aspect : kPointAspects) {
                if (std::fabs(arc - aspect.angle) <= kPointAspectOrbDeg) {
                    // The signed value is the deviation from exact: an arc of 91.2 against the
                    // square prints +1.20.
                    printReport(" %s - %s: %s (%+.2f)\n", padToChars(uiListEntry("TNP", slot - 1), 9).c_str(),
                                padToChars(objectShortName(object), 7).c_str(), aspect.name, arc - aspect.angle);
                }
            }
        }
    }
}

std::optional<std::string> asteroidCatalogListing(double utJd)
{
    // The lambda prints the listing's body; the listing returns whatever writeListing returns, the
    // report file that the tests read back.
    return writeListing(kAsteroidListingCommand, kAsteroidListingLines, "AstL", [utJd] {
        printReport(" Положения на %s\n", formatDateTime(utJd).c_str());
        for (int n = 1; n <= kAsteroidCount; ++n) {
            const int code = kAsteroidBodyCodes[static_cast<std::size_t>(n - 1)];
            const BodyPosition position = bodyPosition(utJd, code);
            if (position.longitude == 0.0 && position.speed == 0.0) {
                continue;  // no data file for the moment: the dialog has said so
            }
            printReport(" %s %s (%6.2f)%s\n", padToChars(uiListItem(code, "ASw"), 9).c_str(),
                        positionText(position.longitude).c_str(), position.longitude,
                        position.speed < 0.0 ? " R" : "");
        }
        printReportText("\n");
        // The positions are printed first, so a catalog that fails to open still leaves them in
        // the listing.
        if (!openCatalog(kAsteroidCatalog)) {
            return;
        }
        // Each asteroid gets 25 lines (general text, 12 signs, 12 houses), 125 in all, in the
        // order of the report's keys.
        for (int n = 1; n <= kAsteroidCount; ++n) {
            const std::string name = uiListItem(kAsteroidBodyCodes[static_cast<std::size_t>(n - 1)], "ASw");
            printAsteroidEntryLine(asteroidKey(n), name);
            for (int sign = 1; sign <= 12; ++sign) {
                printAsteroidEntryLine(asteroidKey(n, 'z', sign), name + " в" + signInPrepositional(sign));
            }
            for (int house = 1; house <= 12; ++house) {
                printAsteroidEntryLine(asteroidKey(n, 'h', house),
                                       name + " в " + std::to_string(house) + "-м доме");
            }
        }
        closeCatalog();
    });
}

std::optional<std::string> transneptunianListing(double utJd)
{
    // The file is read before writeListing is called, so a missing file gives a warning and
    // returns nullopt without showing a window.
    const std::optional<std::string> text = readFileBytes(kTransneptunianFile);
    if (!text) {
        showWarningF(kCannotOpenFile, kTransneptunianFile);
        return std::nullopt;
    }
    // elements holds one optional entry per slot; an empty entry means the file has no line for
    // that point.
    const TransneptunianElements elements = parseTransneptunianElements(*text);
    return writeListing(kTransneptunianListingCommand, 0, "TnpL", [utJd, &elements] {
        const std::array<double, kTransneptunianCount> points = transneptunianLongitudes(utJd);
        printReport(" Положения на %s\n\n", formatDateTime(utJd).c_str());
        for (int slot = 1; slot <= kTransneptunianCount; ++slot) {
            const std::string name = padToChars(uiListEntry("TNP", slot - 1), 9);
            const double longitude = points[static_cast<std::size_t>(slot - 1)];
            // The position is printed only for slots whose elements were found.
            if (elements[static_cast<std::size_t>(slot - 1)]) {
                printReport(" %d %s %s (%6.2f)\n", slot, name.c_str(), positionText(longitude).c_str(), longitude);
            } else {
                printReport(" %d %s нет строки в %s\n", slot, name.c_str(), kTransneptunianFile);
            }
        }
        printReport("\n Элементы орбит из %s (эпоха, эклиптика и равноденствие 1900.0):\n", kTransneptunianFile);
        // The column titles right-aligned by characters over the numbers.
        std::string titles = " " + std::string(9, ' ');
        const std::pair<const char*, std::size_t> columns[] = {
            {"M, град.", 9}, {"a, а.е.", 10}, {"e", 8}, {"w, град.", 9}, {"узел", 9}, {"i", 7}};
        for (const auto& [title, width] : columns) {
            // Characters, not bytes: "M, град." is 8 characters but more bytes, so it gets 1 blank
            // under width 9.
            const std::size_t length = utf8Length(title);
            titles += " " + std::string(width > length ? width - length : 0, ' ') + title;
        }
        printReport("%s\n", titles.c_str());
        for (int slot = 1; slot <= kTransneptunianCount; ++slot) {
            const std::optional<OrbitalElements>& orbit = elements[static_cast<std::size_t>(slot - 1)];
            if (!orbit) {
                continue;
            }
            // These widths are the ones in the columns table, so each title ends over its numbers.
            printReport(" %s %9.4f %10.5f %8.5f %9.4f %9.4f %7.4f\n",
                        padToChars(uiListEntry("TNP", slot - 1), 9).c_str(), orbit->meanAnomalyDeg,
                        orbit->semiMajorAxisAu, orbit->eccentricity, orbit->perihelionArgumentDeg,
                        orbit->ascendingNodeDeg, orbit->inclinationDeg);
        }
    });
}

// 12 objects make 12 × 11 / 2 = 66 pairs.
std::vector<Midpoint> chartMidpoints(const ChartRecord& chart)
{
    std::vector<Midpoint> midpoints;
    for (int first = 1; first <= kMidpointObjectCount; ++first) {
        for (int second = first + 1; second <= kMidpointObjectCount; ++second) {
            Midpoint midpoint;
            midpoint.first = first;
            midpoint.second = second;
            midpoint.longitude = midpointOf(objectLongitude(chart, first), objectLongitude(chart, second));
            for (int object = 1; object <= kMidpointObjectCount; ++object) {
                // A pair's own two objects never count as standing on its midpoint.
                if (object == first || object == second) {
                    continue;
                }
                const double at = objectLongitude(chart, object);
                if (separation(at, midpoint.longitude) <= kMidpointOrbDeg) {
                    midpoint.onCircle.push_back(object);
                }
                // Every object on the circle list also lands on the dial list, because reducing to
                // 90 degrees can only shorten a distance.
                if (dialSeparation(at, midpoint.longitude, 90.0) <= kMidpointOrbDeg) {
                    midpoint.onDial.push_back(object);
                }
            }
            midpoints.push_back(midpoint);
        }
    }
    return midpoints;
}

void midpointReport(const ChartRecord& chart)
{
    // A copy, so that it can be sorted twice.
    std::vector<Midpoint> midpoints = chartMidpoints(chart);
    const auto printList = [](const std::vector<int>& objects) {
        for (std::size_t i = 0; i < objects.size(); ++i) {
            // " = " comes before the first object and ", " between the others; an empty list
            // prints only the newline.
            printReport("%s%s", i == 0 ? " = " : ", ", objectShortName(objects[i]).c_str());
        }
        printReportText("\n");
    };
    const auto pairName = [](const Midpoint& m) {
        return padToChars(objectShortName(m.first) + "/" + objectShortName(m.second), 14);
    };
    // A stable sort keeps pair order among midpoints with equal longitudes.
    std::stable_sort(midpoints.begin(), midpoints.end(),
                     [](const Midpoint& a, const Midpoint& b) { return a.longitude < b.longitude; });
    printReport("\n Средние точки на круге 360 градусов (орбис %.1f):\n", kMidpointOrbDeg);
    for (const Midpoint& m : midpoints) {
        printReport(" %s %s (%6.2f)", pairName(m).c_str(), positionText(m.longitude).c_str(), m.longitude);
        printList(m.onCircle);
    }
    // The second sort reorders by position on the dial; being stable, it keeps the circle order
    // among ties.
    std::stable_sort(midpoints.begin(), midpoints.end(), [](const Midpoint& a, const Midpoint& b) {
        return std::fmod(a.longitude, 90.0) < std::fmod(b.longitude, 90.0);
    });
    printReport("\n Средние точки на круге 90 градусов (орбис %.1f):\n", kMidpointOrbDeg);
    for (const Midpoint& m : midpoints) {
        const double dial = std::fmod(m.longitude, 90.0);
        // Rounding to the minute: 29.9999 gives 1800 minutes, which prints 30°00'; 12.5 gives
        // 12°30'. The % 60 keeps the minutes below 60.
        const double rounded = std::floor(dial * 60.0 + 0.5) / 60.0;
        printReport(" %s %02d°%02d' (%5.2f)", pairName(m).c_str(), static_cast<int>(rounded),
                    static_cast<int>(std::lround((rounded - std::floor(rounded)) * 60.0)) % 60, dial);
        printList(m.onDial);
    }
}

}  // namespace kelm
