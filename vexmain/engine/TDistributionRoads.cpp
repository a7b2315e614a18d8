// Road measuring of a distribution's routes through the map control's router, the stops'
// arrival times, the nearest-road-neighbour ordering and the municipality lookup.

#include "vexmain/engine/TDistribution.h"
#include "vexmain/database/TKartoviControl.h"

#include <algorithm>

namespace {

// A coordinate as the router is given it: an empty or blank text is "0".
QString routerCoordinate(const QString& text)
{
    return text.isEmpty() || text == QLatin1String(" ") ? QStringLiteral("0") : text;
}

bool samePlace(const QString& x1, const QString& y1, const QString& x2, const QString& y2)
{
    // Compares the texts as the router would get them: an empty text equals "0", but "5" and "5.0"
    // count as different places.
    return routerCoordinate(x1) == routerCoordinate(x2) && routerCoordinate(y1) == routerCoordinate(y2);
}

bool hasPlace(const QString& x, const QString& y)
{
    // Both texts are needed; a place with one coordinate missing counts as not given.
    return !x.isEmpty() && !y.isEmpty();
}

// At least one leg between two different places: the router gets a start and an end.
bool hasLegs(const std::vector<TZastavkaItem>& points)
{
    // Comparing neighbours is enough, because any change of place shows up between two of them. A,
    // A, B has a leg; A, A, A or a single point has none.
    for (size_t i = 1; i < points.size(); ++i)
        if (!samePlace(points[i - 1].X, points[i - 1].Y, points[i].X, points[i].Y))
            return true;
    return false;
}

TZastavkaItem makeItem(const QString& x, const QString& y, int id)
{
    TZastavkaItem item;
    item.X = x;
    item.Y = y;
    item.id = id;
    return item;
}

} // namespace

void TDistribution::startAfresh()
{
    if (MapControl)
        MapControl->RoutingDeleteWaypoints(1, 1, 1);
    // The remembered point must go together with the waypoints, or AddWaypoint would drop a first
    // point equal to the last one of the previous run. An empty text cannot match a new point,
    // since routerCoordinate never returns one.
    LastWaypointX.clear();
    LastWaypointY.clear();
}

void TDistribution::routerAdd(short type, const QString& x, const QString& y)
{
    if (MapControl)
        MapControl->RoutingAddWaypoint(type, x, y);
}

int TDistribution::routerCalculate()
{
    return MapControl ? MapControl->RoutingCalculateRoute() : 0;
}

int TDistribution::routerLength(int routeId)
{
    return MapControl ? MapControl->RoutingGetLength(routeId) : 0;
}

int TDistribution::routerTime(int routeId)
{
    return MapControl ? MapControl->RoutingGetTime(routeId) : 0;
}

void TDistribution::routerDelete(int routeId)
{
    if (MapControl)
        MapControl->RoutingDeleteRoute(routeId);
}

int TDistribution::AddWaypoint(int kind, const QString& x, const QString& y)
{
    const QString px = routerCoordinate(x);
    const QString py = routerCoordinate(y);
    // Repeating the last point changes nothing, not even DepartureJustAdded.
    if (px == LastWaypointX && py == LastWaypointY)
        return 0;
    if (kind == 0) {
        routerAdd(0, px, py);
        DepartureJustAdded = true;
    } else if (kind == 1 || kind == 2) {
        // The router is told of an end at every step, so the former end is given again as a
        // through point before the new one is added. A, B, C is sent as A type 0, B type 2, B type
        // 1, C type 2. Right after the departure there is no former end to pass on.
        if (!DepartureJustAdded)
            routerAdd(1, LastWaypointX, LastWaypointY);
        routerAdd(2, px, py);
        DepartureJustAdded = false;
    }
    LastWaypointX = px;
    LastWaypointY = py;
    return 0;
}

