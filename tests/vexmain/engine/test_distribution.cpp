/*
 * Tests how TDistribution numbers its objects, moves stops between the open requests and the
 * routes, and keeps each route's sums in step with its stops. CreateStop and CreateRoute only hand
 * out an object with a number; the caller appends it to a list under that number written as text,
 * and the later calls find it by that number. The last two tests cover static functions for
 * restriction codes and distances, which need no distribution.
 */
#include "vexmain/engine/TDistribution.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Returns the numbers in list order, since order is what most of the move tests compare.
std::vector<int> ids(TRouteStopList& list)
{
    std::vector<int> out;
    for (TRouteStop* s : list.Items())
        out.push_back(s->id);
    return out;
}

// Two empty routes with ids 0 and 1, then three open requests with ids 2, 3 and 4. Their g is
// 1000, 2000 and 3000 and their objem 10, 20 and 30, so a sum shows which stops it contains.
struct Plan {
    Plan()
    {
        for (int r = 0; r < 2; ++r) {
            routes[r] = d.CreateRoute();
            d.Routes.Append(routes[r], QString::number(routes[r]->id));
        }
        for (int i = 0; i < 3; ++i) {
            stops[i] = d.CreateStop();
            stops[i]->g = 1000 * (i + 1);
            stops[i]->objem = 10 * (i + 1);
            d.Requests.Append(stops[i], QString::number(stops[i]->id));
        }
    }
    TDistribution d;
    TRoute* routes[2];
    TRouteStop* stops[3];
};

// Stops, routes and lines share the counter, so a number is not used twice even across kinds.
TEST(Distribution, NumbersComeFromOneCounter)
{
    TDistribution d;
    EXPECT_EQ(d.CreateStop()->id, 0);
    EXPECT_EQ(d.CreateRoute()->id, 1);
    EXPECT_EQ(d.CreateLine()->id, 2);
    EXPECT_EQ(d.NumberCounter, 3);
    EXPECT_EQ(*d.CancelCell(), 0);
    EXPECT_EQ(*d.ProgressCell(), 0);
    EXPECT_EQ(d.BestLength, -1);
    EXPECT_TRUE(d.DepartureJustAdded);
}

TEST(Distribution, AssignAndMoveKeepRouteSums)
{
    Plan p;
    p.routes[0]->maproute = 5;
    for (TRouteStop* s : p.stops)
        p.d.AssignStop(p.routes[0]->id, s->id);
    EXPECT_EQ(p.d.Requests.Count(), 0);
    EXPECT_EQ(ids(*p.routes[0]->stops), (std::vector<int>{p.stops[0]->id, p.stops[1]->id, p.stops[2]->id}));
    EXPECT_EQ(p.routes[0]->g, 6000);
    EXPECT_FLOAT_EQ(p.routes[0]->objem, 60.f);
    // Each stop adds 15 minutes as a fraction of a day: 3 * 15 / 1440 = 0.03125.
    EXPECT_DOUBLE_EQ(p.routes[0]->zdrzeni, 3 * 15.0 / 1440.0);
    // Assigning a stop resets maproute to 0, whereas MoveStop below leaves the target's 8 as it
    // is.
    EXPECT_EQ(p.routes[0]->maproute, 0);

    p.d.AssignStop(p.routes[0]->id, p.stops[0]->id); // no longer a request: nothing
    EXPECT_EQ(p.routes[0]->StopCount(), 3);

    p.routes[1]->maproute = 8;
    p.d.MoveStop(p.routes[0]->id, p.routes[1]->id, p.stops[1]->id);
    EXPECT_EQ(p.routes[0]->g, 4000);
    EXPECT_EQ(p.routes[1]->g, 2000);
    EXPECT_FLOAT_EQ(p.routes[1]->objem, 20.f);
    EXPECT_EQ(p.routes[1]->maproute, 8);
    // The target is looked up before the stop is taken out, so a missing route does not lose the
    // stop.
    p.d.MoveStop(p.routes[0]->id, 999, p.stops[0]->id); // missing target
    EXPECT_EQ(p.routes[0]->StopCount(), 2);

    // MoveStop puts the stop at the head of the target, while AssignStop adds at the end.
    p.d.MoveStop(p.routes[0]->id, p.routes[1]->id, p.stops[2]->id); // to the head
    EXPECT_EQ(ids(*p.routes[1]->stops), (std::vector<int>{p.stops[2]->id, p.stops[1]->id}));
}

