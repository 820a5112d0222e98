// A window's change of chart kind: the natal chart stays the base, the new
// chart is one of another moment, offered as the present moment where the
// user lives.

#include "chart/kind_change.h"

#include <gtest/gtest.h>

#include "astro/ephemeris.h"
#include "chart/chart.h"
#include "chart/chart_state.h"
#include "testing/core_test.h"
#include "testing/swetest.h"

namespace kelm {
namespace {

using testing::swetestLongitude;

// 12.04.1985 07:30 in Moscow (UT = local - 3 h); Placidus.
constexpr double kBirthLocalJd = 2446167.8125;
// 01.03.2024 00:00 UT, the "present" of the tests.
constexpr double kPresentUtJd = 2460370.5;
constexpr double kTolerance = 1e-9;             // days
constexpr double kPositionTolerance = 1e-5;     // degrees, against swetest

class KindChangeTest : public testing::CoreTest {
protected:
    KindChangeTest() { initEphemeris(); }

    static ChartRecord natalChart()
    {
        ChartRecord natal;
        natal.name = "Натальная";
        natal.place = "Москва";
        natal.latitude = 55.45;
        natal.longitude = 37.36;
        natal.gmtCorrection = -0.125;
        natal.localJd = kBirthLocalJd;
        natal.utJd = natal.calcJd = kBirthLocalJd - 0.125;
        natal.houseSystem = 3;
        natal.lunarDay = -1;
        computeChart(natal, &natal, kCurrentMomentChart);
        return natal;
    }

    // Tver, two hours east (a correction the test can tell from Moscow's).
    static ChartRecord residence()
    {
        ChartRecord place;
        place.place = "Тверь";
        place.latitude = 56.51;
        place.longitude = 35.54;
        place.gmtCorrection = -2.0 / 24.0;
        return place;
    }
};

TEST_F(KindChangeTest, KindsAgainstABase)
{
    for (int kind = 1; kind <= 24; ++kind) {
        const bool expected = kind == 3 || (kind >= 6 && kind <= 15) || kind >= 17;
        EXPECT_EQ(kindShowsMomentAgainstBase(kind), expected) << kind;
    }
    for (const int kind : {100, 102, 108}) {
        EXPECT_FALSE(kindShowsMomentAgainstBase(kind)) << kind;
    }
}

TEST_F(KindChangeTest, NatalToTransitKeepsTheNatalAsBaseAndOffersThePresentAtTheResidence)
{
    const ChartRecord natal = natalChart();
    KindChange change = planKindChange(natal, nullptr, kTransitChart, kPresentUtJd, residence());
    EXPECT_TRUE(change.asksMoment);
    EXPECT_EQ(change.base.utJd, natal.utJd);
    EXPECT_EQ(change.moment.place, "Тверь");
    EXPECT_EQ(change.moment.latitude, 56.51);
    EXPECT_NEAR(change.moment.utJd, kPresentUtJd, kTolerance);
    EXPECT_NEAR(change.moment.localJd, kPresentUtJd + 2.0 / 24.0, kTolerance);  // 02:00 local

    const ChartRecord transit = computeKindChange(change);
    EXPECT_EQ(transit.chartKind, kTransitChart);
    EXPECT_EQ(transit.name, "Натальная");
    EXPECT_EQ(transit.baseName, "Натальная");
    EXPECT_NEAR(transit.baseUtJd, natal.utJd, kTolerance);
    EXPECT_NEAR(transit.calcJd, kPresentUtJd, kTolerance);
    // swetest -bj2460370.5 -ut -p<body> -fl -head
    EXPECT_NEAR(transit.points[kSun], swetestLongitude(kPresentUtJd, '0'), kPositionTolerance);
    EXPECT_NEAR(transit.points[kMars], swetestLongitude(kPresentUtJd, '4'), kPositionTolerance);
}

TEST_F(KindChangeTest, WithoutResidenceTheMomentIsAtTheBirthPlace)
{
    const ChartRecord natal = natalChart();
    const KindChange change =
        planKindChange(natal, nullptr, kSecondaryProgression, kPresentUtJd, ChartRecord{});
    EXPECT_EQ(change.moment.place, "Москва");
    EXPECT_EQ(change.moment.gmtCorrection, -0.125);
    EXPECT_NEAR(change.moment.localJd, kPresentUtJd + 0.125, kTolerance);
}

TEST_F(KindChangeTest, TransitToProgressionKeepsTheNatalBaseAndTheMoment)
{
    const ChartRecord natal = natalChart();
    KindChange toTransit = planKindChange(natal, nullptr, kTransitChart, kPresentUtJd, residence());
    // The user asks for 10.05.2024 12:00 local time in Tver instead.
    const double chosenLocalJd = 2460441.0;
    setKindChangeMoment(toTransit, chosenLocalJd);
    const ChartRecord transit = computeKindChange(toTransit);
    EXPECT_NEAR(transit.utJd, chosenLocalJd - 2.0 / 24.0, kTolerance);

    // The window keeps the natal chart as its base.
    const KindChange toProgression =
        planKindChange(transit, &toTransit.base, kSecondaryProgression, kPresentUtJd, residence());
    EXPECT_EQ(toProgression.base.utJd, natal.utJd);
    EXPECT_NEAR(toProgression.moment.utJd, transit.utJd, kTolerance);
    const ChartRecord progressed = computeKindChange(toProgression);
    EXPECT_EQ(progressed.chartKind, kSecondaryProgression);
    // A day per tropical year after the birth: base + (t - base) / 365.2421.
    const double progressedUt = natal.utJd + (transit.utJd - natal.utJd) / 365.2421;
    EXPECT_NEAR(progressed.calcJd, progressedUt, kTolerance);
    EXPECT_NEAR(progressed.points[kSun], swetestLongitude(progressedUt, '0'), kPositionTolerance);
    EXPECT_NEAR(progressed.baseUtJd, natal.utJd, kTolerance);

    // Back to the natal kind: the base itself again.
    const KindChange back =
        planKindChange(progressed, &toProgression.base, kCurrentMomentChart, kPresentUtJd, residence());
    EXPECT_FALSE(back.asksMoment);
    const ChartRecord again = computeKindChange(back);
    EXPECT_EQ(again.chartKind, kCurrentMomentChart);
    EXPECT_NEAR(again.utJd, natal.utJd, kTolerance);
    EXPECT_NEAR(again.points[kSun], natal.points[kSun], 1e-12);
}

TEST_F(KindChangeTest, AChartOfAMomentWithoutItsBaseTakesTheCurrentChart)
{
    currentChart() = natalChart();
    currentChart().name = "Текущая";
    ChartRecord transit = natalChart();
    transit.name = "Транзит";
    transit.chartKind = kTransitChart;
    const KindChange change =
        planKindChange(transit, nullptr, kSecondaryProgression, kPresentUtJd, residence());
    EXPECT_EQ(change.base.name, "Текущая");
}

}  // namespace
}  // namespace kelm
