// Road measuring of a distribution through the fake map control: the router calls each operation
// makes, lengths, arrival times and the nearest-road-neighbour order.

#include "common/FakeKartovi.h"
#include "vexmain/engine/TDistribution.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vx::engine::timeOfDay;

// A transcript as one text, so a difference shows line by line.
std::string lines(const QStringList& calls)
{
    return calls.join('\n').toStdString();
}

// Pairs a distribution with the fake map, so that a test can compare the engine's results with the
// calls the router received. Routes are registered under their id, because several operations look
// a route up by id.
struct Roads {
    Roads() { d.SetMapControl(&map); }

    // A route of the distribution; departure and arrival as "x y" texts, empty for none.
    TRoute* route(const char* departure, std::vector<std::pair<int, int>> stops, const char* arrival)
    {
        TRoute* r = d.CreateRoute();
        d.Routes.Append(r, QString::number(r->id));
        // An empty text splits into no parts and leaves the coordinates as created; only exactly
        // two parts count as a place.
        const QStringList dep = QString::fromUtf8(departure).split(' ', Qt::SkipEmptyParts);
        const QStringList arr = QString::fromUtf8(arrival).split(' ', Qt::SkipEmptyParts);
        if (dep.size() == 2) {
            r->idxod = dep[0];
            r->idyod = dep[1];
        }
        if (arr.size() == 2) {
            r->idxdo = arr[0];
            r->idydo = arr[1];
        }
        for (auto [x, y] : stops) {
            TRouteStop* s = stop(x, y);
            r->stops->Append(s, QString::number(s->id));
        }
        return r;
    }
    // The stop is created by the distribution but put into no route, so it can also serve as a
    // request to measure from.
    TRouteStop* stop(int x, int y)
    {
        TRouteStop* s = d.CreateStop();
        s->idx = QString::number(x);
        s->idy = QString::number(y);
        return s;
    }
    // Ids stay with their stops when a route is rearranged, so a list taken before a run can be
    // compared with one taken after it.
    std::vector<int> order(TRoute* r)
    {
        std::vector<int> ids;
        for (TRouteStop* s : r->stops->Items())
            ids.push_back(s->id);
        return ids;
    }

    // Declared before d, so that d, which was given a pointer to the map, is destroyed first.
    FakeKartovi map;
    TDistribution d;
};

TEST(RoadMeasuring, CalcRouteGivesDepartureStopsAndArrival)
{
    Roads t;
    TRoute* r = t.route("0 0", {{30, 40}, {30, 0}}, "0 0");
    // The legs are 50 + 40 + 30 = 120. With false as second argument CalcRoute returns the length;
    // with true, as in the next test, it returns the router's handle.
    EXPECT_EQ(t.d.CalcRoute(r, false), 120);
    // Each place after the start is added with 2 and, when another place follows, once more with
    // 1; the last one is added only with 2.
    EXPECT_EQ(lines(t.map.Calls), lines({
                                      "RoutingDeleteWaypoints(1, 1, 1)",
                                      "RoutingAddWaypoint(0, 0, 0)",
                                      "RoutingAddWaypoint(2, 30, 40)",
                                      "RoutingAddWaypoint(1, 30, 40)",
                                      "RoutingAddWaypoint(2, 30, 0)",
                                      "RoutingAddWaypoint(1, 30, 0)",
                                      "RoutingAddWaypoint(2, 0, 0)",
                                      "RoutingCalculateRoute() = 1",
                                      "RoutingGetLength(1) = 120",
                                  }));
    t.map.Calls.clear();
    // The fake numbers successful calculations in turn, so the second one gives handle 2.
    EXPECT_EQ(t.d.RouteOnMap(r->id, true), 2);
    EXPECT_EQ(t.map.RoutingCalls().last(), "RoutingCalculateRoute() = 2");
    EXPECT_EQ(t.d.RouteOnMap(r->id, false), -1); // not a detour
}

