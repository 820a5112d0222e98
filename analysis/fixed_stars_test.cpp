// The star position against swetest, the degree numbers, and the star and
// degree reports on constructed charts and catalogs.

#include "analysis/fixed_stars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "analysis/analysis_command.h"
#include "analysis/analysis_test_charts.h"
#include "astro/angles.h"
#include "astro/ephemeris.h"
#include "platform/codepage.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

using testing::chartAt;

// A record of sefstars.txt (Swiss Ephemeris, Debian swe-basic-data) in its
// own units: RA h m s, Dec d m s (sign apart), proper motions in mas/yr (RA
// already times cos Dec), visual magnitude.
struct SefRecord {
    const char* name;
    int raH, raM;
    double raS;
    int decSign, decD, decM;
    double decS;
    double pmRaMasCosDec, pmDecMas, magnitude;
};

// The record in the units of a star entry: RA hours, Dec degrees, proper
// motion in RA in seconds of time per century (mas/yr x 100 / 1000 / cos Dec
// / 15), in Dec in seconds of arc per century (mas/yr x 0.1).
StarData starFrom(const SefRecord& r)
{
    StarData star;
    star.name = r.name;
    star.rightAscensionHours = r.raH + r.raM / 60.0 + r.raS / 3600.0;
    star.declinationDeg = r.decSign * (r.decD + r.decM / 60.0 + r.decS / 3600.0);
    star.properMotionRa = r.pmRaMasCosDec * 0.1 / std::cos(star.declinationDeg * kDegToRad) / 15.0;
    star.properMotionDec = r.pmDecMas * 0.1;
    star.magnitude = r.magnitude;
    return star;
}

class StarPositionTest : public testing::CoreTest {
protected:
    StarPositionTest() { initEphemeris(); }
};

TEST_F(StarPositionTest, AgainstSwetestFrom1900To2100)
{
    // Records copied from /usr/share/libswe/ephe/sefstars.txt; reference
    // longitudes from
    //   swetest -edir/usr/share/libswe/ephe -pf -xfNAME -b1.1.YEAR -ut12 -fl -head
    // (apparent positions: with nutation and aberration).
    struct Case {
        SefRecord star;
        double at1900, at2000, at2100;
    };
    const Case cases[] = {
        {{"Aldebaran", 4, 35, 55.23907, 1, 16, 30, 33.4885, 63.45, -188.94, 0.86}, 68.4011016, 69.7903173, 71.1936421},
        {{"Regulus", 10, 8, 22.31099, 1, 11, 58, 1.9516, -248.73, 5.59, 1.4}, 148.4477875, 149.8290408, 151.2245339},
        {{"Antares", 16, 29, 24.45970, -1, 26, 25, 55.2094, -12.11, -23.3, 0.91}, 248.3662120, 249.7534270, 251.1548642},
        {{"Spica", 13, 25, 11.57937, -1, 11, 9, 40.7501, -42.35, -30.67, 0.97}, 202.4496877, 203.8361481, 205.2368672},
        {{"Fomalhaut", 22, 57, 39.04625, -1, 29, 37, 20.0533, 328.95, -164.67, 1.16}, 332.4530921, 333.8526635,
         335.2663344},
        {{"Algol", 3, 8, 10.13245, 1, 40, 57, 20.3280, 2.99, -1.66, 2.12}, 54.7827994, 56.1681901, 57.5677201},
        {{"Sirius", 6, 45, 8.91728, -1, 16, 42, 58.0171, -546.01, -1223.07, -1.46}, 102.7161403, 104.0853041,
         105.4685413},
        {{"Vega", 18, 36, 56.33635, 1, 38, 47, 1.2802, 200.94, 286.23, 0.03}, 283.9069510, 285.3003424, 286.7077072},
        {{"Betelgeuse", 5, 55, 10.30536, 1, 7, 24, 25.4304, 27.54, 11.3, 0.42}, 87.3682321, 88.7566303, 90.1591463},
        {{"Pollux", 7, 45, 18.94987, 1, 28, 1, 34.3160, -626.55, -45.8, 1.14}, 111.8459891, 113.2174611, 114.6031334},
        {{"Achernar", 1, 37, 42.84548, -1, 57, 14, 12.3101, 87, -38.24, 0.46}, 343.8908860, 345.3025881, 346.7282987},
        {{"Deneb", 20, 41, 25.91514, 1, 45, 16, 49.2197, 2.01, 1.85, 1.25}, 333.9516996, 335.3187082, 336.6997022},
    };
    // 1 January 1900, 2000, 2100 at 12:00 UT.
    const double moments[3] = {2415021.0, 2451545.0, 2488070.0};
    // The star position leaves out nutation (up to 17 seconds of arc in
    // longitude) and the annual aberration (up to 20.5 seconds divided by the
    // cosine of the star's ecliptic latitude, more for stars far from the
    // ecliptic), which swetest includes, and it moves the stars by their
    // proper motion along RA and Dec, where swetest propagates the space
    // motion. Measured worst case 0.0273 degrees (98 seconds of arc), Pollux
    // in 1900 (Sirius 0.0272, Vega 0.0213); most stars stay within 0.01.
    // The report's orb is one degree.
    constexpr double kBound = 0.03;  // degrees
    double worst = 0.0;
    const char* worstStar = "";
    for (const Case& c : cases) {
        const StarData star = starFrom(c.star);
        const double expected[3] = {c.at1900, c.at2000, c.at2100};
        for (int i = 0; i < 3; ++i) {
            const double error = separation(starLongitude(star, moments[i]), expected[i]);
            EXPECT_LT(error, kBound) << c.star.name << " at " << moments[i];
            if (error > worst) {
                worst = error;
                worstStar = c.star.name;
            }
        }
    }
    std::printf("star longitudes: worst difference from swetest %.4f degrees (%.1f arcsec), %s\n", worst,
                worst * 3600.0, worstStar);
}

