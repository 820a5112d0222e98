#include "astro/houses.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "astro/angles.h"
#include "astro/bodies.h"
#include "astro/calendar.h"
#include "astro/ephemeris.h"
#include "testing/core_test.h"
#include "testing/run_program.h"

namespace kelm {
namespace {

using testing::CoreTest;
using testing::runProgram;

constexpr double kDegreesPerSiderealDay = 360.98564736629;  // rotation per UT day

// ---------------------------------------------------------------------------
// The reference: swetest's houses for a UT moment and a place.

struct ReferenceHouses {
    std::array<double, 13> cusps{};  // [1..12], degrees
    double ascendant = 0.0;
    double midheaven = 0.0;
    double armc = 0.0;
    double vertex = 0.0;
};

std::string swetestHousesCommand(double utJd, double eastLongitudeDeg, double northLatitudeDeg,
                                 char systemLetter)
{
    char command[256];
    std::snprintf(command, sizeof command,
                  "swetest -bj%.10f -ut -p -house%.10f,%.10f,%c -fPl -head "
                  "-edir/usr/share/libswe/ephe",
                  utJd, eastLongitudeDeg, northLatitudeDeg, systemLetter);
    return command;
}

// Reads the lines "house  n  value", "Ascendant value", "MC value", "ARMC value"
// and "Vertex value" of swetest's house listing.
ReferenceHouses parseSwetestHouses(const std::string& output)
{
    ReferenceHouses houses;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name;
        fields >> name;
        if (name == "house") {
            int number = 0;
            double value = 0.0;
            fields >> number >> value;
            if (number >= 1 && number <= 12) {
                houses.cusps[static_cast<std::size_t>(number)] = value;
            }
        } else if (name == "Ascendant") {
            fields >> houses.ascendant;
        } else if (name == "MC") {
            fields >> houses.midheaven;
        } else if (name == "ARMC") {
            fields >> houses.armc;
        } else if (name == "Vertex") {
            fields >> houses.vertex;
        }
    }
    return houses;
}

ReferenceHouses swetestHouses(double utJd, double eastLongitudeDeg, double northLatitudeDeg,
                              char systemLetter)
{
    return parseSwetestHouses(
        runProgram(swetestHousesCommand(utJd, eastLongitudeDeg, northLatitudeDeg, systemLetter)));
}

// swetest's sidereal time (libswe 2.10: IAU 2006 between 1850 and 2050, a
// long-term model outside) and the GMST 1982 series with the equation of the
// equinoxes used here drift apart by up to 7.5" of ARMC by 2399. To compare
// the house formulas themselves, swetest is asked for the moment at which its
// ARMC equals ours: at most half a second away, which moves nothing else.
double swetestMomentOfArmc(double utJd, double armcDeg, double eastLongitudeDeg,
                           double northLatitudeDeg)
{
    const ReferenceHouses atMoment = swetestHouses(utJd, eastLongitudeDeg, northLatitudeDeg, 'O');
    return utJd + signedDifference(armcDeg, atMoment.armc) / kDegreesPerSiderealDay;
}

double arcSecondsApart(double a, double b) { return separation(a, b) * 3600.0; }

double cuspOf(const HousePositions& houses, int house)
{
    return houses.cusps[static_cast<std::size_t>(house - 1)];
}

// ---------------------------------------------------------------------------
// Places and moments of the comparison.

struct Place {
    const char* name;
    double latitudeStored;   // degrees.minutes, north positive
    double longitudeStored;  // degrees.minutes, east positive
    double latitudeDeg;      // the same in decimal degrees, for swetest
    double longitudeDeg;
    // Measured bounds (arc-seconds, about 10% above the worst difference seen)
    // where the formulas knowingly differ from swetest's:
    double placidusBound;     // four fixed refinements, not iteration to convergence
    double topocentricBound;  // pole factors sin(n/3) where swetest has n/3
};

// Worst differences measured over the moments below, in arc-seconds
// (Placidus, Topocentric variant):
//   Moscow 0.0006, 7193;  Buenos Aires 0.0004, 2862;
//   Quito 0.0004, 14.9;   Mumbai 0.0005, 1378;
//   65 N 18.00, 13826;    65 S 4.03, 13505.
const Place kPlaces[] = {
    {"Moscow", 55.45, 37.37, 55 + 45 / 60.0, 37 + 37 / 60.0, 1.0, 7900.0},
    {"Buenos Aires", -34.36, -58.23, -(34 + 36 / 60.0), -(58 + 23 / 60.0), 1.0, 3150.0},
    {"Quito", -0.13, -78.31, -(13 / 60.0), -(78 + 31 / 60.0), 1.0, 16.5},
    {"Mumbai", 18.58, 72.50, 18 + 58 / 60.0, 72 + 50 / 60.0, 1.0, 1520.0},
    {"65 N", 65.00, 25.28, 65.0, 25 + 28 / 60.0, 20.0, 15200.0},
    {"65 S", -65.00, -64.15, -65.0, -(64 + 15 / 60.0), 4.5, 14900.0},
};

const CalendarDate kMoments[] = {
    {15, 3, 1800, 5, 17, 23},  {2, 11, 1899, 21, 44, 10}, {20, 7, 1969, 20, 17, 40},
    {1, 1, 2000, 12, 0, 0},    {21, 6, 2024, 3, 30, 0},   {9, 9, 2150, 14, 5, 0},
    {24, 12, 2399, 23, 59, 0},
};

// Bound of the ARMC against swetest's (see swetestMomentOfArmc). Measured on
// 1 January of every 25th year: within 1800-2049 at most 0.92" (1800); from
// 2050, where libswe changes model, 2.07" (2075) growing to 7.46" (2400).
double armcBoundArcSeconds(int year) { return year < 2050 ? 1.0 : 7.5; }

struct ComparedSystem {
    int code;
    char letter;  // swetest's letter of the same system
    const char* name;
};

// Equal from the Vertex has no letter of its own: it is checked against
// swetest's Vertex in steps of 30 degrees.
const ComparedSystem kComparedSystems[] = {
    {kRegiomontanus, 'R', "Regiomontanus"},
    {kCampanus, 'C', "Campanus"},
    {kPlacidus, 'P', "Placidus"},
    {kTopocentric, 'T', "Topocentric variant"},
    {kKoch, 'K', "Koch"},
    {kEqualFromAscendant, 'A', "Equal from the Ascendant"},
    {kPorphyry, 'O', "Porphyry"},
    {kEqualFromMidheaven, 'D', "Equal from the Midheaven"},
};

// The systems that knowingly differ are reported place by place.
std::string comparedName(const ComparedSystem& system, const Place& place)
{
    const bool knowinglyDifferent = system.code == kPlacidus || system.code == kTopocentric;
    return knowinglyDifferent ? std::string(system.name) + ", " + place.name : system.name;
}

double cuspBoundArcSeconds(int system, const Place& place)
{
    switch (system) {
    case kPlacidus: return place.placidusBound;
    case kTopocentric: return place.topocentricBound;
    default: return 1.0;
    }
}

std::string describe(const Place& place, const CalendarDate& moment)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s %02d.%02d.%04d %02d:%02d:%02d", place.name, moment.day,
                  moment.month, moment.year, moment.hour, moment.minute, moment.second);
    return text;
}

