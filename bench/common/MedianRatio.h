#pragma once
// Times a path and its reference one call of each in turn, five rounds in one iteration, and
// reports the medians of their times (path_ms, reference_ms) and the path's median against the
// reference's as the counter ratio.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace vx::bench {

template <typename Path, typename Reference>
void MedianRatio(benchmark::State& state, Path path, Reference reference, int rounds = 5)
{
    const auto seconds = [](auto& run) {
        const auto t0 = std::chrono::steady_clock::now();
        run();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    };
    std::vector<double> pathTimes, referenceTimes;
    for (auto _ : state)
        for (int round = 0; round < rounds; ++round) {
            pathTimes.push_back(seconds(path));
            referenceTimes.push_back(seconds(reference));
        }
    const double pathMedian = median(pathTimes), referenceMedian = median(referenceTimes);
    state.counters["path_ms"] = pathMedian * 1000;
    state.counters["reference_ms"] = referenceMedian * 1000;
    if (referenceMedian > 0)
        state.counters["ratio"] = pathMedian / referenceMedian;
}

} // namespace vx::bench
