// Ordering 10 through points by the shortest straight-line tour (every one of the 3,628,800 orders)
// against a plain std::next_permutation loop summing the same distance table, in the same run.

#include <benchmark/benchmark.h>

#include "mapengine/ruvo/routeplan.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

// Times ShortestThroughOrder against a brute-force search written out in the loop, both given the
// same start, end and through points. The reference builds its distance tables inside its own
// timed span, then tries every order and keeps the smallest sum. Only times are reported; the two
// results are not compared.
constexpr std::uint32_t Points = 10;

std::uint32_t Distance(const POINT& a, const POINT& b)
{
    // Converting to double before subtracting avoids integer overflow. The fraction is cut off, so
    // (0,0) to (1,1) counts as 1.
    return std::uint32_t(std::hypot(double(a.x) - b.x, double(a.y) - b.y));
}

void BM_OptimisingTenPointsAgainstAPlainLoop(benchmark::State& state)
{
    const POINT start{0, 0};
    const POINT end{100000, 0};
    std::vector<POINT> through;
    // Fixed arithmetic instead of random numbers: point 0 is (0, 0), the same as the start, and
    // point 1 is (7919, 4729).
    for (std::uint32_t i = 0; i < Points; ++i)
        through.push_back(POINT{std::int32_t((i * 7919) % 100000), std::int32_t((i * 104729) % 50000)});
    double optimise = 0, plain = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ShortestThroughOrder(start, end, through));
        auto t1 = std::chrono::steady_clock::now();
        // The reference: the same table and sums over the same orders.
        std::vector<std::uint32_t> d(Points * Points), s(Points), e(Points);
        for (std::uint32_t i = 0; i < Points; ++i) {
            s[i] = Distance(start, through[i]);
            e[i] = Distance(through[i], end);
            for (std::uint32_t j = 0; j < Points; ++j)
                d[i * Points + j] = Distance(through[i], through[j]);
        }
        std::vector<std::uint32_t> order(Points);
        // Must begin in ascending order, because next_permutation returns false after the
        // descending one and would otherwise skip the orders before the starting one.
        std::iota(order.begin(), order.end(), 0u);
        std::uint32_t best = ~0u;
        do {
            // The two outer legs; the loop adds the nine between neighbouring through points.
            std::uint32_t length = s[order[0]] + e[order[Points - 1]];
            for (std::uint32_t k = 1; k < Points; ++k)
                length += d[order[k - 1] * Points + order[k]];
            best = std::min(best, length);
        } while (std::next_permutation(order.begin(), order.end()));
        // Keeps the compiler from dropping the whole search as unused.
        benchmark::DoNotOptimize(best);
        auto t2 = std::chrono::steady_clock::now();
        optimise += std::chrono::duration<double>(t1 - t0).count();
        plain += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["optimise_ms"] = optimise * 1e3 / n;
    state.counters["plain_ms"] = plain * 1e3 / n;
    state.counters["ratio"] = plain > 0 ? optimise / plain : 0;
}
BENCHMARK(BM_OptimisingTenPointsAgainstAPlainLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
