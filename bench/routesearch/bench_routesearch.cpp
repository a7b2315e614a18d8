// Route search on the generated grid network of 179,400 edges (netgen.py grid, 64 areas):
// 1,000 seeded random routes in the shortest mode, time per route and labels touched, against
// a plain binary-heap Dijkstra over the same directed edges in the same run, and peak memory.
// The Dijkstra keeps the network's road-class rule as the search does: an area that holds
// neither end expands only the edges of the classes whose maximum distance reaches it (the
// grid's streets reach 20 km from the ends, its main roads everywhere). The same network loaded
// without preloading (each computation reads the blocks of the areas it touches, as the routing
// module loads it) against the preloaded search and the Dijkstra, route by route, on the first
// 200 routes. Each runs five times; the medians count (ratio: search / Dijkstra).

#include <benchmark/benchmark.h>

#include "mapengine/routes/CArea.h"
#include "mapengine/routes/CAreasArray.h"
#include "mapengine/routes/CBufferPool.h"
#include "mapengine/routes/CEdgesBlokdbFile.h"
#include "mapengine/routes/CRoadsArray.h"
#include "mapengine/routes/CRoutesEngine.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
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

// Built once and shared by both benchmarks. The directory is declared before the engines, so it is
// destroyed after them and the files they opened outlast them.
struct Fixture {
    QTemporaryDir dir;
    CRoutesEngine engine{1};
    CRoutesEngine fromFile{2}; // not preloaded
    std::vector<std::pair<POINT, POINT>> routes;
    // Plain graph: node = offset of the area + 2 × edge + direction.
    std::map<std::uint16_t, std::uint32_t> offsets;
    // A cost here is that of the edge being left, not of the one entered, so a node's distance is
    // what it takes to reach the start of its edge.
    std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> out; // (node, cost)
    std::vector<std::uint32_t> lengths;
    // Per node: the place of its area in `borders` and the road class that the class rule holds
    // against it (-1 for edges the rule exempts).
    std::vector<std::uint16_t> nodeArea;
    std::vector<std::int8_t> nodeClass;
    std::vector<std::vector<POINT>> borders; // border points per area
    std::vector<std::uint32_t> maxDistances; // per road class, in table order
    // Stays false when the constructor returns early; the graph and the routes are then empty, so
    // each benchmark tests it before it uses them.
    bool ok = false;

