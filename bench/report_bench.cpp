// The natal interpretation report end to end against the chart it is made of.
//
// BM_NatalChart computes the chart; BM_NatalReport computes the same chart and
// writes the whole report of all sections (summary, aspects, figures, catalog
// lookups, the report file written and closed). The report's own cost is the
// difference; the ratio of the two is printed at the end, both timed in this
// run on this machine.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "astro/ephemeris.h"
#include "chart/chart.h"
#include "config/ui_texts.h"
#include "bench/quiet_platform.h"
#include "bench/moving_natal_chart.h"
#include "platform/platform.h"
#include "texts/interpretation.h"

#ifndef KELM_DIST_DIR
#error "KELM_DIST_DIR must name the directory of the runtime files"
#endif

namespace {

namespace fs = std::filesystem;

using kelm::bench::kBirthUtJd;
using kelm::bench::kMoments;
using kelm::bench::kStepDays;
using kelm::bench::natalChart;

// A working directory with the shipped UI texts, orb files and catalogs.
void prepareWorkingDirectory()
{
    const fs::path directory = fs::temp_directory_path() / "kelm-report-bench";
    fs::remove_all(directory);
    fs::create_directories(directory);
    for (const auto& entry : fs::directory_iterator(KELM_DIST_DIR)) {
        const std::string extension = entry.path().extension().string();
        if (entry.path().filename() == "kelmw.t" || extension == ".csr" || extension == ".ao") {
            fs::copy_file(entry.path(), directory / entry.path().filename());
        }
    }
    fs::current_path(directory);
    kelm::loadUiTexts(kelm::kUiTextFile);
}

std::map<std::string, double> nanosecondsPerRun;

void record(const benchmark::State& state, const char* name, double seconds)
{
    if (state.iterations() > 0) {
        nanosecondsPerRun[name] = seconds * 1e9 / static_cast<double>(state.iterations());
    }
}

void BM_NatalChart(benchmark::State& state)
{
    int i = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        kelm::ChartRecord chart = natalChart(kBirthUtJd + (i++ % kMoments) * kStepDays);
        kelm::computeChart(chart, &chart, kelm::kNatalChart);
        benchmark::DoNotOptimize(chart.points);
    }
    record(state, "chart", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}
BENCHMARK(BM_NatalChart);

void BM_NatalReport(benchmark::State& state)
{
    const kelm::NatalReportOptions options{kelm::kNatalSections, "0.ao"};
    int i = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        kelm::ChartRecord chart = natalChart(kBirthUtJd + (i++ % kMoments) * kStepDays);
        kelm::computeChart(chart, &chart, kelm::kNatalChart);
        const auto file = kelm::runInterpretation(kelm::kNatalInterpretation, chart, options);
        if (!file) {
            state.SkipWithError("the report could not be written");
            break;
        }
        fs::remove(*file);
    }
    record(state, "report", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}
BENCHMARK(BM_NatalReport)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    kelm::bench::QuietPlatform platform;
    kelm::installPlatform(&platform);
    prepareWorkingDirectory();
    kelm::initEphemeris();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (nanosecondsPerRun.contains("chart") && nanosecondsPerRun.contains("report")) {
        const double chart = nanosecondsPerRun["chart"];
        const double report = nanosecondsPerRun["report"];
        std::printf("natal report of all sections: %.2f ms, %.1f charts' worth (the chart alone %.3f ms)\n",
                    report / 1e6, report / chart, chart / 1e6);
    }
    return 0;
}
