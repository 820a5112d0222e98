#pragma once
// The printouts of the forecast searches: the interval and exact lists, the
// ingresses, the returns, the stations and loops and the aspects inside
// loops, with times at the configured precision (option byte 11). Times are
// printed as the natal chart's local time.

#include <optional>
#include <string>

#include "chart/chart_record.h"
#include "forecast/forecast_commands.h"

namespace kelm {

// Option byte 11: decimals of the seconds in search lists (0: whole seconds;
// 10 and more: minutes).
inline constexpr std::size_t kOptTimePrecision = 11;
inline constexpr int kMinutesPrecision = 10;

// The time text of a Julian day at precision p: p = 0 the standard date and
// time; p = 1..9 the seconds with p decimals (rounded at the last one);
// p >= 10 hours and minutes (rounded to the minute).
std::string forecastTimeText(double jd, int precision);
// The width of the time column: 20, precision + 21, or 17 (minutes).
int forecastTimeColumn(int precision);

// The position text of a longitude: degrees within the sign, the two-letter
// sign abbreviation and minutes ("05Ta12"), rounded to the minute.
std::string zodiacPositionText(double longitude);

// The text of the report window: everything after the report file's header.
std::string forecastReportText(const ForecastRequest& request, const ChartRecord& natal, const ForecastRun& run);

// The window title: the MTAB entry of the command followed by the range.
std::string forecastReportTitle(const ForecastRequest& request, const ChartRecord& natal);

// The line kind of report windows whose lines begin with a date and time:
// a double click opens the chart of that moment.
inline constexpr int kDatedListingLineKind = 6;

// The local moment (Julian day) a report line begins with (" DD.MM.YYYY
// hh:mm[:ss[.fraction]]"); none when it does not begin with one.
std::optional<double> momentAtLineStart(const std::string& line);

// The transit chart of a local moment at the place of the chart.
ChartRecord transitChartAt(const ChartRecord& chart, double localJd);

// Text fitted to a width in characters: cut or padded with blanks.
std::string fitText(const std::string& text, std::size_t width);

}  // namespace kelm
