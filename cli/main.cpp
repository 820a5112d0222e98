// kelmcli: the core of the system without windows, for scripting and tests.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "cli/arguments.h"
#include "cli/aspects_command.h"
#include "cli/browse_command.h"
#include "cli/catalog_command.h"
#include "cli/chart_command.h"
#include "cli/db_command.h"
#include "cli/derive_command.h"
#include "cli/orbs_command.h"
#include "cli/pair_command.h"
#include "cli/perfect_command.h"
#include "cli/forecast_command.h"
#include "cli/search_command.h"
#include "cli/time_list_command.h"
#include "cli/report_command.h"
#include "cli/settings_command.h"
#include "cli/town_command.h"
#include "config/ui_texts.h"
#include "platform/platform.h"
#include "platform/product.h"
#include "platform/stderr_platform.h"

namespace {

// Printed to stderr with exit status 2 when kelmcli gets no arguments, and to stdout with status 0
// for --help or -h; main dispatches on the same command words listed here.
constexpr const char* kUsage =
    "usage: kelmcli --version\n"
    "       kelmcli chart [--date \"DD.MM.YYYY hh:mm:ss\" | --now] [--tz HOURS_EAST] [--lat DD.MM]\n"
    "                     [--lon DD.MM] [--house N] [--kind K [--base-date DATE] [--base-tz H]\n"
    "                     [--harmonic N]] [--true-node] [--osculating-apogee] [--helio] [--json]\n"
    "         without --date or --now: the current chart, house system and options of\n"
    "         kelm.ini in the working directory; the flags override them\n"
    "         --town NAME: place and zone from the town reference (abasa, popa.ctl)\n"
    "       kelmcli db create|list|show|add|delete|export|import|check ...\n"
    "         the chart databases of the working directory (kelmcli db --help)\n"
    "       kelmcli settings [--json]\n"
    "         every value of kelm.ini in the working directory, after loading it\n"
    "       kelmcli town find PREFIX [--at \"DD.MM.YYYY hh:mm:ss\"] [--no-summer] [--json]\n"
    "         towns of abasa whose names begin with PREFIX, with the correction\n"
    "         (UT minus local time, hours) of popa.ctl at that local moment or now\n"
    "       kelmcli catalog NAME KEY [--sex m|f]\n"
    "         the text of KEY in the catalog NAME (NAME.csr / NAME.cta) as a report\n"
    "         prints it, for a male or female chart with --sex\n"
    "       kelmcli aspects [chart options] [--date2 DATE | --now2] [--tz2 H] [--lat2 DD.MM]\n"
    "                       [--lon2 DD.MM] [--town2 NAME] [--house2 N] [--kind2 K ...]\n"
    "                       [--orbs FILE] [--json]\n"
    "         the aspects of one chart (the options of kelmcli chart), or between it and\n"
    "         a second chart (the same options with 2), under the orb file FILE or the\n"
    "         one of the chart's kind; objects by the masks of kelm.ini when present\n"
    "       kelmcli orbs list [FILE] [--json]\n"
    "         the orb set of FILE (default: ORBFILE) as the orb table of a report\n"
    "       kelmcli perfect [chart options] [--until-station] [--json]\n"
    "         the perfecting aspects of the chart's Sun..Pluto with their moments and\n"
    "         the sign changes that bound them; --until-station: also the first station\n"
    "       kelmcli report natal|child [chart options] [--sex m|f] [--sections all|LIST]\n"
    "                      [--keys] [--json]\n"
    "         the natal interpretation or the child's horoscope of the chart as the text\n"
    "         window shows it; LIST: the section bits of the dialog (\"0,1,2,6\");\n"
    "         --keys: every catalog key looked up, a tab and 1 or 0 (text found or not)\n"
    "       kelmcli report relocation [chart options] (--to-town NAME | --to-lat DD.MM\n"
    "                      --to-lon DD.MM [--to-tz H]) [--keys] [--json]\n"
    "       kelmcli report synastry [chart options] [the same with 2] [--sex2 m|f]\n"
    "                      [--sections LIST] [--orbs FILE] [--keys] [--json]\n"
    "         the relocation report for a new place; the partnership report of your\n"
    "         chart and the partner's (the options with 2)\n"
    "       kelmcli report chart-texts [chart options] [--orbs FILE] [--keys] [--json]\n"
    "       kelmcli report horary [chart options] --subject S --object Q [--keys] [--json]\n"
    "         the texts of the chart (\"Тексты по карте\"); the horary judgment of the\n"
    "         question: the subject's house S and the matter Q counted from it (1..12)\n"
    "       kelmcli browse planet B | sign Z | house H | planet-sign B Z | planet-house B H |\n"
    "                      cusp-sign H Z | aspect A | aspect-planet A B\n"
    "         the text of the browser dialogs (B: 1..11, 13 Chiron)\n"
    "       kelmcli elective --from DATE --to DATE --bodies A,B [--aspects \"0 60 120\"]\n"
    "                        [--tz H] [--step DAYS] [--json]\n"
    "         when a perfecting aspect of bodies A and B (1..10) begins and is exact\n"
    "       kelmcli pair write [chart options] [--name TEXT] [--place TEXT] [the chart options\n"
    "                          with 2] [--name2 TEXT] [--place2 TEXT] [--clockwise] [--out FILE]\n"
    "         the pair-chart exchange file (default fkelmar.ini) of the inner chart (the first)\n"
    "         and the outer chart (the options with 2); longitudes up to 360 east are taken\n"
    "       kelmcli derive composite|average [chart options] [the chart options with 2]\n"
    "                      [--middle-place | --at-town NAME] [--json]\n"
    "       kelmcli derive harmonic N [chart options] [--keep-houses] [--json]\n"
    "       kelmcli derive thematic --body A [--body2 B] --choice 0|1|2 [chart options] [--json]\n"
    "       kelmcli derive relocate|geo-mc [chart options] (--to-town NAME | --to-lat DD.MM\n"
    "                      --to-lon DD.MM [--to-tz H]) [--json]\n"
    "       kelmcli derive set-asc SIGN DEG MIN SEC [chart options] [--json]\n"
    "       kelmcli derive return solar|monthly|lunar|sun-point|full-moon|new-moon|phase\n"
    "                      --from DATE [--point DD.MM] [chart options] [--at-town NAME] [--json]\n"
    "         charts made from the chart (and the second chart): composite and average at\n"
    "         the middle place or a town, harmonic, thematic (bodies 1..16), relocated,\n"
    "         geographic Midheaven, the Ascendant set on a degree of SIGN 1..12, returns\n"
    "         searched from DATE; printed as kelmcli chart prints a chart\n"
    "       kelmcli pair aspects FILE [--level 1..4] [--json]\n"
    "         the aspects within the outer and the inner chart and between them, as the\n"
    "         pair-chart viewer finds them at the level (default 1)\n"
    "       kelmcli search TYPE [chart options] --from DATE --to DATE [--step DAYS] [--kind K]\n"
    "                      [--points LIST] [--targets LIST] [--aspects \"0 60 90\" | --orb-set]\n"
    "                      [--point N] [--longitudes LIST] [--json]\n"
    "         the forecast searches: TYPE mutual, between, natal, ingress, longitudes,\n"
    "         stations, loops, loop-aspects or returns; LIST \"1,2,5-10\"; the text of the\n"
    "         result window, or the events with UT Julian days with --json\n"
    "       kelmcli forecast [chart options] --from DATE --to DATE [--methods LIST] [--kinds 3,6,11]\n"
    "                        [--texts] [--houses] [--json]\n"
    "         the combined forecast; LIST of transits, progressions, directions,\n"
    "         transit-houses, progression-houses, moon-signs, eclipses (default all)\n"
    "       kelmcli eclipses|lunations [chart options] --from DATE --to DATE [--solar|--lunar] [--json]\n"
    "       kelmcli ingress-degree [chart options] --degree LONGITUDE --from DATE --to DATE [--json]\n"
    "         the eclipses, the new and full moons, the Sun's entries into the degree\n";

}  // namespace