// Checks differences against their bounds and keeps the worst of each
// quantity for the printout.
class Comparison {
public:
    void check(const std::string& quantity, double ours, double reference, double boundArcSeconds,
               const std::string& where)
    {
        const double difference = arcSecondsApart(ours, reference);
        EXPECT_LE(difference, boundArcSeconds)
            << quantity << " at " << where << ": " << ours << " against " << reference;
        Worst& worst = worst_[quantity];
        if (!(difference <= worst.arcSeconds)) {  // a NaN is kept as the worst
            worst = {difference, where};
        }
    }

    void print(const char* title) const
    {
        std::printf("%s\n", title);
        for (const auto& [quantity, worst] : worst_) {
            std::printf("  %-34s %11.4f\"  at %s\n", quantity.c_str(), worst.arcSeconds,
                        worst.where.c_str());
        }
    }

private:
    struct Worst {
        double arcSeconds = 0.0;
        std::string where;
    };
    std::map<std::string, Worst> worst_;
};

class HousesTest : public CoreTest {
protected:
    HousesTest()
    {
        static const bool ephemerisReady = [] {
            initEphemeris();
            return true;
        }();
        (void)ephemerisReady;
    }

    static HouseQuery queryAt(double latitudeStored, double longitudeStored, double utJd,
                              int system)
    {
        HouseQuery query;
        query.calcJd = utJd;
        query.northLatitude = latitudeStored;
        query.eastLongitude = longitudeStored;
        query.houseSystem = system;
        return query;
    }
    static HouseQuery queryAt(const Place& place, double utJd, int system)
    {
        return queryAt(place.latitudeStored, place.longitudeStored, utJd, system);
    }
};

