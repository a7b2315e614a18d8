#pragma once
// Times a path and its reference one call of each in turn, and reports the path's time against
// the reference's as the counter plain_ratio (the reference runs with the timer paused). The
// prepared form runs the preparations given before each call, untimed.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

namespace vx::bench {

template <typename PreparePath, typename Path, typename PrepareReference, typename Reference>
void AlternateRatioPrepared(benchmark::State& state, PreparePath preparePath, Path path,
                            PrepareReference prepareReference, Reference reference,
                            std::int64_t itemsPerCall = 1)
{
    double pathSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        preparePath();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        path();
        pathSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        prepareReference();
        const auto t1 = std::chrono::steady_clock::now();
        reference();
        plainSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
        state.ResumeTiming();
    }
    if (plainSeconds > 0)
        state.counters["plain_ratio"] = pathSeconds / plainSeconds;
    state.SetItemsProcessed(state.iterations() * itemsPerCall);
}

template <typename Path, typename Reference>
void AlternateRatio(benchmark::State& state, Path path, Reference reference, std::int64_t itemsPerCall = 1)
{
    AlternateRatioPrepared(
        state, [] {}, path, [] {}, reference, itemsPerCall);
}

} // namespace vx::bench
