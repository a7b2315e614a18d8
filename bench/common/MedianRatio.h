#pragma once
// Times a path and its reference one call of each in turn, five rounds in one iteration, and
// reports the medians of their times (path_ms, reference_ms) and the path's median against the
// reference's as the counter ratio; the timing and the median it uses.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace vx::bench {

// The seconds one call of run takes.
template <typename Run> double SecondsOf(Run&& run)
{
    const auto t0 = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The middle of the values (the upper one of an even number); 0 for none.
inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

template <typename Path, typename Reference>
void MedianRatio(benchmark::State& state, Path path, Reference reference, int rounds = 5)
{
    std::vector<double> pathTimes, referenceTimes;
    for (auto _ : state)
        for (int round = 0; round < rounds; ++round) {
            pathTimes.push_back(SecondsOf(path));
            referenceTimes.push_back(SecondsOf(reference));
        }
    const double pathMedian = Median(pathTimes), referenceMedian = Median(referenceTimes);
    state.counters["path_ms"] = pathMedian * 1000;
    state.counters["reference_ms"] = referenceMedian * 1000;
    if (referenceMedian > 0)
        state.counters["ratio"] = pathMedian / referenceMedian;
}

} // namespace vx::bench