// ---------------------------------------------------------------------------
// Comparison with swetest.

void checkCusps(Comparison& comparison, const std::string& name, const HousePositions& houses,
                const std::array<double, 13>& referenceCusps, double bound,
                const std::string& where)
{
    for (int k = 1; k <= 12; ++k) {
        comparison.check(name, cuspOf(houses, k), referenceCusps[static_cast<std::size_t>(k)],
                         bound, where + " cusp " + std::to_string(k));
    }
}

std::array<double, 13> thirtyDegreeSteps(double firstCusp)
{
    std::array<double, 13> cusps{};
    for (int k = 1; k <= 12; ++k) {
        cusps[static_cast<std::size_t>(k)] = normalize360(firstCusp + 30.0 * (k - 1));
    }
    return cusps;
}

TEST_F(HousesTest, HousesFromTheClockAgreeWithSwetest)
{
    Comparison comparison;
    for (const Place& place : kPlaces) {
        for (const CalendarDate& moment : kMoments) {
            const double utJd = julianDayFromCalendar(moment);
            const std::string where = describe(place, moment);

            const double armc = housePositions(queryAt(place, utJd, kPorphyry)).armc;
            const ReferenceHouses atMoment =
                swetestHouses(utJd, place.longitudeDeg, place.latitudeDeg, 'O');
            comparison.check("ARMC (sidereal time)", armc, atMoment.armc,
                             armcBoundArcSeconds(moment.year), where);
            const double matchedJd =
                swetestMomentOfArmc(utJd, armc, place.longitudeDeg, place.latitudeDeg);

            for (const ComparedSystem& system : kComparedSystems) {
                const ReferenceHouses reference =
                    swetestHouses(matchedJd, place.longitudeDeg, place.latitudeDeg, system.letter);
                HouseQuery query = queryAt(place, utJd, system.code);
                const HousePositions houses = housePositions(query);
                ASSERT_EQ(houses.houseSystem, system.code);
                EXPECT_EQ(houses.ascendant, cuspOf(houses, 1)) << system.name;
                checkCusps(comparison, comparedName(system, place), houses, reference.cusps,
                           cuspBoundArcSeconds(system.code, place), where);
                comparison.check("ARMC at swetest's matched moment", houses.armc, reference.armc,
                                 0.01, where);
                comparison.check("Midheaven", houses.midheaven, reference.midheaven, 1.0, where);
                comparison.check("Vertex", houses.vertex, reference.vertex, 1.0, where);
                if (system.code == kEqualFromAscendant) {
                    comparison.check("Ascendant", houses.ascendant, reference.ascendant, 1.0,
                                     where);
                    query.houseSystem = kEqualFromVertex;
                    checkCusps(comparison, "Equal from the Vertex", housePositions(query),
                               thirtyDegreeSteps(reference.vertex), 1.0, where);
                }
            }
        }
    }
    comparison.print("Worst difference from swetest -house, from the clock:");
}

