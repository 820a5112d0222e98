#include "astro/ephemeris.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "astro/angles.h"
#include "config/options.h"
#include "testing/core_test.h"
#include "testing/run_program.h"
#include "testing/swetest.h"

namespace kelm {
namespace {

using testing::ProcessEnded;
using testing::runProgram;
using testing::SwetestRow;
using testing::swetestRows;

constexpr const char* kSystemEphemerisDirectory = "/usr/share/libswe/ephe/";
constexpr double kArcSecondDeg = 1.0 / 3600.0;

class EphemerisTest : public testing::CoreTest {
protected:
    EphemerisTest() { resetEphemerisState(); }
    ~EphemerisTest() override { resetEphemerisState(); }

    // Points the system at the ephemeris files of the distribution, as the
    // launcher's "dirswe.ctl" does.
    void useSystemEphemeris()
    {
        scratch_.writeFile("dirswe.ctl", std::string(kSystemEphemerisDirectory) + "\n");
        initEphemeris();
    }

    // The three standard files of 1800..2399 and nothing else, whatever else
    // the system has installed. Returns the directory prefix.
    std::string useOnlyTheStandardFiles()
    {
        const std::filesystem::path directory =
            linkDataFiles("ephe", {"sepl_18.se1", "semo_18.se1", "seas_18.se1"});
        scratch_.writeFile("dirswe.ctl", directory.string() + "\n");
        initEphemeris();
        return directory.string() + "/";
    }

    // A directory of the scratch area holding links to the chosen data files.
    std::filesystem::path linkDataFiles(const std::string& directory, const std::vector<std::string>& names)
    {
        const std::filesystem::path target = scratch_.path() / directory;
        std::filesystem::create_directories(target);
        for (const std::string& name : names) {
            std::filesystem::create_symlink(std::string(kSystemEphemerisDirectory) + name, target / name);
        }
        return target;
    }

    void setOption(OptionByte option, bool on) { programOptions().optionBytes.at(option) = on ? 1 : 0; }
};

// ---- comparison with swetest ----

struct WorstDifference {
    double longitudeArcSec = 0.0;
    double latitudeArcSec = 0.0;
    double speedDegPerDay = 0.0;

