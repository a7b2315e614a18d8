// The exact search of one route through the worker thread (copy of the route, thread start,
// applying the order) against the same search called directly on the route, in the same run;
// time_ratio is worker / direct and should stay close to 1.

#include "vexmain/engine/routeordering.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>

namespace {

struct Route {
    Route(int stops, unsigned seed)
    {
        std::mt19937 random(seed);
        route = d.CreateRoute();
        d.Routes.Append(route, QString::number(route->id));
        route->idxod = route->idyod = QStringLiteral("0");
        for (int i = 0; i < stops; ++i) {
            TRouteStop* s = d.CreateStop();
            s->idx = QString::number(random() % 100000);
            s->idy = QString::number(random() % 100000);
            route->stops->Append(s, QString::number(s->id));
        }
    }
    TDistribution d;
    TRoute* route;
};

void BM_ExactThroughWorker(benchmark::State& state)
{
    const int stops = int(state.range(0));
    double direct = 0, worker = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto a = std::make_unique<Route>(stops, 42);
        auto b = std::make_unique<Route>(stops, 42);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        a->d.OrderExact(a->route->id);
        direct += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        TRouteOrderingThread thread(&b->d, b->route->id, RouteOrdering::Exact);
        thread.Begin();
        thread.Apply();
        worker += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        a.reset();
        b.reset();
        state.ResumeTiming();
    }
    state.counters["direct_ms"] = direct * 1000 / double(state.iterations());
    state.counters["time_ratio"] = worker / direct;
}
BENCHMARK(BM_ExactThroughWorker)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
