/*
 * Tests how a route ordering is chosen and run on a worker, and how the ranges of an optimisation
 * sweep expand into trial values. The choice is checked with a counting distribution that orders
 * nothing, while the worker tests use a real one whose route is built from coordinates. There the
 * order of calls is Begin, then a wait or a cancel, then Apply, and the route has to stay as it
 * was until Apply. The cancel, done and progress cells of the distribution are shared between the
 * test and the worker.
 */
#include "tests/common/FakeKartovi.h"
#include "vexmain/engine/optimisationsweep.h"
#include "vexmain/engine/routeordering.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>
#include <vector>

namespace {

// A distribution that counts the orderings asked of it.
struct CountingDistribution {
    // It has no base class in common with TDistribution, so OrderRouteByMethod has to reach Routes
    // and the three Order functions by name. pool owns the stops, and the route's list gets raw
    // pointers to them.
    explicit CountingDistribution(int stops)
    {
        route.id = 7;
        for (int i = 0; i < stops; ++i) {
            auto& stop = pool.emplace_back(std::make_unique<TRouteStop>());
            stop->id = 100 + i;
            route.stops->Append(stop.get(), QString::number(stop->id));
        }
        Routes.Append(&route, QStringLiteral("7"));
    }
    int OrderExact(int routeId)
    {
        ++exact;
        return -1;
    }
    int OrderCheapestInsertionById(int routeId)
    {
        ++insertion;
        return -1;
    }
    int OrderNearestNeighbour(int routeId)
    {
        ++nearest;
        return -1;
    }
    TRouteList Routes;
    TRoute route;
    std::vector<std::unique_ptr<TRouteStop>> pool;
    int exact = 0, insertion = 0, nearest = 0;
};

TEST(RouteOrdering, MethodChoosesTheOrdering)
{
    // With method "1" or an empty method, five stops are ordered exactly and six by insertion.
    // Method "3" picks nearest neighbour, while "0" and the unknown "7" order nothing.
    struct Row {
        const char* method;
        int stops;
        int routeId;
        RouteOrdering expected;
    } rows[] = {
        {"0", 9, 7, RouteOrdering::None},      {"1", 5, 7, RouteOrdering::Exact},
        {"1", 6, 7, RouteOrdering::Insertion}, {"", 5, 7, RouteOrdering::Exact},
        {"", 6, 7, RouteOrdering::Insertion},  {"3", 6, 7, RouteOrdering::NearestNeighbour},
        {"7", 6, 7, RouteOrdering::None},      {"1", 6, 8, RouteOrdering::None}, // no such route
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.method) + " " + std::to_string(row.stops));
        CountingDistribution d(row.stops);
        EXPECT_EQ(OrderRouteByMethod(d, row.routeId, QString::fromLatin1(row.method)), row.expected);
        // Checking all three counters also shows that no second ordering ran besides the chosen
        // one.
        EXPECT_EQ(d.exact, row.expected == RouteOrdering::Exact ? 1 : 0);
        EXPECT_EQ(d.insertion, row.expected == RouteOrdering::Insertion ? 1 : 0);
        EXPECT_EQ(d.nearest, row.expected == RouteOrdering::NearestNeighbour ? 1 : 0);

        // the worker's body ends with the done cell at 1 whatever ran
        std::atomic<int> done{-1};
        // This distribution has no routes, so the done cell has to reach 1 even when the requested
        // ordering finds nothing to work on.
        TDistribution real;
        OptimiseRouteThread(real, row.routeId, row.expected, &done);
        EXPECT_EQ(done.load(), 1);
    }
}

struct Route {
    explicit Route(const std::vector<std::pair<int, int>>& points)
    {
        route = d.CreateRoute();
        d.Routes.Append(route, QString::number(route->id));
        for (auto [x, y] : points) {
            TRouteStop* s = d.CreateStop();
            s->idx = QString::number(x);
            s->idy = QString::number(y);
            route->stops->Append(s, QString::number(s->id));
        }
    }
    std::vector<int> ids() const
    {
        std::vector<int> out;
        for (const TRouteStop* s : route->stops->Items())
            out.push_back(s->id);
        return out;
    }
    TDistribution d;
    TRoute* route = nullptr;
};

std::vector<std::pair<int, int>> randomPoints(int n, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::pair<int, int>> points;
    for (int i = 0; i < n; ++i)
        points.push_back({int(random() % 10000), int(random() % 10000)});
    return points;
}