// A given Midheaven yields the right ascension by a formula of its own; with
// swetest's Midheaven the whole chart must be swetest's again.
TEST_F(HousesTest, HousesFromAGivenMidheavenAgreeWithSwetest)
{
    Comparison comparison;
    for (const Place& place : kPlaces) {
        for (const CalendarDate& moment : kMoments) {
            const double utJd = julianDayFromCalendar(moment);
            const std::string where = describe(place, moment);
            for (const ComparedSystem& system : kComparedSystems) {
                if (system.code == kEqualFromAscendant) {
                    continue;  // cusp 1 is then the Midheaven + 90 (own test)
                }
                const ReferenceHouses reference =
                    swetestHouses(utJd, place.longitudeDeg, place.latitudeDeg, system.letter);
                HouseQuery query = queryAt(place, utJd, system.code);
                const HousePositions houses =
                    housePositionsFromMidheaven(query, reference.midheaven);
                checkCusps(comparison, comparedName(system, place), houses, reference.cusps,
                           cuspBoundArcSeconds(system.code, place), where);
                comparison.check("ARMC", houses.armc, reference.armc, 0.01, where);
                comparison.check("Vertex", houses.vertex, reference.vertex, 1.0, where);
                if (system.code == kPorphyry) {
                    query.houseSystem = kEqualFromVertex;
                    checkCusps(comparison, "Equal from the Vertex",
                               housePositionsFromMidheaven(query, reference.midheaven),
                               thirtyDegreeSteps(reference.vertex), 1.0, where);
                }
            }
        }
    }
    comparison.print("Worst difference from swetest -house, Midheaven given:");
}

// The Topocentric variant takes the sine of n/3, read as radians, for the
// pole factors (sin(2/3) = 0.6183698031, sin(1/3) = 0.3271946968), so
// swetest's true Topocentric (n/3) only bounds it loosely. Here the cusps are
// worked out by hand from swetest's ARMC and true obliquity
// (swetest -bj2451545 -ut -po -fPl: 23.4376767) for Moscow at J2000.
TEST_F(HousesTest, TopocentricVariantUsesSinesOfThirdsAsPoleFactors)
{
    const Place& moscow = kPlaces[0];
    const ReferenceHouses reference =
        swetestHouses(2451545.0, moscow.longitudeDeg, moscow.latitudeDeg, 'T');
    const double obliquity = 23.4376767 * kDegToRad;
    const double tanLatitude = std::tan(moscow.latitudeDeg * kDegToRad);
    const std::map<int, double> poleFactors = {
        {8, -0.6183698031}, {9, -0.3271946968}, {10, 0.0},
        {11, 0.3271946968}, {12, 0.6183698031}};

    const HousePositions houses =
        housePositionsFromMidheaven(queryAt(moscow, 2451545.0, kTopocentric), reference.midheaven);
    for (const auto& [house, factor] : poleFactors) {
        const double k = (reference.armc + (house + 2) * 30.0) * kDegToRad;
        const double expected =
            normalize360(std::atan2(std::sin(k), std::cos(k) * std::cos(obliquity) -
                                                     factor * tanLatitude * std::sin(obliquity)) *
                         kRadToDeg);
        EXPECT_LE(arcSecondsApart(cuspOf(houses, house), expected), 1.0) << "cusp " << house;
        EXPECT_LE(arcSecondsApart(cuspOf(houses, house - 6), opposite(expected)), 1.0)
            << "cusp " << house - 6;
    }
    EXPECT_LE(arcSecondsApart(cuspOf(houses, 1), reference.ascendant), 1.0);
}

// ---------------------------------------------------------------------------
// The polar rule.

TEST_F(HousesTest, PolarFallbackComputesPorphyry)
{
    const double utJd = 2451545.0;
    const double eastLongitudeDeg = 25 + 28 / 60.0;
    const HousePositions houses = housePositions(queryAt(66.30, 25.28, utJd, kPlacidus));
    EXPECT_EQ(houses.houseSystem, kPorphyry);
    EXPECT_TRUE(houses.polarFallback);
    const double matchedJd = swetestMomentOfArmc(utJd, houses.armc, eastLongitudeDeg, 66.5);
    const ReferenceHouses porphyry = swetestHouses(matchedJd, eastLongitudeDeg, 66.5, 'O');
    for (int k = 1; k <= 12; ++k) {
        EXPECT_LE(arcSecondsApart(cuspOf(houses, k), porphyry.cusps[static_cast<std::size_t>(k)]),
                  1.0)
            << "cusp " << k;
    }
}

