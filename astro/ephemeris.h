#pragma once
// Positions of the bodies from the Swiss Ephemeris data files and the
// system's own formulas: ecliptic longitude and latitude (degrees, tropical,
// of date) and the daily speed in longitude (degrees per day).
//
// Time scales: every public function here takes a UT Julian day except
// obliquityAndNutation, which takes Ephemeris Time (ET = UT + deltaT).

#include <string>
#include <vector>

namespace kelm {

struct BodyPosition {
    double longitude = 0.0;  // degrees 0..360
    double latitude = 0.0;   // degrees
    double speed = 0.0;      // degrees of longitude per day
};

// Finds the ephemeris directory ("dirswe.ctl", the working directory, then the
// standard ephemeris directories of the system), hands it to the library and
// checks the standard data files. Ends the program with a fatal message when
// no directory holds the planet file. A standard file that is missing brings
// up the "Эфемериды" dialog; "Продолжить" goes on, anything else ends the process.
void initEphemeris();

// The prefix put before every data-file name: ends with '/' or is empty.
const std::string& ephemerisDirectory();

// Position of a body (the body list, codes 16..20 and 10000+ of the library)
// at a UT Julian day. Outputs stay 0 when the body cannot be computed.
// A data file that is missing for the moment brings up the "Эфемериды" dialog
// once per file and run; after "Продолжить" every later request that needs
// the same file returns zeros without asking again.
BodyPosition bodyPosition(double utJd, int bodyCode);
double bodyLongitude(double utJd, int bodyCode);

// Delta T (ET - UT) in days at a UT Julian day, with the tidal acceleration
// of the Swiss Ephemeris files.
double deltaT(double utJd);

struct ObliquityAndNutation {
    double meanObliquity = 0.0;      // degrees
    double trueObliquity = 0.0;      // degrees
    double nutationLongitude = 0.0;  // degrees
};
// At an Ephemeris Time Julian day.
ObliquityAndNutation obliquityAndNutation(double etJd);

// 0: never turns; 1: moves in one direction only; 2: can turn retrograde and direct.
int stationCapability(int body);

enum class EphemerisFileKind { Planets, Moon, MainAsteroids };
// Name of the data file that covers the year, with the directory prefix.
// The year is astronomical (0 is 1 BC, -1 is 2 BC): "sepl_18.se1" covers
// 1800..2399, "seplm06.se1" the six centuries before the year 0.
std::string ephemerisFileName(EphemerisFileKind kind, int year);
// Name of the data file of a numbered minor planet, with the directory prefix.
std::string minorPlanetFileName(int number);

// One call of the library (swe_calc) at an Ephemeris Time Julian day with the
// system's handling of data-file trouble: a missing file brings up the
// "Эфемериды" dialog (once per file and run), a damaged one ends the program,
// a silent fall-back to the library's analytical ephemeris counts as a missing
// file. flags must hold SEFLG_SWIEPH. Returns false, with the six results left
// at 0, when the body cannot be computed.
bool calcWithEphemerisFiles(double etJd, int libraryBody, int flags, double (&result)[6]);

// The directories searched for the planet file after the working directory,
// in order, each ending with '/'. Tests replace the list to exercise the search.
std::vector<std::string> standardEphemerisDirectories();
void setStandardEphemerisDirectories(std::vector<std::string> directories);

// Back to the state of a fresh start: no directory chosen, the library on its
// default path, no missing file remembered, the standard directory list restored.
void resetEphemerisState();

}  // namespace kelm
