#pragma once
// The working set of one open distribution: routes, requests, vehicles and drivers, the number
// counter, the edits that move stops, the straight-line orderings of a route's stops, and the
// road measuring of routes through the map control.
//
// The distribution owns every stop, route, goods line and vehicle it creates (CreateStop and its
// kin); the lists only point at them, so a stop moves between lists without being copied.

#include "vexmain/database/TObecList.h"
#include "vexmain/engine/TCarList.h"
#include "vexmain/engine/TDriverList.h"
#include "vexmain/engine/TRouteList.h"
#include "vexmain/engine/TRouteStopList.h"
#include "vexmain/engine/TZastavkaItem.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class TKartoviControl;

class TDistribution {
public:
    static constexpr int ExactLimit = 100;
    static constexpr int InsertionLimit = 1000;

    TDistribution();
    TDistribution(const TDistribution&) = delete;
    TDistribution& operator=(const TDistribution&) = delete;
    ~TDistribution();

    // Objects of the distribution, numbered from the counter (the counter then advances).
    int TakeNumber() { return NumberCounter++; }
    TRouteStop* CreateStop();
    TRoute* CreateRoute();
    TPolozkaDokladu* CreateLine();
    TCar* CreateCar(); // numbered by the caller: a vehicle takes the number of its list
    // An object made elsewhere: the distribution takes it over and numbers it as Create* does.
    TRouteStop* AdoptStop(std::unique_ptr<TRouteStop> made);
    TRoute* AdoptRoute(std::unique_ptr<TRoute> made);
    TPolozkaDokladu* AdoptLine(std::unique_ptr<TPolozkaDokladu> made);
    // Frees a route made by CreateRoute; no list may hold it any more. Other routes: nothing.
    void DestroyRoute(TRoute* route);

    // ---- Freeing what a loaded or new plan discards ----
    // Frees a stop and its goods lines; no list may hold them any more.
    void FreeStop(TRouteStop* stop);
    // Empties the route, request and detour lists and frees the routes, stops and goods lines
    // they held. Vehicles and drivers stay.
    void ClearPlan();
    static void SubtractSums(TRoute* route, const TRouteStop* stop) { subtractSums(route, stop); }

    // Edits; a missing route or stop changes nothing.
    void AssignStop(int routeId, int requestId);
    void MoveStop(int sourceRouteId, int targetRouteId, int stopId);
    void MoveAllStops(int sourceRoute, int targetRoute);
    int MoveStopBefore(TRouteStopList* list, int stopId, int referenceId);
    int MoveStopAfter(TRouteStopList* list, int stopId, int referenceId);
    void ReverseStops(TRoute* route);

    // Adds the stop's weight, volume and service time to the route's sums.
    static void AddSums(TRoute* route, const TRouteStop* stop);

    static QString MissingRestrictionCodes(const TRouteStop* stop, const TRoute* route);
    static bool RouteMeetsRestrictions(const TRouteStop* stop, const TRoute* route);

    void SetMapControl(TKartoviControl* control) { MapControl = control; }
    TKartoviControl* GetMapControl() const { return MapControl; }

    // Orderings of one route's stops by straight-line distance; each returns -1.
    int OrderExact(int routeId, TRoute* route = nullptr);
    int OrderCheapestInsertion(TRoute* route);
    int OrderCheapestInsertionById(int routeId);
    // The exact search over the collected items; fills BestOrder and BestLength.
    void SearchOrder();

    static int StraightDistance(const QString& x1, const QString& y1, const QString& x2, const QString& y2);
    // The same between points of whole coordinates.
    static int WholeDistance(qint64 x1, qint64 y1, qint64 x2, qint64 y2);
    // A coordinate text read as a whole number; 0 when it is not one.
    static qint64 WholeCoordinate(const QString& text);
    static int InsertionCost(const TZastavkaItem& a, const TZastavkaItem& b, const TZastavkaItem& c);

