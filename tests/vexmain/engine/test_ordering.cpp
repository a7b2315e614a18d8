/*
 * Checks the two straight-line stop orderings, exact search and cheapest insertion, against slower
 * or plainer computations written here. RouteFixture puts points into a real distribution, a test
 * runs an ordering on it, and order() reads the result back as indices into the points. Other
 * tests hand searchOrder an OrderingRun with a PointMetric and so bypass the distribution. Random
 * sets come from fixed seeds, which makes a failing set repeatable. Ties matter: the reference
 * code has to walk its candidates in the engine's sequence, or equal lengths would give different
 * orders.
 */
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/ordering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace {

struct Point {
    int x, y;
};

// One route of a distribution with stops at the given points, in that order.
struct RouteFixture {
    explicit RouteFixture(const std::vector<Point>& points)
    {
        route = d.CreateRoute();
        d.Routes.Append(route, QString::number(route->id));
        for (const Point& p : points) {
            TRouteStop* s = d.CreateStop();
            s->idx = QString::number(p.x);
            s->idy = QString::number(p.y);
            route->stops->Append(s, QString::number(s->id));
            stops.push_back(s);
        }
    }
    void depart(Point p)
    {
        route->idxod = QString::number(p.x);
        route->idyod = QString::number(p.y);
    }
    void arrive(Point p)
    {
        route->idxdo = QString::number(p.x);
        route->idydo = QString::number(p.y);
    }
    // Positions (indices into stops) in the route's present order.
    std::vector<int> order() const
    {
        std::vector<int> out;
        for (TRouteStop* s : route->stops->Items())
            out.push_back(int(std::find(stops.begin(), stops.end(), s) - stops.begin()));
        return out;
    }
    TDistribution d;
    TRoute* route = nullptr;
    // Keeps the creation order while the engine rearranges route->stops, so an index means the
    // same point before and after a run.
    std::vector<TRouteStop*> stops;
};

std::vector<int> identity(int n)
{
    std::vector<int> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = i;
    return v;
}

double leg(Point a, Point b)
{
    return std::sqrt(double(a.x - b.x) * (a.x - b.x) + double(a.y - b.y) * (a.y - b.y));
}

// Length of an open path: a null from leaves out the leg to the first stop, a null to the leg
// after the last. Points (0, 0) and (10, 0) in order 0, 1 with from (0, -5) and no to give 5 + 10
// = 15.
double pathLength(const std::vector<Point>& pts, const std::vector<int>& order, const Point* from,
                  const Point* to)
{
    double sum = 0;
    const Point* last = from;
    for (int i : order) {
        if (last)
            sum += leg(*last, pts[i]);
        last = &pts[i];
    }
    if (to && last)
        sum += leg(*last, *to);
    return sum;
}

TEST(OrderExact, EqualsBruteForceOnRandomSets)
{
    std::mt19937 random(20261215);
    for (int set = 0; set < 200; ++set) {
        // Sizes run from 2 to 8, so at most 8! = 40320 orders are tried per set.
        const int n = 2 + set % 7;
        std::vector<Point> pts;
        for (int i = 0; i < n; ++i)
            pts.push_back({int(random() % 1000), int(random() % 1000)});
        const Point from{int(random() % 1000), int(random() % 1000)};
        const Point to{int(random() % 1000), int(random() % 1000)};
        // The flags change every 7 and every 14 sets, so each size meets all four combinations
        // within 28 sets.
        const bool withFrom = (set / 7) % 2 == 0, withTo = (set / 14) % 2 == 0;

        RouteFixture f(pts);
        if (withFrom)
            f.depart(from);
        if (withTo)
            f.arrive(to);
        f.d.OrderExact(f.route->id);

        // next_permutation visits every order only when it starts from the sorted one.
        std::vector<int> perm = identity(n);
        double best = -1;
        do {
            const double len = pathLength(pts, perm, withFrom ? &from : nullptr, withTo ? &to : nullptr);
            if (best < 0 || len < best)
                best = len;
        } while (std::next_permutation(perm.begin(), perm.end()));

        const std::vector<int> got = f.order();
        std::vector<int> sorted = got;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, identity(n)) << "set " << set;
        const double len = pathLength(pts, got, withFrom ? &from : nullptr, withTo ? &to : nullptr);
        // The search keeps its best length cut to a whole number: after a path of 100.9 it holds
        // 100, and one of 100.2 does not replace it. The kept path can therefore be up to 1 longer
        // than the shortest.
        EXPECT_LE(len, best + 1.0) << "set " << set << " n " << n << " from " << withFrom << " to " << withTo;
        EXPECT_EQ(*f.d.ProgressCell(), 100);
    }
}

