// Building the drawing requests of a found route of 5,000 edges (every edge its own record,
// whole edges and edge parts as points in turn) against a plain copy of the same edge codes and
// points into one buffer, in the same run.

#include <benchmark/benchmark.h>

#include "mapengine/ruvo/RoutingState.h"
#include "mapengine/ruvo/routedrawing.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Builds an artificial route by hand, without a network or engine, and times turning it into
// drawing requests against appending the same payload bytes to a vector. The route is only read
// inside the loop, while the request object and the byte buffer are reused from one iteration to
// the next. Both sides therefore walk the same records each time.
constexpr std::uint32_t Edges = 5000;
constexpr std::uint32_t ShapePoints = 6;

RoutingFoundRoute* GeneratedRoute()
{
    // Zeroed memory matters: the edge records below do not set m_IsPoints and rely on it being 0.
    auto* records = static_cast<TRouteDescription*>(std::calloc(Edges, sizeof(TRouteDescription)));
    for (std::uint32_t i = 0; i < Edges; ++i) {
        TRouteDescription& r = records[i];
        r.m_Leg = 0;
        // Odd records hold points and even ones an edge code, 2500 of each. Record 0 holds code 1;
        // record 1 holds (20,0), (23,1), (26,0) and so on to (35,1).
        if (i % 2) {
            auto* points = new POINT[ShapePoints];
            for (std::uint32_t k = 0; k < ShapePoints; ++k)
                points[k] = POINT{std::int32_t(20 * i + 3 * k), std::int32_t(k % 2)};
            r.m_IsPoints = 1;
            r.m_Count = ShapePoints;
            r.m_pData = points;
        } else {
            r.m_Count = 1;
            r.m_pData = new std::uint32_t[1]{i + 1};
        }
    }
    auto* route = new RoutingFoundRoute;
    route->m_ID = 1;
    route->m_Name = QStringLiteral("Trasa č.1");
    route->m_Description = RouteDescriptionArray(Edges, records);
    // Spans x from 0 to 100000; the last point lies at 20 * 4999 + 15 = 99995, so all generated
    // points are inside.
    route->m_Rect = RECT{0, 0, std::int32_t(20 * Edges), 10};
    return route;
}

void BM_RouteRequestsAgainstAPlainCopy(benchmark::State& state)
{
    // Static because the library may call this function several times while it settles the
    // iteration count; the route is generated once.
    static RoutingFoundRoute* route = GeneratedRoute();
    TRouteRequests requests;
    std::vector<char> buffer;
    double build = 0, copy = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        RoutingBuildRouteRequests(*route, RoutingDrawingName(*route), route->m_Rect, &requests);
        benchmark::DoNotOptimize(requests.m_Requests.data());
        auto t1 = std::chrono::steady_clock::now();
        // clear keeps the capacity, so later iterations copy without growing the buffer again.
        buffer.clear();
        const RouteDescriptionArray& records = route->m_Description;
        for (std::uint32_t i = 0; i < records.Count(); ++i) {
            const TRouteDescription& r = records[i];
            // m_Count counts elements, not bytes, and the element type depends on m_IsPoints: six
            // POINTs, or a single 32-bit code.
            const std::size_t size = r.m_Count * (r.m_IsPoints ? sizeof(POINT) : sizeof(std::uint32_t));
            const char* data = static_cast<const char*>(r.m_pData);
            buffer.insert(buffer.end(), data, data + size);
        }
        benchmark::DoNotOptimize(buffer.data());
        auto t2 = std::chrono::steady_clock::now();
        build += std::chrono::duration<double>(t1 - t0).count();
        copy += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["requests_us"] = build * 1e6 / n;
    state.counters["copy_us"] = copy * 1e6 / n;
    state.counters["ratio"] = copy > 0 ? build / copy : 0;
    // The size after the last build, not a sum over iterations.
    state.counters["requests"] = double(requests.m_Requests.size());
}
BENCHMARK(BM_RouteRequestsAgainstAPlainCopy)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