TEST(Distribution, MoveAllStopsReversesOntoTargetHead)
{
    Plan p;
    TRouteStop* x = p.d.CreateStop();
    p.d.Requests.Append(x, QString::number(x->id));
    p.d.AssignStop(p.routes[1]->id, x->id);
    for (TRouteStop* s : p.stops)
        p.d.AssignStop(p.routes[0]->id, s->id);
    // The stops go over one by one from the head of the source to the head of the target, so 0, 1,
    // 2 arrive as 2, 1, 0 in front of x.
    p.d.MoveAllStops(p.routes[0]->id, p.routes[1]->id);
    EXPECT_EQ(ids(*p.routes[1]->stops),
              (std::vector<int>{p.stops[2]->id, p.stops[1]->id, p.stops[0]->id, x->id}));
    EXPECT_EQ(p.routes[0]->StopCount(), 0);
    EXPECT_EQ(p.routes[0]->g, 0);
    // Subtracting fractions of a day can leave a tiny rest, hence no exact comparison.
    EXPECT_NEAR(p.routes[0]->zdrzeni, 0, 1e-12);
    EXPECT_EQ(p.routes[1]->g, 6000);

    p.d.MoveAllStops(999, p.routes[0]->id);             // missing source
    // With source and target the same, moving until the source is empty would never finish.
    p.d.MoveAllStops(p.routes[1]->id, p.routes[1]->id); // onto itself: nothing, no endless loop
    EXPECT_EQ(p.routes[1]->StopCount(), 4);
}

TEST(Distribution, MoveBeforeAfterAndReverse)
{
    Plan p;
    for (TRouteStop* s : p.stops)
        p.d.AssignStop(p.routes[0]->id, s->id);
    TRouteStopList& list = *p.routes[0]->stops;
    const int a = p.stops[0]->id, b = p.stops[1]->id, c = p.stops[2]->id;
    // Returns 0, the place of c after the move.
    EXPECT_EQ(p.d.MoveStopBefore(&list, c, a), 0);
    EXPECT_EQ(ids(list), (std::vector<int>{c, a, b}));
    p.d.MoveStopAfter(&list, c, b);
    EXPECT_EQ(ids(list), (std::vector<int>{a, b, c}));
    p.d.MoveStopBefore(&list, a, 999); // a missing reference keeps the stop in the list
    // A stop placed after itself stays where it was.
    p.d.MoveStopAfter(&list, a, a);
    EXPECT_EQ(ids(list), (std::vector<int>{a, b, c}));

    p.d.ReverseStops(p.routes[0]);
    EXPECT_EQ(ids(*p.routes[0]->stops), (std::vector<int>{c, b, a}));
    // Reversing must keep the keys usable, not only the order.
    EXPECT_EQ(p.routes[0]->stops->FindByKey(QString::number(b)), p.stops[1]);
    EXPECT_EQ(p.routes[0]->g, 6000);
}

TEST(Distribution, RestrictionCodes)
{
    TRouteStop stop;
    TRoute route;
    // A stop without codes is accepted by a route without codes.
    EXPECT_TRUE(TDistribution::RouteMeetsRestrictions(&stop, &route));
    vx::engine::addRestrictionCode(stop, 3);
    vx::engine::addRestrictionCode(stop, 7);
    vx::engine::addRestrictionCode(route, 7);
    // One missing code per line, each followed by a line break, also the last.
    EXPECT_EQ(TDistribution::MissingRestrictionCodes(&stop, &route), QStringLiteral("3\n"));
    EXPECT_FALSE(TDistribution::RouteMeetsRestrictions(&stop, &route));
    route.codes[5] = 3; // beyond the count: not a code of the route
    EXPECT_FALSE(TDistribution::RouteMeetsRestrictions(&stop, &route));
    // The route now holds 7 and 3 while the stop holds 3 and 7: the order of codes does not
    // matter.
    vx::engine::addRestrictionCode(route, 3);
    EXPECT_TRUE(TDistribution::RouteMeetsRestrictions(&stop, &route));
    EXPECT_EQ(TDistribution::MissingRestrictionCodes(&stop, &route), QString());
}

TEST(Distribution, StraightDistanceAndInsertionCost)
{
    struct Case {
        const char *x1, *y1, *x2, *y2;
        int expected;
    };
    // Coordinates come as texts in whole numbers. In the last row each difference is 4000000000,
    // already beyond 32 bits before squaring, so the subtraction needs a wider type as well as the
    // result.
    const Case cases[] = {
        {"0", "0", "50000", "0", 50000},
        {"10", "10", "13", "14", 5},
        {"0", "0", "1", "1", 1},   // 1.414 truncated
        {"abc", "", "3", "4", 5},  // not a number counts as 0
        {"1.5", "0", "4", "4", 5}, // whole numbers only: "1.5" is 0
        {"-1000000000", "0", "1000000000", "0", 2000000000},
        {"0", "0", "2000000000", "2000000000", 2147483647}, // beyond a whole number: capped
        {"-2000000000", "-2000000000", "2000000000", "2000000000", 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TDistribution::StraightDistance(c.x1, c.y1, c.x2, c.y2), c.expected) << c.x1 << "," << c.y1;

    TZastavkaItem a, b, c;
    a.X = "0";
    a.Y = "0";
    b.X = "10";
    b.Y = "0";
    c.X = "5";
    c.Y = "5";
    // The third argument is the stop put between the first two; the cost is the detour over going
    // straight from a to b.
    EXPECT_EQ(TDistribution::InsertionCost(a, b, c), 4); // 7.07 + 7.07 - 10
    c.Y = "0";
    // A stop lying on the straight line costs nothing extra.
    EXPECT_EQ(TDistribution::InsertionCost(a, b, c), 0);
}

} // namespace
