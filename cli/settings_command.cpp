/*
 * Prints the loaded settings as text or as JSON. The text form is the settings file with carriage
 * returns dropped, followed by four lines of derived values each starting with '*'. The JSON form
 * is built by JsonObject, which stores one indented "key": value line per member and joins them at
 * the end. A nested object, such as the derived values, is rendered to text first and then added
 * as a member value. Both forms read currentChart and programSettings, so runSettingsCommand calls
 * loadSettings before printing.
 */
#include "cli/settings_command.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <span>
#include <system_error>
#include <vector>

#include "astro/calendar.h"
#include "chart/chart_settings.h"
#include "chart/chart_state.h"
#include "config/options.h"
#include "config/settings.h"

namespace kelm::cli {
namespace {

// The shortest text that reads back as the same number, in any locale.
template <typename Real>
std::string number(Real value)
{
    // std::to_chars without a format gives the shortest text that reads back to the same value and
    // ignores the locale. If it fails, the JSON gets null.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("null");
}

// An exact match for int64 values, so integers pick this overload rather than the floating
// template.
std::string number(std::int64_t value) { return std::to_string(value); }

// Works with any container offering size() and operator[]; format turns each element into its JSON
// text.
template <typename Values, typename Format>
std::string jsonArray(const Values& values, Format format)
{
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        text += (i ? ", " : "") + format(values[i]);
    }
    return text + "]";
}

std::string integers(std::span<const std::int32_t> values)
{
    // Widening to int64 sends each value to the integer overload.
    return jsonArray(values, [](std::int32_t v) { return number(std::int64_t{v}); });
}

// Builds the members of one object, one per line.
class JsonObject {
public:
    explicit JsonObject(std::string indent) : indent_(std::move(indent)) {}

    void add(std::string_view key, const std::string& valueText)
    {
        // Each member line is the object's indent plus two spaces, so members sit one level inside
        // their braces.
        members_.push_back(indent_ + "  " + jsonString(key) + ": " + valueText);
    }
    void addText(std::string_view key, std::string_view text) { add(key, jsonString(text)); }
    void addNumber(std::string_view key, double value) { add(key, number(value)); }
    void addInteger(std::string_view key, std::int64_t value) { add(key, number(value)); }

