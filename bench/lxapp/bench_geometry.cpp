// DistanceFromLine over a full 4096-edge area section (edge shapes as start point and steps),
// against a plain double-precision version of the same walk in the same run.
#include "mapengine/lxapp/LXGeometry.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Times a point-to-polyline distance over fixed random shapes, once through the library call and
// once through the reference in doubles. A shape is a start point plus signed byte pairs (dx, dy),
// so a reader has to walk from the start to find any later vertex. Both benchmarks fetch shapes
// from section() and points from queries() before the timed loop, then keep the smallest distance
// over all shapes for one point per iteration. Fixed seeds give both the same input.
struct Edge {
    QPoint start;
    std::vector<signed char> steps;
};

const std::vector<Edge>& section()
{
    static const std::vector<Edge> edges = [] {
        std::mt19937 rng(42);
        std::uniform_int_distribution<int> coord(0, 200000), count(1, 24), step(-127, 127);
        std::vector<Edge> out(4096);
        for (Edge& e : out) {
            e.start = QPoint(coord(rng), coord(rng));
            // Two bytes per segment, so 1 to 24 segments; with steps of at most 127 a shape strays
            // no more than 24 * 127 = 3048 units from its start on either axis. A (0, 0) step can
            // occur and makes a segment of length zero.
            e.steps.resize(std::size_t(2 * count(rng)));
            for (auto& s : e.steps)
                s = static_cast<signed char>(step(rng));
        }
        return out;
    }();
    return edges;
}

std::vector<QPoint> queries()
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coord(0, 200000);
    std::vector<QPoint> q(64);
    for (QPoint& p : q)
        p = QPoint(coord(rng), coord(rng));
    return q;
}

// The same algorithm in doubles, without overflow care.
double referenceDistance(QPoint q, QPoint start, std::size_t count, const signed char* steps)
{
    // Comes back unchanged when count is 0 or no segment has any length.
    double best = 4294967295.0;
    double px = start.x(), py = start.y();
    for (std::size_t i = 0; i < count; ++i) {
        const double qx = px + steps[2 * i], qy = py + steps[2 * i + 1];
        const double dx = qx - px, dy = qy - py, L = dx * dx + dy * dy;
        // A zero-length segment has no direction and would divide by zero below, so it adds no
        // distance.
        if (L > 0) {
            const double cross = dx * (q.y() - py) - dy * (q.x() - px);
            // The foot of the perpendicular is q moved by (dy, -dx) * cross / L. For a segment
            // from (0, 0) to (4, 0) and q = (1, 3), L = 16 and cross = 12, so the foot is (1, 0)
            // and the distance sqrt(144 / 16) = 3.
            const double fx = std::trunc(q.x() + dy * cross / L), fy = std::trunc(q.y() - dx * cross / L);
            // On a rising axis the segment's start is excluded and its end included. If the foot
            // fails either axis test, the nearer end point gives the distance.
            const bool inX = px < qx ? (px < fx && fx <= qx) : px > qx ? (qx <= fx && fx <= px) : fx == px;
            const bool inY = py < qy ? (py < fy && fy <= qy) : py > qy ? (qy <= fy && fy <= py) : fy == py;
            const double d = inX && inY ? std::trunc(std::sqrt(cross * cross / L))
                                        : std::min(std::trunc(std::hypot(q.x() - px, q.y() - py)),
                                                   std::trunc(std::hypot(q.x() - qx, q.y() - qy)));
            best = std::min(best, d);
        }
        px = qx;
        py = qy;
    }
    return best;
}

void BM_DistanceFromLine_Section(benchmark::State& state)
{
    const auto& edges = section();
    const auto points = queries();
    std::size_t k = 0;
    for (auto _ : state) {
        const QPoint q = points[k++ % points.size()];
        std::uint32_t best = 0xFFFFFFFFu;
        for (const Edge& e : edges)
            best = std::min(best,
                            DistanceFromLine(q, e.start, std::uint32_t(e.steps.size() / 2), e.steps.data()));
        benchmark::DoNotOptimize(best);
    }
    // One iteration visits 4096 shapes, so the reported rate counts shapes, not query points.
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 4096);
}
BENCHMARK(BM_DistanceFromLine_Section);

void BM_ReferenceDouble_Section(benchmark::State& state)
{
    const auto& edges = section();
    const auto points = queries();
    std::size_t k = 0;
    for (auto _ : state) {
        const QPoint q = points[k++ % points.size()];
        double best = 4294967295.0;
        for (const Edge& e : edges)
            best = std::min(best, referenceDistance(q, e.start, e.steps.size() / 2, e.steps.data()));
        benchmark::DoNotOptimize(best);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 4096);
}
BENCHMARK(BM_ReferenceDouble_Section);

} // namespace

BENCHMARK_MAIN();