TEST(RoadMeasuring, CalcRouteWithoutPlacesStartsAtTheFirstStop)
{
    Roads t;
    // equal consecutive stops give one waypoint; empty coordinates are routed at 0, 0
    TRoute* r = t.route("", {{0, 10}, {0, 10}, {0, 40}}, "");
    TRouteStop* blank = r->stops->ItemAt(2);
    blank->idx = "";
    blank->idy = " ";
    // The two equal stops and the blank one at 0, 0 leave a single leg. As the handle is wanted,
    // the transcript has no length query.
    EXPECT_EQ(t.d.CalcRoute(r, true), 1);
    EXPECT_EQ(lines(t.map.Calls), lines({
                                      "RoutingDeleteWaypoints(1, 1, 1)",
                                      "RoutingAddWaypoint(0, 0, 10)",
                                      "RoutingAddWaypoint(2, 0, 0)",
                                      "RoutingCalculateRoute() = 1",
                                  }));
    // The length is asked from the map itself, since CalcRoute returned the handle.
    EXPECT_EQ(t.map.RoutingGetLength(1), 10);
    TRoute* two = t.route("", {{0, 0}, {30, 40}}, "");
    EXPECT_EQ(t.d.CalcRoute(two, false), 50);
    // This counts over both calculations: the first began at 0, 10, so only the second adds a
    // start at 0, 0.
    EXPECT_EQ(t.map.RoutingCalls().filter("RoutingAddWaypoint(0, 0, 0)").size(), 1);
}

TEST(RoadMeasuring, NothingToRouteCallsNothing)
{
    // The two operations answer differently: CalcRoute gives -1 in all these cases, while
    // AddRouteWaypoints gives 0 when the route has a departure or a stop and -1 when it has
    // neither.
    struct Case {
        const char* departure;
        std::vector<std::pair<int, int>> stops;
        const char* arrival;
        int calcRoute;
        int addRouteWaypoints;
    } cases[] = {
        {"5 5", {}, "5 5", -1, 0}, // departure equal to arrival, no stop
        {"5 5", {}, "", -1, 0},    // departure and nothing after it
        {"", {{1, 2}}, "", -1, 0}, // one stop, no places
        {"", {}, "", -1, -1},      // neither departure nor stops
        {"", {}, "9 9", -1, -1},   // an arrival alone
    };
    for (const Case& c : cases) {
        Roads t;
        TRoute* r = t.route(c.departure, c.stops, c.arrival);
        EXPECT_EQ(t.d.CalcRoute(r, true), c.calcRoute) << c.departure << "|" << c.arrival;
        EXPECT_EQ(t.d.AddRouteWaypoints(r->id, true), c.addRouteWaypoints) << c.departure << "|" << c.arrival;
        // Waypoints may have been added by now, so only the absence of a calculation is required.
        EXPECT_TRUE(t.map.RoutingCalls().filter("Calculate").isEmpty()) << c.departure;
    }
    Roads t;
    EXPECT_EQ(t.d.CalcRoute(nullptr, true), -1);
    // An unknown route id gives 0 here, while the null route above and the two equal points below
    // give -1, and none of them touches the map.
    EXPECT_EQ(t.d.AddRouteWaypoints(99, true), 0);
    EXPECT_EQ(t.d.TwoPointRoute("3", "4", "3", "4"), -1);
    EXPECT_TRUE(t.map.Calls.isEmpty());
    // departure equal to arrival with one stop: routed there and back
    TRoute* r = t.route("0 0", {{0, 50}}, "0 0");
    EXPECT_EQ(t.d.CalcRoute(r, false), 100);
}