TEST(RouteOrderingThread, CancelLeavesTheOldOrderOrACompleteNewOne)
{
    const auto points = randomPoints(9, 11);
    // Stop ids are compared across separate distributions below, which works because each one
    // creates the same stops in the same order.
    Route reference(points);
    reference.d.OrderExact(reference.route->id);
    const std::vector<int> best = reference.ids();

    std::mt19937 random(3);
    for (int run = 0; run < 8; ++run) {
        Route r(points);
        const std::vector<int> before = r.ids();
        // If the points were already in the best order, the checks below could not tell an applied
        // result from an untouched route.
        ASSERT_NE(before, best);
        TRouteOrderingThread worker(&r.d, r.route->id, RouteOrdering::Exact);
        worker.Begin();
        // A sleep of 0 to 2999 microseconds lets the cancel land at different moments of the
        // search.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        r.d.CancelCell()->store(1);
        while (r.d.DoneCell()->load() != 1)
            std::this_thread::yield();
        EXPECT_EQ(r.ids(), before); // nothing touched the route meanwhile
        // Apply reports true after a cancel as well. A search cut short may leave the old order,
        // but never a mixture of old and new.
        EXPECT_TRUE(worker.Apply());
        EXPECT_TRUE(r.ids() == before || r.ids() == best);
    }

    Route r(points);
    TRouteOrderingThread worker(&r.d, r.route->id, QStringLiteral("1"));
    // Nine stops are too many for method "1" to search exactly, so the text form yields Insertion
    // and the exact search below is requested by its enum value.
    EXPECT_EQ(worker.Ordering(), RouteOrdering::Insertion);
    TRouteOrderingThread exact(&r.d, r.route->id, RouteOrdering::Exact);
    exact.Begin();
    // There is no Wait between Begin and Apply, so Apply itself has to wait for the worker before
    // the order is compared.
    exact.Apply();
    EXPECT_EQ(r.ids(), best);
    EXPECT_EQ(r.d.DoneCell()->load(), 1);
    EXPECT_EQ(r.d.ProgressCell()->load(), 100);
}

TEST(RouteOrderingThread, NearestNeighbourHandsBackRouteLengthAndTime)
{
    // From the departure at (0,0) the second and third stops are both 10 away, and the earlier one
    // in the route wins the tie. From (0,10) it is then 14 in whole units to (10,0), and 90 on to
    // (100,0). The length is therefore 114, with no leg back to the departure.
    Route r({{100, 0}, {0, 10}, {10, 0}});
    r.route->idxod = r.route->idyod = QStringLiteral("0");
    r.route->stops->First()->zdrzeni = 0.5;
    FakeKartovi map;
    r.d.SetMapControl(&map);
    const std::vector<int> ids = r.ids();
    const int counter = r.d.NumberCounter;

    TRouteOrderingThread worker(&r.d, r.route->id, QStringLiteral("3"));
    worker.Begin();
    worker.Wait();
    // Even with the worker finished, the order and maproute keep their old values until Apply.
    EXPECT_EQ(r.ids(), ids);
    EXPECT_EQ(r.route->maproute, 0);
    ASSERT_TRUE(worker.Apply());
    EXPECT_EQ(r.ids(), (std::vector<int>{ids[1], ids[2], ids[0]}));
    EXPECT_GT(r.route->maproute, 0);
    EXPECT_EQ(r.route->m, 10 + 14 + 90);
    EXPECT_EQ(vx::engine::formatDuration(r.route->time1), "0:00:11");
    EXPECT_EQ(r.d.NumberCounter, counter + 1); // the departure's number is taken from the owner's counter
    // ids[0] is now the last stop, and its zdrzeni has to have stayed with it through the
    // reordering.
    EXPECT_EQ(r.route->stops->FindById(ids[0])->zdrzeni, 0.5);

    // method "0" and a missing route order nothing
    TRouteOrderingThread none(&r.d, r.route->id, QStringLiteral("0"));
    none.Begin();
    EXPECT_FALSE(none.Apply());
    TRouteOrderingThread missing(&r.d, 999, RouteOrdering::Exact);
    missing.Begin();
    EXPECT_FALSE(missing.Apply());
    EXPECT_EQ(r.d.DoneCell()->load(), 1);
}

TEST(OptimisationSweep, CountsValuesAndCombinations)
{
    // The end value counts even when the step misses it: 25 to 50 by 10 gives 25, 35, 45 and 50,
    // as many values as 25 to 55.
    EXPECT_EQ(SweepValueCount(25, 55, 10), 4);
    EXPECT_EQ(SweepValueCount(25, 50, 10), 4);
    EXPECT_EQ(SweepValueCount(30, 30, 10), 1);
    EXPECT_EQ(SweepValueCount(0, 180, 1), 181);
    EXPECT_EQ(SweepStopsCount(17, 22), 6);
    EXPECT_EQ(SweepStopsCount(5, 5), 1);
    EXPECT_EQ(SweepCombinationCount(SweepRanges{}), 24);
}

TEST(OptimisationSweep, DistanceVariesFastestStopsSlowest)
{
    SweepRanges ranges;
    ranges.stopsFrom = 10;
    ranges.stopsTo = 11;
    ranges.angleFrom = 20;
    ranges.angleTo = 25;
    ranges.angleStep = 10; // the last step stops at "do"
    ranges.distanceFrom = 100;
    ranges.distanceTo = 200;
    ranges.distanceStep = 60;
    // Distances are 100, 160 and 200, because 220 would pass the end. Angles are 20 and 25, and
    // stops 10 and 11.
    ASSERT_EQ(SweepCombinationCount(ranges), 3 * 2 * 2);
    const std::vector<SweepValues> expected = {
        {10, 20, 100}, {10, 20, 160}, {10, 20, 200}, {10, 25, 100}, {10, 25, 160}, {10, 25, 200},
        {11, 20, 100}, {11, 20, 160}, {11, 20, 200}, {11, 25, 100}, {11, 25, 160}, {11, 25, 200},
    };
    EXPECT_EQ(SweepTrialValues(ranges, 12), expected);
    EXPECT_TRUE(SweepTrialValues(ranges, 0).empty());
}

} // namespace