    void add(const BodyPosition& ours, const SwetestRow& reference)
    {
        longitudeArcSec = std::max(longitudeArcSec, separation(ours.longitude, reference.longitude) * 3600.0);
        latitudeArcSec = std::max(latitudeArcSec, std::abs(ours.latitude - reference.latitude) * 3600.0);
        speedDegPerDay = std::max(speedDegPerDay, std::abs(ours.speed - reference.speed));
    }
};

// Moments (UT) spread over 1800..2399, the span of the distribution's data
// files, kept a few months from both ends (at 1800-01-01 0h the light time of
// the Sun already reaches into the preceding file).
constexpr double kMomentsUt[] = {2378700.25, 2390000.5,  2405000.75, 2415020.5, 2430000.3,
                                 2444000.6,  2451545.0,  2460000.25, 2470000.9, 2488000.1,
                                 2510000.5,  2540000.5,  2570000.5,  2597000.5};

struct BodyLetter {
    int code;
    char letter;  // swetest's letter for the same body
};

// swetest prints 7 decimals: rounding is at most 0.00018" in position and
// 5e-8 deg/day in speed; both sides call the same library, so anything
// beyond the rounding is a fault of the mapping (body, flags, time scale).
constexpr double kPositionToleranceArcSec = 0.001;
constexpr double kSpeedToleranceDegPerDay = 1e-7;

void compareWithSwetest(const std::vector<BodyLetter>& bodies, const std::string& extraOptions,
                        WorstDifference& worst)
{
    std::string letters;
    for (const BodyLetter& body : bodies) {
        letters.push_back(body.letter);
    }
    for (double utJd : kMomentsUt) {
        const std::vector<SwetestRow> rows = swetestRows(utJd, letters, extraOptions);
        ASSERT_EQ(rows.size(), bodies.size()) << "swetest at " << utJd;
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const BodyPosition ours = bodyPosition(utJd, bodies[i].code);
            SCOPED_TRACE(::testing::Message() << "body " << bodies[i].code << " at JD " << utJd);
            EXPECT_LE(separation(ours.longitude, rows[i].longitude), kPositionToleranceArcSec * kArcSecondDeg);
            EXPECT_NEAR(ours.latitude, rows[i].latitude, kPositionToleranceArcSec * kArcSecondDeg);
            EXPECT_NEAR(ours.speed, rows[i].speed, kSpeedToleranceDegPerDay);
            worst.add(ours, rows[i]);
        }
    }
}

void printWorst(const char* what, const WorstDifference& worst)
{
    std::cout << what << ": worst difference from swetest: longitude " << worst.longitudeArcSec
              << "\", latitude " << worst.latitudeArcSec << "\", speed " << worst.speedDegPerDay
              << " deg/day\n";
}

TEST_F(EphemerisTest, GeocentricBodiesMatchSwetestWithMeanNodeAndMeanApogee)
{
    useSystemEphemeris();
    WorstDifference worst;
    compareWithSwetest({{1, '0'}, {2, '1'}, {3, '2'}, {4, '3'}, {5, '4'}, {6, '5'}, {7, '6'}, {8, '7'},
                        {9, '8'}, {10, '9'}, {11, 'm'}, {13, 'D'}, {15, 'A'},
                        {16, 'E'}, {17, 'F'}, {18, 'G'}, {19, 'H'}, {20, 'I'}},
                       "", worst);
    printWorst("mean node, mean apogee", worst);
    EXPECT_TRUE(platform_.missingEphemerisFiles.empty());
}

TEST_F(EphemerisTest, TrueNodeAndOsculatingApogeeMatchSwetest)
{
    useSystemEphemeris();
    setOption(kOptTrueNode, true);
    setOption(kOptOsculatingApogee, true);
    WorstDifference worst;
    compareWithSwetest({{11, 't'}, {15, 'B'}}, "", worst);
    printWorst("true node, osculating apogee", worst);
}

// With the heliocentric option the planets, Chiron and the library's minor
// bodies are seen from the Sun; the Sun becomes the Earth seen from the Sun
// (its geocentric longitude + 180, latitude and speed as computed); the Moon,
// the nodes and the apogee stay geocentric.
TEST_F(EphemerisTest, HeliocentricOptionMatchesSwetest)
{
    useSystemEphemeris();
    setOption(kOptHeliocentric, true);
    WorstDifference worst;
    compareWithSwetest({{3, '2'}, {4, '3'}, {5, '4'}, {6, '5'}, {7, '6'}, {8, '7'}, {9, '8'}, {10, '9'},
                        {13, 'D'}, {16, 'E'}, {17, 'F'}, {18, 'G'}, {19, 'H'}, {20, 'I'}},
                       "-hel", worst);
    compareWithSwetest({{2, '1'}, {11, 'm'}, {15, 'A'}}, "", worst);
    setOption(kOptTrueNode, true);
    setOption(kOptOsculatingApogee, true);
    compareWithSwetest({{11, 't'}, {15, 'B'}}, "", worst);
    printWorst("heliocentric", worst);

    for (double utJd : {2415020.5, 2451545.0, 2597000.5}) {
        const SwetestRow geocentricSun = swetestRows(utJd, "0", "").at(0);
        const BodyPosition sun = bodyPosition(utJd, 1);
        EXPECT_LE(separation(sun.longitude, geocentricSun.longitude + 180.0),
                  kPositionToleranceArcSec * kArcSecondDeg);
        EXPECT_NEAR(sun.latitude, geocentricSun.latitude, kPositionToleranceArcSec * kArcSecondDeg);
        EXPECT_NEAR(sun.speed, geocentricSun.speed, kSpeedToleranceDegPerDay);
    }
}

// ---- time scale, obliquity and nutation ----

double headerValue(const std::string& output, const std::string& label)
{
    const std::size_t at = output.find(label);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no '" << label << "' in swetest output";
        return 0.0;
    }
    return std::stod(output.substr(at + label.size()));
}