TEST(RoadMeasuring, AddRouteWaypointsSumsLegsAndSkipsAFailingOne)
{
    Roads t;
    TRoute* r = t.route("0 0", {{0, 30}, {40, 30}}, "40 0");
    t.map.FailLeg("0", "30", "40", "30");
    // The legs are 30, 40 and 30; the blocked middle one adds nothing, and the sum goes on with
    // the next.
    EXPECT_EQ(t.d.AddRouteWaypoints(r->id, true), 30 + 30);
    // Each leg is routed by itself, measured and deleted again. The failing one returns -4, so
    // neither a length query nor a deletion follows it, and the next success takes handle 2.
    EXPECT_EQ(lines(t.map.Calls), lines({
                                      "RoutingAddWaypoint(0, 0, 0)",
                                      "RoutingDeleteWaypoints(1, 1, 1)",
                                      "RoutingAddWaypoint(0, 0, 0)",
                                      "RoutingAddWaypoint(2, 0, 30)",
                                      "RoutingCalculateRoute() = 1",
                                      "RoutingGetLength(1) = 30",
                                      "RoutingDeleteRoute(1)",
                                      "RoutingDeleteWaypoints(1, 1, 1)",
                                      "RoutingAddWaypoint(0, 0, 30)",
                                      "RoutingAddWaypoint(2, 40, 30)",
                                      "RoutingCalculateRoute() = -4",
                                      "RoutingDeleteWaypoints(1, 1, 1)",
                                      "RoutingAddWaypoint(0, 40, 30)",
                                      "RoutingAddWaypoint(2, 40, 0)",
                                      "RoutingCalculateRoute() = 2",
                                      "RoutingGetLength(2) = 30",
                                      "RoutingDeleteRoute(2)",
                                  }));
    EXPECT_EQ(t.map.RouteCount(), 0);
}

TEST(RoadMeasuring, ArrivalTimesAddLegsAndServiceTimes)
{
    Roads t;
    t.map.Speed = 10; // 6000 m is 10 minutes
    TRoute* r = t.route("0 0", {{6000, 0}, {6000, 12000}, {6000, 12000}}, "0 0");
    for (TRouteStop* s : r->stops->Items())
        s->zdrzeni = timeOfDay(0, 15);
    t.d.ComputeStopArrivalTimes(r);
    const std::vector<TRouteStop*> stops = r->stops->Items();
    EXPECT_EQ(vx::engine::formatDuration(stops[0]->time2), "0:10:00");
    // 10 minutes of driving, 15 at the first stop and 1200 s for the next 12000 m make 0:45. A
    // stop's own service time counts only for the stops after it.
    EXPECT_EQ(vx::engine::formatDuration(stops[1]->time2), "0:45:00");
    // the same place again: no leg, the service time of the stop before
    EXPECT_EQ(vx::engine::formatDuration(stops[2]->time2), "1:00:00");
    // Two legs for three stops and an arrival: the repeated place needs none, and the way back to
    // the arrival is not routed.
    EXPECT_EQ(t.map.RoutingCalls().filter("Calculate").size(), 2);
    EXPECT_EQ(t.map.RouteCount(), 2); // the legs stay in the router

    // a leg of 90 000 s is 1:00:00
    Roads u;
    u.map.Speed = 1;
    TRoute* v = u.route("0 0", {{90000, 0}}, "");
    u.d.ComputeStopArrivalTimes(v);
    // 90000 s are 25 hours; the full day is dropped and one hour remains.
    EXPECT_EQ(vx::engine::formatDuration(v->stops->ItemAt(0)->time2), "1:00:00");
    // without a departure place the first stop is the origin
    TRoute* w = u.route("", {{0, 0}, {600, 0}}, "");
    w->stops->ItemAt(0)->zdrzeni = timeOfDay(0, 5);
    u.d.ComputeStopArrivalTimes(w);
    EXPECT_EQ(vx::engine::formatDuration(w->stops->ItemAt(0)->time2), "0:00:00");
    // 5 minutes of service at the origin and 600 s for 600 m at speed 1.
    EXPECT_EQ(vx::engine::formatDuration(w->stops->ItemAt(1)->time2), "0:15:00");
}

