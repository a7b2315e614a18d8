// Two-point routes through the routing module's exports (waypoints, computation with the found
// route's totals, length and time) on the generated grid network of 179,400 edges (netgen.py
// grid), against the same CRoutesEngine::ComputeRoute calls on an engine of the same network in
// the same run.

#include <benchmark/benchmark.h>

#include "bench/common/GridNetwork.h"
#include "mapengine/routes/CRoutesEngine.h"
#include "mapengine/ruvo/ruvo.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Window.h"

#include <QCoreApplication>

#include <chrono>
#include <random>

namespace {

// Seats and route endpoints are prepared once, then each pair of points is routed twice, first
// through the window-based exports and then directly on the engine. main builds the fixture after
// the Qt application object and publishes it through the global pointer, which the benchmark reads
// without a null check, so the pointer must be set before benchmarks run. One clock reading
// separates the two timed spans of a pair, and their sums become the counters.
constexpr int Routes = 1000;

struct Fixture {
    // Built before the constructor body runs, which is why the body can test grid.ok first.
    GridNetwork grid;
    std::vector<std::pair<POINT, POINT>> routes;
    vx::win::HWND window = nullptr;
    bool ok = false;

    Fixture()
    {
        if (!grid.ok)
            return;
        // The class has to be registered before createWindow names it. Its procedure answers 0 to
        // every message, since the window only serves as a handle for the exports.
        vx::win::registerClass("MapControlWindow", [](vx::win::HWND, vx::win::UINT, vx::win::WPARAM,
                                                      vx::win::LPARAM) { return vx::win::LRESULT(0); });
        window = vx::win::createWindow("MapControlWindow");
        // The fixed seed gives the same 1000 pairs in every run, so results stay comparable.
        std::mt19937 random(16);
        for (int k = 0; k < Routes; ++k) {
            const POINT from = GridNetwork::RandomPoint(random);
            routes.push_back({from, GridNetwork::RandomPoint(random)});
        }
        ok = true;
    }
};

Fixture* fixture = nullptr;

void BM_RoutesThroughTheExports(benchmark::State& state)
{
    if (!fixture->ok) {
        state.SkipWithError("grid network not written");
        return;
    }
    // Lives across the whole loop, so its list of calls can be reported as the boxes counter at
    // the end.
    vx::win::ScriptedAnswerer boxes;
    double exports = 0, engine = 0;
    std::uint64_t found = 0, lengthsDiffer = 0;
    const std::vector<TForbiddenEdge> none;
    for (auto _ : state) {
        for (const auto& [from, to] : fixture->routes) {
            auto t0 = std::chrono::steady_clock::now();
            // Clears what the previous pair left, so that each computation starts from just the
            // two waypoints added next.
            RoutingDeleteWaypoints(fixture->window, "GRID", 1, 1, 1);
            RoutingAddWaypoint(fixture->window, "GRID", 0, from.x, from.y, nullptr);
            RoutingAddWaypoint(fixture->window, "GRID", 2, to.x, to.y, nullptr);
            const std::int32_t id = RoutingComputeRoute(fixture->window, "GRID");
            const std::uint32_t length = RoutingGetRouteLength("GRID", id);
            benchmark::DoNotOptimize(RoutingGetRouteTime("GRID", id));
            RoutingDeleteRoute(fixture->window, "GRID", id);
            auto t1 = std::chrono::steady_clock::now();
            std::uint32_t count = 0;
            TRouteDescription* records = nullptr;
            const int ok =
                fixture->grid.engine.ComputeRoute(0, nullptr, fixture->grid.speeds.data(), 50, 0, 0, 0, 0,
                                                  "GRID", from, "GRID", to, &none, &count, &records);
            // Released inside the engine's span, as the exports' span also includes deleting its
            // route.
            FreeRouteDescription(count, records);
            auto t2 = std::chrono::steady_clock::now();
            exports += std::chrono::duration<double>(t1 - t0).count();
            engine += std::chrono::duration<double>(t2 - t1).count();
            found += id > 0;
            // Counts a pair when just one side found a route, or when the engine found one and the
            // exported length is 0. With id 0 and ok 1 it adds 1; with both failing it adds
            // nothing. The two lengths themselves are not compared.
            lengthsDiffer += (id > 0) != (ok != 0) || (ok && length == 0);
        }
    }
    RoutingExitInstance();
    const double routes = double(state.iterations()) * Routes;
    // Seconds to milliseconds over all routes: 2.5 s for 1000 routes gives 2.5 ms.
    state.counters["ms_per_route"] = exports * 1000 / routes;
    state.counters["engine_ms_per_route"] = engine * 1000 / routes;
    state.counters["ratio"] = engine > 0 ? exports / engine : 0;
    state.counters["found"] = found / double(state.iterations());
    state.counters["results_differ"] = lengthsDiffer / double(state.iterations());
    state.counters["boxes"] = double(boxes.calls().size());
}
BENCHMARK(BM_RoutesThroughTheExports)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A local of main, so it outlives the benchmark run that uses it through the pointer.
    Fixture f;
    fixture = &f;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