    // Road measuring through the map control. Router results: a route id of 1 or more, -1 the
    // routing engine failed, -4 no route, 0 no atlas (also without a map control). The router
    // holds one set of waypoints; an operation that starts afresh clears it.
    //
    // Kind 0 the departure, 1 or 2 the next point (the previous point moves into the through
    // points); a point equal to the one before is left out. An empty or blank coordinate is "0".
    int AddWaypoint(int kind, const QString& x, const QString& y);
    // The router result from the first point to the second; -1, untouched, for one place.
    int TwoPointRoute(const QString& x1, const QString& y1, const QString& x2, const QString& y2);
    // The route from its departure place (or first stop) through its stops to its arrival place
    // (or last stop): the router result, or without wantHandle its length in metres; -1 when the
    // route has nothing to route. A route whose points all lie on one place measures 0 m and
    // gives no router result (0); the router is not asked.
    int CalcRoute(TRoute* route, bool wantHandle);
    // The route's points give the router at least one leg between two different places.
    bool HasRoadLegs(TRoute* route);
    // CalcRoute with a handle of the route of the id, from the routes or the first detour list.
    int RouteOnMap(int routeId, bool workingRoutes);
    // The route's length as the sum of its legs, each routed alone; a leg that cannot be routed
    // adds nothing. 0 for a missing route, -1 when it has neither departure place nor stops.
    int AddRouteWaypoints(int routeId, bool workingRoutes);
    // Each stop's arrival time: driving time from the route's start plus the service times of
    // the stops before it, as times of day.
    void ComputeStopArrivalTimes(TRoute* route);
    // Orders the stops by nearest road neighbour from the departure place (or first stop) and
    // routes them, ending at the arrival place when the route has one; sets maproute, m and
    // time1. The router result; -1 for a missing route or one without stops.
    int OrderNearestNeighbour(int routeId);
    // Id of the list's item nearest to the stop by road; a leg the router cannot calculate is
    // taken only when no other is known. -1 for an empty list.
    int NearestByRoad(const TZastavkaItem& stop, const std::vector<TZastavkaItem>& list);
    // The shortest known road length in metres from the stop to a stop of the route; -1 when
    // the route has no stop or no leg to it can be calculated.
    int RoadDistanceToRoute(const TRouteStop* stop, TRoute* route);
    // Puts the stops named by the order at the head of the list, in that order; ids not in the
    // list are skipped, stops the order does not name follow in their old order.
    static void ApplyStopOrder(TRouteStopList* list, const std::vector<int>& order);
    // Field 0 name, 1 postal code, 2 X, 3 Y of the first municipality whose label equals the
    // label or whose postal code equals a non-empty postal code; empty when none matches.
    QString FormatMunicipality(const QString& label, const QString& postcode, int field) const;

    // Cells shared with the progress dialog's thread; their addresses stay valid for the
    // distribution's life. The done cell is -1 while a worker orders a route, 1 when it ended.
    std::atomic<std::uint8_t>* CancelCell() { return cancelCell_; }
    std::atomic<int>* ProgressCell() { return progressCell_; }
    std::atomic<int>* DoneCell() { return done_.get(); }
    // Makes the orderings of this distribution (a worker's copy) answer the owner's cancel cell
    // and report into its progress cell; the owner must outlive this distribution.
    void ShareCells(TDistribution& owner)
    {
        cancelCell_ = owner.CancelCell();
        progressCell_ = owner.ProgressCell();
    }

    QString LastWaypointX;
    QString LastWaypointY;
    bool DepartureJustAdded = true;
    std::vector<TZastavkaItem*> Items;
    std::vector<TZastavkaItem*> BestOrder;
    int ItemCount = 0;
    int BestLength = -1;
    int NumberCounter = 0;
    TCarList Cars;
    TDriverList Drivers;
    TRouteList Routes;
    TRouteStopList Requests;
    TObecList* Obce = nullptr;                // shared, not owned
    std::array<TObecList*, 10> ObceByDigit{}; // shared, not owned
    TRouteList Detours1;
    TRouteList Detours2;
    QString ImportDate;
    QString ImportOperator;
    QString ImportField;

private:
    bool collectItems(TRoute* route, int limit, int* departure, int* arrival);
    void applyOrder(TRoute* route, const std::vector<TZastavkaItem*>& order);
    static void subtractSums(TRoute* route, const TRouteStop* stop);
    // Frees the pools' objects among those given (in any order, repeats allowed).
    void freeObjects(std::vector<const void*> objects);

    // Router calls; without a map control they answer as a control without an atlas.
    void startAfresh();
    void routerAdd(short type, const QString& x, const QString& y);
    int routerCalculate();
    int routerLength(int routeId);
    int routerTime(int routeId);
    void routerDelete(int routeId);
    // The points of a route in routing order; false when the route has nothing to route.
    static bool routePoints(TRoute* route, std::vector<TZastavkaItem>* points);
    void giveRoutePoints(const std::vector<TZastavkaItem>& points);
    // Road length of one leg; -1 when the router cannot calculate it. One place measures 0.
    int roadLeg(const QString& x1, const QString& y1, const QString& x2, const QString& y2);

    TKartoviControl* MapControl = nullptr;
    std::unique_ptr<std::atomic<std::uint8_t>> cancel_;
    std::unique_ptr<std::atomic<int>> progress_;
    std::unique_ptr<std::atomic<int>> done_;
    std::atomic<std::uint8_t>* cancelCell_ = nullptr;
    std::atomic<int>* progressCell_ = nullptr;

    std::vector<std::unique_ptr<TRouteStop>> stopPool_;
    std::vector<std::unique_ptr<TRoute>> routePool_;
    std::vector<std::unique_ptr<TPolozkaDokladu>> linePool_;
    std::vector<std::unique_ptr<TCar>> carPool_;
    std::vector<std::unique_ptr<TZastavkaItem>> itemPool_;
};