// Help and version are answered before any argument parsing. Every other first word is either
// dispatched to its command or refused as unknown. Exit status is 0 on success and 2 for a usage
// error; other values come from the commands.
int main(int argc, char** argv)
{
    // The platform lives on main's stack and its address is installed globally, so it must stay
    // alive while any command runs; every command returns before main does.
    kelm::StderrPlatform platform;
    kelm::installPlatform(&platform);
    // Messages come from the UI texts of the working directory, as in the
    // program; without them a message shows its key, and the user is told why.
    std::error_code noDirectory;
    // The error_code overloads keep an unreadable directory from throwing: the check then reports
    // false and the else branch explains instead.
    if (std::filesystem::is_regular_file(kelm::kUiTextFile, noDirectory)) {
        // Loaded before any command runs, so the messages the commands show already resolve to
        // their texts.
        kelm::loadUiTexts(kelm::kUiTextFile);
    } else {
        // Captured once, by value, into the note; if the current path cannot be read, the note
        // names an empty directory.
        const std::string directory = std::filesystem::current_path(noDirectory).string();
        // The note is decided per message: only a message that still shows a UI-text key gets the
        // explanation, and every other message gets an empty note.
        platform.setNoteBeforeMessages([directory](const std::string& message) {
            return kelm::showsUiTextKey(message)
                       ? "kelmcli: the working directory " + directory + " has no " + kelm::kUiTextFile +
                             ", so messages show the keys of their texts (run kelmcli in kelm's "
                             "working directory or in build/dist)"
                       : std::string();
        });
    }
    // argv[0], the program's own path, is left out, so words.front() is the command.
    const std::vector<std::string> words(argv + 1, argv + argc);
    // No arguments is an error (usage on stderr, status 2); an explicit request for help is not
    // (stdout, status 0).
    if (words.empty() || words.front() == "--help" || words.front() == "-h") {
        std::fputs(kUsage, words.empty() ? stderr : stdout);
        return words.empty() ? 2 : 0;
    }
    // Recognised only as the first word; after a command it is left for that command's own
    // parsing.
    if (words.front() == "--version") {
        std::printf("kelmcli (%s) %s\n", kelm::kProductName, kelm::kProductVersion);
        return 0;
    }
    try {
        // Built for every command from the words after the command, but db, catalog, orbs and pair
        // receive the raw words instead, because they read a leading sub-command or positional
        // word themselves.
        kelm::cli::Arguments arguments({words.begin() + 1, words.end()});
        if (words.front() == "chart") {
            return kelm::cli::runChartCommand(arguments);
        }
        // Raw words: db parses its own sub-commands and options.
        if (words.front() == "db") {
            return kelm::cli::runDbCommand({words.begin() + 1, words.end()});
        }
        if (words.front() == "settings") {
            return kelm::cli::runSettingsCommand(arguments);
        }
        if (words.front() == "town") {
            return kelm::cli::runTownCommand(arguments);
        }
        if (words.front() == "catalog") {
            // Raw words: catalog takes its NAME and KEY by position.
            return kelm::cli::runCatalogCommand({words.begin() + 1, words.end()});
        }
        if (words.front() == "aspects") {
            return kelm::cli::runAspectsCommand(arguments);
        }
        if (words.front() == "orbs") {
            // Raw words: orbs reads the "list" sub-command and an optional file name itself.
            return kelm::cli::runOrbsCommand({words.begin() + 1, words.end()});
        }
        if (words.front() == "browse") {
            return kelm::cli::runBrowseCommand(arguments);
        }
        if (words.front() == "elective") {
            return kelm::cli::runElectiveCommand(arguments);
        }
        if (words.front() == "report") {
            return kelm::cli::runReportCommand(arguments);
        }
        if (words.front() == "pair") {
            // Raw words: pair builds its own Arguments after reading "write" or "aspects".
            return kelm::cli::runPairCommand({words.begin() + 1, words.end()});
        }
        if (words.front() == "derive") {
            return kelm::cli::runDeriveCommand(arguments);
        }
        if (words.front() == "perfect") {
            return kelm::cli::runPerfectCommand(arguments);
        }
        if (words.front() == "forecast") {
            return kelm::cli::runForecastCommand(arguments);
        }
        if (words.front() == "search") {
            return kelm::cli::runSearchCommand(arguments);
        }
        if (words.front() == "eclipses") {
            return kelm::cli::runEclipsesCommand(arguments);
        }
        if (words.front() == "lunations") {
            return kelm::cli::runLunationsCommand(arguments);
        }
        if (words.front() == "ingress-degree") {
            return kelm::cli::runIngressDegreeCommand(arguments);
        }
        // Thrown rather than returned, so an unknown command gets the same message format and
        // status 2 as any bad option.
        throw kelm::cli::UsageError("unknown command " + words.front());
    } catch (const kelm::cli::UsageError& error) {
        // Only UsageError is caught here; any other exception leaves main uncaught.
        std::fprintf(stderr, "kelmcli: %s\n", error.what());
        // Status 2 marks bad usage, the same as running with no arguments.
        return 2;
    }
}