    // Every member but the last gets a comma. The closing brace takes the bare indent, so a nested
    // object built with "  " closes in line with its parent's members.
    std::string text() const
    {
        std::string out = "{\n";
        for (std::size_t i = 0; i < members_.size(); ++i) {
            out += members_[i] + (i + 1 < members_.size() ? ",\n" : "\n");
        }
        return out + indent_ + "}";
    }

private:
    std::string indent_;
    std::vector<std::string> members_;
};

void addChartValues(JsonObject& json)
{
    const ChartRecord& chart = currentChart();
    json.addText("JD", formatDateTime(chart.localJd));
    json.addNumber("GMTPOP", chart.gmtCorrection);
    json.addNumber("LAT", chart.latitude);
    json.addNumber("LONG", chart.longitude);
    json.addText("NAME", chart.name);
    json.addText("COMMENT", chart.comment);
    json.addText("MESTO", chart.place);
    json.addInteger("SEX", chart.sex);
    // The second place's values are written under keys starting with S, apart from the chart's
    // own.
    const ChartRecord& status = secondPlace();
    json.addNumber("SPop", status.gmtCorrection);
    json.addNumber("SLat", status.latitude);
    json.addNumber("SLong", status.longitude);
    json.addText("SMesto", status.place);
}

void addOptionValues(JsonObject& json)
{
    const ProgramOptions& options = programOptions();
    json.addInteger("MaskP", options.maskP);
    json.addInteger("MaskA", options.maskA);
    // Each option byte is printed as an integer, widened to int64 so it is not written as a
    // character.
    json.add("Ov", jsonArray(options.optionBytes,
                             [](std::uint8_t v) { return number(std::int64_t{v}); }));
    json.addInteger("HouseSet", options.houseSetting);
}

void addProgramValues(JsonObject& json)
{
    const ProgramSettings& s = programSettings();
    json.addText("BASA", s.chartBaseFile);
    json.addText("DIRBASA", s.chartBaseDirectory);
    json.addText("FileTime", s.fileTime);
    json.addText("Obr", s.chartSearchPattern);
    json.addText("Town", s.townSearchText);
    json.addText("ORBFILE", s.orbFile);
    json.addText("BegG", s.forecastBegin);
    json.addText("EndG", s.forecastEnd);
    json.addText("BegRect", s.rectificationBegin);
    json.addText("EndRect", s.rectificationEnd);
    json.addInteger("StepRect", s.rectificationStepSeconds);
    json.addInteger("PorRect", s.rectificationResultCount);
    json.addText("SbName", s.userEventsFile);
    json.addText("BegRP", s.eventForecastBegin);
    json.addText("EndRP", s.eventForecastEnd);
    json.addNumber("StepRP", s.eventForecastStepDays);
    json.addNumber("OrbH", s.expressHouseOrb);
    json.addNumber("kBind", s.binduLineSpacing);
    json.addInteger("hT", s.textFontSize);
    json.addText("NamRed", s.editorProgram);
    json.addText("AspAll", s.aspectAngles);
    json.addText("InterV", s.searchInterval);
    json.addText("GEF", s.graphicEphemeris);
    json.addText("GNZ", s.graphicForecast);
    json.addText("StepA", s.searchStep);
    json.addText("CYCL", s.cycleMethod);
    json.addInteger("AML", s.statusLineSeconds);
    json.addInteger("Zad", s.animationDelayMs);
    json.addInteger("ZadLine", s.onlineChartSeconds);
    json.add("LP", integers(s.forecastSelection));
    json.add("ColrPE", integers(s.bodyColours));
    json.add("ColGor", integers(s.drawingColours));
    json.add("DelT", integers(s.timeSteps));
    // Orbs stay float, so to_chars gives the shortest float text: 0.1f prints as 0.1, not as its
    // longer double expansion.
    const auto orbs = [](float v) { return number(v); };
    json.add("OrbEclS", jsonArray(s.solarEclipseOrbs, orbs));
    json.add("OrbEclM", jsonArray(s.lunarEclipseOrbs, orbs));
    json.add("Pmed", jsonArray(s.pmed, [](double v) { return number(v); }));
    json.add("VEcl", jsonArray(s.eclipseWindows, [](const std::string& v) { return jsonString(v); }));
}

std::string derivedValues()
{
    // Indented by two because this object is nested one level inside the top-level object.
    JsonObject derived("  ");
    const ChartRecord& chart = currentChart();
    derived.addNumber("localJd", chart.localJd);
    derived.addNumber("utJd", chart.utJd);
    derived.addNumber("calcJd", chart.calcJd);
    derived.addText("textFontFace", programSettings().textFontFace);
    return derived.text();
}

}  // namespace

std::string jsonString(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string settingsAsText()
{
    std::string text;
    const std::string file = settingsFileText();
    for (const char c : file) {
        // Dropping every '\r' turns CRLF line ends into plain newlines.
        if (c != '\r') {
            text += c;
        }
    }
    const ChartRecord& chart = currentChart();
    // The '*' prefix marks these as derived lines added after the file's text.
    text += "*localJd=" + number(chart.localJd) + "\n";
    text += "*utJd=" + number(chart.utJd) + "\n";
    text += "*calcJd=" + number(chart.calcJd) + "\n";
    text += "*textFontFace=" + programSettings().textFontFace + "\n";
    return text;
}

std::string settingsAsJson()
{
    JsonObject json("");
    addChartValues(json);
    addOptionValues(json);
    addProgramValues(json);
    // The derived values are nested as their own object under "derived", after the chart, option
    // and program groups.
    json.add("derived", derivedValues());
    return json.text() + "\n";
}

int runSettingsCommand(Arguments& arguments)
{
    // --json is the only option taken; expectNoneLeft refuses any other argument.
    const bool json = arguments.takeFlag("--json");
    arguments.expectNoneLeft();
    loadSettings();
    std::fputs((json ? settingsAsJson() : settingsAsText()).c_str(), stdout);
    return 0;
}

}  // namespace kelm::cli
