// kelmcli: the core of the system without windows, for scripting and tests.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/chart_command.h"
#include "cli/db_command.h"
#include "cli/settings_command.h"
#include "cli/town_command.h"
#include "platform/platform.h"
#include "platform/stderr_platform.h"

namespace {

constexpr const char* kUsage =
    "usage: kelmcli chart [--date \"DD.MM.YYYY hh:mm:ss\" | --now] [--tz HOURS_EAST] [--lat DD.MM]\n"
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
    "         (UT minus local time, hours) of popa.ctl at that local moment or now\n";

}  // namespace

int main(int argc, char** argv)
{
    kelm::StderrPlatform platform;
    kelm::installPlatform(&platform);
    const std::vector<std::string> words(argv + 1, argv + argc);
    if (words.empty() || words.front() == "--help" || words.front() == "-h") {
        std::fputs(kUsage, words.empty() ? stderr : stdout);
        return words.empty() ? 2 : 0;
    }
    try {
        kelm::cli::Arguments arguments({words.begin() + 1, words.end()});
        if (words.front() == "chart") {
            return kelm::cli::runChartCommand(arguments);
        }
        if (words.front() == "db") {
            return kelm::cli::runDbCommand({words.begin() + 1, words.end()});
        }
        if (words.front() == "settings") {
            return kelm::cli::runSettingsCommand(arguments);
        }
        if (words.front() == "town") {
            return kelm::cli::runTownCommand(arguments);
        }
        throw kelm::cli::UsageError("unknown command " + words.front());
    } catch (const kelm::cli::UsageError& error) {
        std::fprintf(stderr, "kelmcli: %s\n", error.what());
        return 2;
    }
}