    Fixture()
    {
        QProcess python;
        python.start("python3", {QStringLiteral(VEXLOR_SOURCE_DIR "/tools/netgen/netgen.py"), "grid",
                                 dir.filePath("grid.mrf"), "--nodes", QString::number(Nodes)});
        if (!python.waitForFinished(600000) || python.exitCode() != 0)
            return;
        // Both engines open the same file and differ in the last argument: 1 preloads the areas, 0
        // leaves them to be read during the computations.
        if (!engine.InitializeEngine(dir.filePath("grid.mrf"), 1) ||
            !fromFile.InitializeEngine(dir.filePath("grid.mrf"), 0))
            return;
        std::uint32_t total = 0;
        const std::vector<CArea*> areas = engine.GetAreasArray()->GetAreas();
        // All offsets must be known before any link is stored, since a border link may lead to an
        // area that comes later. Each edge takes two nodes: areas of 100 and 50 edges get offsets
        // 0 and 200, with 300 nodes in total.
        for (CArea* a : areas) {
            offsets[a->GetAreaCode()] = total;
            total += 2 * a->GetEdgesCount();
        }
        out.resize(total);
        lengths.resize(total);
        nodeArea.resize(total);
        nodeClass.resize(total);
        const CRoadsArray* roads = engine.GetAreasArray()->GetRoadsArray();
        for (std::uint32_t i = 0; i < roads->GetSize(); ++i)
            maxDistances.push_back(roads->GetAt(i).m_MaxDistance);
        // Filled in the same order as the areas, because the place kept in nodeArea indexes this
        // list.
        for (CArea* a : areas) {
            std::vector<POINT>& points = borders.emplace_back();
            for (std::uint32_t i = 0; i < a->GetBorderEdgesCount(); ++i)
                points.push_back(a->GetBorderStructure(i).m_BorderPoint);
        }
        for (std::size_t place = 0; place < areas.size(); ++place) {
            CArea* a = areas[place];
            for (std::uint32_t i = 0; i < a->GetEdgesCount(); ++i) {
                TEdgeDescription d;
                std::uint32_t count = 0;
                TLink links[MaxEdgeLinks];
                a->GetSearchEdge(std::uint16_t(i), &d, &count, links, nullptr);
                const std::uint32_t base = offsets[a->GetAreaCode()] + 2 * i;
                lengths[base] = lengths[base + 1] = d.m_Length;
                nodeArea[base] = nodeArea[base + 1] = std::uint16_t(place);
                // Exempt edges get -1, which is below every class limit (these are 0 or more), so
                // the search never stops at them.
                const bool exempt = d.m_Flags.IsSpecial() || d.m_Flags.GetClassOverride() != 0;
                nodeClass[base] = nodeClass[base + 1] = exempt ? -1 : std::int8_t(d.m_Flags.GetRoadClass());
                for (std::uint32_t k = 0; k < count; ++k) {
                    std::uint32_t to;
                    // A border link holds an index into this area's border table, which names the
                    // next area and the edge's code there; that area turns the code into its own
                    // index. An inner link holds the edge index directly.
                    if (links[k].IsBorder()) {
                        const TBorderStructure& b = a->GetBorderStructure(links[k].GetIndex());
                        CArea* next = engine.GetAreasArray()->GetArea(b.m_NextArea);
                        to = offsets[b.m_NextArea] + 2 * next->EdgeCodeE2I(b.m_NextAreaEdgeECode);
                    } else {
                        to = offsets[a->GetAreaCode()] + 2 * links[k].GetIndex();
                    }
                    to += links[k].EntersAtEnd() ? 1 : 0;
                    // The even node of an edge is travel from its start to its end, the odd node
                    // the way back. A link that leaves at the end therefore belongs to the even
                    // node, and one that enters the next edge at its end leads to that edge's odd
                    // node. Leaving an edge of length 300 costs 1800.
                    out[base + (links[k].LeavesAtEnd() ? 0 : 1)].push_back({to, 6 * d.m_Length});
                }
            }
        }
        // The fixed seed gives the same routes on each run, and the braces below fix the order of
        // the draws from left to right. The column stops at Nodes - 2 because the point lies half
        // a spacing to its right: column 2 and row 5 give (750, 1500).
        std::mt19937 random(16);
        std::uniform_int_distribution<int> junction(0, Nodes - 2), row(0, Nodes - 1);
        for (int k = 0; k < Routes; ++k)
            routes.push_back({POINT{junction(random) * Spacing + Spacing / 2, row(random) * Spacing},
                              POINT{junction(random) * Spacing + Spacing / 2, row(random) * Spacing}});
        ok = true;
    }

    // Returns the even node of the edge nearest to the point; callers add 1 for the other
    // direction. The edge table gives the area of the code and is released before the index is
    // looked up in that area.
    std::uint32_t NodeOf(POINT p)
    {
        const std::uint32_t code = engine.GetAreasArray()->GetNearestEdge("GRID", p);
        CEdgesBlokdbFile* table = engine.GetEdgesDB();
        const std::uint16_t area = table->GetEdgeArea(code);
        engine.ReleaseEdgesDB();
        return offsets[area] + 2 * engine.GetAreasArray()->GetArea(area)->EdgeCodeE2I(code);
    }