// Straight legs between points, for the ordering functions themselves.
class PointMetric : public vx::engine::OrderingMetric {
public:
    explicit PointMetric(std::vector<Point> points) : points_(std::move(points)) {}
    double Leg(int a, int b) const override { return leg(points_[a], points_[b]); }
    double Insertion(int a, int b) const override { return leg(points_[a], points_[b]); }
    double X(int a) const override { return points_[a].x; }
    double Y(int a) const override { return points_[a].y; }

private:
    std::vector<Point> points_;
};

// Every order, enumerated as the search walks them (each level takes the remaining items in
// turn, the last one filling the gap), with the search's rule for keeping a path.
void enumerateOrders(const vx::engine::OrderingRun& run, std::vector<int>& path, const std::vector<int>& here,
                     vx::engine::ExactResult& best)
{
    // Departure and arrival are tested only on complete paths; this costs time but does not change
    // the sequence in which the valid paths appear.
    if (here.empty()) {
        if ((run.departure >= 0 && path.front() != run.departure) ||
            (run.arrival >= 0 && path.back() != run.arrival))
            return;
        double sum = 0;
        for (size_t i = 1; i < path.size(); ++i)
            sum += run.metric->Leg(path[i - 1], path[i]);
        // A length of -1 means that no path is kept yet. Paths of length 0 are never kept, and the
        // stored length is truncated: after 20.7 is kept as 20, a later 20.3 loses and 19.9 wins.
        if ((best.length == -1 || double(best.length) > sum) && sum > 0) {
            best.order = path;
            best.length = qint64(sum);
        }
        return;
    }
    for (size_t k = 0; k < here.size(); ++k) {
        // Taking item k moves the last remaining item into its place: from {0, 1, 2, 3}, taking 1
        // leaves {0, 3, 2}. This sequence decides which of several equal paths is met first.
        std::vector<int> next(here.begin(), here.end() - 1);
        if (k + 1 < here.size())
            next[k] = here.back();
        path.push_back(here[k]);
        enumerateOrders(run, path, next, best);
        path.pop_back();
    }
}

// The pruned search keeps the very path that the walk over every order keeps, ties included.
TEST(OrderExact, KeepsThePathOfTheFullWalk)
{
    std::mt19937 random(31);
    for (int set = 0; set < 120; ++set) {
        const int n = 2 + set % 7;
        const int range = set % 2 == 0 ? 4 : 1000; // a small range gives many equal lengths
        std::vector<Point> pts;
        for (int i = 0; i < n; ++i)
            pts.push_back({int(random() % range), int(random() % range)});
        const PointMetric metric(pts);
        vx::engine::OrderingRun run;
        run.count = n;
        run.metric = &metric;
        if ((set / 7) % 2 == 0)
            run.departure = 0;
        if ((set / 14) % 2 == 0 && n > 2)
            run.arrival = n - 1;
        std::vector<int> all(n), path;
        for (int i = 0; i < n; ++i)
            all[i] = i;
        // Keeps its default when all points coincide, since no path is then longer than 0; the
        // search has to return the same.
        vx::engine::ExactResult expected;
        enumerateOrders(run, path, all, expected);
        const vx::engine::ExactResult got = vx::engine::searchOrder(run);
        EXPECT_EQ(got.order, expected.order) << "set " << set;
        EXPECT_EQ(got.length, expected.length) << "set " << set;
    }
}