TEST_F(EphemerisTest, DeltaTObliquityAndNutationMatchSwetest)
{
    useSystemEphemeris();
    for (double utJd : {2378700.25, 2430000.3, 2460000.25, 2597000.5}) {
        SCOPED_TRACE(utJd);
        char command[200];
        std::snprintf(command, sizeof command, "swetest -bj%.8f -ut -p0 -edir%s", utJd, kSystemEphemerisDirectory);
        const std::string header = runProgram(command);
        // "delta t: 63.829122 sec", "TT:  2451545.250738763"
        EXPECT_NEAR(deltaT(utJd) * 86400.0, headerValue(header, "delta t:"), 1e-6);
        const double etJd = headerValue(header, "TT:");

        const SwetestRow obliquities = swetestRows(utJd, "o", "").at(0);  // true, mean
        const SwetestRow nutation = swetestRows(utJd, "n", "").at(0);     // in longitude
        const ObliquityAndNutation values = obliquityAndNutation(etJd);
        EXPECT_NEAR(values.trueObliquity, obliquities.longitude, 1e-7);
        EXPECT_NEAR(values.meanObliquity, obliquities.latitude, 1e-7);
        EXPECT_NEAR(values.nutationLongitude, nutation.longitude, 1e-7);
    }
}

// ---- the system's own points ----

// Hand calculation: t = year + (day of year - 1 + hours/24)/365.25.
//   1900-01-01 0h UT (JD 2415020.5): t = 1900, 139.16666667.
//   1907-01-01 0h UT (JD 2417576.5): t = 1907, 7 x 51.430952381 = 360.016666667,
//   so 139.16666667 + 0.016666667 = 139.183333337.
//   1950-07-02 12h UT (JD 2433465.0): day 183, t = 1950 + 182.5/365.25 = 1950.499657769,
//   50.499657769 x 51.430952381 + 139.16666667 = 2736.412161, less 7 x 360: 216.412161.
TEST_F(EphemerisTest, SevenYearPointFollowsItsFormula)
{
    const struct {
        double utJd;
        double longitudeDeg;
    } cases[] = {{2415020.5, 139.16666667}, {2417576.5, 139.183333337}, {2433465.0, 216.412161}};
    for (const auto& c : cases) {
        const BodyPosition point = bodyPosition(c.utJd, 12);
        EXPECT_NEAR(point.longitude, c.longitudeDeg, 2e-6) << c.utJd;
        EXPECT_EQ(point.latitude, 0.0);
        EXPECT_NEAR(point.speed, 51.430952381 / 365.25, 1e-12);
    }
}