TEST(RoadMeasuring, NearestNeighbourFromTheDeparture)
{
    Roads t;
    TRoute* r = t.route("0 0", {{100, 0}, {0, 10}, {10, 0}}, "");
    const std::vector<int> ids = t.order(r);
    // Read before the run, which uses up exactly one number of the distribution's counter.
    const int counter = t.d.NumberCounter;
    const int handle = t.d.OrderNearestNeighbour(r->id);
    // of the two stops 10 away the earlier comes first; the departure copy is no stop
    EXPECT_EQ(t.order(r), (std::vector<int>{ids[1], ids[2], ids[0]}));
    EXPECT_EQ(t.d.NumberCounter, counter + 1);
    EXPECT_EQ(handle, r->maproute);
    EXPECT_GT(handle, 0);
    // From (0, 10) the stop (10, 0) is 14.1 away and (100, 0) 100.5, so the far one comes last.
    // The legs count as whole numbers: 10 + 14 + 90 = 114.
    EXPECT_EQ(r->m, 10 + 14 + 90);
    EXPECT_EQ(vx::engine::formatDuration(r->time1), "0:00:11");
    const QStringList calls = t.map.RoutingCalls();
    // Only the last ten calls are compared: they route the finished order, while the calls before
    // them belong to the choice of the next stop.
    EXPECT_EQ(lines(calls.mid(calls.size() - 10)), lines({
                                                       "RoutingDeleteWaypoints(1, 1, 1)",
                                                       "RoutingAddWaypoint(0, 0, 0)",
                                                       "RoutingAddWaypoint(2, 0, 10)",
                                                       "RoutingAddWaypoint(1, 0, 10)",
                                                       "RoutingAddWaypoint(2, 10, 0)",
                                                       "RoutingAddWaypoint(1, 10, 0)",
                                                       "RoutingAddWaypoint(2, 100, 0)",
                                                       QString("RoutingCalculateRoute() = %1").arg(handle),
                                                       QString("RoutingGetLength(%1) = 114").arg(handle),
                                                       QString("RoutingGetTime(%1) = 11").arg(handle),
                                                   }));
    EXPECT_EQ(t.map.RouteCount(), 1); // only the final route stays
    EXPECT_EQ(t.d.OrderNearestNeighbour(12345), -1);
}

TEST(RoadMeasuring, NearestNeighbourTakesAnUnreachableStopLast)
{
    Roads t;
    // the stop beside the departure cannot be reached from it, the far one can
    TRoute* r = t.route("0 0", {{10, 0}, {50, 0}}, "0 0");
    t.map.FailLeg("0", "0", "10", "0");
    const std::vector<int> ids = t.order(r);
    t.d.OrderNearestNeighbour(r->id);
    // The near stop cannot be the first step, so it waits until the far one has been taken.
    EXPECT_EQ(t.order(r), (std::vector<int>{ids[1], ids[0]}));
    // The finished route goes 0, 50, 10 and back to 0. Its last leg is the blocked one in the
    // opposite direction, so the block holds both ways, and the error code is stored in place of a
    // handle.
    EXPECT_EQ(r->maproute, -4); // its route through the blocked leg fails
    EXPECT_EQ(r->m, 0);

    // no stop reachable at all: the list order stays
    Roads u;
    TRoute* v = u.route("", {{0, 0}, {10, 0}, {20, 0}}, "");
    u.map.FailLeg("0", "0", "10", "0");
    u.map.FailLeg("0", "0", "20", "0");
    const std::vector<int> vids = u.order(v);
    u.d.OrderNearestNeighbour(v->id);
    // Without a departure the first stop is the origin, and both legs leading away from it are
    // blocked.
    EXPECT_EQ(u.order(v), vids);
}

