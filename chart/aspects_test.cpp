#include "chart/aspects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "astro/ephemeris.h"
#include "chart/chart.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

constexpr int kSun = 1, kMoon = 2, kMercury = 3, kVenus = 4, kMars = 5, kJupiter = 6, kSaturn = 7,
              kUranus = 8, kNeptune = 9, kPluto = 10, kAscendant = 17;

using Cell = std::pair<int, int>;  // row, column
using AspectList = std::map<Cell, float>;

class AspectsTest : public testing::CoreTest {
protected:
    // A chart whose points are placed by the test (degrees); the rest at 0.
    static ChartRecord placedChart(std::initializer_list<std::pair<int, double>> points)
    {
        ChartRecord chart;
        for (const auto& [object, longitude] : points) {
            chart.points[object] = longitude;
        }
        return chart;
    }

    // The aspect cells among the bodies rows x columns.
    static AspectList aspectsAmong(const AspectMatrix& matrix, int lastBody, bool upperOnly)
    {
        AspectList found;
        for (int row = 1; row <= lastBody; ++row) {
            for (int column = upperOnly ? row + 1 : 1; column <= lastBody; ++column) {
                if (matrix.at(row, column) != kNoAspect) {
                    found[{row, column}] = matrix.at(row, column);
                }
            }
        }
        return found;
    }
};

TEST_F(AspectsTest, FirstEntryInFileOrderWins)
{
    // Sun orb 8 in both entries; Sun and Mars 66 degrees apart are within
    // both, and the entry that comes first decides.
    const ChartRecord chart = placedChart({{kSun, 350.0}, {kMars, 56.0}});
    AspectMatrix matrix;
    scratch_.writeFile("a.ao", "60 8\n72 8\n");
    computeAspects(chart, chart, false, matrix, "a.ao");
    EXPECT_EQ(matrix.at(kSun, kMars), 60.0F);

    scratch_.writeFile("b.ao", "72 8\n60 8\n");
    computeAspects(chart, chart, false, matrix, "b.ao");
    EXPECT_EQ(matrix.at(kSun, kMars), 72.0F);
    // Below the diagonal: the separation itself.
    EXPECT_FLOAT_EQ(matrix.at(kMars, kSun), 66.0F);
    EXPECT_FLOAT_EQ(matrix.at(kSun, kSun), 0.0F);
}

TEST_F(AspectsTest, OrbOfThePairAndTheBodysOrbAgainstACusp)
{
    // Square: Sun 1, Moon 10, Mercury 7, Venus 7, Ascendant (cusp 1) 2, cusp 2 (object 18) 3.
    scratch_.writeFile("sq.ao", "90 1 10 7 7 1 1 1 1 1 1 1 1 1 1 1 1 2 3\n");
    // One chart: Mercury 95 and Venus 98.5 from the Moon, the Ascendant 95
    // the other way; cusp 2 at 359 is 94 from the Ascendant and 92.5 from the Sun.
    const ChartRecord chart = placedChart(
        {{kSun, 91.5}, {kMoon, 0.0}, {kMercury, 95.0}, {kVenus, 98.5}, {kAscendant, 265.0}, {18, 359.0}});
    AspectMatrix matrix;
    computeAspects(chart, chart, false, matrix, "sq");
    EXPECT_EQ(matrix.at(kMoon, kMercury), 90.0F);           // 5 within the larger orb 10
    EXPECT_EQ(matrix.at(kMoon, kVenus), 90.0F);             // 8.5 within 10
    EXPECT_EQ(matrix.at(kMoon, kAscendant), 90.0F);         // the Moon's 10 decides
    EXPECT_EQ(matrix.at(kSun, 18), kNoAspect);              // 2.5: the Sun's 1, not cusp 2's 3
    EXPECT_EQ(matrix.at(kMercury, kAscendant), kNoAspect);  // 170 apart
    EXPECT_EQ(matrix.at(kAscendant, 18), kNoAspect);        // 4: cusps take the larger, 3

    // Two charts: the row object's (the second chart's) orb, or the body's
    // against a cusp.
    const ChartRecord first = placedChart({{kMoon, 0.0}, {kMercury, 0.0}, {kAscendant, 192.5}});
    const ChartRecord second = placedChart({{kMoon, 98.5}, {kMercury, 98.5}, {kAscendant, 265.0}});
    computeAspects(first, second, true, matrix, "sq");
    EXPECT_EQ(matrix.at(kMoon, kMercury), 90.0F);       // 8.5: the row's Moon, 10
    EXPECT_EQ(matrix.at(kMercury, kMoon), kNoAspect);   // 8.5: the row's Mercury, 7
    EXPECT_EQ(matrix.at(kMercury, kAscendant), 90.0F);  // 4: Mercury's 7 against the cusp
    EXPECT_EQ(matrix.at(kAscendant, kMoon), 90.0F);     // 5: the column's Moon, 10, not the row cusp's 2
}