// Up to 66 deg 00 min Placidus stays. Its four refinements leave cusps 2 and 8
// 3.17" from swetest's converged Placidus there (measured at 2000-01-01 12 UT),
// hence the bound of 3.5".
TEST_F(HousesTest, PlacidusIsKeptAtSixtySixDegreesExactly)
{
    const double utJd = 2451545.0;
    const double eastLongitudeDeg = 25 + 28 / 60.0;
    const HousePositions houses = housePositions(queryAt(66.00, 25.28, utJd, kPlacidus));
    ASSERT_EQ(houses.houseSystem, kPlacidus);
    EXPECT_FALSE(houses.polarFallback);
    const double matchedJd = swetestMomentOfArmc(utJd, houses.armc, eastLongitudeDeg, 66.0);
    const ReferenceHouses placidus = swetestHouses(matchedJd, eastLongitudeDeg, 66.0, 'P');
    for (int k = 1; k <= 12; ++k) {
        EXPECT_LE(arcSecondsApart(cuspOf(houses, k), placidus.cusps[static_cast<std::size_t>(k)]),
                  3.5)
            << "cusp " << k;
    }
}

// From a given Midheaven no polar rule applies: the code stays, Placidus is
// computed as Porphyry beyond 90 - obliquity, and Koch stays finite.
TEST_F(HousesTest, GivenMidheavenKeepsTheCodeBeyondThePolarCircle)
{
    for (const int code : {kRegiomontanus, kCampanus, kPlacidus, kTopocentric, kKoch}) {
        const HousePositions houses =
            housePositionsFromMidheaven(queryAt(70.00, 25.28, 2451545.0, code), 200.0);
        EXPECT_EQ(houses.houseSystem, code);
        EXPECT_FALSE(houses.polarFallback);
        for (int k = 1; k <= 12; ++k) {
            EXPECT_TRUE(std::isfinite(cuspOf(houses, k))) << "code " << code << " cusp " << k;
        }
    }
    EXPECT_TRUE(platform_.messages.empty());

    // Placidus there is Porphyry of the given Midheaven: swetest's Porphyry at
    // the moment whose ARMC is the one the Midheaven gives.
    const HousePositions houses =
        housePositionsFromMidheaven(queryAt(70.00, 25.28, 2451545.0, kPlacidus), 200.0);
    const double eastLongitudeDeg = 25 + 28 / 60.0;
    const double matchedJd = swetestMomentOfArmc(2451545.0, houses.armc, eastLongitudeDeg, 70.0);
    const ReferenceHouses porphyry = swetestHouses(matchedJd, eastLongitudeDeg, 70.0, 'O');
    EXPECT_NEAR(porphyry.midheaven, 200.0, 1e-6);
    for (int k = 1; k <= 12; ++k) {
        EXPECT_LE(arcSecondsApart(cuspOf(houses, k), porphyry.cusps[static_cast<std::size_t>(k)]),
                  1.0)
            << "cusp " << k;
    }
}

// Beyond the polar circles the Ascendant formula can give the Descendant;
// Porphyry turns it round. Swept over one sidereal day at 70 N and 75 S.
TEST_F(HousesTest, PolarPorphyryAgreesWithSwetestAroundTheClock)
{
    struct PolarPlace {
        double latitudeStored;
        double latitudeDeg;
    };
    const PolarPlace places[] = {{70.00, 70.0}, {-75.30, -75.5}};
    const double eastLongitudeDeg = 25 + 28 / 60.0;
    Comparison comparison;
    for (const PolarPlace& place : places) {
        for (int step = 0; step < 24; ++step) {
            const double utJd = 2451545.0 + step / 24.0;
            const HousePositions houses =
                housePositions(queryAt(place.latitudeStored, 25.28, utJd, kPlacidus));
            ASSERT_EQ(houses.houseSystem, kPorphyry);
            const double matchedJd =
                swetestMomentOfArmc(utJd, houses.armc, eastLongitudeDeg, place.latitudeDeg);
            const ReferenceHouses porphyry =
                swetestHouses(matchedJd, eastLongitudeDeg, place.latitudeDeg, 'O');
            checkCusps(comparison, "Porphyry beyond the polar circle", houses, porphyry.cusps, 1.0,
                       std::to_string(place.latitudeDeg) + " hour " + std::to_string(step));
        }
    }
    comparison.print("Worst difference from swetest -house...,O beyond the polar circles:");
}

