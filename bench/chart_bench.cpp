// Chart calculation against the raw library calls for the same work.
//
// The baseline is what any program needs for a natal chart: one swe_calc per
// library body of the chart (with Delta T) and the library's own swe_houses.
// The report ends with the ratio of computeChart to that baseline, both timed
// in this run on this machine, and with the cost of a lunar day in whole
// charts (computeChart without its lunar day).

#include <benchmark/benchmark.h>
#include <swephexp.h>

#include <cstdio>
#include <map>
#include <string>

#include "astro/ephemeris.h"
#include "chart/chart.h"
#include "chart/lunar_day.h"
#include "bench/moving_natal_chart.h"

namespace {

using kelm::bench::kBirthUtJd;
using kelm::bench::kMoments;
using kelm::bench::kStepDays;
using kelm::bench::natalChart;

void BM_RawLibraryChart(benchmark::State& state)
{
    // The library bodies of the chart: Sun..Pluto, mean node, Chiron, mean apogee.
    constexpr int kLibraryBodies[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 12};
    double cusps[13];
    double ascmc[10];
    double result[6];
    char error[AS_MAXCH];
    int i = 0;
    for (auto _ : state) {
        const double ut = kBirthUtJd + (i++ % kMoments) * kStepDays;
        const double et = ut + swe_deltat(ut);
        for (const int body : kLibraryBodies) {
            swe_calc(et, body, SEFLG_SWIEPH | SEFLG_SPEED, result, error);
        }
        swe_houses(ut, 55.75, 37.6166667, 'P', cusps, ascmc);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(cusps);
    }
}
BENCHMARK(BM_RawLibraryChart);

void BM_ComputeChart(benchmark::State& state)
{
    kelm::ChartRecord chart = natalChart(kBirthUtJd);
    int i = 0;
    for (auto _ : state) {
        chart.utJd = chart.calcJd = kBirthUtJd + (i++ % kMoments) * kStepDays;
        chart.localJd = chart.utJd - chart.gmtCorrection;
        kelm::computeChart(chart, &chart, kelm::kNatalChart);
        benchmark::DoNotOptimize(chart.points);
    }
}
BENCHMARK(BM_ComputeChart);

// A month of moonrises around the moment; the moments take every phase of
// the Moon.
void BM_ComputeLunarDay(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state) {
        const double ut = kBirthUtJd + (i++ % 64) * 1.37;
        benchmark::DoNotOptimize(kelm::computeLunarDay(ut, -0.125, 55.45, 37.37));
    }
}
BENCHMARK(BM_ComputeLunarDay)->Unit(benchmark::kMicrosecond);

// A century of daily charts, as a search over a natal chart's life would make.
void BM_HundredYearsDaily(benchmark::State& state)
{
    constexpr int kDays = 36525;
    for (auto _ : state) {
        kelm::ChartRecord chart = natalChart(2415020.5);
        for (int day = 0; day < kDays; ++day) {
            chart.utJd = chart.calcJd = 2415020.5 + day;
            chart.localJd = chart.utJd - chart.gmtCorrection;
            kelm::computeChart(chart, &chart, kelm::kNatalChart);
            benchmark::DoNotOptimize(chart.points);
        }
    }
    state.counters["charts_per_second"] =
        benchmark::Counter(static_cast<double>(kDays) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HundredYearsDaily)->Unit(benchmark::kMillisecond)->Iterations(1);

// Console output plus a closing line with the ratio to the baseline.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs) {
            nanosecondsPerIteration_[run.benchmark_name()] =
                run.GetAdjustedRealTime() * unitToNanoseconds(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto chart = nanosecondsPerIteration_.find("BM_ComputeChart");
        const auto raw = nanosecondsPerIteration_.find("BM_RawLibraryChart");
        if (chart != nanosecondsPerIteration_.end() && raw != nanosecondsPerIteration_.end()) {
            std::printf("computeChart / raw library calls = %.3f\n", chart->second / raw->second);
        }
        const auto lunarDay = nanosecondsPerIteration_.find("BM_ComputeLunarDay");
        if (lunarDay != nanosecondsPerIteration_.end() && chart != nanosecondsPerIteration_.end()) {
            std::printf("computeLunarDay / computeChart = %.1f\n", lunarDay->second / chart->second);
        }
    }

private:
    static double unitToNanoseconds(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kSecond: return 1e9;
        case benchmark::kMillisecond: return 1e6;
        case benchmark::kMicrosecond: return 1e3;
        default: return 1.0;
        }
    }

    std::map<std::string, double> nanosecondsPerIteration_;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    kelm::initEphemeris();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