// The table of cheapest completions prunes only paths that could not replace the best one: the
// search keeps the very path it keeps with the cheapest-leg bound alone, on uniform sets, on
// sets of many equal lengths and on stops clustered far from the departure.
TEST(OrderExact, CompletionTableKeepsThePath)
{
    std::mt19937 random(76);
    for (int set = 0; set < 180; ++set) {
        const int kind = set % 3;
        // As kind and size both depend on set, uniform sets have 6 or 9 items, sets of equal
        // lengths 7 or 10, clustered ones 5 to 9. Ten items already have 3628800 orders; the
        // reference here is the search itself with another setting, not the full walk.
        const int n = kind == 2 ? 5 + set % 5 : 6 + set % 6;
        std::vector<Point> pts;
        for (int i = 0; i < n; ++i) {
            if (kind == 0)
                pts.push_back({int(random() % 1000), int(random() % 1000)});
            else if (kind == 1)
                pts.push_back({int(random() % 3), int(random() % 3)});
            else
                pts.push_back({5000 + int(random() % 200), int(random() % 200)});
        }
        vx::engine::OrderingRun run;
        run.count = n;
        if ((set / 3) % 2 == 0)
            run.departure = 0;
        if ((set / 6) % 2 == 0)
            run.arrival = n - 1;
        if (kind == 2) // out from the depot and back to it
            pts.front() = pts.back() = {0, 0};
        // Made only after the points are final, because it holds its own copy of them.
        const PointMetric metric(pts);
        run.metric = &metric;
        // Both searches use the same run object and differ only in this value, so a different path
        // can only come from the table.
        run.completionTableItems = 0;
        const vx::engine::ExactResult expected = vx::engine::searchOrder(run);
        run.completionTableItems = 16;
        const vx::engine::ExactResult got = vx::engine::searchOrder(run);
        EXPECT_EQ(got.order, expected.order) << "set " << set;
        EXPECT_EQ(got.length, expected.length) << "set " << set;
    }
}

TEST(OrderExact, LeavesOrderWhenNothingToGain)
{
    {
        RouteFixture f({{5, 5}}); // one stop: only a path of length 0
        f.d.OrderExact(f.route->id);
        EXPECT_EQ(f.d.BestLength, -1);
        EXPECT_EQ(f.order(), identity(1));
    }
    {
        RouteFixture f({{5, 5}, {5, 5}, {5, 5}});
        f.d.OrderExact(f.route->id);
        EXPECT_EQ(f.order(), identity(3));
        f.d.OrderCheapestInsertion(f.route);
        EXPECT_EQ(f.order(), identity(3));
    }
    {
        RouteFixture f({{50, 50}});
        f.depart({0, 0});
        f.arrive({100, 0});
        f.d.OrderExact(f.route->id);
        EXPECT_EQ(f.order(), identity(1));
        f.d.OrderCheapestInsertion(f.route);
        EXPECT_EQ(f.order(), identity(1));
    }
    {
        RouteFixture f({});
        EXPECT_EQ(f.d.OrderExact(f.route->id), -1);
        EXPECT_EQ(f.d.OrderExact(12345), -1);
        EXPECT_EQ(f.d.OrderCheapestInsertion(nullptr), -1);
    }
}