TEST_F(HousesTest, PolesComputeAsNearlyNinetyDegreesWithFiniteResults)
{
    for (const double latitude : {90.0, -90.0}) {
        for (int code = kRegiomontanus; code <= kEqualFromVertex; ++code) {
            for (const bool fromClock : {true, false}) {
                SCOPED_TRACE(::testing::Message() << "latitude " << latitude << " code " << code
                                                  << (fromClock ? " clock" : " Midheaven"));
                HouseQuery query = queryAt(latitude, 37.37, 2451545.0, code);
                query.sun = 280.0;
                query.moon = 100.0;
                query.mars = 10.0;
                query.saturn = 300.0;
                const HousePositions houses = fromClock ? housePositions(query)
                                                        : housePositionsFromMidheaven(query, 123.0);
                std::vector<double> points(houses.cusps.begin(), houses.cusps.end());
                points.insert(points.end(), {houses.vertex, houses.lotOfFortune, houses.secondLot});
                for (std::size_t n = 0; n < points.size(); ++n) {
                    EXPECT_TRUE(std::isfinite(points[n]) && points[n] >= 0.0 && points[n] < 360.0)
                        << "point " << kFirstCusp + static_cast<int>(n) << " = " << points[n];
                }
                EXPECT_EQ(houses.latitude, std::copysign(89.9999999999, latitude));
                EXPECT_TRUE(std::isfinite(houses.tanLatitude));
                EXPECT_TRUE(std::isfinite(houses.midheaven));
            }
        }
    }
}

// The pole is computed as 89.9999999999: swetest's Porphyry there (at the
// moment whose ARMC is ours) gives the same chart.
TEST_F(HousesTest, PoleChartIsTheChartOfNearlyNinetyDegrees)
{
    const double nearPole = 89.9999999999;
    const HousePositions houses = housePositions(queryAt(90.0, 37.37, 2451545.0, kPorphyry));
    const double eastLongitudeDeg = 37 + 37 / 60.0;
    const double matchedJd =
        swetestMomentOfArmc(2451545.0, houses.armc, eastLongitudeDeg, nearPole);
    const ReferenceHouses porphyry = swetestHouses(matchedJd, eastLongitudeDeg, nearPole, 'O');
    for (int k = 1; k <= 12; ++k) {
        EXPECT_LE(arcSecondsApart(cuspOf(houses, k), porphyry.cusps[static_cast<std::size_t>(k)]),
                  1.0)
            << "cusp " << k;
    }
    EXPECT_LE(arcSecondsApart(houses.vertex, porphyry.vertex), 1.0);
}

// In the tropics the Vertex is kept in the west: never ahead of the Midheaven.
TEST_F(HousesTest, VertexNeverPrecedesTheMidheavenInTheTropics)
{
    // 23 deg 26 min is still inside the tropics (obliquity 23.4377 at J2000).
    for (const double latitude : {0.0, 10.30, -18.58, 23.26, -23.26}) {
        for (double midheaven = 0.0; midheaven < 360.0; midheaven += 5.0) {
            const HousePositions houses = housePositionsFromMidheaven(
                queryAt(latitude, 0.0, 2451545.0, kRegiomontanus), midheaven);
            EXPECT_LE(signedDifference(houses.vertex, houses.midheaven), 0.0)
                << "latitude " << latitude << " Midheaven " << midheaven;
        }
    }
}