    // The highest road class each area expands: every class in the areas of the two ends; else
    // the class before the first whose maximum distance is below the area's nearest border point's
    // distance from either end (class 0 at least).
    std::vector<int> ClassLimits(POINT from, POINT to, std::uint16_t startArea,
                                 std::uint16_t targetArea) const
    {
        const int all = int(maxDistances.size()) - 1;
        std::vector<int> limits(borders.size(), all);
        for (std::size_t a = 0; a < borders.size(); ++a) {
            if (a == startArea || a == targetArea)
                continue;
            // The largest 32-bit value, so an area without border points is out of reach for every
            // class with a smaller maximum distance.
            double nearest = 4294967295.0;
            for (const POINT& b : borders[a])
                for (const POINT& end : {from, to})
                    nearest =
                        std::min(nearest, std::floor(std::hypot(double(b.x - end.x), double(b.y - end.y))));
            // With maximum distances 90000, 40000 and 20000 and a nearest border point at 30000,
            // class 2 is the first that falls short, so the limit is 1. An equal distance still
            // reaches.
            for (std::size_t c = 0; c < maxDistances.size(); ++c)
                if (maxDistances[c] < nearest) {
                    // The cast comes before the subtraction, so class 0 gives -1, which is raised
                    // to 0, and not a wrapped unsigned number.
                    limits[a] = std::max(0, int(c) - 1);
                    break;
                }
        }
        return limits;
    }

    // Shortest mode, route points in the middle of edges.
    std::uint32_t Plain(POINT from, POINT to, std::uint64_t* touched)
    {
        const std::uint32_t s = NodeOf(from), t = NodeOf(to);
        const std::vector<int> limits = ClassLimits(from, to, nodeArea[s], nodeArea[t]);
        std::vector<std::uint32_t> dist(out.size(), 0xFFFFFFFF);
        using Item = std::pair<std::uint32_t, std::uint32_t>;
        // std::greater puts the lowest cost on top. Entries are never changed in place: a better
        // cost is pushed as a second entry and the old one is dropped when it comes up.
        std::priority_queue<Item, std::vector<Item>, std::greater<Item>> heap;
        auto relax = [&](std::uint32_t node, std::uint32_t cost) {
            if (cost < dist[node]) {
                dist[node] = cost;
                heap.push({cost, node});
                // Counts each improvement, so a node whose cost falls twice counts twice.
                ++*touched;
            }
        };
        // The length is halved in whole numbers before the multiplication: 301 gives 6 * 150 =
        // 900, not 903. The target's half is rounded in the same way.
        const std::uint32_t half = 6 * (lengths[s] / 2);
        // The route may leave the start edge in either direction, so the links of both its nodes
        // are seeded with the half cost. With three edges of length 300 in a row, the middle one
        // starts at 900, the target at 2700, and the result is 3600.
        for (int d = 0; d < 2; ++d)
            for (const auto& [next, cost] : out[s + d])
                relax(next, half);
        std::uint32_t best = 0xFFFFFFFF;
        while (!heap.empty()) {
            const auto [cost, node] = heap.top();
            heap.pop();
            if (cost != dist[node])
                continue;
            // Costs come off the heap in rising order, so nothing left can improve on the best.
            if (cost >= best)
                break;
            // Clearing the lowest bit matches both directions of the target edge; t is even
            // because every offset is.
            if ((node & ~1u) == t)
                best = std::min(best, cost + 6 * (lengths[t] / 2));
            // A node above its area's limit keeps its label and is counted as touched, but leads
            // no further.
            if (nodeClass[node] > limits[nodeArea[node]])
                continue;
            for (const auto& [next, c] : out[node])
                relax(next, cost + c);
        }
        // Still 0xFFFFFFFF when the target was not reached, the value the benchmarks also use for
        // a failed engine search.
        return best;
    }
};

Fixture* fixture = nullptr;

