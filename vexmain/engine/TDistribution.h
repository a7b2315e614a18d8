#pragma once
// The working set of one open distribution: routes, requests, vehicles and drivers, the number
// counter, the edits that move stops, and the straight-line orderings of a route's stops.
//
// The distribution owns every stop, route, goods line and vehicle it creates (CreateStop and its
// kin); the lists only point at them, so a stop moves between lists without being copied.

#include "vexmain/engine/TCarList.h"
#include "vexmain/engine/TDriverList.h"
#include "vexmain/engine/TObecList.h"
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

    // Edits; a missing route or stop changes nothing.
    void AssignStop(int routeId, int requestId);
    void MoveStop(int sourceRouteId, int targetRouteId, int stopId);
    void MoveAllStops(int sourceRoute, int targetRoute);
    int MoveStopBefore(TRouteStopList* list, int stopId, int referenceId);
    int MoveStopAfter(TRouteStopList* list, int stopId, int referenceId);
    void ReverseStops(TRoute* route);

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
    static int InsertionCost(const TZastavkaItem& a, const TZastavkaItem& b, const TZastavkaItem& c);

    // Cells shared with the progress dialog's thread; their addresses stay valid for the
    // distribution's life.
    std::atomic<std::uint8_t>* CancelCell() { return cancel_.get(); }
    std::atomic<int>* ProgressCell() { return progress_.get(); }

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
    static void addSums(TRoute* route, const TRouteStop* stop);
    static void subtractSums(TRoute* route, const TRouteStop* stop);

    TKartoviControl* MapControl = nullptr;
    std::unique_ptr<std::atomic<std::uint8_t>> cancel_;
    std::unique_ptr<std::atomic<int>> progress_;

    std::vector<std::unique_ptr<TRouteStop>> stopPool_;
    std::vector<std::unique_ptr<TRoute>> routePool_;
    std::vector<std::unique_ptr<TPolozkaDokladu>> linePool_;
    std::vector<std::unique_ptr<TCar>> carPool_;
    std::vector<std::unique_ptr<TZastavkaItem>> itemPool_;
};