TEST_F(HousesTest, SignAndSolarHousesStepThirtyDegreesFromTheirStart)
{
    struct Case {
        int code;
        double sun;
        double firstCusp;
    };
    const Case cases[] = {
        {kSolarZodiacal, 29.99, 0.0}, {kSolarZodiacal, 30.0, 30.0},
        {kSolarZodiacal, 359.5, 330.0}, {kSolarHouses, 123.4, 123.4},
        {kSolarHouses, 359.9, 359.9},  {kZodiacHouses, 123.4, 0.0},
    };
    for (const Case& c : cases) {
        for (const bool fromClock : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "code " << c.code << " Sun " << c.sun
                                              << (fromClock ? " clock" : " Midheaven"));
            HouseQuery query = queryAt(55.45, 37.37, 2451545.0, c.code);
            query.sun = c.sun;
            const HousePositions houses =
                fromClock ? housePositions(query) : housePositionsFromMidheaven(query, 200.0);
            EXPECT_EQ(houses.houseSystem, c.code);
            for (int k = 1; k <= 12; ++k) {
                EXPECT_NEAR(cuspOf(houses, k), std::fmod(c.firstCusp + 30.0 * (k - 1), 360.0),
                            1e-9)
                    << "cusp " << k;
            }
            EXPECT_EQ(houses.ascendant, cuspOf(houses, 1));
        }
    }
}

TEST_F(HousesTest, InvalidCodesAreComputedAsZodiacHouses)
{
    for (const int code : {0, -3, 13, 300}) {
        for (const bool fromClock : {true, false}) {
            const HouseQuery query = queryAt(70.00, 37.37, 2451545.0, code);
            const HousePositions houses =
                fromClock ? housePositions(query) : housePositionsFromMidheaven(query, 200.0);
            EXPECT_EQ(houses.houseSystem, kZodiacHouses) << "code " << code;
            EXPECT_FALSE(houses.polarFallback) << "code " << code;
            for (int k = 1; k <= 12; ++k) {
                EXPECT_EQ(cuspOf(houses, k), 30.0 * (k - 1)) << "code " << code << " cusp " << k;
            }
        }
    }
    EXPECT_TRUE(platform_.messages.empty());
}

// A given Midheaven puts the equal houses' cusp 1 at the Midheaven + 90.
TEST_F(HousesTest, EqualHousesFromAGivenMidheavenStartNinetyDegreesAfterIt)
{
    const HousePositions houses =
        housePositionsFromMidheaven(queryAt(55.45, 37.37, 2451545.0, kEqualFromAscendant), 350.0);
    for (int k = 1; k <= 12; ++k) {
        EXPECT_NEAR(cuspOf(houses, k), std::fmod(80.0 + 30.0 * (k - 1), 360.0), 1e-9)
            << "cusp " << k;
    }
    EXPECT_NEAR(houses.midheaven, 350.0, 1e-9);
    EXPECT_EQ(houses.ascendant, cuspOf(houses, 1));
}

// Lot of Fortune = cusp 1 + Moon - Sun, second lot = cusp 1 + Mars - Saturn;
// both arcs reversed when the Sun is below the horizon (houses 1 to 6).
TEST_F(HousesTest, LotsAreReversedInNightCharts)
{
    struct Case {
        const char* what;
        double sun, moon, mars, saturn;
        double fortune, secondLot;
    };
    // Zodiac houses: cusp 1 at 0, house 4 from 90 to 120, house 10 from 270.
    const Case cases[] = {
        {"night, Sun in house 4", 100.0, 110.0, 50.0, 20.0, 350.0, 330.0},
        {"day, Sun in house 10", 280.0, 290.0, 50.0, 20.0, 10.0, 30.0},
        {"Sun on cusp 1 is below the horizon", 0.0, 10.0, 20.0, 50.0, 350.0, 30.0},
        {"Sun on cusp 7 is above the horizon", 180.0, 190.0, 20.0, 50.0, 10.0, 330.0},
        {"plain differences across 0 (day)", 350.0, 5.0, 355.0, 10.0, 15.0, 345.0},
        {"plain differences across 0 (night)", 170.0, 5.0, 355.0, 10.0, 165.0, 15.0},
    };
    for (const Case& c : cases) {
        HouseQuery query = queryAt(55.45, 37.37, 2451545.0, kZodiacHouses);
        query.sun = c.sun;
        query.moon = c.moon;
        query.mars = c.mars;
        query.saturn = c.saturn;
        const HousePositions houses = housePositions(query);
        EXPECT_NEAR(houses.lotOfFortune, c.fortune, 1e-9) << c.what;
        EXPECT_NEAR(houses.secondLot, c.secondLot, 1e-9) << c.what;
    }

    // A real Ascendant: the Sun 100 degrees after it is in house 4 of the
    // equal houses, and the Moon 10 degrees ahead puts Fortune 10 degrees
    // before cusp 1.
    HouseQuery query = queryAt(55.45, 37.37, 2451545.0, kEqualFromAscendant);
    const double ascendant = cuspOf(housePositions(query), 1);
    query.sun = normalize360(ascendant + 100.0);
    query.moon = normalize360(ascendant + 110.0);
    const HousePositions houses = housePositions(query);
    EXPECT_TRUE(isBelowHorizon(query.sun, houses.cusps));
    EXPECT_NEAR(separation(houses.lotOfFortune, ascendant - 10.0), 0.0, 1e-9);
}

