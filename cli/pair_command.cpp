/*
 * Implements the two pair sub-commands. "write" computes the inner chart and the outer chart (the
 * options with 2) and writes them to an exchange file. "aspects" reads such a file and lists the
 * outer chart's, the inner chart's and the synastric aspects at a level, as text or JSON.
 * runPairCommand strips the sub-command word and hands the remaining Arguments to the matching
 * function.
 */
#include "cli/pair_command.h"

#include <cstdio>
#include <filesystem>

#include "chart/chart_record.h"
#include "chart/chart_settings.h"
#include "cli/arguments.h"
#include "cli/chart_command.h"
#include "cli/settings_command.h"
#include "config/options.h"
#include "config/settings.h"
#include "exchange/exchange_file.h"
#include "exchange/pair_model.h"
#include "platform/codepage.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "platform/text_format.h"

namespace kelm::cli {
namespace {

// Passed to checkChartOptions so stored longitudes up to 360 east pass; in the tests, 200.30 east
// is written as W 159°30'.
constexpr double kStoredLongitudeLimit = 360.0;  // degrees.minutes east

// Every option is taken before expectNoneLeft, so an unknown word fails as usage. Only the outer
// chart must have a moment (--date2 or --now2); the inner chart is checked with the same rules.
int runWrite(Arguments& arguments)
{
    const ChartOptions innerOptions = takeChartOptions(arguments);
    const ChartOptions outerOptions = takeChartOptions(arguments, "2");
    const PositionSwitches switches = takePositionSwitches(arguments);
    const auto innerName = arguments.takeOption("--name");
    const auto innerPlace = arguments.takeOption("--place");
    const auto outerName = arguments.takeOption("--name2");
    const auto outerPlace = arguments.takeOption("--place2");
    const bool clockwise = arguments.takeFlag("--clockwise");
    const std::string out = arguments.takeOption("--out").value_or(kExchangeFileName);
    arguments.expectNoneLeft();
    // An empty --out is refused as usage (status 2) before any file work.
    if (out.empty()) {
        throw UsageError("--out: no file name");
    }
    if (!outerOptions.date && !outerOptions.now) {
        throw UsageError("the outer chart needs --date2 or --now2");
    }
    // Both requests are checked before kelm.ini is loaded or anything is computed, so bad options
    // never reach the computation.
    const ChartRequest innerRequest = checkChartOptions(innerOptions, kStoredLongitudeLimit);
    const ChartRequest outerRequest = checkChartOptions(outerOptions, kStoredLongitudeLimit);

    // Loaded after the argument checks and before computing, so kelm.ini's defaults and MaskP
    // apply to both charts and to the file.
    if (std::filesystem::exists(kSettingsFile)) {
        loadSettings();
    }
    ChartRecord inner;
    ChartRecord outer;
    // Short-circuit: when the inner chart fails, the outer chart is not computed; either failure
    // gives status 1.
    if (!computeRequestedChart(innerRequest, switches, inner) ||
        !computeRequestedChart(outerRequest, switches, outer)) {
        return 1;
    }
    // Only a name or place actually given replaces the computed one; utf8Truncate cuts it to
    // kChartTextLimit.
    const auto setText = [](std::string& field, const std::optional<std::string>& given) {
        if (given) {
            field = utf8Truncate(*given, kChartTextLimit);
        }
    };
    setText(inner.name, innerName);
    setText(inner.place, innerPlace);
    setText(outer.name, outerName);
    setText(outer.place, outerPlace);

    ExchangeSettings settings;
    settings.houseSystem = inner.houseSystem;
    // Counter-clockwise unless --clockwise is given; the tests see this as CIRCLEDIRECTION=1.
    settings.counterClockwise = !clockwise;
    settings.bodyMask = programOptions().maskP;
    // The outer chart is passed before the inner one; in the tests it appears as CLIENT1DATA and
    // the inner chart as CLIENT2DATA.
    return writeExchangeFile(out, outer, inner, settings) ? 0 : 1;
}

// The heading line, then one line per link in the order given.
std::string linksAsText(const char* heading, const std::vector<CAspectLink>& links)
{
    std::string text = std::string(heading) + "\n";
    for (const CAspectLink& link : links) {
        text += aspectLinkText(link) + "\n";
    }
    return text;
}

std::string linksAsJson(const std::vector<CAspectLink>& links)
{
    std::string json = "[";
    for (std::size_t i = 0; i < links.size(); ++i) {
        const CAspectLink& link = links[i];
        // Sent as whole arc seconds, next to the exact angle and the actual separation in decimal
        // degrees.
        const CAngle deviation = link.deviation();
        json += std::string(i ? "," : "") + "\n    {\"first\": " + std::to_string(link.first) +
                ", \"firstName\": " + jsonString(pairBodyName(link.first)) +
                ", \"second\": " + std::to_string(link.second) +
                ", \"secondName\": " + jsonString(pairBodyName(link.second)) +
                ", \"aspect\": " + jsonString(link.type->name) +
                ", \"exact\": " + formatString("%.6f", link.type->exact.decimalDegrees()) +
                ", \"separation\": " + formatString("%.6f", link.separation.decimalDegrees()) +
                ", \"deviationSeconds\": " + std::to_string(deviation.arcSeconds()) + "}";
    }
    // An empty list gives "[]"; otherwise the closing bracket goes on its own indented line.
    return json + (links.empty() ? "]" : "\n  ]");
}

int runAspects(Arguments& arguments)
{
    // The file is the leading word, so it must come before the options.
    const auto file = arguments.takeLeadingWord();
    const auto levelText = arguments.takeOption("--level");
    const bool json = arguments.takeFlag("--json");
    arguments.expectNoneLeft();
    if (!file) {
        throw UsageError("pair aspects: no exchange file");
    }
    // Defaults to 1. The error message reads *levelText, which is set whenever level can be out of
    // range, because the default 1 is inside it.
    const int level = levelText ? parseInteger("--level", *levelText) : 1;
    if (level < 1 || level > kAspectLevelCount) {
        throw UsageError("--level: must be 1..4: '" + *levelText + "'");
    }
    // On failure each message of the reading is shown as a warning, and the command gives status
    // 1.
    const ExchangeReading reading = readExchangeFile(*file);
    if (!reading.contents) {
        for (const std::string& message : reading.messages) {
            platform().showMessage(MessageKind::Warning, "Ошибка", message);
        }
        return 1;
    }
    // privates[0] holds the outer chart's own aspects, privates[1] the inner chart's, and
    // synastric the aspects between the two charts; the text and JSON use this same order.
    const CCard card = pairCardFrom(*reading.contents, level);
    std::string text;
    if (json) {
        text = "{\n  \"level\": " + std::to_string(level) + ",\n  \"outer\": " + linksAsJson(card.privates[0]) +
               ",\n  \"inner\": " + linksAsJson(card.privates[1]) +
               ",\n  \"synastric\": " + linksAsJson(card.synastric) + "\n}\n";
    } else {
        text = linksAsText("Аспекты внешней карты", card.privates[0]) + "\n" +
               linksAsText("Аспекты внутренней карты", card.privates[1]) + "\n" +
               linksAsText("Аспекты синастрической карты", card.synastric);
    }
    std::fputs(text.c_str(), stdout);
    return 0;
}

}  // namespace

int runPairCommand(const std::vector<std::string>& words)
{
    if (words.empty()) {
        throw UsageError("pair: write or aspects");
    }
    // Built from the words after the sub-command, so each sub-command sees only its own options.
    Arguments arguments({words.begin() + 1, words.end()});
    if (words.front() == "write") {
        return runWrite(arguments);
    }
    if (words.front() == "aspects") {
        return runAspects(arguments);
    }
    throw UsageError("pair: unknown command " + words.front());
}

}  // namespace kelm::cli
