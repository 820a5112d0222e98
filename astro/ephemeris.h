#pragma once
// Positions of the bodies from the Swiss Ephemeris data files and the
// system's own formulas: ecliptic longitude and latitude (degrees, tropical,
// of date) and the daily speed in longitude (degrees per day).

#include <string>

namespace kelm {

struct BodyPosition {
    double longitude = 0.0;  // degrees 0..360
    double latitude = 0.0;   // degrees
    double speed = 0.0;      // degrees of longitude per day
};

// Finds the ephemeris directory ("dirswe.ctl", the working directory, then the
// standard ephemeris directories of the system), hands it to the library and
// checks the standard data files. Ends the program with a fatal message when
// no directory holds the planet file.
void initEphemeris();

// The prefix put before every data-file name: ends with '/' or is empty.
const std::string& ephemerisDirectory();

// Position of a body (the body list, codes 16..20 and 10000+ of the library)
// at a UT Julian day. Outputs stay 0 when the body cannot be computed.
BodyPosition bodyPosition(double utJd, int bodyCode);
double bodyLongitude(double utJd, int bodyCode);

// Delta T (ET - UT) in days at a UT Julian day.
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
std::string ephemerisFileName(EphemerisFileKind kind, int year);
// Name of the data file of a numbered minor planet, with the directory prefix.
std::string minorPlanetFileName(int number);

}  // namespace kelm