int TDistribution::TwoPointRoute(const QString& x1, const QString& y1, const QString& x2, const QString& y2)
{
    // Tested before startAfresh, so the waypoints already in the router survive this answer.
    if (samePlace(x1, y1, x2, y2))
        return -1;
    startAfresh();
    AddWaypoint(0, x1, y1);
    AddWaypoint(2, x2, y2);
    return routerCalculate();
}

bool TDistribution::routePoints(TRoute* route, std::vector<TZastavkaItem>* points)
{
    points->clear();
    const std::vector<TRouteStop*> stops = route->stops->Items();
    const bool departure = hasPlace(route->idxod, route->idyod);
    if (departure)
        points->push_back(makeItem(route->idxod, route->idyod, TZastavkaItem::DepartureId));
    else if (stops.empty())
        return false;
    for (size_t i = 0; i < stops.size(); ++i)
        points->push_back(makeItem(stops[i]->idx, stops[i]->idy, stops[i]->id));
    // Noted before the arrival is added, because the test below asks what the route has besides
    // its arrival.
    const bool nothingBeyondFirst = points->size() == 1; // a departure alone, or one stop
    if (hasPlace(route->idxdo, route->idydo))
        points->push_back(makeItem(route->idxdo, route->idydo, TZastavkaItem::ArrivalId));
    // One point and an arrival equal to the departure leave nothing to drive. A lone stop with
    // neither end given also lands here, both ends being equally empty; with an arrival given, the
    // same stop has one leg and passes. A departure with a stop and a return to the departure is
    // not affected, having two points.
    if (nothingBeyondFirst && route->idxod == route->idxdo && route->idyod == route->idydo)
        return false;
    return points->size() > 1;
}

void TDistribution::giveRoutePoints(const std::vector<TZastavkaItem>& points)
{
    // Three points get the kinds 0, 1, 2, and a single point gets 0. The caller clears the router
    // first.
    for (size_t i = 0; i < points.size(); ++i)
        AddWaypoint(i == 0 ? 0 : (i + 1 == points.size() ? 2 : 1), points[i].X, points[i].Y);
}

bool TDistribution::HasRoadLegs(TRoute* route)
{
    std::vector<TZastavkaItem> points;
    // routePoints reads the route unchecked, so the null test has to come first.
    return route && routePoints(route, &points) && hasLegs(points);
}

int TDistribution::CalcRoute(TRoute* route, bool wantHandle)
{
    std::vector<TZastavkaItem> points;
    if (!route || !routePoints(route, &points))
        return -1;
    // Points on one place leave the router a start without an end.
    if (!hasLegs(points))
        return 0;
    startAfresh();
    giveRoutePoints(points);
    const int handle = routerCalculate();
    // In metres, a failed calculation (-1 or -4) comes out as 0; the router's own codes are seen
    // with wantHandle.
    return wantHandle ? handle : (handle > 0 ? routerLength(handle) : 0);
}

int TDistribution::RouteOnMap(int routeId, bool workingRoutes)
{
    TRoute* route = workingRoutes ? Routes.FindById(routeId) : Detours1.FindById(routeId);
    return route ? CalcRoute(route, true) : -1;
}

int TDistribution::roadLeg(const QString& x1, const QString& y1, const QString& x2, const QString& y2)
{
    // Answered here, because TwoPointRoute returns -1 for one place and that would read as a leg
    // that cannot be calculated.
    if (samePlace(x1, y1, x2, y2))
        return 0;
    const int handle = TwoPointRoute(x1, y1, x2, y2);
    if (handle <= 0)
        return -1;
    // The length is read before the router's route is deleted, since the id is of no use
    // afterwards. A measured leg thus leaves no route behind, but it does replace the waypoints
    // the router held.
    const int length = routerLength(handle);
    routerDelete(handle);
    return length;
}

