/*
 * Prints interpretation texts from the catalogs into report files. chartTextsReport opens "p-kart"
 * with the chart, which sets the sex filter. It prints body and cusp keys, then aspect keys for
 * the chart's aspects with itself, and closes the catalog. runChartTexts wraps it between
 * openReport and closeReport and fills the text window. For the browsers, browserKey maps a button
 * and its numbers to a catalog and key, and showBrowserText prints that one text under the
 * no-chart filter. An aspect counts only when knownAspect finds a picture file for it.
 */
#include "texts/chart_texts.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "astro/bodies.h"
#include "astro/houses.h"
#include "chart/aspects.h"
#include "config/options.h"
#include "platform/text_format.h"
#include "texts/catalog.h"
#include "texts/chart_summary.h"
#include "texts/report_text.h"
#include "texts/report_writer.h"

namespace kelm {
namespace {

// The body loops run up to Chiron, so bodies 11 and 12 lie inside the range and hasChartText skips
// them.
constexpr int kLastTextBody = kChiron;

// Bodies 1..10 and Chiron, as the body mask shows them; the nodes' points
// 11 and 12 have no texts here.
bool hasChartText(int body) { return body != 11 && body != 12 && isObjectShown(body); }

bool pictureExists(int number)
{
    // The error_code overload makes a path that cannot be checked count as absent instead of
    // throwing.
    std::error_code error;
    return std::filesystem::exists(
        std::filesystem::path(kAspectPictureDirectory) / (std::to_string(number) + ".bmp"), error);
}

}  // namespace

std::optional<int> knownAspect(float cell)
{
    if (cell == kNoAspect) {
        return std::nullopt;
    }
    // Truncation then a one-up retry: a cell of 59.5 tries 59.bmp, and if that is missing it takes
    // 60.bmp. This covers angles stored just under a whole degree.
    const int whole = static_cast<int>(cell);
    if (pictureExists(whole)) {
        return whole;
    }
    if (pictureExists(whole + 1)) {
        return whole + 1;
    }
    return std::nullopt;
}

void chartTextsReport(const ChartRecord& chart, const std::string& orbFile)
{
    // When the catalog does not open, nothing is printed and there is nothing to close.
    if (!openCatalogForReport(kChartTextsCatalog, &chart)) {
        return;
    }
    const ChartSummary summary = summarizeChart(chart);
    for (int body = 1; body <= kLastTextBody; ++body) {
        if (hasChartText(body)) {
            printTextF("p%02dz%02d", body, summary.sign.at(static_cast<std::size_t>(body)));
            // The house comes first in this key: body 3 in house 4 reads "h04p03", and a body with
            // house 0 reads "h00p03".
            printTextF("h%02dp%02d", summary.house.at(static_cast<std::size_t>(body)), body);
        }
    }
    for (int house = 1; house <= 12; ++house) {
        printTextF("h%02dz%02d", house, summary.cuspSign.at(static_cast<std::size_t>(house)));
    }
    AspectMatrix aspects;
    computeAspects(chart, chart, false, aspects, orbFile);
    // A text of an aspect, or of a planet in an aspect, is read once however
    // many pairs share it.
    std::set<std::string> printed;
    // insert reports false for a key already printed. If the Sun squares both the Moon and
    // Mercury, "a090" and "a090p01" are read once, while "a090p02" and "a090p03" are still read.
    auto printOnce = [&](const std::string& key) {
        if (printed.insert(key).second) {
            printText(key);
        }
    };
    for (int first = 1; first <= kLastTextBody; ++first) {
        // Starting at first + 1 visits each unordered pair once, so the matrix is read only above
        // its diagonal.
        for (int second = first + 1; second <= kLastTextBody; ++second) {
            if (!hasChartText(first) || !hasChartText(second)) {
                continue;
            }
            const auto aspect = knownAspect(aspects.at(first, second));
            if (!aspect) {
                continue;
            }
            // This heading is written for every pair with a known aspect, even when all its texts
            // were printed earlier.
            printReport(" Aspect %03d %s - %s\n", *aspect, objectName(first).c_str(), objectName(second).c_str());
            printOnce(formatString("a%03d", *aspect));
            printOnce(formatString("a%03dp%02d", *aspect, first));
            printOnce(formatString("a%03dp%02d", *aspect, second));
        }
    }
    closeCatalog();
}

std::optional<std::string> runChartTexts(const ChartRecord& chart, const std::string& orbFile)
{
    std::string fileName;
    if (!openReport(fileName, reportChartHeader(chart, kChartTextsTitle))) {
        return std::nullopt;
    }
    chartTextsReport(chart, orbFile);
    ReportWindow window;
    window.fileName = fileName;
    window.title = kChartTextsTitle;
    window.tag = "PKART";
    window.chart = chart;
    return closeReport(window);
}

int browserBody(int listPosition)
{
    // Positions 0..6 are bodies 1..7 and position 7 is Chiron. From position 8 on, the body number
    // equals the position because Chiron takes the slot the Sun's offset would need.
    if (listPosition >= 0 && listPosition <= 6) {
        return listPosition + 1;
    }
    if (listPosition == 7) {
        return kChiron;
    }
    if (listPosition >= 8 && listPosition <= 11) {
        return listPosition;
    }
    return 0;
}

BrowserKey browserKey(BrowserText text, int first, int second)
{
    switch (text) {
    case BrowserText::Planet: return {"p-plan", formatString("p%02d", first)};
    case BrowserText::PlanetInSign: return {"p-plan", formatString("p%02dz%02d", first, second)};
    case BrowserText::House: return {"p-doma", formatString("h%02d", first)};
    case BrowserText::Sign: return {"p-arh", formatString("z%02d", first)};
    case BrowserText::PlanetInHouse: return {"p-doma", formatString("h%02dp%02d", first, second)};
    case BrowserText::CuspInSign: return {"p-doma", formatString("h%02dz%02d", first, second)};
    case BrowserText::Aspect: return {"p-asp", formatString("a%03d", first)};
    case BrowserText::AspectOfPlanet: return {"p-asp", formatString("a%03dp%02d", first, second)};
    }
    // Reached only for a value outside the enum: an empty catalog and key.
    return {};
}

std::optional<std::string> showBrowserText(BrowserText text, int first, int second, const std::string& caption)
{
    const BrowserKey key = browserKey(text, first, second);
    std::string fileName;
    if (!openReportWithoutHeader(fileName)) {
        return std::nullopt;
    }
    // If the catalog does not open, the report is still closed and shown, empty. The filter is set
    // after opening, so the no-chart filter decides the conditional blocks.
    if (openCatalog(key.catalog)) {
        setSexFilter(kSexFilterNoChart);
        printText(key.key);
        closeCatalog();
    }
    ReportWindow window;
    window.fileName = fileName;
    window.title = caption;
    window.tag = "BROWSE";
    return closeReport(window);
}

}  // namespace kelm
