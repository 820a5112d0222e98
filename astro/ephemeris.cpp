#include "astro/ephemeris.h"

#include <swephexp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string_view>
#include <utility>

#include "astro/angles.h"
#include "astro/bodies.h"
#include "astro/calendar.h"
#include "astro/constants.h"
#include "config/options.h"
#include "platform/messages.h"
#include "platform/platform.h"

namespace kelm {
namespace {

constexpr const char* kDirectoryControlFile = "dirswe.ctl";
constexpr const char* kPlanetFile = "sepl_18.se1";
// The files checked at start-up, in this order. The minor-planet file
// "se00010s.se1" is not part of the standard data set of the system's
// distribution; it is looked for only when a catalog report asks for it.
constexpr const char* kStandardFiles[] = {"sepl_18.se1", "semo_18.se1", "seas_18.se1"};

constexpr const char* kDirectoryNotFound = "Директория Эфемерид не найдена";
constexpr const char* kDamagedFile = "Файл эфемерид испорчен";

// The directories the library itself searches by default on this system.
std::vector<std::string> defaultStandardDirectories()
{
    return {"/usr/share/libswe/ephe/", "/usr/local/share/libswe/ephe/"};
}

struct EphemerisState {
    std::string directory;  // prefix of every data-file name; "" = working directory
    std::vector<std::string> standardDirectories = defaultStandardDirectories();
    // Files the user chose to go on without: later requests that need them
    // return zeros silently, so a long search does not ask once per step.
    std::set<std::string> filesGoneWithout;
    // Library bodies whose unexpected library error is already in the journal.
    std::set<int> bodiesWithJournalledError;
};

EphemerisState& state()
{
    static EphemerisState instance;
    return instance;
}

bool fileExists(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return file.is_open();
}

// First line of a text file without its line end; false when the file cannot be opened.
bool readFirstLine(const char* fileName, std::string& line)
{
    std::ifstream file(fileName, std::ios::binary);
    if (!file.is_open()) {
        return false;
    }
    std::getline(file, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.pop_back();
    }
    return true;
}

std::string withTrailingSeparator(std::string directory)
{
    if (!directory.empty() && directory.back() != '/') {
        directory.push_back('/');
    }
    return directory;
}

// The ephemeris directory prefix; ends the program when no place holds the planet file.
std::string findEphemerisDirectory()
{
    std::string controlLine;
    if (readFirstLine(kDirectoryControlFile, controlLine)) {
        return withTrailingSeparator(controlLine);
    }
    if (fileExists(kPlanetFile)) {
        return {};
    }
    for (const std::string& candidate : state().standardDirectories) {
        const std::string directory = withTrailingSeparator(candidate);
        if (fileExists(directory + kPlanetFile)) {
            return directory;
        }
    }
    fatalError(kDirectoryNotFound);
}

// The library reads an empty path as "no directory"; the working directory is ".".
void handDirectoryToLibrary(const std::string& directory)
{
    const std::string libraryPath = directory.empty() ? std::string("./") : directory;
    swe_set_ephe_path(libraryPath.c_str());
}

// Asks the user about a missing data file once per file and run. Returns
// normally after "Продолжить"; any other answer ends the process.
void reportMissingFile(const std::string& fileName)
{
    if (state().filesGoneWithout.contains(fileName)) {
        return;
    }
    if (!platform().continueWithoutEphemerisFile(fileName)) {
        platform().endProcess(1);
    }
    state().filesGoneWithout.insert(fileName);
}

// ---- the library's error texts ----

// The file name inside "SwissEph file 'NAME' not found in PATH '...'", or "".
std::string missingFileInLibraryText(std::string_view text)
{
    constexpr std::string_view marker = "SwissEph file '";
    const std::size_t start = text.find(marker);
    if (start == std::string_view::npos) {
        return {};
    }
    const std::size_t nameStart = start + marker.size();
    const std::size_t nameEnd = text.find('\'', nameStart);
    if (nameEnd == std::string_view::npos || text.find("not found", nameEnd) == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(nameStart, nameEnd - nameStart));
}

bool libraryTextSaysDamaged(std::string_view text)
{
    for (std::string_view sign : {"damaged", "mutilated", "corrupt", "invalid format", "wrong;"}) {
        if (text.find(sign) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

// Ends the program when the library met a damaged or inconsistent file.
void endOnDamagedFile(std::string_view text)
{
    // "... %d coefficients instead of %d": a segment that declares more
    // coefficients than the file's header allows.
    const std::size_t countAt = text.find("coefficients instead of");
    if (countAt != std::string_view::npos) {
        std::size_t numberStart = text.rfind(':', countAt);
        numberStart = numberStart == std::string_view::npos ? 0 : numberStart + 1;
        int declared = 0;
        int limit = 0;
        const std::string tail(text.substr(numberStart));
        if (std::sscanf(tail.c_str(), "%d coefficients instead of %d", &declared, &limit) == 2) {
            char message[96];
            std::snprintf(message, sizeof message, "Ошибка эфемерид: nco=%d > %d.", declared, limit);
            fatalError(message);
        }
        fatalError(kDamagedFile);
    }
    if (libraryTextSaysDamaged(text)) {
        fatalError(kDamagedFile);
    }
}

// ---- the body list ----

constexpr int kFirstMinorPlanetCode = 10000;  // code = 10000 + minor planet number

bool isOwnFormula(int bodyCode) { return bodyCode == kSevenYearPoint || bodyCode == kSlowPoint; }

bool isKnownBodyCode(int bodyCode)
{
    return (bodyCode >= kSun && bodyCode <= kBlackMoon) || (bodyCode >= 16 && bodyCode <= 20) ||
           bodyCode >= kFirstMinorPlanetCode;
}

// The library body of a code of the body list; codes 16..20 and 10000+ are
// already library bodies.
int libraryBody(int bodyCode)
{
    switch (bodyCode) {
    case kSun: return SE_SUN;
    case kMoon: return SE_MOON;
    case kMercury: return SE_MERCURY;
    case kVenus: return SE_VENUS;
    case kMars: return SE_MARS;
    case kJupiter: return SE_JUPITER;
    case kSaturn: return SE_SATURN;
    case kUranus: return SE_URANUS;
    case kNeptune: return SE_NEPTUNE;
    case kPluto: return SE_PLUTO;
    case kNorthNode: return trueNode() ? SE_TRUE_NODE : SE_MEAN_NODE;
    case kChiron: return SE_CHIRON;
    case kBlackMoon: return osculatingApogee() ? SE_OSCU_APOG : SE_MEAN_APOG;
    default: return bodyCode;
    }
}

// The Moon, the nodes, the apogee and numbered minor planets stay geocentric.
bool takesHeliocentricFlag(int body)
{
    return (body >= SE_MERCURY && body <= SE_PLUTO) || (body >= SE_CHIRON && body <= SE_VESTA);
}

// Bodies computed from the Moon's data file. When it is missing the library
// puts its own lunar theory in its place and its flags do not tell.
bool followsTheMoonFile(int body) { return body == SE_MOON || body == SE_TRUE_NODE || body == SE_OSCU_APOG; }

int astronomicalYear(int historicalYear) { return historicalYear < 0 ? historicalYear + 1 : historicalYear; }

// The data file the library needs for a body at a moment, when its error
// text does not name it.
std::string expectedFileOf(int body, double etJd)
{
    if (body >= SE_AST_OFFSET) {
        return minorPlanetFileName(body - SE_AST_OFFSET);
    }
    const int year = astronomicalYear(calendarFromJulianDay(etJd).year);
    if (followsTheMoonFile(body)) {
        return ephemerisFileName(EphemerisFileKind::Moon, year);
    }
    if (body >= SE_CHIRON && body <= SE_VESTA) {
        return ephemerisFileName(EphemerisFileKind::MainAsteroids, year);
    }
    return ephemerisFileName(EphemerisFileKind::Planets, year);
}

// ---- own formulas ----

// Decimal year of a UT Julian day; the seconds of the time are ignored.
double decimalYear(const CalendarDate& date)
{
    const double dayFraction = (date.hour + date.minute / 60.0) / 24.0;
    return date.year + (dayOfYear(date.day, date.month, date.year) - 1 + dayFraction) / kJulianYearDays;
}

constexpr double kSevenYearPointDegPerYear = 51.430952381;
constexpr double kSlowPointRecentDegPerYear = 0.4918032787;  // after 1983 and before 1919
constexpr double kSlowPointMiddleDegPerYear = 0.4617524046;  // 1919..1983

BodyPosition sevenYearPoint(double decimalYearNow)
{
    BodyPosition position;
    position.longitude = normalize360((decimalYearNow - 1900.0) * kSevenYearPointDegPerYear + 139.16666667);
    position.speed = kSevenYearPointDegPerYear / kJulianYearDays;
    return position;
}

// Three linear pieces that meet at the decimal years 1918.1396304 (180
// degrees) and 1983.109514 (210 degrees). The piece is chosen by the calendar
// year, as the point has always been defined: the pieces therefore hand over
// at the new years 1919 and 1984, where the point steps by about 1.5'.
constexpr double kSlowPointFirstJoinYear = 1918.1396304;
constexpr double kSlowPointSecondJoinYear = 1983.109514;
constexpr int kSlowPointLastEarlyYear = 1918;
constexpr int kSlowPointLastMiddleYear = 1983;

BodyPosition slowFictitiousPoint(double decimalYearNow, int calendarYear)
{
    BodyPosition position;
    double rateDegPerYear = kSlowPointRecentDegPerYear;
    if (calendarYear > kSlowPointLastMiddleYear) {
        position.longitude =
            normalize360((decimalYearNow - kSlowPointSecondJoinYear) * rateDegPerYear + 210.0);
    } else {
        if (calendarYear > kSlowPointLastEarlyYear) {
            rateDegPerYear = kSlowPointMiddleDegPerYear;
        }
        position.longitude =
            normalize360((decimalYearNow - kSlowPointFirstJoinYear) * rateDegPerYear + 180.0);
    }
    position.speed = rateDegPerYear / kJulianYearDays;
    return position;
}

BodyPosition ownFormulaPosition(double utJd, int bodyCode)
{
    const CalendarDate date = calendarFromJulianDay(utJd);
    const double t = decimalYear(date);
    return bodyCode == kSevenYearPoint ? sevenYearPoint(t) : slowFictitiousPoint(t, date.year);
}

// ---- library bodies ----

// Journals an unexpected library error once per body and run: a search that
// steps past the end of a body's range would otherwise write one line per step.
void journalLibraryError(int body, double etJd, const char* text)
{
    if (state().bodiesWithJournalledError.insert(body).second) {
        journal("Err swe_calc: ipl=%d tjd=%f %s", body, etJd, text);
    }
}

BodyPosition libraryPosition(double etJd, int body)
{
    std::int32_t flags = SEFLG_SWIEPH | SEFLG_SPEED;
    if (heliocentric() && takesHeliocentricFlag(body)) {
        flags |= SEFLG_HELCTR;
    }
    double result[6] = {};
    BodyPosition position;
    if (!calcWithEphemerisFiles(etJd, body, flags, result)) {
        return position;
    }
    position.longitude = result[0];
    position.latitude = result[1];
    position.speed = result[3];
    if (heliocentric() && body == SE_SUN) {
        position.longitude = opposite(position.longitude);  // the Earth seen from the Sun
    }
    return position;
}

}  // namespace

void initEphemeris()
{
    state().directory = findEphemerisDirectory();
    handDirectoryToLibrary(state().directory);
    for (const char* name : kStandardFiles) {
        const std::string path = state().directory + name;
        if (!fileExists(path)) {
            reportMissingFile(path);
        }
    }
}

const std::string& ephemerisDirectory() { return state().directory; }

BodyPosition bodyPosition(double utJd, int bodyCode)
{
    if (!isKnownBodyCode(bodyCode)) {
        char message[64];
        std::snprintf(message, sizeof message, "Ошибочный номер планеты %d", bodyCode);
        fatalError(message);
    }
    const double etJd = utJd + deltaT(utJd);
    const int body = isOwnFormula(bodyCode) ? bodyCode : libraryBody(bodyCode);
    if (etJd < 0.0) {
        journal("Err Smena: ipl=%d tjd=%f", body, etJd);
        return {};
    }
    if (isOwnFormula(bodyCode)) {
        return ownFormulaPosition(utJd, bodyCode);
    }
    return libraryPosition(etJd, body);
}

bool calcWithEphemerisFiles(double etJd, int libraryBody, int flags, double (&result)[6])
{
    std::fill(std::begin(result), std::end(result), 0.0);
    if (followsTheMoonFile(libraryBody) && state().filesGoneWithout.contains(expectedFileOf(SE_MOON, etJd))) {
        return false;  // the library would quietly put its lunar theory in the file's place
    }
    char errorText[AS_MAXCH] = "";
    const std::int32_t returned = swe_calc(etJd, libraryBody, flags, result, errorText);
    endOnDamagedFile(errorText);
    const std::string missingFile = missingFileInLibraryText(errorText);
    if (!missingFile.empty()) {
        // The library names the file as it looked for it, without the directory.
        const std::size_t slash = missingFile.rfind('/');
        reportMissingFile(ephemerisDirectory() +
                          (slash == std::string::npos ? missingFile : missingFile.substr(slash + 1)));
    }
    bool usable = true;
    if (returned == ERR) {
        if (missingFile.empty()) {
            journalLibraryError(libraryBody, etJd, errorText);
        }
        usable = false;
    } else if ((returned & SEFLG_SWIEPH) == 0) {
        // The library fell back to its analytical ephemeris: the positions
        // are not those of the files the user installed.
        if (missingFile.empty()) {
            reportMissingFile(expectedFileOf(libraryBody, etJd));
        }
        usable = false;
    } else if (followsTheMoonFile(libraryBody) && !missingFile.empty()) {
        usable = false;  // computed from the lunar theory; the flags do not say so
    }
    // Any other body keeps its position when only the Moon's file is missing:
    // the library then takes the Earth from the Earth-Moon barycentre with
    // its lunar theory, which moves the Earth by far less than 0.001".
    if (!usable) {
        std::fill(std::begin(result), std::end(result), 0.0);
    }
    return usable;
}

double bodyLongitude(double utJd, int bodyCode) { return bodyPosition(utJd, bodyCode).longitude; }

double deltaT(double utJd)
{
    // The tidal acceleration of the Swiss Ephemeris files, whatever file the
    // library happens to have open.
    char errorText[AS_MAXCH] = "";
    return swe_deltat_ex(utJd, SEFLG_SWIEPH, errorText);
}

ObliquityAndNutation obliquityAndNutation(double etJd)
{
    double result[6] = {};
    char errorText[AS_MAXCH] = "";
    ObliquityAndNutation values;
    if (swe_calc(etJd, SE_ECL_NUT, 0, result, errorText) == ERR) {
        return values;
    }
    values.trueObliquity = result[0];
    values.meanObliquity = result[1];
    values.nutationLongitude = result[2];
    return values;
}

int stationCapability(int body)
{
    if (body == kNorthNode) {
        return trueNode() ? 2 : 1;
    }
    if (heliocentric()) {
        return 0;
    }
    if ((body >= kMercury && body <= kPluto) || body == kChiron) {
        return 2;
    }
    if (body == kBlackMoon) {
        return osculatingApogee() ? 2 : 0;
    }
    return 0;
}

std::string ephemerisFileName(EphemerisFileKind kind, int year)
{
    constexpr int kCenturiesPerFile = 6;
    const int century = static_cast<int>(std::floor(year / 100.0));
    const int group =
        static_cast<int>(std::floor(static_cast<double>(century) / kCenturiesPerFile)) * kCenturiesPerFile;
    const char* kindLetters = kind == EphemerisFileKind::Planets ? "pl"
                              : kind == EphemerisFileKind::Moon  ? "mo"
                                                                 : "as";
    char name[32];
    std::snprintf(name, sizeof name, "se%s%c%02d.se1", kindLetters, group < 0 ? 'm' : '_',
                  group < 0 ? -group : group);
    return state().directory + name;
}

std::string minorPlanetFileName(int number)
{
    char name[32];
    std::snprintf(name, sizeof name, "se%05ds.se1", number);
    return state().directory + name;
}

std::vector<std::string> standardEphemerisDirectories() { return state().standardDirectories; }

void setStandardEphemerisDirectories(std::vector<std::string> directories)
{
    state().standardDirectories = std::move(directories);
}

void resetEphemerisState()
{
    state() = EphemerisState{};
    swe_set_ephe_path(nullptr);  // the library's default path; closes its open files
}

}  // namespace kelm
