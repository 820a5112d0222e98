#pragma once
// "Тексты по карте": for one chart, the texts of every body in its sign and
// house, every cusp in its sign and every aspect, from the catalog "p-kart".
// And the text browsers: the text of one planet, sign, house or aspect from
// the catalogs "p-plan", "p-doma", "p-arh" and "p-asp", without a chart.

#include <optional>
#include <string>

#include "chart/chart_record.h"

namespace kelm {

inline constexpr const char* kChartTextsCatalog = "p-kart";
inline constexpr const char* kChartTextsTitle = "Тексты по карте";
// The aspect pictures: "asp-p/<angle>.bmp" in the working directory. An
// aspect is known to the chart texts when its picture exists.
inline constexpr const char* kAspectPictureDirectory = "asp-p";

// The aspect number of a matrix cell: the whole degrees of the angle when a
// picture of that number exists, else that number + 1 when that one exists;
// none when neither does (kNoAspect has no picture).
std::optional<int> knownAspect(float cell);

// Prints the chart texts into the open report (the aspects under the orb file).
void chartTextsReport(const ChartRecord& chart, const std::string& orbFile);

// The whole report: header with the title, the texts, the text window. The
// report file; none when it could not be written.
std::optional<std::string> runChartTexts(const ChartRecord& chart, const std::string& orbFile);

// The twelve bodies of the browsers' planet lists, by list position 0..11:
// Sun .. Saturn, Chiron, Uranus .. North Node. 0 for another position.
int browserBody(int listPosition);

// What a browser button shows.
enum class BrowserText {
    Planet,          // "О планете": p%02d, p-plan
    PlanetInSign,    // "Планета в знаке": p%02dz%02d, p-plan
    House,           // "О доме": h%02d, p-doma
    Sign,            // "О знаке": z%02d, p-arh
    PlanetInHouse,   // "Планета в доме": h%02dp%02d (house, body), p-doma
    CuspInSign,      // "Вершина дома в знаке": h%02dz%02d, p-doma
    Aspect,          // "Об аспекте": a%03d, p-asp
    AspectOfPlanet,  // "Аспект планеты": a%03dp%02d, p-asp
};

// The catalog and the key of a browser text; the arguments in the order of
// the key (body, sign; house; sign; house, body; house, sign; angle; angle,
// body).
struct BrowserKey {
    std::string catalog;
    std::string key;
};
BrowserKey browserKey(BrowserText text, int first, int second = 0);

// A report without header holding the key's text, shown in a text window
// titled with the caption. The report file; none when it could not be
// written.
std::optional<std::string> showBrowserText(BrowserText text, int first, int second, const std::string& caption);

}  // namespace kelm
