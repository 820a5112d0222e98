/*
 * Checks the report formatting: time texts at several precisions against their column widths,
 * zodiac positions rounded to the minute, the moment read from the start of a report line, and
 * whole report texts. A fixture adds the UI list entries the Printer looks up, so the exact and
 * interval list outputs can be compared character by character. The last test runs a real ingress
 * search through the ephemeris and checks that a backwards sign entry names the sign re-entered.
 */
#include "forecast/forecast_report.h"

#include <gtest/gtest.h>

#include "astro/calendar.h"
#include "astro/ephemeris.h"
#include "chart/chart_state.h"
#include "config/options.h"
#include "config/ui_texts.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

// 1 January 2024 12:34:56.7894 (Julian day of 0 h: 2460310.5).
constexpr double kMoment = 2460310.5 + (12.0 * 3600.0 + 34.0 * 60.0 + 56.7894) / 86400.0;

// Each case also checks that the text plus one separating blank fills the column width.
TEST(ForecastTimeTextTest, ShowsTheConfiguredPrecision)
{
    struct Case {
        double jd;
        int precision;
        const char* text;
    };
    const Case cases[] = {
        {kMoment, 0, "01.01.2024 12:34:57"},
        {kMoment, 1, "01.01.2024 12:34:56.8"},
        {kMoment, 2, "01.01.2024 12:34:56.79"},
        {kMoment, 3, "01.01.2024 12:34:56.789"},
        {kMoment, 10, "01.01.2024 12:35"},
        // 23:59:59.97 rounds up into the next day at one decimal.
        {2460310.5 + (86400.0 - 0.03) / 86400.0, 1, "02.01.2024 00:00:00.0"},
        {2460310.5 + 29.0 / 86400.0, 12, "01.01.2024 00:00"},
    };
    // Precision 12 also takes the minutes branch: 29 s after midnight rounds down to 00:00.
    for (const Case& c : cases) {
        EXPECT_EQ(forecastTimeText(c.jd, c.precision), c.text) << c.precision;
        EXPECT_EQ(static_cast<int>(forecastTimeText(c.jd, c.precision).size()) + 1,
                  forecastTimeColumn(c.precision))
            << c.precision;
    }
}

TEST(ForecastReportTextTest, PositionTextRoundsToTheMinute)
{
    EXPECT_EQ(zodiacPositionText(84.519416), "24Ge31");   // 24 deg 31.16 min of Gemini
    EXPECT_EQ(zodiacPositionText(359.995), "00Ar00");     // rounds into Aries
    EXPECT_EQ(zodiacPositionText(150.0), "00Vi00");
}