int TDistribution::AddRouteWaypoints(int routeId, bool workingRoutes)
{
    TRoute* route = workingRoutes ? Routes.FindById(routeId) : Detours1.FindById(routeId);
    if (!route)
        return 0;
    if (!hasPlace(route->idxod, route->idyod) && !route->stops->First())
        return -1;
    std::vector<TZastavkaItem> points;
    if (!routePoints(route, &points))
        return 0;
    LastWaypointX.clear();
    LastWaypointY.clear();
    int sum = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        if (i > 0) {
            const int leg = roadLeg(points[i - 1].X, points[i - 1].Y, points[i].X, points[i].Y);
            // Skips the -1 of a leg without a road, which would otherwise shorten the sum: legs of
            // 1200, -1 and 800 give 2000.
            if (leg > 0)
                sum += leg;
        }
        AddWaypoint(i == 0 ? 0 : 1, points[i].X, points[i].Y);
    }
    return sum;
}

void TDistribution::ComputeStopArrivalTimes(TRoute* route)
{
    using namespace vx::engine;
    if (!route)
        return;
    // Routes one leg at a time and carries the time forward in elapsed, which starts at 0. With
    // drives of 20 and 15 minutes and 10 minutes of service at the first stop, the arrivals are
    // 0:20 and 0:45.
    startAfresh();
    const std::vector<TRouteStop*> stops = route->stops->Items();
    double elapsed = 0;
    QString previousX, previousY;
    size_t next = 0;
    if (hasPlace(route->idxod, route->idyod)) {
        AddWaypoint(0, route->idxod, route->idyod);
        previousX = route->idxod;
        previousY = route->idyod;
    } else {
        if (stops.empty())
            return;
        // Without a departure place the first stop is the start: it is reached at time 0, its
        // service time counts for the stops after it, and the loop begins at the second stop.
        TRouteStop* origin = stops.front();
        AddWaypoint(0, origin->idx, origin->idy);
        origin->time2 = 0;
        elapsed += wholeTimeOfDay(origin->zdrzeni);
        previousX = origin->idx;
        previousY = origin->idy;
        next = 1;
    }
    for (; next < stops.size(); ++next) {
        TRouteStop* stop = stops[next];
        AddWaypoint(2, stop->idx, stop->idy);
        double leg = 0;
        // A stop on the previous place adds no driving time and the router is not asked, as it
        // would have no end point. A leg that fails to calculate also counts as 0.
        if (!samePlace(stop->idx, stop->idy, previousX, previousY)) {
            const int handle = routerCalculate();
            if (handle > 0)
                leg = timeOfDayFromSeconds(routerTime(handle));
        }
        stop->time2 = leg + elapsed;
        elapsed = wholeTimeOfDay(stop->time2) + wholeTimeOfDay(stop->zdrzeni);
        // The next leg starts from this stop alone. If the earlier waypoints stayed, the router's
        // time would cover the whole way so far and elapsed would count it twice.
        startAfresh();
        AddWaypoint(0, stop->idx, stop->idy);
        previousX = stop->idx;
        previousY = stop->idy;
    }
}

int TDistribution::NearestByRoad(const TZastavkaItem& stop, const std::vector<TZastavkaItem>& list)
{
    // the first stays when no leg can be calculated
    int nearest = list.empty() ? -1 : list.front().id;
    int nearestLength = -1;
    for (const TZastavkaItem& item : list) {
        const int length = roadLeg(stop.X, stop.Y, item.X, item.Y);
        // The strict comparison keeps the earlier item on a tie, and a failed leg (-1) does not
        // compete. Lengths -1, 900 and 400 choose the third item.
        if (length >= 0 && (nearestLength < 0 || length < nearestLength)) {
            nearest = item.id;
            nearestLength = length;
        }
    }
    return nearest;
}

int TDistribution::RoadDistanceToRoute(const TRouteStop* stop, TRoute* route)
{
    if (!stop || !route)
        return -1;
    int shortest = -1;
    for (const TRouteStop* routeStop : route->stops->Items()) {
        const int length = roadLeg(stop->idx, stop->idy, routeStop->idx, routeStop->idy);
        // A stop on the same place as one of the route's stops gives 0, which is a valid shortest
        // length; -1 marks that none is known yet.
        if (length >= 0 && (shortest < 0 || length < shortest))
            shortest = length;
    }
    return shortest;
}

