// make_popa: writes the time-zone table "popa.ctl" of the town reference from
// the IANA time-zone database installed on the build machine.
//
//   make_popa --zones popa_zones.txt --zoneinfo /usr/share/zoneinfo
//             [--alias NAME=ZONE ...] --output popa.ctl
//
// popa_zones.txt gives each zone its code in the section "PopTime" and the
// name of its summer-time section (lines "code zone [summer-section]"). The
// clock of every zone is read through the C library (TZ set to the zone file,
// localtime_r), so the table says what the system's own tzdata says.
//
// What the table can hold: the town reference compares moments with the
// midnights that begin the dates of the table, so every change of the clock
// is moved to the midnight nearest to the wall-clock time at which it
// happened (the time shown just before the change). A change at 02:00 local
// therefore takes effect at the preceding midnight: moments between that
// midnight and the real change get the new offset. A period that the
// rounding leaves without a day of its own (a clock that changes twice
// within about a day) disappears.
//
// Standard time and summer time are kept apart, as the town cards do:
//   - "PopTime" line of a zone: its standard offset (the one in force at the
//     end of the table, 1 January 2038), then the periods whose standard
//     offset was another one. The first period begins on 01.01.0001: before
//     its first recorded change a zone keeps the clock it had then (local mean
//     time, as a rule).
//   - the zone's summer-time section: the periods of summer time with their
//     shift over the standard offset. A period that tzdata marks as summer time
//     but that is not ahead of a neighbouring standard offset (Irish winter
//     time, say) is standard time here with its own offset. Zones without a
//     summer-time section in popa_zones.txt keep every period in "PopTime".
// The table covers the clock from 1 January 1800 to 31 December 2037.
//
// The output depends only on popa_zones.txt, the aliases and the tzdata files,
// so the same inputs always give the same bytes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// 1 January 1800 and 1 January 2038, 00:00 UT, in seconds since 1970.
constexpr std::int64_t kTableBegin = -5364662400;
constexpr std::int64_t kTableEnd = 2145916800;

struct ZoneEntry {
    int code = 0;
    std::string zone;
    std::string summerSection;  // empty: no summer-time section
};

// The clock of a zone between two changes.
struct ClockState {
    long utOffsetSeconds = 0;  // east positive
    bool summerTime = false;
    bool operator==(const ClockState&) const = default;
};

struct ClockPeriod {
    std::int64_t begin = 0;  // seconds since 1970, UT
    ClockState state;
};

// A period of the table after the split into standard and summer time, with
// its bounds as day numbers (days since 1 January 1970) of midnights.
struct DayPeriod {
    std::int64_t firstDay = 0;
    std::int64_t endDay = 0;  // the midnight at which the period ends
    long standardSeconds = 0;
    long summerShiftSeconds = 0;
};

[[noreturn]] void fail(const std::string& text)
{
    std::cerr << "make_popa: " << text << "\n";
    std::exit(1);
}

std::vector<ZoneEntry> readZoneList(const std::string& fileName)
{
    std::ifstream in(fileName);
    if (!in) {
        fail("cannot open " + fileName);
    }
    std::vector<ZoneEntry> zones;
    std::set<int> codes;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        std::istringstream words(line);
        std::string first;
        if (!(words >> first) || first.front() == '#') {
            continue;
        }
        ZoneEntry entry;
        char* end = nullptr;
        entry.code = static_cast<int>(std::strtol(first.c_str(), &end, 10));
        if (*end != '\0' || entry.code <= 0 || !(words >> entry.zone)) {
            fail(fileName + ":" + std::to_string(lineNumber) + ": expected 'code zone [section]'");
        }
        words >> entry.summerSection;
        if (!codes.insert(entry.code).second) {
            fail(fileName + ":" + std::to_string(lineNumber) + ": code " +
                 std::to_string(entry.code) + " given twice");
        }
        zones.push_back(entry);
    }
    return zones;
}

ClockState clockAt(std::int64_t utSeconds)
{
    const auto time = static_cast<std::time_t>(utSeconds);
    std::tm local{};
    if (!localtime_r(&time, &local)) {
        fail("localtime_r fails at " + std::to_string(utSeconds));
    }
    return {local.tm_gmtoff, local.tm_isdst > 0};
}

// The first second after 'before' whose clock differs from the clock at
// 'before'; the clock at 'after' differs.
std::int64_t firstChange(std::int64_t before, std::int64_t after)
{
    const ClockState old = clockAt(before);
    while (after - before > 1) {
        const std::int64_t middle = before + (after - before) / 2;
        if (clockAt(middle) == old) {
            before = middle;
        } else {
            after = middle;
        }
    }
    return after;
}