TEST(OrderExact, FirstOfEqualPathsStays)
{
    RouteFixture reversed({{20, 0}, {10, 0}, {0, 0}});
    reversed.d.OrderExact(reversed.route->id);
    // Both directions are 20 long. The walk meets 0, 2, 1 first with 30, then 0, 1, 2 with 20; the
    // later 2, 1, 0 is not shorter and does not replace it.
    EXPECT_EQ(reversed.order(), (std::vector<int>{0, 1, 2}));

    RouteFixture mixed({{10, 0}, {0, 0}, {20, 0}});
    mixed.d.OrderExact(mixed.route->id);
    // Paths starting at stop 0 are 30 long; 1, 0, 2 is the first of length 20 and 2, 0, 1 the
    // second.
    EXPECT_EQ(mixed.order(), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(mixed.d.BestLength, 20);
}

TEST(OrderExact, DepartureWithoutArrivalStartsThere)
{
    RouteFixture f({{0, 0}, {10, 0}, {20, 0}});
    f.depart({25, 0});
    f.d.OrderExact(f.route->id);
    // From 25 down to 0 the path takes 25; the opposite direction would take 25 + 20 = 45.
    EXPECT_EQ(f.order(), (std::vector<int>{2, 1, 0}));
}

TEST(OrderExact, TakesAtMostHundredItems)
{
    std::vector<Point> pts;
    for (int i = 0; i < 105; ++i)
        pts.push_back({i * 7 % 101, i * 13 % 97});
    RouteFixture f(pts);
    f.depart({1, 1});
    f.arrive({2, 2});
    f.d.CancelCell()->store(1); // collect only
    f.d.OrderExact(f.route->id);
    // The limit of 100 covers the departure and 99 stops, the last of them stops[98]; the arrival
    // is added beyond it.
    ASSERT_EQ(f.d.ItemCount, 101);
    EXPECT_EQ(f.d.Items.front()->id, TZastavkaItem::DepartureId);
    EXPECT_EQ(f.d.Items[99]->id, f.stops[98]->id);
    EXPECT_EQ(f.d.Items.back()->id, TZastavkaItem::ArrivalId);
    EXPECT_EQ(f.order(), identity(105));
}

TEST(OrderExact, CancelDuringSearchKeepsOrder)
{
    std::mt19937 random(5);
    std::vector<Point> pts;
    for (int i = 0; i < 24; ++i) // far more than the search can finish before the cancel
        pts.push_back({int(random() % 10000), int(random() % 10000)});
    RouteFixture f(pts);
    std::thread worker([&] { f.d.OrderExact(f.route->id); });
    // Progress above 0 shows that the search is under way, so the cancel arrives in its middle and
    // not before it.
    while (f.d.ProgressCell()->load() == 0)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    f.d.CancelCell()->store(1);
    // The worker may write to the distribution until it ends, so BestLength and the stop order are
    // read only after the join.
    worker.join();
    EXPECT_NE(f.d.BestLength, -1); // a best path had been found
    EXPECT_LT(f.d.ProgressCell()->load(), 100);
    EXPECT_EQ(f.order(), identity(24));
}

TEST(OrderCheapestInsertion, StartTourFollowsNearestExtreme)
{
    // stops: min X, max Y, max X, min Y
    const std::vector<Point> pts{{-100, 0}, {0, 100}, {100, 0}, {0, -100}};
    struct Case {
        const char* name;
        bool depart;
        Point from;
        std::vector<int> order;
    };
    // The start tour runs max X, min Y, min X, max Y in a circle and begins at the extreme nearest
    // to the departure. From (0, -90), min Y is 10 away, which gives 3, 0, 1, 2. All four stops
    // are extremes, so none is left for insertion.
    const Case cases[] = {
        {"max X", true, {90, 0}, {2, 3, 0, 1}},
        {"min Y", true, {0, -90}, {3, 0, 1, 2}},
        {"min X", true, {-90, 0}, {0, 1, 2, 3}},
        {"max Y", true, {0, 90}, {1, 2, 3, 0}},
        {"equal distances keep max X", true, {0, 0}, {2, 3, 0, 1}},
        {"no departure", false, {0, 0}, {2, 3, 0, 1}},
    };
    for (const Case& c : cases) {
        RouteFixture f(pts);
        if (c.depart)
            f.depart(c.from);
        f.arrive({500, 500});
        f.d.OrderCheapestInsertion(f.route);
        EXPECT_EQ(f.order(), c.order) << c.name;
    }
}

TEST(OrderCheapestInsertion, ExtremesTakeTheEarlierStopAndEnterOnce)
{
    // stops 0 and 1 share the smallest X; stop 2 is max X and max Y at once
    RouteFixture f({{0, 5}, {0, -5}, {10, 10}, {5, 0}});
    f.depart({20, 10});
    f.d.OrderCheapestInsertion(f.route);
    // tour: departure, max X/max Y (2), min Y (1), min X (0); then 3 at its cheapest place
    const std::vector<int> got = f.order();
    ASSERT_EQ(got.size(), 4u);
    // Stop 3 adds 11.18 + 7.07 - 18.03 = 0.22 between 2 and 1 but 4.14 between 1 and 0, so it
    // lands behind stop 2 and leaves both checks true.
    EXPECT_EQ(got[0], 2);
    EXPECT_EQ(std::find(got.begin(), got.end(), 1) < std::find(got.begin(), got.end(), 0), true);
}

// Cheapest insertion written out plainly from its rules, to compare the engine with.
std::vector<int> plainInsertion(const std::vector<Point>& pts, const Point* from, const Point* to)
{
    struct It {
        Point p;
        int stop; // -1 departure, -2 arrival
    };
    std::vector<It> items;
    if (from)
        items.push_back({*from, -1});
    for (int i = 0; i < int(pts.size()); ++i)
        items.push_back({pts[i], i});
    if (to)
        items.push_back({*to, -2});
    auto dist = [](Point a, Point b) { return leg(a, b); };
    std::vector<int> stopsIdx;
    for (int i = 0; i < int(items.size()); ++i)
        if (items[i].stop >= 0)
            stopsIdx.push_back(i);
    int minX = stopsIdx[0], maxX = minX, minY = minX, maxY = minX;
    // Strict comparisons keep the earliest stop when several share an extreme.
    for (int i : stopsIdx) {
        if (items[i].p.x < items[minX].p.x)
            minX = i;
        if (items[i].p.x > items[maxX].p.x)
            maxX = i;
        if (items[i].p.y < items[minY].p.y)
            minY = i;
        if (items[i].p.y > items[maxY].p.y)
            maxY = i;
    }
    std::vector<int> cycle{maxX, minY, minX, maxY};
    int start = 0;
    if (from) {
        int bestD = -1;
        // Compares max X, min X, max Y, min Y in this sequence on distances cut to whole numbers;
        // 10.2 and 10.9 are equal then, and the first one checked stays.
        for (int c : {0, 2, 3, 1}) {
            const int d = int(dist(*from, items[cycle[c]].p));
            if (bestD < 0 || d < bestD) {
                bestD = d;
                start = c;
            }
        }
    }
    std::vector<int> tour;
    if (from)
        tour.push_back(0);
    for (int k = 0; k < 4; ++k)
        if (std::find(tour.begin(), tour.end(), cycle[(start + k) % 4]) == tour.end())
            tour.push_back(cycle[(start + k) % 4]);
    if (to)
        tour.push_back(int(items.size()) - 1);
    std::vector<int> rem;
    for (int i = 0; i < int(items.size()); ++i)
        rem.push_back(i);
    // Walking backwards, the item moved into the gap has already been checked. With items 0 to 5
    // and 0, 2 and 5 in the tour, rem becomes {3, 1, 4}; this sequence later decides between equal
    // costs.
    for (int i = int(rem.size()) - 1; i >= 0; --i)
        if (std::find(tour.begin(), tour.end(), rem[i]) != tour.end()) {
            rem[i] = rem.back();
            rem.pop_back();
        }
    // A tour of one item has no leg to insert into, which happens when all stops coincide and
    // there is neither departure nor arrival.
    while (!rem.empty() && tour.size() >= 2) {
        int bestR = -1, bestI = 0, bestC = 0;
        // Candidates go from the last remaining item to the first, and along the tour from its
        // start; only a lower cost replaces the best, so the first of equal costs wins.
        for (int r = int(rem.size()) - 1; r >= 0; --r)
            for (int i = 0; i + 1 < int(tour.size()); ++i) {
                const Point a = items[tour[i]].p, b = items[tour[i + 1]].p, c = items[rem[r]].p;
                // Extra length of going a, c, b in place of a, b, truncated so that 4.1 and 4.9
                // tie. An item lying on the leg costs about 0, and truncation also turns a tiny
                // negative rounding result into 0.
                const int cost = int(dist(b, c) + dist(a, c) - dist(a, b));
                if (bestR < 0 || cost < bestC) {
                    bestR = r;
                    bestI = i;
                    bestC = cost;
                }
            }
        // The item goes between tour[bestI] and tour[bestI + 1], so the first and last items of
        // the tour keep their places, departure and arrival included.
        tour.insert(tour.begin() + bestI + 1, rem[bestR]);
        rem[bestR] = rem.back();
        rem.pop_back();
    }
    std::vector<int> out;
    for (int i : tour)
        if (items[i].stop >= 0)
            out.push_back(items[i].stop);
    return out;
}

TEST(OrderCheapestInsertion, FollowsItsRulesOnRandomSets)
{
    std::mt19937 random(99);
    for (int set = 0; set < 100; ++set) {
        const int n = 3 + set % 25;
        std::vector<Point> pts;
        for (int i = 0; i < n; ++i)
            pts.push_back({int(random() % 30), int(random() % 30)}); // small range: many ties
        const Point from{int(random() % 30), int(random() % 30)};
        const Point to{int(random() % 30), int(random() % 30)};
        // Six consecutive sets cover all four combinations of departure and arrival.
        const bool withFrom = set % 2 == 0, withTo = set % 3 != 0;
        RouteFixture f(pts);
        if (withFrom)
            f.depart(from);
        if (withTo)
            f.arrive(to);
        f.d.OrderCheapestInsertion(f.route);
        EXPECT_EQ(f.order(), plainInsertion(pts, withFrom ? &from : nullptr, withTo ? &to : nullptr))
            << "set " << set;
    }
}

// Larger sets on a small grid: many equal costs, and many insertions that split a kept place.
TEST(OrderCheapestInsertion, FollowsItsRulesOnLargerSets)
{
    std::mt19937 random(7);
    for (int set = 0; set < 6; ++set) {
        const int n = 60 + 30 * set;
        std::vector<Point> pts;
        for (int i = 0; i < n; ++i)
            pts.push_back({int(random() % 40), int(random() % 40)});
        const Point from{int(random() % 40), int(random() % 40)};
        const Point to{int(random() % 40), int(random() % 40)};
        RouteFixture f(pts);
        if (set % 2 == 0)
            f.depart(from);
        if (set % 3 != 0)
            f.arrive(to);
        f.d.OrderCheapestInsertion(f.route);
        EXPECT_EQ(f.order(),
                  plainInsertion(pts, set % 2 == 0 ? &from : nullptr, set % 3 != 0 ? &to : nullptr))
            << "set " << set;
    }
}

TEST(OrderCheapestInsertion, TakesAtMostThousandItemsAndCancel)
{
    std::mt19937 random(3);
    std::vector<Point> pts;
    for (int i = 0; i < 1003; ++i)
        pts.push_back({int(random() % 100000), int(random() % 100000)});
    RouteFixture f(pts);
    f.d.OrderCheapestInsertion(f.route);
    const std::vector<int> got = f.order();
    // Only the first 1000 stops are ordered; the three beyond the limit stay behind them in their
    // old sequence.
    std::vector<int> head(got.begin(), got.begin() + 1000);
    std::sort(head.begin(), head.end());
    EXPECT_EQ(head, identity(1000));
    EXPECT_EQ(std::vector<int>(got.begin() + 1000, got.end()), (std::vector<int>{1000, 1001, 1002}));
    EXPECT_NE(got, identity(1003));

    RouteFixture c({{0, 0}, {100, 100}, {0, 100}, {100, 0}, {50, 50}});
    c.d.CancelCell()->store(1);
    c.d.OrderCheapestInsertion(c.route);
    // Without the cancel, stop 1, the first with the largest X, would lead the tour, so the
    // unchanged order shows that no result was applied.
    EXPECT_EQ(c.order(), identity(5));
}

} // namespace