TEST_F(HousesTest, HouseOfFindsIntervalsAcrossZeroInBothDirections)
{
    struct Case {
        double longitude;
        int house;
    };
    const std::array<double, 12> forwardCusps = {350, 20, 50, 80, 110, 140,
                                                 170, 200, 230, 260, 290, 320};
    const Case forwardCases[] = {{350.0, 1},   {355.0, 1}, {5.0, 1},    {-5.0, 1},
                                 {365.0, 1},   {20.0, 2},  {180.0, 7},  {200.0, 8},
                                 {349.999, 12}, {320.0, 12}, {709.0, 12}};
    for (const Case& c : forwardCases) {
        EXPECT_EQ(houseOf(c.longitude, forwardCusps, true), c.house) << c.longitude;
    }

    // Cusps running backwards: house n lies from cusp n + 1 up to cusp n.
    const std::array<double, 12> backwardCusps = {10, 340, 310, 280, 250, 220,
                                                  190, 160, 130, 100, 70, 40};
    const Case backwardCases[] = {{340.0, 1}, {355.0, 1},  {5.0, 1},    {9.999, 1},
                                  {10.0, 12}, {39.0, 12},  {339.9, 2},  {190.0, 6},
                                  {189.9, 7}, {100.0, 9}};
    for (const Case& c : backwardCases) {
        EXPECT_EQ(houseOf(c.longitude, backwardCusps, false), c.house) << c.longitude;
    }

    std::array<double, 12> collapsedCusps{};
    collapsedCusps.fill(100.0);
    EXPECT_EQ(houseOf(100.0, collapsedCusps, true), 0);
    EXPECT_EQ(houseOf(250.0, collapsedCusps, false), 0);
}

// The work block holds the angles and the trigonometry of the last
// calculation. Obliquity from swetest -bj2451545 -ut -po -fPl: 23.4376767.

// The result carries the angles and the trigonometry of its calculation.
// Obliquity from swetest -bj2451545 -ut -po -fPl: 23.4376767.
TEST_F(HousesTest, PositionsCarryTheAnglesAndTrigonometryOfTheCalculation)
{
    const Place& moscow = kPlaces[0];
    const ReferenceHouses reference =
        swetestHouses(2451545.0, moscow.longitudeDeg, moscow.latitudeDeg, 'D');
    const HousePositions houses =
        housePositions(queryAt(moscow, 2451545.0, kEqualFromMidheaven));
    EXPECT_EQ(houses.ascendant, cuspOf(houses, 1));
    EXPECT_LE(arcSecondsApart(houses.ascendant, reference.midheaven + 90.0), 1.0);
    EXPECT_LE(arcSecondsApart(houses.midheaven, reference.midheaven), 1.0);
    EXPECT_LE(arcSecondsApart(houses.vertex, reference.vertex), 1.0);
    EXPECT_NEAR(houses.latitude, 55.75, 1e-12);
    EXPECT_NEAR(houses.tanLatitude, std::tan(55.75 * kDegToRad), 1e-12);
    const double obliquity = 23.4376767 * kDegToRad;
    EXPECT_NEAR(houses.cosObliquity, std::cos(obliquity), 1e-8);
    EXPECT_NEAR(houses.sinObliquity, std::sin(obliquity), 1e-8);
    EXPECT_NEAR(houses.tanObliquity, std::tan(obliquity), 1e-8);
}

}  // namespace
}  // namespace kelm
