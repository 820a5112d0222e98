/*
 * Reads and writes the graphic-ephemeris parameter line, samples body longitudes over a time
 * range, and draws them as an SVG document. The parameter text is a list of space-separated words.
 * Only the start date, end date and body mask are interpreted; the other words are kept as read
 * and written back unchanged by formatGraphicEphemeris. ephemerisCurves samples each masked body
 * at evenly spaced moments, and ephemerisSvg turns those samples into polylines, cut where a
 * longitude wraps past 0 degrees, with optional dashed natal lines and a legend.
 */
#include "forecast/graphic_ephemeris.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "astro/bodies.h"
#include "astro/calendar.h"
#include "astro/ephemeris.h"
#include "platform/text_format.h"

namespace kelm {
namespace {

// Positions in the word list: word 2 is the start date, word 3 the end date and word 6 the body
// mask; a line is always padded to kWordCount words.
constexpr std::size_t kStartWord = 2;
constexpr std::size_t kEndWord = 3;
constexpr std::size_t kMaskWord = 6;
constexpr std::size_t kWordCount = 8;
// Fallback words, taken position by position for any word the text lacks; the two date words are
// also used when the given range is unusable.
const char* const kDefaultWords[kWordCount] = {"30", "2", "01.01.2005", "01.03.2005", "2005", "3", "32767", "32767"};
constexpr const char* kColours[] = {"#e6a100", "#7f7f7f", "#2a9d8f", "#2e7d32", "#c62828", "#6a1b9a",
                                    "#5d4037", "#0277bd", "#00838f", "#37474f", "#8d6e63", "#9e9d24",
                                    "#ad1457", "#4527a0", "#212121", "#8d6e63"};
constexpr int kMargin = 40;

// Replaces the four characters that are special in XML text and attribute values, so titles and
// body names cannot break the markup.
std::string escaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

GraphicEphemerisParameters parseGraphicEphemeris(const std::string& text)
{
    GraphicEphemerisParameters parameters;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        parameters.words.push_back(word);
    }
    // Pads only from the current count onward, so a text of 3 words keeps its own first three and
    // takes defaults for words 3..7.
    for (std::size_t k = parameters.words.size(); k < kWordCount; ++k) {
        parameters.words.emplace_back(kDefaultWords[k]);
    }
    parameters.startLocal = parseDateTime(parameters.words[kStartWord], false);
    parameters.endLocal = parseDateTime(parameters.words[kEndWord], false);
    // Both ends revert together: a valid start with an end at or before it gives the default
    // range, not a mixed one.
    if (!isJulianDayValid(parameters.startLocal) || !isJulianDayValid(parameters.endLocal) ||
        parameters.endLocal <= parameters.startLocal) {
        parameters.startLocal = parseDateTime(kDefaultWords[kStartWord], false);
        parameters.endLocal = parseDateTime(kDefaultWords[kEndWord], false);
    }
    const long mask = std::strtol(parameters.words[kMaskWord].c_str(), nullptr, 10);
    // Zero, negative or unparsable masks give 32767. A positive mask keeps only its low 16 bits,
    // so 65536 becomes 0 and selects no body.
    parameters.bodyMask = mask > 0 ? static_cast<std::uint32_t>(mask) & 0xFFFFU : 32767U;
    return parameters;
}

std::string formatGraphicEphemeris(const GraphicEphemerisParameters& parameters)
{
    std::vector<std::string> words = parameters.words;
    // Any added words are empty strings; words past kWordCount are kept and written back.
    words.resize(std::max(words.size(), kWordCount));
    words[kStartWord] = formatDate(parameters.startLocal);
    words[kEndWord] = formatDate(parameters.endLocal);
    words[kMaskWord] = std::to_string(parameters.bodyMask);
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

EphemerisCurves ephemerisCurves(std::uint32_t bodyMask, double start, double end, int samples,
                                const ChartRecord* natal)
{
    EphemerisCurves result;
    result.start = start;
    result.end = end;
    // At least two samples, so both ends are always included. For example, start 0, end 10 and 3
    // samples give times 0, 5 and 10.
    const int count = std::max(samples, 2);
    for (int k = 0; k < count; ++k) {
        result.times.push_back(start + (end - start) * k / (count - 1));
    }
    for (int body = 1; body <= kBodyCount; ++body) {
        // Bit body-1 selects body number body, so mask 5 selects bodies 1 and 3.
        if (((bodyMask >> (body - 1)) & 1U) == 0) {
            continue;
        }
        EphemerisCurve curve;
        curve.body = body;
        for (const double t : result.times) {
            curve.longitudes.push_back(bodyLongitude(t, body));
        }
        if (natal != nullptr) {
            curve.natalLongitude = natal->points[static_cast<std::size_t>(body)];
        }
        result.curves.push_back(std::move(curve));
    }
    return result;
}

// A jump of more than half a circle between neighbouring samples is taken as a wrap across 0
// degrees, for example 359 to 1, where a joining segment would cross the whole plot.
bool curveBreaks(double before, double after) { return std::fabs(after - before) > 180.0; }

std::string curveColour(int body)
{
    // Body numbers index the colour table from 1; numbers outside 1..kBodyCount are drawn in
    // black.
    return body >= 1 && body <= kBodyCount ? kColours[body - 1] : "#000000";
}

std::string ephemerisSvg(const EphemerisCurves& curves, int width, int height, const std::string& title,
                         const std::vector<std::string>& bodyNames, double gmtCorrection)
{
    const double left = kMargin;
    const double top = kMargin;
    // The plot keeps at least one pixel each way, so a canvas smaller than the margins still maps
    // without dividing by zero.
    const double plotWidth = std::max(width - 2 * kMargin, 1);
    const double plotHeight = std::max(height - 2 * kMargin, 1);
    const double span = curves.end > curves.start ? curves.end - curves.start : 1.0;
    const auto x = [&](double t) { return left + (t - curves.start) / span * plotWidth; };
    // 360 degrees is at the top and 0 at the bottom. With height 400, plotHeight is 320 and 90
    // degrees lands at 40 + 270/360*320 = 280.
    const auto y = [&](double longitude) { return top + (360.0 - longitude) / 360.0 * plotHeight; };

    std::string svg = formatString(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" "
        "height=\"%d\" viewBox=\"0 0 %d %d\">\n<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n",
        width, height, width, height);
    svg += formatString("<text x=\"%.1f\" y=\"%.1f\" font-size=\"14\">%s</text>\n", left, top / 2 + 5,
                        escaped(title).c_str());
    // Thirteen lines at 0, 30, ... 360 degrees, so both edges of the plot get a line.
    for (int sign = 0; sign <= 12; ++sign) {
        svg += formatString("<line class=\"sign\" x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#c0c0c0\"/>\n",
                            left, y(30.0 * sign), left + plotWidth, y(30.0 * sign));
    }
    svg += formatString("<text x=\"%.1f\" y=\"%.1f\" font-size=\"11\">%s</text>\n", left, top + plotHeight + 16,
                        formatDate(curves.start - gmtCorrection).c_str());
    svg += formatString("<text x=\"%.1f\" y=\"%.1f\" font-size=\"11\" text-anchor=\"end\">%s</text>\n",
                        left + plotWidth, top + plotHeight + 16, formatDate(curves.end - gmtCorrection).c_str());
    double legend = left;
    for (const EphemerisCurve& curve : curves.curves) {
        const std::string colour = curveColour(curve.body);
        // A negative natal longitude means no natal line is drawn.
        if (curve.natalLongitude >= 0.0) {
            svg += formatString("<line class=\"natal\" x1=\"%.1f\" y1=\"%.2f\" x2=\"%.1f\" y2=\"%.2f\" stroke=\"%s\" "
                                "stroke-dasharray=\"4 3\"/>\n",
                                left, y(curve.natalLongitude), left + plotWidth, y(curve.natalLongitude),
                                colour.c_str());
        }
        std::string points;
        for (std::size_t k = 0; k < curve.longitudes.size() && k < curves.times.size(); ++k) {
            // At a break the points collected so far are written as one polyline, and the next
            // polyline starts with the sample after the break.
            if (k > 0 && curveBreaks(curve.longitudes[k - 1], curve.longitudes[k])) {
                svg += "<polyline class=\"curve\" fill=\"none\" stroke=\"" + colour + "\" points=\"" + points + "\"/>\n";
                points.clear();
            }
            points += formatString("%s%.2f,%.2f", points.empty() ? "" : " ", x(curves.times[k]), y(curve.longitudes[k]));
        }
        svg += "<polyline class=\"curve\" fill=\"none\" stroke=\"" + colour + "\" points=\"" + points + "\"/>\n";
        const std::size_t index = static_cast<std::size_t>(curve.body);
        // bodyNames is indexed by body number, so entry 0 is not used; a missing name falls back
        // to the number.
        const std::string name = index < bodyNames.size() ? bodyNames[index] : std::to_string(curve.body);
        svg += formatString("<text x=\"%.1f\" y=\"%.1f\" font-size=\"11\" fill=\"%s\">%s</text>\n", legend,
                            static_cast<double>(height) - 6.0, colour.c_str(), escaped(name).c_str());
        // Legend entries are spaced 70 pixels apart along the bottom edge, in the order of the
        // curves.
        legend += 70.0;
    }
    svg += "</svg>\n";
    return svg;
}

}  // namespace kelm
