// The optimal-routes run of the route-construction engine on 1,000 and 10,000 requests and 1,000
// vehicles with the fake map control, against a pass of PickNextStop alone over the same requests
// (each pick taken out as the run takes it): time_ratio and peak_ratio (peak of the memory taken
// through operator new during each; the texts' own buffers are not counted), the heap the run
// leaves in use (malloc's count, texts included), and growth (the run's median against that of a
// tenth of the requests). The vehicles carry 13 to 15 t, so every route fills by its 25 stops and
// every request finds a route in both sizes (42 and 402 routes, under the run's 500): both sizes
// do the whole work. Five runs of each size, their median.
//
// Building a keyed list of n items by Append and clearing it by DeleteAll, against a vector of
// the same keys and items filled and cleared: time_ratio.

#include "common/EngineRunPlan.h"
#include "bench/common/MedianRatio.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <random>

namespace {

std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

void* take(std::size_t size, std::size_t alignment)
{
    void* p = alignment > alignof(std::max_align_t)
                  ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                  : std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    const std::size_t now = liveBytes += malloc_usable_size(p);
    std::size_t peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void give(void* p) noexcept
{
    if (!p)
        return;
    liveBytes -= malloc_usable_size(p);
    std::free(p);
}

// Peak above what was in use when the measurement began.
struct PeakMeter {
    PeakMeter() : base(liveBytes.load()) { peakBytes = base; }
    double peak() const { return double(peakBytes.load() - base); }
    std::size_t base;
};

std::unique_ptr<EngineRunPlan> drawnPlan(int requests)
{
    auto plan = std::make_unique<EngineRunPlan>(requests, 39, [](std::mt19937& random, TRouteStop& s) {
        s.idx = QString::number(int(random() % 40001) - 20000);
        s.idy = QString::number(int(random() % 40001) - 20000);
        s.g = int(10000 + random() % 490000);
        s.objem = int(random() % 50000);
    });
    // 25 stops of at most 500 kg fit every vehicle
    std::mt19937 random(7);
    for (TCar* car : plan->cars.Items())
        car->nosnost = float(13000000 + random() % 2000000);
    return plan;
}

void BM_OptimalRoutes(benchmark::State& state)
{
    static std::map<int, double> runOf; // median seconds of a run by requests
    const int requests = int(state.range(0));
    std::vector<double> runSeconds, pickSeconds, runPeaks, pickPeaks, leftInUse;
    double routes = 0, open = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto plan = drawnPlan(requests);
        TEngine& engine = plan->engine;
        const std::size_t mallocBefore = mallinfo2().uordblks + mallinfo2().hblkhd;
        state.ResumeTiming();

        PeakMeter run;
        auto t0 = std::chrono::steady_clock::now();
        engine.BuildOptimalRoutes();
        runSeconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        runPeaks.push_back(run.peak());

        state.PauseTiming();
        leftInUse.push_back(double(mallinfo2().uordblks + mallinfo2().hblkhd - mallocBefore));
        routes = plan->d.Routes.Count();
        open = plan->d.Requests.Count();
        plan = drawnPlan(requests);
        TEngine picker;
        const std::vector<TRouteStop*> requestsOfPlan = plan->d.Requests.Items();
        PeakMeter pick;
        picker.OpenRequests = requestsOfPlan;
        t0 = std::chrono::steady_clock::now();
        while (!picker.OpenRequests.empty()) {
            const int next = picker.PickNextStop();
            picker.OpenRequests[next] = picker.OpenRequests.back();
            picker.OpenRequests.pop_back();
        }
        pickSeconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        pickPeaks.push_back(pick.peak());
        plan.reset();
        state.ResumeTiming();
    }
    if (open != 0)
        state.SkipWithError("not every request found a route");
    const double runMedian = vx::bench::Median(runSeconds), pickMedian = vx::bench::Median(pickSeconds);
    const double runPeak = vx::bench::Median(runPeaks), pickPeak = vx::bench::Median(pickPeaks);
    state.counters["routes"] = routes;
    state.counters["open"] = open;
    state.counters["run_s"] = runMedian;
    state.counters["pick_s"] = pickMedian;
    state.counters["time_ratio"] = pickMedian > 0 ? runMedian / pickMedian : 0;
    state.counters["run_peak_bytes"] = runPeak;
    state.counters["pick_peak_bytes"] = pickPeak;
    state.counters["peak_ratio"] = pickPeak > 0 ? runPeak / pickPeak : 0;
    state.counters["malloc_left_bytes"] = vx::bench::Median(leftInUse);
    runOf[requests] = runMedian;
    if (const auto tenth = runOf.find(requests / 10); tenth != runOf.end())
        state.counters["growth"] = runMedian / tenth->second;
}
BENCHMARK(BM_OptimalRoutes)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Iterations(5);

void BM_KeyedListAppend(benchmark::State& state)
{
    const int n = int(state.range(0));
    std::vector<std::unique_ptr<TRouteStop>> stops;
    QStringList keys;
    for (int i = 0; i < n; ++i) {
        stops.push_back(std::make_unique<TRouteStop>());
        stops.back()->id = i;
        keys << QString::number(i);
    }
    double listSeconds = 0, vectorSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        {
            TRouteStopList list;
            for (int i = 0; i < n; ++i)
                list.Append(stops[i].get(), keys[i]);
            list.DeleteAll();
            benchmark::DoNotOptimize(list.First());
        }
        listSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        t0 = std::chrono::steady_clock::now();
        {
            std::vector<std::pair<QString, TRouteStop*>> plain;
            for (int i = 0; i < n; ++i)
                plain.emplace_back(keys[i], stops[i].get());
            plain.clear();
            benchmark::DoNotOptimize(plain.data());
        }
        vectorSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.ResumeTiming();
    }
    state.counters["time_ratio"] = vectorSeconds > 0 ? listSeconds / vectorSeconds : 0;
}
BENCHMARK(BM_KeyedListAppend)
    ->Unit(benchmark::kMicrosecond)
    ->Arg(10000)
    ->Arg(100000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

void* operator new(std::size_t size)
{
    return take(size, 0);
}
void* operator new[](std::size_t size)
{
    return take(size, 0);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return take(size, std::size_t(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return take(size, std::size_t(alignment));
}
void operator delete(void* p) noexcept
{
    give(p);
}
void operator delete[](void* p) noexcept
{
    give(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    give(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    give(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    give(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    give(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    give(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    give(p);
}

BENCHMARK_MAIN();
