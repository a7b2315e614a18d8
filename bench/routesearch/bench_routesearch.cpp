// Route search on the generated grid network of 179,400 edges (netgen.py grid, 64 areas):
// 1,000 seeded random routes in the shortest mode, time per route and labels touched, against
// a plain binary-heap Dijkstra over the same directed edges in the same run, and peak memory.
// The same network loaded without preloading (each computation reads the blocks of the areas it
// touches) against the preloaded one, route by route, on the first 200 routes.

#include <benchmark/benchmark.h>

#include "mapengine/routes/CArea.h"
#include "mapengine/routes/CAreasArray.h"
#include "mapengine/routes/CBufferPool.h"
#include "mapengine/routes/CEdgesBlokdbFile.h"
#include "mapengine/routes/CRoutesEngine.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <map>
#include <queue>
#include <random>
#include <sys/resource.h>

namespace {

constexpr int Nodes = 300;
constexpr int Spacing = 300;
constexpr int Routes = 1000;
constexpr int FileRoutes = 200;

struct Fixture {
    QTemporaryDir dir;
    CRoutesEngine engine{1};
    CRoutesEngine fromFile{2}; // not preloaded
    std::vector<std::pair<POINT, POINT>> routes;
    // Plain graph: node = offset of the area + 2 × edge + direction.
    std::map<std::uint16_t, std::uint32_t> offsets;
    std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> out; // (node, cost)
    std::vector<std::uint32_t> lengths;
    bool ok = false;

    Fixture()
    {
        QProcess python;
        python.start("python3", {QStringLiteral(VEXLOR_SOURCE_DIR "/tools/netgen/netgen.py"), "grid",
                                 dir.filePath("grid.mrf"), "--nodes", QString::number(Nodes)});
        if (!python.waitForFinished(600000) || python.exitCode() != 0)
            return;
        if (!engine.InitializeEngine(dir.filePath("grid.mrf"), 1) ||
            !fromFile.InitializeEngine(dir.filePath("grid.mrf"), 0))
            return;
        std::uint32_t total = 0;
        const std::vector<CArea*> areas = engine.GetAreasArray()->GetAreas();
        for (CArea* a : areas) {
            offsets[a->GetAreaCode()] = total;
            total += 2 * a->GetEdgesCount();
        }
        out.resize(total);
        lengths.resize(total);
        for (CArea* a : areas) {
            for (std::uint32_t i = 0; i < a->GetEdgesCount(); ++i) {
                TEdgeDescription d;
                std::uint32_t count = 0;
                TLink links[MaxEdgeLinks];
                a->GetSearchEdge(std::uint16_t(i), &d, &count, links, nullptr);
                const std::uint32_t base = offsets[a->GetAreaCode()] + 2 * i;
                lengths[base] = lengths[base + 1] = d.m_Length;
                for (std::uint32_t k = 0; k < count; ++k) {
                    std::uint32_t to;
                    if (links[k].IsBorder()) {
                        const TBorderStructure& b = a->GetBorderStructure(links[k].GetIndex());
                        CArea* next = engine.GetAreasArray()->GetArea(b.m_NextArea);
                        to = offsets[b.m_NextArea] + 2 * next->EdgeCodeE2I(b.m_NextAreaEdgeECode);
                    } else {
                        to = offsets[a->GetAreaCode()] + 2 * links[k].GetIndex();
                    }
                    to += links[k].EntersAtEnd() ? 1 : 0;
                    out[base + (links[k].LeavesAtEnd() ? 0 : 1)].push_back({to, 6 * d.m_Length});
                }
            }
        }
        std::mt19937 random(16);
        std::uniform_int_distribution<int> junction(0, Nodes - 2), row(0, Nodes - 1);
        for (int k = 0; k < Routes; ++k)
            routes.push_back({POINT{junction(random) * Spacing + Spacing / 2, row(random) * Spacing},
                              POINT{junction(random) * Spacing + Spacing / 2, row(random) * Spacing}});
        ok = true;
    }

    std::uint32_t NodeOf(POINT p)
    {
        const std::uint32_t code = engine.GetAreasArray()->GetNearestEdge("GRID", p);
        CEdgesBlokdbFile* table = engine.GetEdgesDB();
        const std::uint16_t area = table->GetEdgeArea(code);
        engine.ReleaseEdgesDB();
        return offsets[area] + 2 * engine.GetAreasArray()->GetArea(area)->EdgeCodeE2I(code);
    }

