// Stop ordering and request sorting. Each ordering run also times a plain nearest-neighbour tour
// of the same stops and reports time_ratio (ordering / nearest neighbour) and length_ratio;
// cheapest insertion also reports textbook_ratio against a textbook cheapest insertion; the
// request sort reports its ratio to std::stable_sort by the same comparison.

#include "platform/text/CzechText.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/ordering.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

struct Point {
    qint64 x, y;
};

std::vector<Point> randomPoints(int n, unsigned seed)
{
    // The standard fixes the output of mt19937, and plain modulo avoids the distributions, whose
    // results differ between libraries; a seed therefore gives the same points everywhere. The
    // braces below also fix the order of the draws, x before y.
    std::mt19937 random(seed);
    std::vector<Point> pts;
    for (int i = 0; i < n; ++i)
        pts.push_back({qint64(random() % 100000), qint64(random() % 100000)});
    return pts;
}

// The tour enters at the middle of the square's lower edge and leaves at the middle of its upper
// edge, so the ends differ and the direction of an order matters.
const Point depart{50000, 0};
const Point arrive{50000, 100000};

double leg(Point a, Point b)
{
    return std::hypot(double(a.x - b.x), double(a.y - b.y));
}

// Length of the whole tour, with the legs from the departure and to the arrival. The order must
// hold at least one stop, because front and back are read unchecked.
double routeLength(const std::vector<Point>& order)
{
    double sum = leg(depart, order.front()) + leg(order.back(), arrive);
    for (size_t i = 0; i + 1 < order.size(); ++i)
        sum += leg(order[i], order[i + 1]);
    return sum;
}

// Greedy reference tour: from the current place it goes on to the closest remaining stop, and on a
// tie to the one first in left. The arrival plays no part in the choice; its leg is added by
// routeLength. Each step scans all remaining stops, so time grows with the square of their number.
std::vector<Point> nearestNeighbour(const std::vector<Point>& pts)
{
    std::vector<Point> left = pts, out;
    Point at = depart;
    while (!left.empty()) {
        size_t best = 0;
        for (size_t i = 1; i < left.size(); ++i)
            if (leg(at, left[i]) < leg(at, left[best]))
                best = i;
        at = left[best];
        out.push_back(at);
        // Filling the gap with the last element removes the stop without shifting the others; the
        // order of left matters only for ties.
        left[best] = left.back();
        left.pop_back();
    }
    return out;
}

// Textbook cheapest insertion from the tour departure, arrival: every remaining stop keeps its
// cheapest place, rechecked against the two new legs after each insertion and searched anew
// only when its place was split.
std::vector<Point> textbookInsertion(const std::vector<Point>& pts)
{
    // A place i means the leg from tour[i] to tour[i + 1]. Both ends stay in the tour throughout,
    // so a leg exists from the start and every insertion falls between them.
    std::vector<Point> tour{depart, arrive};
    std::vector<int> left(pts.size());
    std::vector<double> cost(pts.size());
    std::vector<size_t> place(pts.size());
    auto dist = [](Point a, Point b) {
        // Coordinates stay within 100000, so the squares cannot overflow and a plain square root
        // does without the extra care of std::hypot.
        const double dx = double(a.x - b.x), dy = double(a.y - b.y);
        return std::sqrt(dx * dx + dy * dy);
    };
    auto through = [&](size_t i, int c) {
        // The added length of a detour through the stop. On the first leg, from (50000, 0) to
        // (50000, 100000), the stop (80000, 40000) costs 50000 + 67082 - 100000, about 17082.
        return dist(tour[i], pts[c]) + dist(pts[c], tour[i + 1]) - dist(tour[i], tour[i + 1]);
    };
    for (size_t c = 0; c < pts.size(); ++c) {
        left[c] = int(c);
        cost[c] = through(0, int(c));
        place[c] = 0;
    }
    while (!left.empty()) {
        size_t best = 0;
        for (size_t r = 1; r < left.size(); ++r)
            if (cost[left[r]] < cost[left[best]])
                best = r;
        const int c = left[best];
        const size_t at = place[c];
        // Splits leg at into legs at and at + 1 and moves each later leg up by one. With at = 2, a
        // stop whose place was 5 must now say 6, a place of 1 stays, and a place of 2 no longer
        // exists and is searched for again.
        tour.insert(tour.begin() + at + 1, pts[c]);
        left[best] = left.back();
        left.pop_back();
        for (const int o : left) {
            if (place[o] == at) {
                cost[o] = through(0, o);
                place[o] = 0;
                for (size_t i = 1; i + 1 < tour.size(); ++i)
                    if (const double d = through(i, o); d < cost[o]) {
                        cost[o] = d;
                        place[o] = i;
                    }
                continue;
            }
            // Must come before the comparison below, which may overwrite place with an index that
            // already counts the new stop.
            if (place[o] > at)
                ++place[o];
            // The other legs are unchanged and the kept cost was already the least among them, so
            // just the two new legs can beat it.
            for (size_t i : {at, at + 1})
                if (const double d = through(i, o); d < cost[o]) {
                    cost[o] = d;
                    place[o] = i;
                }
        }
    }
    // Strips the departure and arrival, leaving the stops alone as nearestNeighbour returns them.
    return std::vector<Point>(tour.begin() + 1, tour.end() - 1);
}