// The slow point is three linear pieces meeting at the decimal years
// 1918.1396304 (180 deg) and 1983.109514 (210 deg); the calendar year chooses
// the piece (up to 1918, 1919..1983, from 1984).
//   1918-02-21 0h (JD 2421645.5): t = 1918 + 51/365.25 = 1918.139630390 (the first join)
//   1983-02-10 0h (JD 2445375.5): t = 1983 + 40/365.25 = 1983.109514031 (the second join)
//   1900-01-01 0h (JD 2415020.5): t = 1900, (1900 - 1918.1396304) x 0.4918032787 + 180 = 171.078870
//   1950-01-01 0h (JD 2433282.5): t = 1950, (1950 - 1918.1396304) x 0.4617524046 + 180 = 194.711602
//   2000-01-01 0h (JD 2451544.5): t = 2000, (2000 - 1983.109514) x 0.4918032787 + 210 = 218.306796
//   1918-12-31 0h (JD 2421958.5): t = 1918 + 364/365.25 = 1918.996578, still the first piece:
//     0.856947 x 0.4918032787 + 180 = 180.421449
//   1983-12-31 0h (JD 2445699.5): t = 1983.996578, still the middle piece:
//     65.856947 x 0.4617524046 + 180 = 210.409604
TEST_F(EphemerisTest, SlowFictitiousPointPiecesFollowTheCalendarYear)
{
    const struct {
        double utJd;
        double longitudeDeg;
        double rateDegPerYear;
    } cases[] = {{2421645.5, 180.0, 0.4918032787},
                 {2445375.5, 210.0, 0.4617524046},
                 {2415020.5, 171.078870, 0.4918032787},
                 {2433282.5, 194.711602, 0.4617524046},
                 {2451544.5, 218.306796, 0.4918032787},
                 {2421958.5, 180.421449, 0.4918032787},
                 {2445699.5, 210.409604, 0.4617524046}};
    for (const auto& c : cases) {
        const BodyPosition point = bodyPosition(c.utJd, 14);
        EXPECT_NEAR(point.longitude, c.longitudeDeg, 2e-6) << c.utJd;
        EXPECT_NEAR(point.speed, c.rateDegPerYear / 365.25, 1e-12) << c.utJd;
    }
    // Around each join the piece does not change, so one minute moves the
    // point by less than a second of arc.
    for (double joinJd : {2421645.5, 2445375.5}) {
        const double before = bodyLongitude(joinJd - 1.0 / 1440.0, 14);
        const double after = bodyLongitude(joinJd + 1.0 / 1440.0, 14);
        EXPECT_LT(separation(before, after), kArcSecondDeg) << joinJd;
    }
    // At the new year the next piece takes over. From noon of 31 December to
    // noon of 1 January:
    //   1918 -> 1919: (1918 + 364.5/365.25 - 1918.1396304) x 0.4918032787 + 180 = 180.422123
    //                 (1919 + 0.5/365.25 - 1918.1396304) x 0.4617524046 + 180 = 180.397910
    //   1983 -> 1984: (1983 + 364.5/365.25 - 1918.1396304) x 0.4617524046 + 180 = 210.410236
    //                 (1984 + 0.5/365.25 - 1983.109514) x 0.4918032787 + 210 = 210.438617
    EXPECT_NEAR(signedDifference(bodyLongitude(2421960.0, 14), bodyLongitude(2421959.0, 14)),
                180.397910 - 180.422123, 2e-6);
    EXPECT_NEAR(signedDifference(bodyLongitude(2445701.0, 14), bodyLongitude(2445700.0, 14)),
                210.438617 - 210.410236, 2e-6);
}

// ---- missing and damaged files ----

TEST_F(EphemerisTest, MissingPlanetFileAsksOnceAndLeavesZeros)
{
    const std::string directory = useOnlyTheStandardFiles();
    const double year2500 = 2634166.5;  // 2500-01-01 0h UT: needs the planet file of group 24
    for (int body : {1, 5, 1}) {
        const BodyPosition position = bodyPosition(year2500 + body, body);
        EXPECT_EQ(position.longitude, 0.0);
        EXPECT_EQ(position.latitude, 0.0);
        EXPECT_EQ(position.speed, 0.0);
    }
    EXPECT_EQ(platform_.missingEphemerisFiles, std::vector<std::string>{directory + "sepl_24.se1"});
    // The mean node needs no file and is still there.
    EXPECT_NE(bodyLongitude(year2500, 11), 0.0);

    resetEphemerisState();  // a new run asks again
    initEphemeris();
    bodyPosition(year2500, 3);
    EXPECT_EQ(platform_.missingEphemerisFiles.size(), 2u);
}

TEST_F(EphemerisTest, MissingFilesOfMinorBodiesAreNamedAfterTheirGroups)
{
    const std::string directory = useOnlyTheStandardFiles();
    EXPECT_EQ(bodyLongitude(2451545.0, 10433), 0.0);  // Eros
    EXPECT_EQ(bodyLongitude(2634166.5, 13), 0.0);     // Chiron in 2500
    EXPECT_EQ(platform_.missingEphemerisFiles,
              (std::vector<std::string>{directory + "se00433s.se1", directory + "seas_24.se1"}));
}

TEST_F(EphemerisTest, EndingTheMissingFileDialogEndsTheProcess)
{
    useOnlyTheStandardFiles();
    platform_.answerContinueToEphemeris = false;
    try {
        bodyPosition(2634166.5, 1);
        FAIL() << "the process goes on";
    } catch (const ProcessEnded& ended) {
        EXPECT_EQ(ended.exitCode, 1);
    }
}

