// Nearest-road-neighbour ordering of 100 stops through the map control over the routing module
// on the generated grid network of 179,400 edges (netgen.py grid), against the same two-point
// routes computed with CRoutesEngine::ComputeRoute on an engine of the same network in the same
// run (ratio).

#include "bench/common/GridNetwork.h"
#include "mapengine/ruvo/ruvo.h"
#include "platform/win/MessageBox.h"
#include "tools/kartovi/TRuvoKartovi.h"
#include "vexmain/engine/TDistribution.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

namespace {

// Points at the network that main() keeps on its stack for the whole run. The benchmark reads it
// without a null check, so it must be set before the benchmarks are run.
GridNetwork* fixture = nullptr;

// The two-point routes of a transcript: the departure and destination of each calculation that
// had no through point.
std::vector<std::pair<POINT, POINT>> twoPointRoutes(const QStringList& calls)
{
    // Only kinds 0 and 2 are matched, and the kind is captured to tell the departure from the
    // destination; kind 1 is caught by its prefix in the loop before this pattern is tried.
    static const QRegularExpression add(
        QStringLiteral("^RoutingAddWaypoint\\(([02]), (-?\\d+), (-?\\d+)\\)$"));
    std::vector<std::pair<POINT, POINT>> routes;
    POINT from{}, to{};
    // Bits of what has been added since the last deletion: 1 departure, 2 destination, 4 through
    // point. Adding kinds 0, 1 and 2 gives 1 + 4 + 2 = 7, so that calculation is left out; only
    // exactly 3 counts.
    int given = 0;
    for (const QString& line : calls) {
        // Clearing the bits is enough: from and to keep old values, but they are not read again
        // until both have been given anew.
        if (line.startsWith(QLatin1String("RoutingDeleteWaypoints"))) {
            given = 0;
        } else if (line.startsWith(QLatin1String("RoutingAddWaypoint(1,"))) {
            given |= 4;
        } else if (const QRegularExpressionMatch m = add.match(line); m.hasMatch()) {
            POINT& p = m.captured(1) == QLatin1String("0") ? from : to;
            p = POINT{m.captured(2).toInt(), m.captured(3).toInt()};
            given |= m.captured(1) == QLatin1String("0") ? 1 : 2;
        } else if (line.startsWith(QLatin1String("RoutingCalculateRoute")) && given == 3) {
            // The bits stay set after a calculation, so a second one on the same waypoints is
            // listed again and the engine has to repeat it too.
            routes.push_back({from, to});
        }
    }
    return routes;
}

void BM_NearestNeighbourThroughTheModule(benchmark::State& state)
{
    if (!fixture->ok) {
        state.SkipWithError("grid network not written");
        return;
    }
    vx::win::ScriptedAnswerer boxes;
    const int stops = int(state.range(0));
    std::mt19937 random(39);
    std::vector<POINT> points;
    for (int k = 0; k <= stops; ++k) // the first is the departure place
        points.push_back(GridNetwork::RandomPoint(random));

    double module = 0, engine = 0;
    std::size_t legs = 0;
    const std::vector<TForbiddenEdge> none;
    for (auto _ : state) {
        TRuvoKartovi map("GRID");
        TDistribution d;
        d.SetMapControl(&map);
        TRoute* route = d.CreateRoute();
        d.Routes.Append(route, QString::number(route->id));
        route->idxod = QString::number(points[0].x);
        route->idyod = QString::number(points[0].y);
        for (int k = 1; k <= stops; ++k) {
            TRouteStop* s = d.CreateStop();
            s->idx = QString::number(points[k].x);
            s->idy = QString::number(points[k].y);
            route->stops->Append(s, QString::number(s->id));
        }
        // Only the ordering lies between t0 and t1; building the map control, the route and its
        // stops stays outside the measurement.
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(d.OrderNearestNeighbour(route->id));
        auto t1 = std::chrono::steady_clock::now();
        // The pairs come from the calls the map control recorded while ordering, so the engine
        // computes what the module was asked for. Reading them falls between t1 and t2, in neither
        // time.
        const std::vector<std::pair<POINT, POINT>> routes = twoPointRoutes(map.Calls);
        legs = routes.size();
        auto t2 = std::chrono::steady_clock::now();
        for (const auto& [from, to] : routes) {
            std::uint32_t count = 0;
            TRouteDescription* records = nullptr;
            fixture->engine.ComputeRoute(0, nullptr, fixture->speeds.data(), 50, 0, 0, 0, 0, "GRID", from,
                                         "GRID", to, &none, &count, &records);
            // Freed inside the timed part, so the engine's time includes releasing each
            // description.
            FreeRouteDescription(count, records);
        }
        auto t3 = std::chrono::steady_clock::now();
        module += std::chrono::duration<double>(t1 - t0).count();
        engine += std::chrono::duration<double>(t3 - t2).count();
    }
    // Called after the loop, when the map control of each iteration has already been destroyed.
    RoutingExitInstance();
    // legs is the count of the last iteration, while both times are sums over the iterations; the
    // ratio needs no division because the number of iterations would cancel out.
    state.counters["routes"] = double(legs);
    state.counters["module_s"] = module / double(state.iterations());
    state.counters["engine_s"] = engine / double(state.iterations());
    state.counters["ratio"] = engine > 0 ? module / engine : 0;
    state.counters["boxes"] = double(boxes.calls().size());
}
BENCHMARK(BM_NearestNeighbourThroughTheModule)->Arg(100)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    GridNetwork grid;
    fixture = &grid;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