struct Route {
    // Builds the distribution's own objects from plain points. Coordinates are stored as decimal
    // text, which order() parses back, and list entries are keyed by the id as text.
    explicit Route(const std::vector<Point>& pts)
    {
        route = d.CreateRoute();
        d.Routes.Append(route, QString::number(route->id));
        route->idxod = QString::number(depart.x);
        route->idyod = QString::number(depart.y);
        route->idxdo = QString::number(arrive.x);
        route->idydo = QString::number(arrive.y);
        for (const Point& p : pts) {
            TRouteStop* s = d.CreateStop();
            s->idx = QString::number(p.x);
            s->idy = QString::number(p.y);
            route->stops->Append(s, QString::number(s->id));
        }
    }
    // Reads the stops in their present list order, so a call after an ordering gives the resulting
    // tour.
    std::vector<Point> order() const
    {
        std::vector<Point> out;
        for (TRouteStop* s : route->stops->Items())
            out.push_back({s->idx.toLongLong(), s->idy.toLongLong()});
        return out;
    }
    TDistribution d;
    TRoute* route;
};

// Times order on a fresh Route per iteration, because an ordering changes the route it is given
// and a second run would start from a sorted one. Building, measuring and freeing the route happen
// with the timer paused. The seconds are also summed by hand, for the ratios computed after the
// loop.
template <typename Order> void runOrdering(benchmark::State& state, Order order, bool textbook = false)
{
    const std::vector<Point> pts = randomPoints(int(state.range(0)), 42);
    double length = 0;
    double orderSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto route = std::make_unique<Route>(pts);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        order(*route);
        orderSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        length = routeLength(route->order());
        route.reset();
        state.ResumeTiming();
    }
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<Point> nn;
    int reps = 0;
    // Repeats for at least 20 ms so that the clock's resolution hardly counts for small inputs.
    // The body runs at least once, so nn is filled before its length is taken.
    do {
        nn = nearestNeighbour(pts);
        ++reps;
    } while (std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(20));
    const double nnSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / reps;
    // Below 1 the ordering's tour is shorter than the nearest-neighbour one; length comes from the
    // last iteration.
    state.counters["length_ratio"] = length / routeLength(nn);
    state.counters["nn_seconds"] = nnSeconds;
    // Compares seconds per call: 10 iterations taking 0.5 s in all are 0.05 s each, and against a
    // reference of 0.001 s the ratio is 50.
    state.counters["time_ratio"] = orderSeconds / double(state.iterations()) / nnSeconds;
    if (textbook) {
        const auto t1 = std::chrono::steady_clock::now();
        int runs = 0;
        do {
            benchmark::DoNotOptimize(textbookInsertion(pts).data());
            ++runs;
        } while (std::chrono::steady_clock::now() - t1 < std::chrono::milliseconds(100));
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count() / runs;
        state.counters["textbook_seconds"] = seconds;
        state.counters["textbook_ratio"] = orderSeconds / double(state.iterations()) / seconds;
    }
}

