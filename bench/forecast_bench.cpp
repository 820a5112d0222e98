// The forecast event search against the moving charts it computes.
//
// A search steps through its range and computes one moving chart a step;
// everything else (the cubic through the samples, the exact moments from the
// polynomial through positions and speeds, the secant steps near stations,
// the event file) should cost little beside those charts. The baseline is the
// same 36 525 transit charts (100 years, a chart a day) computed alone through
// the same chart source; the searches are 100 years of daily transits of the
// bodies Sun..Pluto to the 31 points of a natal chart at 0, 60, 90, 120 and
// 180 degrees, exact-only, and the same in interval mode with the orb set
// assigned to transit charts. The report ends with the ratio of each search to
// the baseline, all timed in this run.
//
// The combined forecast of one year (2024) with every method steps through
// the year once with transit and once with progressed charts; the directions
// and eclipses are computed directly. Its baseline is those two series of
// charts (a chart a day each) computed alone through the same sources.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "astro/ephemeris.h"
#include "chart/chart.h"
#include "chart/orb_set.h"
#include "db/orb_assignments.h"
#include "forecast/combined_forecast.h"
#include "forecast/forecast_commands.h"
#include "forecast/forecast_search.h"
#include "bench/quiet_platform.h"
#include "platform/platform.h"

#ifndef KELM_DIST_DIR
#error "KELM_DIST_DIR must name the directory of the runtime files"
#endif

namespace {

namespace fs = std::filesystem;

constexpr double kStartUtJd = 2451544.5;  // 01.01.2000 0 h UT
constexpr double kYears = 100.0;
constexpr double kDays = 36525.0;

kelm::ChartRecord natalChart()
{
    kelm::ChartRecord chart;
    chart.localJd = 2431591.75;  // 16.05.1945 06:00, Moscow
    chart.gmtCorrection = -0.125;
    chart.utJd = chart.calcJd = chart.localJd + chart.gmtCorrection;
    chart.latitude = 55.45;
    chart.longitude = 37.37;
    chart.houseSystem = 3;
    chart.lunarDay = -1;
    kelm::computeChart(chart, &chart, kelm::kNatalChart);
    return chart;
}

kelm::ForecastRequest transitRequest(bool intervals)
{
    kelm::ForecastRequest request;
    request.type = kelm::kNatalAspects;
    request.movingKind = kelm::kTransitChart;
    request.rangeStart = kStartUtJd;
    request.rangeEnd = kStartUtJd + kDays;
    request.step = 1.0;
    request.movingMask = 1023;          // Sun..Pluto
    request.natalMask = (1U << 31) - 1; // points 1..31
    if (intervals) {
        request.useOrbSet = true;
        request.orbSet = kelm::orbSetForKind(kelm::orbFileForKind(kelm::kTransitChart));
    }
    return request;
}

std::map<std::string, double>& timings()
{
    static std::map<std::string, double> values;
    return values;
}

void BM_MovingChartsAlone(benchmark::State& state)
{
    const kelm::ChartRecord natal = natalChart();
    const kelm::MovingChartSource source = kelm::movingChartSource(natal, nullptr, kelm::kTransitChart);
    kelm::MovingSample sample;
    for (auto _ : state) {
        for (double t = kStartUtJd - 1.0; t < kStartUtJd + kDays + 2.0; t += 1.0) {
            source.sample(t, sample);
            benchmark::DoNotOptimize(sample);
        }
    }
}

void runSearch(benchmark::State& state, bool intervals)
{
    const kelm::ChartRecord natal = natalChart();
    const kelm::ForecastRequest request = transitRequest(intervals);
    long events = 0;
    for (auto _ : state) {
        const kelm::ForecastRun run = kelm::runForecastRequest(request, natal);
        events = run.outcome.eventCount;
    }
    state.counters["events"] = static_cast<double>(events);
}

constexpr double kForecastStart = 2460310.5;  // 01.01.2024 0 h local
constexpr double kForecastDays = 366.0;

void BM_CombinedMovingCharts(benchmark::State& state)
{
    const kelm::ChartRecord natal = natalChart();
    kelm::MovingSample sample;
    for (auto _ : state) {
        for (const int kind : {kelm::kTransitMovingKind, kelm::kProgressionMovingKind}) {
            const kelm::MovingChartSource source = kelm::movingChartSource(natal, &natal, kind);
            for (double t = kForecastStart - 1.0; t < kForecastStart + kForecastDays + 2.0; t += 1.0) {
                source.sample(t + natal.gmtCorrection, sample);
                benchmark::DoNotOptimize(sample);
            }
        }
    }
}

void BM_CombinedForecastYear(benchmark::State& state)
{
    const kelm::ChartRecord natal = natalChart();
    kelm::CombinedForecastRequest request;
    request.rangeStart = kForecastStart;
    request.rangeEnd = kForecastStart + kForecastDays;
    request.timeOffset = natal.gmtCorrection;
    request.methods = kelm::kAllMethods;
    request.progressedMask = (1U << 29) - 1;
    request.directedMask = (1U << 29) - 1;
    kelm::loadCombinedForecastSettings(request);
    std::size_t events = 0;
    for (auto _ : state) {
        events = kelm::runCombinedForecast(request, natal).events.size();
    }
    state.counters["events"] = static_cast<double>(events);
}

void BM_ExactOnlySearch(benchmark::State& state) { runSearch(state, false); }
void BM_IntervalSearch(benchmark::State& state) { runSearch(state, true); }

BENCHMARK(BM_MovingChartsAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExactOnlySearch)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IntervalSearch)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CombinedMovingCharts)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CombinedForecastYear)->Unit(benchmark::kMillisecond)->Iterations(3);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            timings()[run.benchmark_name()] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    kelm::bench::QuietPlatform platform;
    kelm::installPlatform(&platform);
    // A working directory of its own with the shipped orb files and abasa
    // (which assigns the orb files to the chart kinds).
    const fs::path work = fs::temp_directory_path() / ("kelm-forecast-bench-" + std::to_string(::getpid()));
    fs::create_directories(work);
    for (const auto& entry : fs::directory_iterator(KELM_DIST_DIR)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".ao" || name.starts_with("abasa.") || name == "kelmw.t") {
            fs::copy_file(entry.path(), work / name);
        }
    }
    fs::current_path(work);
    kelm::initEphemeris();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto& t = timings();
    const auto base = t.find("BM_MovingChartsAlone/iterations:3");
    if (base != t.end()) {
        for (const char* name : {"BM_ExactOnlySearch/iterations:3", "BM_IntervalSearch/iterations:3"}) {
            const auto found = t.find(name);
            if (found != t.end()) {
                std::printf("%s: %.3f x the moving charts alone (%.0f years, a chart a day; processor time)\n", name,
                            found->second / base->second, kYears);
            }
        }
    }
    const auto charts = t.find("BM_CombinedMovingCharts/iterations:3");
    const auto forecast = t.find("BM_CombinedForecastYear/iterations:3");
    if (charts != t.end() && forecast != t.end()) {
        std::printf("BM_CombinedForecastYear: %.3f x its moving charts alone (one year, transit and progressed "
                    "charts a day each; processor time)\n",
                    forecast->second / charts->second);
    }
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(work);
    return 0;
}