// The peak covers the whole process, including both engines and the plain graph, and never falls,
// so a later repetition cannot show less than an earlier one.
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
    std::uint64_t touched = 0, plainTouched = 0, found = 0, mismatches = 0;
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
            const std::uint32_t reference = fixture->Plain(from, to, &plainTouched);
            auto t2 = std::chrono::steady_clock::now();
            // Freed after the last clock reading, so the release counts in neither time.
            FreeRouteDescription(count, records);
            search += std::chrono::duration<double>(t1 - t0).count();
            plain += std::chrono::duration<double>(t2 - t1).count();
            touched += statistics.m_LabelsTouched;
            found += ok;
            // Both searches failing counts as agreement, since both sides are then 0xFFFFFFFF.
            mismatches += (ok ? statistics.m_Cost : 0xFFFFFFFF) != reference;
        }
    }
    const double routes = double(state.iterations()) * Routes;
    state.counters["ms_per_route"] = search * 1000 / routes;
    state.counters["plain_ms_per_route"] = plain * 1000 / routes;
    state.counters["ratio"] = plain > 0 ? search / plain : 0;
    state.counters["labels_per_route"] = touched / routes;
    state.counters["plain_labels_per_route"] = plainTouched / routes;
    state.counters["found"] = found / double(state.iterations());
    state.counters["cost_differs"] = mismatches / double(state.iterations());
    state.counters["peak_KiB"] = double(PeakKiB());
}
// One iteration is already a pass over all 1,000 routes; the five repetitions supply the median.
BENCHMARK(BM_RouteSearch)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The arguments must stay equal to those in BM_RouteSearch for the costs to be comparable with the
// plain search. Callers that time this function also time the freeing of the records.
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
    // The read count is not kept per engine, so only its growth from here on belongs to this run.
    const std::uint64_t blocks = CAreaBlock::GetReadCount();
    double fromFile = 0, preloaded = 0, plain = 0;
    for (auto _ : state) {
        for (int k = 0; k < FileRoutes; ++k) {
            // Takes the routes from the front of the list, so FileRoutes must not exceed Routes.
            const auto& [from, to] = fixture->routes[std::size_t(k)];
            auto t0 = std::chrono::steady_clock::now();
            const std::uint32_t cost = RouteCost(fixture->fromFile, from, to);
            auto t1 = std::chrono::steady_clock::now();
            const std::uint32_t loaded = RouteCost(fixture->engine, from, to);
            auto t2 = std::chrono::steady_clock::now();
            std::uint64_t touched = 0;
            const std::uint32_t reference = fixture->Plain(from, to, &touched);
            auto t3 = std::chrono::steady_clock::now();
            fromFile += std::chrono::duration<double>(t1 - t0).count();
            preloaded += std::chrono::duration<double>(t2 - t1).count();
            plain += std::chrono::duration<double>(t3 - t2).count();
            // A route adds at most 1, even if both engines differ from the plain search.
            mismatches += cost != reference || loaded != reference;
        }
    }
    const double routes = double(state.iterations()) * FileRoutes;
    state.counters["ms_per_route"] = fromFile * 1000 / routes;
    state.counters["preloaded_ms_per_route"] = preloaded * 1000 / routes;
    state.counters["plain_ms_per_route"] = plain * 1000 / routes;
    state.counters["ratio"] = plain > 0 ? fromFile / plain : 0;
    state.counters["preloaded_ratio"] = preloaded > 0 ? fromFile / preloaded : 0;
    state.counters["blocks_per_route"] = double(CAreaBlock::GetReadCount() - blocks) / routes;
    // The state after the last route, not an average per route.
    state.counters["blocks_held"] = double(CAreaBlock::GetHeldCount());
    // Labels and blocks go back to this pool at the end of each computation.
    state.counters["pool_KiB"] = double(CBufferPool::Instance().GetTotalBytes()) / 1024;
    state.counters["cost_differs"] = mismatches / double(state.iterations());
}
BENCHMARK(BM_RouteSearchFromFile)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Built after the application object and before any benchmark runs, so generating and loading
    // the network is in none of the times. It lives until main returns, which keeps the global
    // pointer valid throughout the runs.
    Fixture f;
    fixture = &f;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