void BM_OrderExact(benchmark::State& state)
{
    runOrdering(state, [](Route& r) { r.d.OrderExact(r.route->id, r.route); });
}
BENCHMARK(BM_OrderExact)->DenseRange(8, 12)->Unit(benchmark::kMillisecond);

// Straight legs between points; item 0 and the last item stand for the depot.
class PointMetric : public vx::engine::OrderingMetric {
public:
    // Item numbers index this vector directly and unchecked, so they must lie between 0 and
    // Count() - 1.
    explicit PointMetric(std::vector<Point> points) : points_(std::move(points)) {}
    double Leg(int a, int b) const override { return leg(points_[size_t(a)], points_[size_t(b)]); }
    // An insertion is weighed by the same straight distance as a leg.
    double Insertion(int a, int b) const override { return Leg(a, b); }
    double X(int a) const override { return double(points_[size_t(a)].x); }
    double Y(int a) const override { return double(points_[size_t(a)].y); }
    int Count() const { return int(points_.size()); }

private:
    std::vector<Point> points_;
};

// Stops within 2 km of a place 50 km from the depot, the route leaving and returning there.
std::vector<Point> clusteredRoute(int stops, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<Point> pts{{0, 0}};
    // Each coordinate is offset by -2000 to 1999, so x runs from 48000 to 51999 and y from -2000
    // to 1999. The long way to the depot is nearly equal for all orders, which leaves them close
    // together in length.
    for (int i = 0; i < stops; ++i)
        pts.push_back({50000 + qint64(random() % 4000) - 2000, qint64(random() % 4000) - 2000});
    pts.push_back({0, 0});
    return pts;
}

// The plain Held-Karp length of the best path from the first item through all to the last.
double heldKarp(const PointMetric& m)
{
    const int n = m.Count() - 2; // the stops, items 1 .. n
    const size_t masks = size_t(1) << n;
    // Entry mask * n + j is the shortest path that leaves item 0, visits exactly the stops whose
    // bits are in mask and ends at item j + 1; infinity marks a state not reached. For 12 stops
    // that makes 4096 * 12 = 49152 entries.
    std::vector<double> best(masks * size_t(n), std::numeric_limits<double>::infinity());
    for (int j = 0; j < n; ++j)
        best[(size_t(1) << j) * n + j] = m.Leg(0, j + 1);
    // Adding a stop sets a bit and so gives a larger number: from mask 5 (items 1 and 3), adding
    // item 2 gives mask 7. Going upwards therefore finishes each state before it is extended.
    for (size_t mask = 1; mask < masks; ++mask)
        for (int j = 0; j < n; ++j) {
            const double here = best[mask * n + j];
            if (!(mask & (size_t(1) << j)) || std::isinf(here))
                continue;
            for (int k = 0; k < n; ++k)
                if (!(mask & (size_t(1) << k))) {
                    double& next = best[(mask | (size_t(1) << k)) * n + k];
                    next = std::min(next, here + m.Leg(j + 1, k + 1));
                }
        }
    // With all bits set, what remains is the leg from the last stop to the arrival, item n + 1.
    double out = std::numeric_limits<double>::infinity();
    for (int j = 0; j < n; ++j)
        out = std::min(out, best[(masks - 1) * n + j] + m.Leg(j + 1, n + 1));
    return out;
}

