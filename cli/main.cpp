// kelmcli: the core of the system without windows, for scripting and tests.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/chart_command.h"
#include "cli/settings_command.h"
#include "platform/platform.h"
#include "platform/stderr_platform.h"

namespace {

constexpr const char* kUsage =
    "usage: kelmcli chart [--date \"DD.MM.YYYY hh:mm:ss\" | --now] [--tz HOURS_EAST] [--lat DD.MM]\n"
    "                     [--lon DD.MM] [--house N] [--kind K [--base-date DATE] [--base-tz H]\n"
    "                     [--harmonic N]] [--true-node] [--osculating-apogee] [--helio] [--json]\n"
    "         without --date or --now: the current chart, house system and options of\n"
    "         kelm.ini in the working directory; the flags override them\n"
    "       kelmcli settings [--json]\n"
    "         every value of kelm.ini in the working directory, after loading it\n";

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
        if (words.front() == "settings") {
            return kelm::cli::runSettingsCommand(arguments);
        }
        throw kelm::cli::UsageError("unknown command " + words.front());
    } catch (const kelm::cli::UsageError& error) {
        std::fprintf(stderr, "kelmcli: %s\n", error.what());
        return 2;
    }
}