TEST(RoadMeasuring, RoadDistanceToRouteTakesTheShortestKnownLeg)
{
    Roads t;
    TRouteStop* request = t.stop(0, 0);
    TRoute* r = t.route("", {{0, 30}, {0, 20}, {0, 5}}, "");
    t.map.FailLeg("0", "0", "0", "5");
    // The stop 5 away is blocked and must not count, which leaves the smaller of 30 and 20.
    EXPECT_EQ(t.d.RoadDistanceToRoute(request, r), 20);
    EXPECT_EQ(t.map.RouteCount(), 0); // each leg deleted at once

    TRoute* unreachable = t.route("", {{0, 5}}, "");
    // The leg blocked above is still blocked, and this route has no other stop to measure to.
    EXPECT_EQ(t.d.RoadDistanceToRoute(request, unreachable), -1);
    TRoute* same = t.route("", {{7, 7}, {0, 0}}, "");
    // A stop at the request's own place gives 0, a valid distance that callers must keep apart
    // from -1 for no reachable stop.
    EXPECT_EQ(t.d.RoadDistanceToRoute(request, same), 0);
    TRoute* empty = t.route("", {}, "");
    EXPECT_EQ(t.d.RoadDistanceToRoute(request, empty), -1);
}

TEST(RoadMeasuring, ApplyStopOrderPlacesTheNamedStopsFirst)
{
    Roads t;
    TRoute* r = t.route("", {{1, 1}, {2, 2}, {3, 3}, {4, 4}}, "");
    const std::vector<int> ids = t.order(r);
    // Id 999 belongs to no stop of the route and is passed over; the stops not named follow in
    // their former sequence.
    TDistribution::ApplyStopOrder(r->stops.get(), {999, ids[2], ids[0]});
    EXPECT_EQ(t.order(r), (std::vector<int>{ids[2], ids[0], ids[1], ids[3]}));
}

TEST(RoadMeasuring, FormatMunicipalityTakesTheFirstMatch)
{
    TObecList towns;
    TObec a, b;
    a.Nazev = "Adamov";
    a.Okres = "Blansko";
    a.PSC = "67904";
    a.X = "100";
    a.Y = "200";
    b.Nazev = "Brno";
    b.Okres = "Brno-město";
    b.PSC = "60200";
    b.X = "300";
    b.Y = "400";
    towns.Add(&b, "1");
    towns.Add(&a, "0");
    // Declared after towns, so the list it points to outlives it.
    TDistribution d;
    d.Obce = &towns;
    // The label is the name, two spaces, then district and postcode in brackets; the bare name in
    // the last check matches nothing.
    const QString brno = "Brno  (Brno-město) (60200)";
    // The last argument picks the field: 0 name, 1 postcode, 2 X, 3 Y. A value of 4 is beyond them
    // and gives an empty text.
    EXPECT_EQ(d.FormatMunicipality(brno, "", 2), "300");
    // an earlier postcode match wins over a later label match
    EXPECT_EQ(d.FormatMunicipality(brno, "67904", 0), "Adamov");
    EXPECT_EQ(d.FormatMunicipality(brno, "", 1), "60200");
    EXPECT_EQ(d.FormatMunicipality(brno, "", 3), "400");
    EXPECT_EQ(d.FormatMunicipality(brno, "", 4), "");
    EXPECT_EQ(d.FormatMunicipality("Brno", "", 0), "");
}

TEST(RoadMeasuring, WithoutMapControlRoutesFailAsWithoutAtlas)
{
    TDistribution d;
    TRoute* r = d.CreateRoute();
    r->idxod = "0";
    r->idyod = "0";
    r->idxdo = "5";
    r->idydo = "5";
    // The route has two different places and could be routed, so the result is 0 and not the -1
    // that stands for nothing to route.
    EXPECT_EQ(d.CalcRoute(r, true), 0);
    EXPECT_EQ(d.CalcRoute(r, false), 0);
}

} // namespace