TEST_F(EphemerisTest, DamagedFilesEndTheProgram)
{
    std::ifstream planetFile(std::string(kSystemEphemerisDirectory) + "sepl_18.se1", std::ios::binary);
    std::ostringstream planetBytes;
    planetBytes << planetFile.rdbuf();
    const std::string original = planetBytes.str();
    ASSERT_GT(original.size(), 100000u);
    // A file cut short fails the library's check of the file; a file whose
    // data segments were overwritten declares impossible coefficient counts.
    std::string scrambled = original;
    for (std::size_t i = scrambled.size() / 2; i < scrambled.size() / 2 + 200000 && i < scrambled.size(); ++i) {
        scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5a);
    }
    // The libswe of the distribution reads the scrambled file as declaring 53
    // coefficients where its header allows 26; the exact counts depend on the
    // data file, the form of the message does not.
    const struct {
        std::string contents;
        std::string messagePrefix;
    } cases[] = {{original.substr(0, 2000), "Файл эфемерид испорчен"},
                 {scrambled, "Ошибка эфемерид: nco="}};
    for (const auto& c : cases) {
        resetEphemerisState();
        platform_.messages.clear();
        scratch_.writeFile("sepl_18.se1", c.contents);
        initEphemeris();  // semo/seas are not in the working directory: go on without them
        ASSERT_EQ(ephemerisDirectory(), "");
        EXPECT_THROW(bodyPosition(2451545.0, 1), ProcessEnded);
        const std::vector<std::string> fatal = messageTexts(MessageKind::Fatal);
        ASSERT_EQ(fatal.size(), 1u);
        EXPECT_EQ(fatal[0].rfind(c.messagePrefix, 0), 0u) << fatal[0];
        int declared = 0;
        int limit = 0;
        if (std::sscanf(fatal[0].c_str(), "Ошибка эфемерид: nco=%d > %d.", &declared, &limit) == 2) {
            EXPECT_GT(declared, limit);
        }
    }
}

// ---- the search for the directory ----

TEST_F(EphemerisTest, DirectoryComesFromTheControlFileFirst)
{
    const std::filesystem::path chosen = linkDataFiles("chosen", {"sepl_18.se1", "semo_18.se1", "seas_18.se1"});
    linkDataFiles(".", {"sepl_18.se1"});
    // A Windows line end is stripped and the missing separator added.
    scratch_.writeFile("dirswe.ctl", chosen.string() + "\r\nsecond line\n");
    initEphemeris();
    EXPECT_EQ(ephemerisDirectory(), chosen.string() + "/");
    EXPECT_TRUE(platform_.missingEphemerisFiles.empty());
    EXPECT_NE(bodyLongitude(2451545.0, 2), 0.0);
}

TEST_F(EphemerisTest, WorkingDirectoryServesWhenItHoldsThePlanetFile)
{
    linkDataFiles(".", {"sepl_18.se1"});
    initEphemeris();
    EXPECT_EQ(ephemerisDirectory(), "");
    // The other standard files are not there: one question each, in order.
    EXPECT_EQ(platform_.missingEphemerisFiles, (std::vector<std::string>{"semo_18.se1", "seas_18.se1"}));
    // The planets come from the working directory; the user already chose to
    // go on without the Moon's file, so it is not asked for again.
    const SwetestRow mars = swetestRows(2451545.0, "4", "").at(0);
    EXPECT_LE(separation(bodyLongitude(2451545.0, 5), mars.longitude), kPositionToleranceArcSec * kArcSecondDeg);
    EXPECT_EQ(bodyLongitude(2451545.0, 2), 0.0);
    EXPECT_EQ(platform_.missingEphemerisFiles.size(), 2u);
}

TEST_F(EphemerisTest, StandardDirectoriesAreSearchedInOrder)
{
    EXPECT_EQ(standardEphemerisDirectories(),
              (std::vector<std::string>{"/usr/share/libswe/ephe/", "/usr/local/share/libswe/ephe/"}));
    const std::filesystem::path second = linkDataFiles("second", {"sepl_18.se1", "semo_18.se1", "seas_18.se1"});
    linkDataFiles("third", {"sepl_18.se1"});
    setStandardEphemerisDirectories(
        {(scratch_.path() / "first").string(), second.string(), (scratch_.path() / "third/").string()});
    initEphemeris();
    EXPECT_EQ(ephemerisDirectory(), second.string() + "/");
    EXPECT_TRUE(platform_.missingEphemerisFiles.empty());
}