TEST_F(AspectsTest, DisabledEntryNeverFillsACellAndAMissingFileNone)
{
    scratch_.writeFile("d.ao", "90 30 30 30 30 30 30 30 30 30 30 30 30 30 30 30 30 30 30 30 30 30 30 S 1\n");
    ChartRecord chart;
    for (int object = 1; object <= kAspectObjectCount; ++object) {
        chart.points[object] = 13.0 * object;
    }
    for (const char* orbFile : {"d.ao", "missing.ao"}) {
        AspectMatrix matrix;
        computeAspects(chart, chart, false, matrix, orbFile);
        for (int row = 1; row <= kAspectObjectCount; ++row) {
            for (int column = 1; column <= kAspectObjectCount; ++column) {
                const double apart = std::fabs(13.0 * (column - row));
                const float expected = column > row ? kNoAspect
                                                    : static_cast<float>(apart > 180.0 ? 360.0 - apart : apart);
                EXPECT_FLOAT_EQ(matrix.at(row, column), expected) << orbFile << " " << row << " " << column;
            }
        }
        computeAspects(chart, chart, true, matrix, orbFile);
        EXPECT_EQ(matrix.at(kVenus, kSun), kNoAspect) << orbFile;  // every cell tested for two charts
    }
}

// Two real charts, with their aspects worked out by hand from swetest's
// longitudes under the orb file below.
TEST_F(AspectsTest, RealChartsAgainstAspectsWorkedOutByHand)
{
    initEphemeris();
    // Sun and Moon 3, the planets 2; the sextile 2 and 1.5.
    scratch_.writeFile("t.ao",
                       "0 3 3 2 2 2 2 2 2 2 2\n"
                       "180 3 3 2 2 2 2 2 2 2 2\n"
                       "120 3 3 2 2 2 2 2 2 2 2\n"
                       "90 3 3 2 2 2 2 2 2 2 2\n"
                       "60 2 2 1.5 1.5 1.5 1.5 1.5 1.5 1.5 1.5\n");
    ChartRecord a;
    a.localJd = a.utJd = a.calcJd = 2451545.0;  // 01.01.2000 12:00 UT
    a.gmtCorrection = 0.0;
    a.lunarDay = -1;
    computeChart(a, &a, kNatalChart);
    ChartRecord b = a;
    b.localJd = b.utJd = b.calcJd = 2455362.75;  // 15.06.2010 06:00 UT
    computeChart(b, &b, kNatalChart);

    // swetest -bj2451545.0 -ut -p0123456789 -fl -head -edir/usr/share/libswe/ephe
    const double longitudesA[] = {280.3689187, 223.3237512, 271.8892770, 241.5657884, 327.9633026,
                                  25.2530878,  40.3956635,  314.8091867, 303.1930118, 251.4547772};
    // swetest -bj2455362.75 -ut -p0123456789 -fl -head -edir/usr/share/libswe/ephe
    const double longitudesB[] = {84.0536505, 121.2669685, 68.9646353,  121.0316732, 154.2331692,
                                  1.1247082,  178.0360116, 0.4232906,   328.6462760, 274.3788255};
    for (int body = kSun; body <= kPluto; ++body) {
        ASSERT_NEAR(a.points[body], longitudesA[body - 1], 1e-5) << body;
        ASSERT_NEAR(b.points[body], longitudesB[body - 1], 1e-5) << body;
    }

    // Chart A alone (the larger orb of the two; no pair lies within 0.07
    // degrees of its orb's edge):
    //   Sun 280.369 - Saturn 40.396:     120.027, trine, 0.027 <= 3
    //   Moon 223.324 - Saturn 40.396:    177.072, opposition, 2.928 <= 3 (the Moon's orb)
    //   Moon 223.324 - Uranus 314.809:    91.485, square, 1.485 <= 3
    // Every other pair is off by more than its orb from 0, 60, 90, 120, 180.
    AspectMatrix matrix;
    computeAspects(a, a, false, matrix, "t");
    EXPECT_EQ(aspectsAmong(matrix, kPluto, true),
              (AspectList{{{kSun, kSaturn}, 120.0F}, {{kMoon, kSaturn}, 180.0F}, {{kMoon, kUranus}, 90.0F}}));

    // B's bodies (rows, their own orbs) against A's (columns):
    //   B Sun 84.054 - A Jupiter 25.253:      58.801, sextile, 1.199 <= 2
    //   B Moon 121.267 - A Venus 241.566:    120.299, trine, 0.299 <= 3
    //   B Moon 121.267 - A Neptune 303.193:  178.074, opposition, 1.926 <= 3
    //   B Venus 121.032 - A Venus 241.566:   120.534, trine, 0.534 <= 2
    //   B Jupiter 1.125 - A Mercury 271.889:  89.235, square, 0.765 <= 2
    //   B Jupiter 1.125 - A Venus 241.566:   119.559, trine, 0.441 <= 2
    //   B Uranus 0.423 - A Mercury 271.889:   88.534, square, 1.466 <= 2
    //   B Uranus 0.423 - A Venus 241.566:    118.858, trine, 1.142 <= 2
    //   B Neptune 328.646 - A Mars 327.963:    0.683, conjunction, 0.683 <= 2
    computeAspects(a, b, true, matrix, "t");
    EXPECT_EQ(aspectsAmong(matrix, kPluto, false), (AspectList{
                                                       {{kSun, kJupiter}, 60.0F},
                                                       {{kMoon, kVenus}, 120.0F},
                                                       {{kMoon, kNeptune}, 180.0F},
                                                       {{kVenus, kVenus}, 120.0F},
                                                       {{kJupiter, kMercury}, 90.0F},
                                                       {{kJupiter, kVenus}, 120.0F},
                                                       {{kUranus, kMercury}, 90.0F},
                                                       {{kUranus, kVenus}, 120.0F},
                                                       {{kNeptune, kMars}, 0.0F},
                                                   }));
}

}  // namespace
}  // namespace kelm