void TDistribution::ApplyStopOrder(TRouteStopList* list, const std::vector<int>& order)
{
    if (!list)
        return;
    int placed = -1;
    bool first = true;
    // The first stop found goes to the head and the others line up behind the one placed last.
    // List 1, 2, 3, 4 with order 4, 9, 2 becomes 4, 2, 1, 3. An id must not follow itself in the
    // order, as its node would be gone when it serves as the reference.
    for (int id : order) {
        TRouteStop* stop = list->FindById(id);
        if (!stop)
            continue;
        list->Remove(id);
        if (first)
            list->Add(stop, QString::number(id));
        else
            list->InsertAfter(placed, stop);
        placed = id;
        first = false;
    }
}

int TDistribution::OrderNearestNeighbour(int routeId)
{
    TRoute* route = Routes.FindById(routeId);
    if (!route || !route->stops->First())
        return -1;
    startAfresh();
    std::vector<TZastavkaItem> working;
    // The departure takes a fresh number so that it cannot be confused with a stop, as the search
    // below tells items apart by id. ApplyStopOrder later skips that number because the list has
    // no such stop.
    if (hasPlace(route->idxod, route->idyod))
        working.push_back(makeItem(route->idxod, route->idyod, TakeNumber()));
    for (const TRouteStop* stop : route->stops->Items())
        working.push_back(makeItem(stop->idx, stop->idy, stop->id));

    std::vector<TZastavkaItem> result;
    TZastavkaItem current = working.front();
    // Moves the current item to the result, then goes on to the nearest of the rest. Four points
    // need up to 3 + 2 + 1 = 6 routed legs. The erase relies on current being a copy of an item
    // still in working, which holds from the first item on.
    while (!working.empty()) {
        result.push_back(current);
        working.erase(std::find_if(working.begin(), working.end(),
                                   [&](const TZastavkaItem& item) { return item.id == current.id; }));
        const int next = NearestByRoad(current, working);
        for (const TZastavkaItem& item : working)
            if (item.id == next)
                current = item;
    }
    // Added after the search, so the arrival place cannot be chosen in the middle of the route.
    if (hasPlace(route->idxdo, route->idydo))
        result.push_back(makeItem(route->idxdo, route->idydo, TZastavkaItem::ArrivalId));

    // Measuring the legs has replaced the router's waypoints, so the finished order is given to it
    // anew.
    startAfresh();
    giveRoutePoints(result);
    std::vector<int> order;
    for (const TZastavkaItem& item : result)
        order.push_back(item.id);
    ApplyStopOrder(route->stops.get(), order);

    // With all points on one place the router is not asked, and the route gets 0 for its id,
    // length and time. A negative router result is stored in maproute as it is, with length and
    // time 0.
    const int handle = hasLegs(result) ? routerCalculate() : 0;
    route->maproute = handle;
    route->m = handle > 0 ? routerLength(handle) : 0;
    route->time1 = vx::engine::durationFromSeconds(handle > 0 ? routerTime(handle) : 0);
    return handle;
}

QString TDistribution::FormatMunicipality(const QString& label, const QString& postcode, int field) const
{
    if (!Obce)
        return {};
    for (const TObec* obec : Obce->Items()) {
        // Either match is enough, and list order decides: an earlier municipality with the same
        // postal code wins over a later one with the right label. An empty postal code is not
        // compared, or it would match municipalities that have none.
        if (obec->Label() != label && (postcode.isEmpty() || obec->PSC != postcode))
            continue;
        switch (field) {
        case 0:
            return obec->Nazev;
        case 1:
            return obec->PSC;
        case 2:
            return obec->X;
        case 3:
            return obec->Y;
        default:
            return {};
        }
    }
    return {};
}
