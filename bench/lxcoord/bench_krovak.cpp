// Křovák forward conversions per second: the library's built-in step against PROJ
// (EPSG:4156 → EPSG:5513) on the same points, with the ratio printed at the end.
#include "mapengine/lxcoord/conversions.h"

#include <benchmark/benchmark.h>
#include <proj.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Measures two implementations of one map projection and compares their rates. Both benchmarks
// cycle through the list from points(), which holds latitude and longitude in degrees; this
// factor, π / 180, turns them into radians for the library call. Each reports items per second,
// RatioReporter collects these figures by benchmark name while printing, and main divides them
// once all runs are over.
constexpr double kDeg = 0.017453292519943295;

const std::vector<std::pair<double, double>>& points()
{
    static const std::vector<std::pair<double, double>> list = [] {
        std::mt19937 gen(17);
        std::uniform_real_distribution<double> lat(48.55, 51.06), lon(12.09, 18.86);
        std::vector<std::pair<double, double>> v;
        for (int i = 0; i < 4096; ++i)
            v.push_back({lat(gen), lon(gen)});
        return v;
    }();
    return list;
}

void BM_LxCoordKrovak(benchmark::State& state)
{
    const auto& p = points();
    size_t i = 0;
    for (auto _ : state) {
        double x, y;
        lxcoord::krovakForward(p[i].first * kDeg, p[i].second * kDeg, x, y);
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
        i = (i + 1) % p.size();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ProjKrovak(benchmark::State& state)
{
    PJ_CONTEXT* ctx = proj_context_create();
    // Context and transformation are built before the loop, so their cost stays out of the rate.
    PJ* pj = proj_create_crs_to_crs(ctx, "EPSG:4156", "EPSG:5513", nullptr);
    // A skipped run has no rate, and main then leaves out the ratio line.
    if (!pj) {
        state.SkipWithError("PROJ cannot create EPSG:4156 -> EPSG:5513");
        proj_context_destroy(ctx);
        return;
    }
    const auto& p = points();
    size_t i = 0;
    for (auto _ : state) {
        // PROJ follows the axis order and unit of EPSG:4156 here, latitude then longitude in
        // degrees, so no kDeg factor is applied.
        PJ_COORD c = proj_trans(pj, PJ_FWD, proj_coord(p[i].first, p[i].second, 0, 0));
        benchmark::DoNotOptimize(c);
        i = (i + 1) % p.size();
    }
    state.SetItemsProcessed(state.iterations());
    proj_destroy(pj);
    proj_context_destroy(ctx);
}

BENCHMARK(BM_LxCoordKrovak);
BENCHMARK(BM_ProjKrovak);

// Prints as usual and remembers the rates for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> rates;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            // SetItemsProcessed is what creates this counter; a run without it adds no entry.
            auto it = r.counters.find("items_per_second");
            if (it != r.counters.end())
                rates[r.benchmark_name()] = it->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Indexing the map yields 0 for a benchmark that was filtered out or skipped, which the test
    // below catches before the division. Rates of 8,000,000 and 2,000,000 would print a ratio of
    // 4.00.
    const double ours = reporter.rates["BM_LxCoordKrovak"], proj = reporter.rates["BM_ProjKrovak"];
    if (ours > 0 && proj > 0)
        std::printf("Krovak forward: lxcoord %.0f/s, PROJ %.0f/s, ratio lxcoord/PROJ %.2f\n", ours, proj,
                    ours / proj);
    benchmark::Shutdown();
    return 0;
}