// The clock of the zone over the table, one entry per change. Sampling once a
// day finds every clock that lasts a day or more; shorter ones would vanish in
// the day resolution of the table anyway.
std::vector<ClockPeriod> readClock(const std::string& zoneFile)
{
    const std::string tz = ":" + zoneFile;
    setenv("TZ", tz.c_str(), 1);
    tzset();
    std::vector<ClockPeriod> periods{{kTableBegin, clockAt(kTableBegin)}};
    for (std::int64_t t = kTableBegin + kSecondsPerDay; t < kTableEnd; t += kSecondsPerDay) {
        if (clockAt(t) == periods.back().state) {
            continue;
        }
        const std::int64_t change = firstChange(t - kSecondsPerDay, t);
        periods.push_back({change, clockAt(change)});
        // A second change inside the same day shows in the next sample.
        if (!(clockAt(t) == periods.back().state)) {
            const std::int64_t next = firstChange(change, t);
            periods.push_back({next, clockAt(next)});
        }
    }
    return periods;
}

// The standard offset of each period. Summer time stands over the standard
// offset next to it: the one before it, or after it when the one before is
// not behind (a zone that moved to a lower standard offset while keeping its
// clock, as Moscow in March 1991).
std::vector<long> standardOffsets(const std::vector<ClockPeriod>& periods, bool splitSummerTime)
{
    std::vector<long> standard(periods.size());
    for (std::size_t i = 0; i < periods.size(); ++i) {
        const long offset = periods[i].state.utOffsetSeconds;
        standard[i] = offset;
        if (!splitSummerTime || !periods[i].state.summerTime) {
            continue;
        }
        std::optional<long> before;
        std::optional<long> after;
        for (std::size_t j = i; j-- > 0;) {
            if (!periods[j].state.summerTime) {
                before = periods[j].state.utOffsetSeconds;
                break;
            }
        }
        for (std::size_t j = i + 1; j < periods.size(); ++j) {
            if (!periods[j].state.summerTime) {
                after = periods[j].state.utOffsetSeconds;
                break;
            }
        }
        if (before && *before < offset) {
            standard[i] = *before;
        } else if (after && *after < offset) {
            standard[i] = *after;
        }
    }
    return standard;
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// The midnight nearest to the wall-clock time shown just before the change.
std::int64_t changeDay(std::int64_t utSeconds, long offsetBeforeSeconds)
{
    return floorDiv(utSeconds + offsetBeforeSeconds + kSecondsPerDay / 2, kSecondsPerDay);
}

std::vector<DayPeriod> dayPeriods(const std::vector<ClockPeriod>& periods, bool splitSummerTime)
{
    const std::vector<long> standard = standardOffsets(periods, splitSummerTime);
    // bounds[i] is the midnight at which period i begins. Rounding may put a
    // change before the one preceding it (two changes within hours); then both
    // fall on the same midnight and the period between them has no day.
    std::vector<std::int64_t> bounds(periods.size() + 1);
    bounds.front() = floorDiv(kTableBegin, kSecondsPerDay);
    bounds.back() = floorDiv(kTableEnd, kSecondsPerDay);
    for (std::size_t i = 1; i < periods.size(); ++i) {
        bounds[i] = std::max(bounds[i - 1],
                             changeDay(periods[i].begin, periods[i - 1].state.utOffsetSeconds));
    }
    std::vector<DayPeriod> days;
    for (std::size_t i = 0; i < periods.size(); ++i) {
        if (bounds[i + 1] > bounds[i]) {
            days.push_back({bounds[i], bounds[i + 1], standard[i],
                            periods[i].state.utOffsetSeconds - standard[i]});
        }
    }
    return days;
}

// Civil (Gregorian) date of a day number, after Howard Hinnant's algorithm.
std::string dateText(std::int64_t dayNumber)
{
    const std::int64_t z = dayNumber + 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    char text[64];
    std::snprintf(text, sizeof text, "%02lld.%02lld.%04lld", static_cast<long long>(day),
                  static_cast<long long>(month), static_cast<long long>(year));
    return text;
}

// Hours with as many decimals as a whole number of seconds needs (at most six).
std::string hoursText(long seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(seconds) / 3600.0);
    std::string hours = text;
    hours.erase(hours.find_last_not_of('0') + 1);
    if (hours.back() == '.') {
        hours.pop_back();
    }
    return hours == "-0" ? "0" : hours;
}

// Before the first recorded change the zone keeps its first clock.
constexpr const char* kBeginningOfTime = "01.01.0001";

std::string popTimeLine(int code, const std::vector<DayPeriod>& days)
{
    // Consecutive periods of one standard offset are one period of PopTime.
    std::vector<DayPeriod> merged;
    for (const DayPeriod& period : days) {
        if (!merged.empty() && merged.back().standardSeconds == period.standardSeconds) {
            merged.back().endDay = period.endDay;
        } else {
            merged.push_back(period);
        }
    }
    const long base = merged.back().standardSeconds;
    std::string line = std::to_string(code) + " " + hoursText(base);
    for (std::size_t i = 0; i < merged.size(); ++i) {
        if (merged[i].standardSeconds == base) {
            continue;
        }
        const std::string first = i == 0 ? kBeginningOfTime : dateText(merged[i].firstDay);
        line += " &\n  " + first + "-" + dateText(merged[i].endDay) + " " +
                hoursText(merged[i].standardSeconds);
    }
    return line + "\n";
}