// The exact search of 12 stops clustered far from the depot, against plain Held-Karp of the
// same items in the same run; the search must find a path of the same length.
void BM_OrderExactClustered(benchmark::State& state)
{
    const PointMetric metric(clusteredRoute(int(state.range(0)), 7));
    vx::engine::OrderingRun run;
    run.count = metric.Count();
    run.departure = 0;
    // Departure and arrival are the first and last items. They share the depot's coordinates but
    // are separate items, so 12 stops make 14 items.
    run.arrival = run.count - 1;
    // The run holds a bare pointer, so metric has to outlive the searches.
    run.metric = &metric;
    qint64 length = -1;
    double searchSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        length = vx::engine::searchOrder(run).length;
        searchSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const auto t0 = std::chrono::steady_clock::now();
    double reference = 0;
    int reps = 0;
    do {
        reference = heldKarp(metric);
        ++reps;
    } while (std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(50));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / reps;
    // The cast drops the fraction, so the two lengths are compared in whole units: a reference of
    // 104321.7 is compared as 104321.
    if (length != qint64(reference))
        state.SkipWithError("the search did not find the shortest path");
    state.counters["heldkarp_ms"] = seconds * 1000;
    state.counters["time_ratio"] = searchSeconds / double(state.iterations()) / seconds;
}
BENCHMARK(BM_OrderExactClustered)->Arg(12)->Unit(benchmark::kMillisecond);

void BM_OrderCheapestInsertion(benchmark::State& state)
{
    runOrdering(
        state, [](Route& r) { r.d.OrderCheapestInsertion(r.route); }, true);
}
BENCHMARK(BM_OrderCheapestInsertion)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SortBy(benchmark::State& state)
{
    const int n = int(state.range(0));
    std::mt19937 random(7);
    static const char* names[] = {"Chrudim", "Hradec", "Cheb", "Čáslav", "Brno", "Ústí", "Žatec", "Říčany"};
    std::vector<std::unique_ptr<TRouteStop>> stops;
    for (int i = 0; i < n; ++i) {
        stops.push_back(std::make_unique<TRouteStop>());
        stops.back()->id = i;
        // Eight names with 1000 numbers give at most 8000 different texts, so 10000 stops are sure
        // to contain equal names and the sort has ties to deal with.
        stops.back()->name = QString::fromUtf8(names[random() % 8]) + QString::number(random() % 1000);
        stops.back()->g = int(random() % 100000);
    }
    // The second argument picks the column: 1 sorts by name under "Obec", 0 by g under "kg". The
    // reference below branches on the same argument.
    const QString caption = state.range(1) ? QStringLiteral("Obec") : QStringLiteral("kg");
    double sortSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new list in each iteration puts the stops back into their unsorted order. It receives
        // bare pointers, while the vector stops keeps ownership.
        TRouteStopList list;
        for (auto& s : stops)
            list.Append(s.get(), QString::number(s->id));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        list.SortBy(caption, true);
        // Stops counting before the list is destroyed at the end of the body, so the ratio leaves
        // that out, while the benchmark's own time includes it.
        sortSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Reference: std::stable_sort of the same stops by the same comparison.
    const auto t0 = std::chrono::steady_clock::now();
    int reps = 0;
    do {
        // Refilled from stops in each repetition, since sorting the already sorted result again
        // would measure a different case.
        std::vector<const TRouteStop*> order;
        for (auto& s : stops)
            order.push_back(s.get());
        if (state.range(1))
            std::stable_sort(order.begin(), order.end(), [](const TRouteStop* a, const TRouteStop* b) {
                // Less than 0 means strictly before; equal names give false both ways, as
                // std::stable_sort requires, and so keep their order.
                return vx::text::czechCompare(a->name, b->name) < 0;
            });
        else
            std::stable_sort(order.begin(), order.end(),
                             [](const TRouteStop* a, const TRouteStop* b) { return a->g < b->g; });
        benchmark::DoNotOptimize(order.data());
        ++reps;
    } while (std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(50));
    const double stableSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / reps;
    state.counters["stable_sort_ms"] = stableSeconds * 1000;
    state.counters["ratio"] = sortSeconds / double(state.iterations()) / stableSeconds;
    state.SetLabel(caption.toStdString());
}
// The arguments are the number of stops and the column. The iteration count is fixed at one, so
// ratio sets a single SortBy call against the mean of the repeated reference.
BENCHMARK(BM_SortBy)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
