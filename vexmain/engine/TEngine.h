#pragma once
// The route-construction engine of one run: turns a distribution's open requests into routes.
// Optimal routes build routes from nothing (the heaviest request first, into the best route made
// so far or a new route with a vehicle chosen for it), then order, measure, chain and publish
// them; fixed routes put each request into the route cheapest to reach by road; favourite routes
// put it into the route its favourite route for the weekday names.
//
// The caller sets the inputs, runs one mode and destroys the engine; the engine owns none of
// its inputs and reports nothing.

#include "vexmain/engine/TCarList.h"
#include "vexmain/engine/TRouteList.h"
#include "vexmain/engine/TRouteStopList.h"
#include "vexmain/database/TNastaveniEngineItemList.h"

#include <QString>

#include <cstdint>
#include <vector>

class TDistribution;

class TEngine {
public:
    static constexpr int CarCapacity = 1000;
    static constexpr int RequestCapacity = 10000;
    static constexpr int RouteCapacity = 500;
    static constexpr int ExactStopLimit = 6; // routes of fewer stops are ordered exactly

    TEngine();
    TEngine(const TEngine&) = delete;
    TEngine& operator=(const TEngine&) = delete;

    // Inputs, set by the caller before a run.
    TCarList* CarList = nullptr;
    TRouteList* RouteList = nullptr;
    TRouteStopList* RequestList = nullptr;
    TNastaveniEngineItemList* SettingItems = nullptr;
    TDistribution* Distribution = nullptr;
    int Weekday = 0; // 0 Monday ... 6 Sunday
    QString FavouriteSet;

    // Settings, by their item names.
    int MaxZastavek = 15;
    int MaxPouzitiAuta = 1;
    int ObsazVozidel = 0;
    bool ExterniVozidla = true;
    QString MistoOdjezdu;
    QString MistoDojezdu;
    bool MistoOdjezduProAll = false;
    bool MistoDojezduProAll = false;
    bool JenNoveTrasy = false;
    bool VychoziZpusobPouzivaniUhlu = false;
    int VychoziVelikostUhlu = 90;
    int VychoziVytizenostVozidel = 100;
    std::int64_t VychoziVzdalenostOdZastavek = 200000; // kilometres, kept multiplied by 1000
    int VychoziTypZarazovaniUhlu = 3;
    int VychoziTypZarazovaniVzdalenosti = 3;
    int VychoziPrioritaVytizenost = 100;
    int VychoziPrioritaUhel = 80;
    int VychoziPrioritaVzdalenost = 80;
    int VychoziPrioritaCelkem = 90;
    QString VychoziNazev;

    void LoadEngineSettings();
    // Why no vehicle of the list can take any of the open requests, in a sentence for the
    // planner; empty when one can or when no request is open. Ticked: the vehicles' flags are
    // the wizard's ticks, else the vehicles' own "for distribution" flags. Reads the settings.
    QString VehicleShortage(bool Ticked);
    void BuildOptimalRoutes();
    void AssignToFixedRoutes();
    void AssignByRouteKey();

    // Working sets of the optimal-routes run; a removal moves the last element into the gap.
    std::vector<TCar*> FreeCars;
    std::vector<TCar*> AllCars;
    std::vector<TRouteStop*> OpenRequests;
    std::vector<TRoute*> NewRoutes;

    // Steps of the optimal-routes run.
    // Index in OpenRequests of the next request: the heaviest, of equal weights the one farther
    // from the departure point of the first new route; -1 when none is open.
    int PickNextStop() const;
    // Index in NewRoutes of the route that takes the request with the smallest distance
    // measure; -1 when none qualifies. limit is the cosine of the largest angle, angleType 0
    // switches the angle test off.
    int ChooseRouteForStop(const TRouteStop* request, double limit, int angleType) const;
    // A new route equipped with a vehicle and put into NewRoutes; null when no vehicle is left or
    // the route array is full.
    TRoute* MakeNewRoute(const TRouteStop* request);
    // Indexes in FreeCars and AllCars; -1 when no vehicle fits.
    int ChooseVehicle(const TRouteStop* request) const;
    int ReuseVehicle(const TRouteStop* request) const;
    // Puts the open request of the index into the route.
    void PutIntoRoute(int openIndex, TRoute* route);
    // Orders each new route and measures it on the road network.
    void OrderAndMeasure();
    // Starts each later route of a vehicle no earlier than the end of its earlier routes.
    void ChainVehicleRoutes();
    // Puts the new routes into the route list and takes their requests out of the request list.
    void Publish();
    // The start after a route that ends at the time of day: rounded up to a quarter hour, the
    // seconds dropped (8:07:30 gives 8:15:00, 8:15:20 gives 8:15:00, 23:50 gives 0:00:00).
    static double QuarterHourAfter(double end);

    // The distance and angle measures of a request against a route.
    int DistanceMeasure(const TRouteStop* request, TRoute* route) const;
    static double AngleMeasure(const TRouteStop* request, TRoute* route, int angleType);

    // Steps of the fixed and favourite runs. A route found or made; null for none.
    TRoute* FindFixedRoute(const TRouteStop* request);
    TRoute* FindFavouriteRoute(const TRouteStop* request, const QString& key);
    TRoute* NewFixedRoute();
    TRoute* NewFavouriteRoute(const QString& key);
    // The first vehicle that serves distributions, else the first vehicle; null without any.
    TCar* DefaultVehicle();
    void MoveRequestToRoute(TRouteStop* request, TRoute* route);
    // The request's favourite route for the weekday; empty for another weekday.
    static QString FavouriteKey(const TRouteStop* request, int weekday);

private:
    class TRouteNames;
    TRoute* makeNewRoute(const TRouteStop* request, TRouteNames& names);
    bool usable(const TCar* car, const TRouteStop* request) const;
    int routesOf(const TCar* car) const;
    void setPlaces(TRoute* route, const TCar& car) const;
    void equip(TRoute* route, const TCar* car) const;
    TRoute* findRoute(const TRouteStop* request, const QString* key);
    TRoute* newListRoute(const QString& name);
};