std::string summerLines(const std::vector<DayPeriod>& days)
{
    std::vector<DayPeriod> merged;
    for (const DayPeriod& period : days) {
        if (period.summerShiftSeconds == 0) {
            continue;
        }
        if (!merged.empty() && merged.back().endDay == period.firstDay &&
            merged.back().summerShiftSeconds == period.summerShiftSeconds) {
            merged.back().endDay = period.endDay;
        } else {
            merged.push_back(period);
        }
    }
    std::string lines;
    for (const DayPeriod& period : merged) {
        lines += dateText(period.firstDay) + " " + dateText(period.endDay) + " " +
                 hoursText(period.summerShiftSeconds) + "\n";
    }
    return lines;
}

std::string tzdataVersion(const std::string& zoneinfo)
{
    std::ifstream in(zoneinfo + "/tzdata.zi");
    std::string line;
    if (std::getline(in, line) && line.rfind("# version ", 0) == 0) {
        return line.substr(10);
    }
    return "unknown";
}

struct Options {
    std::string zonesFile;
    std::string zoneinfo = "/usr/share/zoneinfo";
    std::string output;
    std::map<std::string, std::vector<std::string>> aliases;  // zone -> more section names
};

Options readOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (i + 1 >= argc) {
            fail("option " + word + " needs a value");
        }
        const std::string value = argv[++i];
        if (word == "--zones") {
            options.zonesFile = value;
        } else if (word == "--zoneinfo") {
            options.zoneinfo = value;
        } else if (word == "--output") {
            options.output = value;
        } else if (word == "--alias") {
            const auto equals = value.find('=');
            if (equals == std::string::npos || equals == 0) {
                fail("--alias needs NAME=ZONE: " + value);
            }
            options.aliases[value.substr(equals + 1)].push_back(value.substr(0, equals));
        } else {
            fail("unknown option " + word);
        }
    }
    if (options.zonesFile.empty() || options.output.empty()) {
        fail("usage: make_popa --zones FILE [--zoneinfo DIR] [--alias NAME=ZONE ...] "
             "--output FILE");
    }
    return options;
}

constexpr const char* kPopTimeHeading =
    "*\n"
    "* PopTime: one line per zone code (town card field 2); a line ending in '&'\n"
    "* goes on in the next one. Words: the code, the standard zone in hours east of\n"
    "* Greenwich in force since the last change, then the periods of another standard\n"
    "* zone as 'first-end hours': a period runs from the midnight that begins its\n"
    "* first date to the midnight that begins its end date.\n"
    "*\n";

constexpr const char* kSummerHeading =
    "* Summer time: 'first end hours', summer time ahead of the standard zone by\n"
    "* the hours after the midnight that begins the first date, up to the midnight\n"
    "* that begins the end date.\n";

}  // namespace

int main(int argc, char** argv)
{
    const Options options = readOptions(argc, argv);
    const std::vector<ZoneEntry> zones = readZoneList(options.zonesFile);
    setenv("TZDIR", options.zoneinfo.c_str(), 1);

    std::string popTime;
    std::string summer;
    std::set<std::string> sectionNames{"PopTime", "NONE"};
    for (const ZoneEntry& entry : zones) {
        const std::string zoneFile = options.zoneinfo + "/" + entry.zone;
        if (!std::ifstream(zoneFile)) {
            fail("no zone file " + zoneFile);
        }
        const bool splitSummerTime = !entry.summerSection.empty();
        const std::vector<DayPeriod> days = dayPeriods(readClock(zoneFile), splitSummerTime);
        popTime += popTimeLine(entry.code, days);
        if (!splitSummerTime) {
            continue;
        }
        std::string names = entry.summerSection;
        if (!sectionNames.insert(entry.summerSection).second) {
            fail("summer-time section " + entry.summerSection + " named twice");
        }
        if (const auto alias = options.aliases.find(entry.zone); alias != options.aliases.end()) {
            for (const std::string& name : alias->second) {
                if (!sectionNames.insert(name).second) {
                    fail("summer-time section " + name + " named twice");
                }
                names += " " + name;
            }
        }
        summer += "@@ " + names + "\n" + "* " + entry.zone + "\n" + summerLines(days);
    }
    for (const auto& [zone, names] : options.aliases) {
        for (const std::string& name : names) {
            if (!sectionNames.contains(name)) {
                fail("alias " + name + ": zone " + zone + " has no summer-time section");
            }
        }
    }

    std::ofstream out(options.output, std::ios::binary);
    out << "* popa.ctl: the time-zone table of the town reference.\n"
        << "* Written by make_popa from the IANA time-zone database (tzdata "
        << tzdataVersion(options.zoneinfo) << ") and popa_zones.txt;\n"
        << "* change those and build again rather than editing this file.\n"
        << "* Dates are day.month.year; hours are east of Greenwich.\n"
        << "@@ PopTime\n"
        << kPopTimeHeading << popTime << "@@ NONE\n"
        << "* No summer time.\n"
        << kSummerHeading << summer;
    out.close();
    if (!out) {
        fail("cannot write " + options.output);
    }
    return 0;
}
