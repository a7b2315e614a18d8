#pragma once
// One route of a distribution with its stops in driving order.

#include "vexmain/engine/TRouteStopList.h"
#include "vexmain/engine/modeltypes.h"

#include <QString>

#include <array>
#include <memory>

class TRoute {
public:
    TRoute();
    TRoute(const TRoute&) = delete;
    TRoute& operator=(const TRoute&) = delete;
    ~TRoute();

    int StopCount() const { return stops->Count(); }

    int id = 0;
    int klic = 0;
    QString name;
    QString car;
    int idcar = 0;
    QString mistood;
    QString idxod, idyod, pscod;
    QString mistodo;
    QString idxdo, idydo, pscdo;
    int iddriver = 0;
    QString driver;
    int iddriver1 = 0;
    QString driver1;
    int m = 0;
    int skutm = 0;
    double time1 = 0;
    double timeodjezdu = vx::engine::timeOfDay(7, 0);
    int g = 0;
    float objem = 0;
    int carg = 0;
    int caro = 0;
    std::unique_ptr<TRouteStopList> stops; // owned by the route; the stops themselves are not
    int maproute = 0;
    bool idchecked = false;
    double zdrzeni = 0;
    QString itinerar;
    std::array<int, vx::engine::MaxCodes> codes{};
    int codecount = 0;
};