TEST_F(EphemerisTest, NoDirectoryWithThePlanetFileIsFatal)
{
    setStandardEphemerisDirectories({(scratch_.path() / "nowhere/").string()});
    EXPECT_THROW(initEphemeris(), ProcessEnded);
    EXPECT_EQ(messageTexts(MessageKind::Fatal), std::vector<std::string>{"Директория Эфемерид не найдена"});
}

TEST_F(EphemerisTest, RefusingAMissingStandardFileEndsTheProcess)
{
    linkDataFiles(".", {"sepl_18.se1"});
    platform_.answerContinueToEphemeris = false;
    EXPECT_THROW(initEphemeris(), ProcessEnded);
    EXPECT_EQ(platform_.missingEphemerisFiles, std::vector<std::string>{"semo_18.se1"});
}

// ---- requests that cannot be served ----

TEST_F(EphemerisTest, NegativeJulianDayIsJournalledAndGivesZeros)
{
    useSystemEphemeris();
    const BodyPosition position = bodyPosition(-10.0, 5);
    EXPECT_EQ(position.longitude, 0.0);
    EXPECT_EQ(position.speed, 0.0);
    EXPECT_NE(scratch_.readFile("jur.jur").find("Err Smena: ipl=4 tjd=-"), std::string::npos);
}

TEST_F(EphemerisTest, UnknownBodyCodeIsFatal)
{
    for (int code : {0, -3, 21, 9999}) {
        platform_.messages.clear();
        EXPECT_THROW(bodyPosition(2451545.0, code), ProcessEnded);
        EXPECT_EQ(messageTexts(MessageKind::Fatal),
                  std::vector<std::string>{"Ошибочный номер планеты " + std::to_string(code)});
    }
}

// ---- reference tables ----

TEST_F(EphemerisTest, StationCapabilityFollowsTheOptions)
{
    const struct {
        bool heliocentric, trueNode, osculatingApogee;
        std::array<int, 16> capability;  // bodies 1..16
    } cases[] = {
        {false, false, false, {0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 1, 0, 2, 0, 0, 0}},
        {false, true, true, {0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 2, 0, 2, 0}},
        {true, false, true, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {true, true, false, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        setOption(kOptHeliocentric, c.heliocentric);
        setOption(kOptTrueNode, c.trueNode);
        setOption(kOptOsculatingApogee, c.osculatingApogee);
        for (int body = 1; body <= 16; ++body) {
            EXPECT_EQ(stationCapability(body), c.capability[static_cast<std::size_t>(body - 1)])
                << "body " << body << " helio " << c.heliocentric << " true node " << c.trueNode;
        }
    }
}

// The library's naming: six centuries per file, "m" before the year 0
// (astronomical years: 0 is 1 BC).
TEST_F(EphemerisTest, DataFileNamesFollowTheCenturyGroups)
{
    const struct {
        EphemerisFileKind kind;
        int year;
        const char* name;
    } cases[] = {{EphemerisFileKind::Planets, 1800, "sepl_18.se1"},  {EphemerisFileKind::Planets, 2399, "sepl_18.se1"},
                 {EphemerisFileKind::Planets, 2500, "sepl_24.se1"},  {EphemerisFileKind::Moon, 0, "semo_00.se1"},
                 {EphemerisFileKind::Moon, 599, "semo_00.se1"},      {EphemerisFileKind::Planets, -500, "seplm06.se1"},
                 {EphemerisFileKind::MainAsteroids, -1, "seasm06.se1"},
                 {EphemerisFileKind::MainAsteroids, -601, "seasm12.se1"},
                 {EphemerisFileKind::Planets, -5401, "seplm60.se1"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ephemerisFileName(c.kind, c.year), c.name) << c.year;
    }
    EXPECT_EQ(minorPlanetFileName(433), "se00433s.se1");
    useSystemEphemeris();
    EXPECT_EQ(ephemerisFileName(EphemerisFileKind::Planets, 1950), "/usr/share/libswe/ephe/sepl_18.se1");
    EXPECT_EQ(minorPlanetFileName(10), "/usr/share/libswe/ephe/se00010s.se1");
}

}  // namespace
}  // namespace kelm
