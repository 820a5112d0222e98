#pragma once
// Reference values from the swetest program of the Swiss Ephemeris:
// positions, the Midheaven, moonrises and new moons, for the test suites.

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "astro/calendar.h"
#include "testing/run_program.h"

namespace kelm::testing {

inline const std::string kSwetestEphemeris = " -edir/usr/share/libswe/ephe";

inline std::string swetestMoment(double utJd)
{
    char text[64];
    std::snprintf(text, sizeof text, " -bj%.9f -ut", utJd);
    return text;
}

// Longitudes (degrees) at a UT moment of the swetest bodies in the order given:
// 0..9 Sun..Pluto, m mean node, t true node, D Chiron, A mean apogee, J..Q
// the fictitious bodies; extraOptions are further swetest options.
inline std::vector<double> swetestLongitudes(double utJd, const std::string& bodies,
                                             const std::string& extraOptions = "")
{
    const std::string output = runProgram("swetest" + swetestMoment(utJd) + " -p" + bodies +
                                          " -fl -head " + extraOptions + kSwetestEphemeris +
                                          " 2>/dev/null");
    std::istringstream lines(output);
    std::vector<double> longitudes;
    double value = 0.0;
    while (lines >> value) {
        longitudes.push_back(value);
    }
    return longitudes;
}

struct SwetestRow {
    double longitude;  // degrees
    double latitude;   // degrees
    double speed;      // degrees of longitude per day
};

// Longitude, latitude and speed of the swetest bodies in the order given.
inline std::vector<SwetestRow> swetestRows(double utJd, const std::string& bodies,
                                           const std::string& extraOptions = "")
{
    const std::string output = runProgram("swetest" + swetestMoment(utJd) + " -p" + bodies +
                                          " -flbs -head " + extraOptions + kSwetestEphemeris +
                                          " 2>/dev/null");
    std::istringstream lines(output);
    std::vector<SwetestRow> rows;
    std::string line;
    while (std::getline(lines, line)) {
        SwetestRow row{};
        if (std::sscanf(line.c_str(), "%lf %lf %lf", &row.longitude, &row.latitude, &row.speed) == 3) {
            rows.push_back(row);
        }
    }
    return rows;
}

inline double swetestLongitude(double utJd, char body)
{
    const std::vector<double> values = swetestLongitudes(utJd, std::string(1, body));
    return values.empty() ? std::nan("") : values.front();
}

// An angle of swetest's house output ("Ascendant", "MC") at a UT moment and a
// place in decimal degrees, with the house system letter given (P Placidus).
inline double swetestHouseAngle(double utJd, double eastLongitudeDeg, double latitudeDeg,
                                const std::string& angle, char houseSystem = 'P')
{
    char place[96];
    std::snprintf(place, sizeof place, " -house%.6f,%.6f,%c", eastLongitudeDeg, latitudeDeg,
                  houseSystem);
    const std::string output = runProgram("swetest" + swetestMoment(utJd) + " -p" + place +
                                          " -fPl -head" + kSwetestEphemeris);
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        double value = 0.0;
        if (line.rfind(angle + " ", 0) == 0 &&
            std::sscanf(line.c_str() + angle.size(), "%lf", &value) == 1) {
            return value;
        }
    }
    return std::nan("");
}

// The Midheaven (degrees) at a UT moment and a place in decimal degrees.
inline double swetestMidheaven(double utJd, double eastLongitudeDeg, double latitudeDeg)
{
    return swetestHouseAngle(utJd, eastLongitudeDeg, latitudeDeg, "MC");
}

// The Ascendant (degrees) at a UT moment and a place in decimal degrees.
inline double swetestAscendant(double utJd, double eastLongitudeDeg, double latitudeDeg)
{
    return swetestHouseAngle(utJd, eastLongitudeDeg, latitudeDeg, "Ascendant");
}

// Moonrises (UT Julian days) from the moment on at a place in decimal degrees:
// the rising of the upper limb on the horizon with refraction (swetest -rise).
inline std::vector<double> swetestMoonRisings(double utJd, int count, double eastLongitudeDeg,
                                              double latitudeDeg)
{
    char options[128];
    std::snprintf(options, sizeof options, " -rise -p1 -geopos%.6f,%.6f,0 -n%d",
                  eastLongitudeDeg, latitudeDeg, count);
    const std::string output =
        runProgram("swetest" + swetestMoment(utJd) + options + kSwetestEphemeris);
    std::istringstream lines(output);
    std::string line;
    std::vector<double> risings;
    while (std::getline(lines, line)) {
        int day = 0, month = 0, year = 0, hour = 0, minute = 0;
        double second = 0.0;
        if (std::sscanf(line.c_str(), "rise %d.%d.%d %d:%d:%lf", &day, &month, &year, &hour,
                        &minute, &second) == 6) {
            risings.push_back(julianDayFromCalendar({day, month, year, hour, minute, 0}) +
                              second / 86400.0);
        }
    }
    return risings;
}

// New moons (UT Julian days) within [utJd, utJd + days]: where swetest's Moon
// minus Sun (-180..180 degrees), tabulated every hour, turns from negative to
// non-negative, interpolated linearly inside the hour (a few seconds' error).
inline std::vector<double> swetestNewMoons(double utJd, double days)
{
    const double step = 1.0 / 24.0;
    const int steps = static_cast<int>(days / step) + 1;
    char options[96];
    std::snprintf(options, sizeof options, " -p1 -d0 -fl -n%d -s%.15f -head", steps, step);
    const std::string output =
        runProgram("swetest" + swetestMoment(utJd) + options + kSwetestEphemeris);
    std::istringstream lines(output);
    std::vector<double> newMoons;
    double phase = 0.0;
    double previousPhase = 0.0;
    for (int i = 0; lines >> phase; ++i) {
        if (i > 0 && previousPhase < 0.0 && phase >= 0.0 && phase - previousPhase < 90.0) {
            const double previousJd = utJd + (i - 1) * step;
            newMoons.push_back(previousJd - previousPhase * step / (phase - previousPhase));
        }
        previousPhase = phase;
    }
    return newMoons;
}

}  // namespace kelm::testing