// Lines read as local moments; a line without a date, an impossible day 31 of month 2 and an empty
// line give none.
TEST(ForecastReportTextTest, FindsTheMomentALineBeginsWith)
{
    struct Case {
        const char* line;
        std::optional<double> jd;
    };
    const Case cases[] = {
        {" 02.01.2024 13:38:55 Луна  Солнце  90", 2460312.0 + (1.0 * 3600 + 38 * 60 + 55) / 86400.0},
        {" 02.01.2024 13:38:55.25 Луна", 2460312.0 + (1.0 * 3600 + 38 * 60 + 55.25) / 86400.0},
        {" 02.01.2024 13:38 Луна", 2460312.0 + (1.0 * 3600 + 38 * 60) / 86400.0},
        {" Метод - Транзиты", std::nullopt},
        {" 31.02.2024 13:38:55", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto jd = momentAtLineStart(c.line);
        ASSERT_EQ(jd.has_value(), c.jd.has_value()) << c.line;
        if (jd) {
            EXPECT_NEAR(*jd, *c.jd, 1e-9) << c.line;
        }
    }
}

// The fixture's NOB list has "-" at index 0, so point 1 is Солнце and point 5 is Марс.
class ForecastReportTest : public testing::CoreTest {
protected:
    ForecastReportTest()
    {
        appendUiTextEntry("NOB -/Солнце/Луна/Меркурий/Венера/Марс");
        appendUiTextEntry("ZOD Овен/Телец/Близнецы/Рак/Лев/Дева/Весы/Скорпион/Стрелец/Козерог/Водолей/Рыбы");
        // The test output shows uiListItem picking an entry of this list by its bracketed number:
        // moving kind 3 prints "Транзиты".
        appendUiTextEntry("MetChet Натальная карта[1]/Транзиты[3]");
        appendUiTextEntry("capat  Дата и время        Точки                     Аспект");
        appendUiTextEntry("caprt  Начало              Точный аспект       Конец               Точки");
        appendUiTextEntry("cping  Дата       Время     Точка    Знак");
        appendUiTextEntry("Knat Натальная карта:");
        natal_.name = "Проба";
        natal_.localJd = 2444406.0;
        // A zero correction makes the printed local times equal the UT Julian days of the events.
        natal_.gmtCorrection = 0.0;
    }
    ChartRecord natal_;
};

// Mars (point 5) against the Moon (point 2); the exact line prints the angle in width 6 with the
// orb table's angle decimals, here none, so -90.
TEST_F(ForecastReportTest, PrintsExactAndIntervalLists)
{
    ForecastRequest request;
    request.type = kMutualAspects;
    request.movingKind = 3;
    request.rangeStart = 2460310.5;
    request.rangeEnd = 2460320.5;
    ForecastEvent event;
    event.start = event.end = kMoment;
    event.addExactTime(kMoment);
    event.movingPoint = 5;
    event.targetPoint = 2;
    event.angle = -90.0;
    event.orb = 2.0;
    ForecastRun run;
    run.events = std::vector<ForecastEvent>{event};
    run.exactOnly = true;
    EXPECT_EQ(forecastReportText(request, natal_, run),
              " Метод - Транзиты\n"
              " Дата и время        Точки                     Аспект\n"
              " 01.01.2024 12:34:57 Марс         Луна            -90 \n");

    // An interval clipped to the range start, with two exact times
    // (Julian days .0 are noon, .75 six in the morning).
    event.start = 2460309.0;
    event.end = 2460311.0;
    // The exact times print in the order added: first the one from the exact case, then six in the
    // morning on its own line under the exact column.
    event.addExactTime(2460310.75);
    run.events = std::vector<ForecastEvent>{event};
    run.exactOnly = false;
    EXPECT_EQ(forecastReportText(request, natal_, run),
              " Метод - Транзиты\n"
              " Начало              Точный аспект       Конец               Точки\n"
              " 01.01.2024 00:00:00 01.01.2024 12:34:57 01.01.2024 12:00:00 Марс       Луна   -90 2.000\n"
              "                     01.01.2024 06:00:00\n");
}

// Runs a real search with one bit of the moving mask set, checks for the backwards entry back into
// Лев and the later forward entry into Дева, and checks that Лев appears before Дева in the text.
TEST_F(ForecastReportTest, ARetrogradeIngressNamesTheSignReEntered)
{
    initEphemeris();
    // Mercury turned retrograde at 4 Virgo on 5 August 2024 and went back
    // over 150 degrees on 15 August (swetest -b10.8.2024 -ut0 -p2 -fTl -n40:
    // 150.0083674 at 15.08 0 h, 149.2092319 at 16.08), direct again over it on
    // 9 September (149.6024598 at 09.09, 151.0288752 at 10.09).
    ForecastRequest request;
    request.type = kIngresses;
    request.movingKind = 3;
    request.movingMask = 1U << 2;
    request.rangeStart = julianDayFromCalendar({1, 8, 2024, 0, 0, 0});
    request.rangeEnd = julianDayFromCalendar({30, 9, 2024, 0, 0, 0});
    // The search and the report both use the current chart as the natal chart.
    const ForecastRun run = runForecastRequest(request, currentChart());
    ASSERT_TRUE(run.events.has_value());
    const std::string text = forecastReportText(request, currentChart(), run);
    EXPECT_NE(text.find(" 15.08.2024 00:"), std::string::npos) << text;
    EXPECT_NE(text.find("Меркурий Лев"), std::string::npos) << text;
    EXPECT_NE(text.find(" 09.09.2024 "), std::string::npos) << text;
    EXPECT_NE(text.find("Меркурий Дева"), std::string::npos) << text;
    EXPECT_LT(text.find("Лев"), text.find("Дева"));
}

}  // namespace
}  // namespace kelm