    // Shortest mode, route points in the middle of edges.
    std::uint32_t Plain(POINT from, POINT to, std::uint64_t* touched)
    {
        const std::uint32_t s = NodeOf(from), t = NodeOf(to);
        std::vector<std::uint32_t> dist(out.size(), 0xFFFFFFFF);
        using Item = std::pair<std::uint32_t, std::uint32_t>;
        std::priority_queue<Item, std::vector<Item>, std::greater<Item>> heap;
        auto relax = [&](std::uint32_t node, std::uint32_t cost) {
            if (cost < dist[node]) {
                dist[node] = cost;
                heap.push({cost, node});
                ++*touched;
            }
        };
        const std::uint32_t half = 6 * (lengths[s] / 2);
        for (int d = 0; d < 2; ++d)
            for (const auto& [next, cost] : out[s + d])
                relax(next, half);
        std::uint32_t best = 0xFFFFFFFF;
        while (!heap.empty()) {
            const auto [cost, node] = heap.top();
            heap.pop();
            if (cost != dist[node])
                continue;
            if (cost >= best)
                break;
            if ((node & ~1u) == t)
                best = std::min(best, cost + 6 * (lengths[t] / 2));
            for (const auto& [next, c] : out[node])
                relax(next, cost + c);
        }
        return best;
    }
};

Fixture* fixture = nullptr;

long PeakKiB()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_RouteSearch(benchmark::State& state)
{
    if (!fixture->ok) {
        state.SkipWithError("grid network not written");
        return;
    }
    std::uint64_t touched = 0, found = 0, mismatches = 0;
    double search = 0, plain = 0;
    for (auto _ : state) {
        for (const auto& [from, to] : fixture->routes) {
            std::uint32_t count = 0;
            TRouteDescription* records = nullptr;
            CRoutesEngine::TRouteStatistics statistics;
            auto t0 = std::chrono::steady_clock::now();
            const int ok =
                fixture->engine.ComputeRoute(1, nullptr, nullptr, 100, 0, 100, 100, 100, "GRID", from, "GRID",
                                             to, nullptr, &count, &records, {}, &statistics);
            auto t1 = std::chrono::steady_clock::now();
            std::uint64_t plainTouched = 0;
            const std::uint32_t reference = fixture->Plain(from, to, &plainTouched);
            auto t2 = std::chrono::steady_clock::now();
            FreeRouteDescription(count, records);
            search += std::chrono::duration<double>(t1 - t0).count();
            plain += std::chrono::duration<double>(t2 - t1).count();
            touched += statistics.m_LabelsTouched;
            found += ok;
            mismatches += (ok ? statistics.m_Cost : 0xFFFFFFFF) != reference;
        }
    }
    const double routes = double(state.iterations()) * Routes;
    state.counters["ms_per_route"] = search * 1000 / routes;
    state.counters["plain_ms_per_route"] = plain * 1000 / routes;
    state.counters["ratio"] = plain > 0 ? search / plain : 0;
    state.counters["labels_per_route"] = touched / routes;
    state.counters["found"] = found / double(state.iterations());
    // Routes whose cost differs from the plain search: road classes limited far from both ends.
    state.counters["cost_differs"] = mismatches / double(state.iterations());
    state.counters["peak_KiB"] = double(PeakKiB());
}
BENCHMARK(BM_RouteSearch)->Unit(benchmark::kSecond)->Iterations(1);

std::uint32_t RouteCost(CRoutesEngine& engine, POINT from, POINT to)
{
    std::uint32_t count = 0;
    TRouteDescription* records = nullptr;
    CRoutesEngine::TRouteStatistics statistics;
    const int ok = engine.ComputeRoute(1, nullptr, nullptr, 100, 0, 100, 100, 100, "GRID", from, "GRID", to,
                                       nullptr, &count, &records, {}, &statistics);
    FreeRouteDescription(count, records);
    return ok ? statistics.m_Cost : 0xFFFFFFFF;
}

void BM_RouteSearchFromFile(benchmark::State& state)
{
    if (!fixture->ok) {
        state.SkipWithError("grid network not written");
        return;
    }
    std::uint64_t mismatches = 0;
    const std::uint64_t blocks = CAreaBlock::GetReadCount();
    double fromFile = 0, preloaded = 0;
    for (auto _ : state) {
        for (int k = 0; k < FileRoutes; ++k) {
            const auto& [from, to] = fixture->routes[std::size_t(k)];
            auto t0 = std::chrono::steady_clock::now();
            const std::uint32_t cost = RouteCost(fixture->fromFile, from, to);
            auto t1 = std::chrono::steady_clock::now();
            const std::uint32_t reference = RouteCost(fixture->engine, from, to);
            auto t2 = std::chrono::steady_clock::now();
            fromFile += std::chrono::duration<double>(t1 - t0).count();
            preloaded += std::chrono::duration<double>(t2 - t1).count();
            mismatches += cost != reference;
        }
    }
    const double routes = double(state.iterations()) * FileRoutes;
    state.counters["ms_per_route"] = fromFile * 1000 / routes;
    state.counters["preloaded_ms_per_route"] = preloaded * 1000 / routes;
    state.counters["ratio"] = preloaded > 0 ? fromFile / preloaded : 0;
    state.counters["blocks_per_route"] = double(CAreaBlock::GetReadCount() - blocks) / routes;
    state.counters["blocks_held"] = double(CAreaBlock::GetHeldCount());
    // Labels and blocks go back to this pool at the end of each computation.
    state.counters["pool_KiB"] = double(CBufferPool::Instance().GetTotalBytes()) / 1024;
    state.counters["cost_differs"] = mismatches / double(state.iterations());
}
BENCHMARK(BM_RouteSearchFromFile)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Fixture f;
    fixture = &f;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