TEST(StarDataLine, TokensInOrder)
{
    const auto star = parseStarDataLine("Альдебаран 4.598677 16.509302 0.0460 -1.8894 0.86 16 629");
    ASSERT_TRUE(star.has_value());
    EXPECT_EQ(star->name, "Альдебаран");
    EXPECT_DOUBLE_EQ(star->rightAscensionHours, 4.598677);
    EXPECT_DOUBLE_EQ(star->declinationDeg, 16.509302);
    EXPECT_DOUBLE_EQ(star->properMotionRa, 0.0460);
    EXPECT_DOUBLE_EQ(star->properMotionDec, -1.8894);
    EXPECT_DOUBLE_EQ(star->magnitude, 0.86);
    EXPECT_EQ(star->zone, 16);
    EXPECT_EQ(star->number, 629);
    EXPECT_FALSE(parseStarDataLine("Текст звезды без чисел").has_value());
}

TEST(DegreeNumber, TheDegreeUpToItsEnd)
{
    EXPECT_EQ(degreeNumber(10.0), 10);
    EXPECT_EQ(degreeNumber(10.2), 11);
    EXPECT_EQ(degreeNumber(0.5), 1);
    EXPECT_EQ(degreeNumber(29.99), 30);
    EXPECT_EQ(degreeNumber(30.0), 30);
    // The last degree of Pisces, and 0 Aries itself, is degree 360, not 0.
    EXPECT_EQ(degreeNumber(359.5), 360);
    EXPECT_EQ(degreeNumber(0.0), 360);
}

class StarReportTest : public testing::CoreTest {
protected:
    StarReportTest()
    {
        testing::appendAnalysisUiTexts();
        initEphemeris();
        // At J2000 the stars stand where their coordinates put them: RA 0,
        // Dec 0 is 0 Aries; RA 6 h and Dec of the mean obliquity of J2000
        // (23.4392911 degrees) is 0 Cancer. Key 002 is missing: skipped.
        scratch_.writeFile("star.csr", utf8ToOem(
                           "@0\n"
                           "@001\nТочкаОвна 0 0 0 0 1.50 0 0\nТекст первой звезды.\n"
                           "@003\nТочкаРака 6 23.4392911 0 0 2.25 0 0\nТекст второй звезды.\n"));
        scratch_.writeFile("grad.csr", utf8ToOem(
                           "@0\n@010\nТекст десятого градуса.\n@011\nТекст одиннадцатого градуса.\n"
                           "@360\nТекст последнего градуса.\n"));
    }

    std::string reportOf(int command, const ChartRecord& chart)
    {
        const auto file = runAnalysisCommand(command, chart);
        EXPECT_TRUE(file.has_value());
        return file ? scratch_.readFile(*file) : std::string();
    }
};

TEST_F(StarReportTest, AStarConjoiningTwoObjects)
{
    // The Sun half a degree after 0 Aries, the Moon 0.4 before it; Mars
    // 1.2 after: outside the orb. Nothing near 0 Cancer.
    ChartRecord chart = chartAt({0.5, 359.6, 200, 210, 1.2, 230, 240, 250, 260, 270});
    chart.calcJd = kJ2000;
    const std::string text = reportOf(kFixedStarsCommand, chart);
    EXPECT_NE(text.find(" Расчетное время: 01.01.2000 12:00:00\n\n"), std::string::npos) << text;
    // 0.5 degrees is 0 degrees 30 minutes, -0.4 is -0 degrees 24 minutes.
    EXPECT_NE(text.find(" `ТочкаОвна`  1.50 зв.вел. в 00Ar00\n `Солнце` (орбис=+0.30)\n `Луна` (орбис=-0.24)\n"
                        "Текст первой звезды.\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Марс"), std::string::npos) << text;
    EXPECT_EQ(text.find("ТочкаРака"), std::string::npos) << text;
    EXPECT_EQ(text.find("0 0 0 0 1.50"), std::string::npos) << "the data line is hidden\n" << text;
}

TEST_F(StarReportTest, DegreesAtTenAndTheLastDegree)
{
    // The Sun at 10.0 (degree 10), the Moon at 10.2 (degree 11), Mercury at
    // 359.5 (degree 360, the thirtieth degree of Pisces), Venus at 29.5
    // (degree 30, the thirtieth of Aries).
    const ChartRecord chart = chartAt({10.0, 10.2, 359.5, 29.5, 130, 160, 190, 220, 250, 280});
    const std::string text = reportOf(kDegreesCommand, chart);
    EXPECT_NE(text.find(" `Солнце`  Овен 10 град. -\nТекст десятого градуса.\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" `Луна`  Овен 11 град. -\nТекст одиннадцатого градуса.\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" `Меркурий`  Рыбы 30 град. -\nТекст последнего градуса.\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" `Венера`  Овен 30 град. -\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace kelm
