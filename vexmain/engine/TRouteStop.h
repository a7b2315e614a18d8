/*
 * Holds a request's data in one type for both the request list and a route's stops, so a request
 * can enter a route without conversion. The object owns its line list and cannot be copied.
 */
#pragma once
// One delivery request, and the stop that it becomes in a route.

#include "vexmain/engine/TPolozkaDokladuList.h"
#include "vexmain/engine/modeltypes.h"

#include <QString>

#include <array>
#include <memory>

class TRouteStop {
public:
    TRouteStop();
    TRouteStop(const TRouteStop&) = delete;
    TRouteStop& operator=(const TRouteStop&) = delete;
    ~TRouteStop();

    // TRouteStopList finds a stop by this id and rekeys moved nodes with it, so it must be unique
    // within a list.
    int id = 0;
    int idadf = 0;
    QString firma;
    QString name;
    QString namemap;
    QString idx, idy;
    QString psc;
    double time2 = 0;
    double timeod = 0;
    // With timeod at 0, the defaults span the day up to 23:59.
    double timedo = vx::engine::timeOfDay(23, 59);
    double timevlozka = 0;
    int km = 0;
    int g = 0;
    int objem = 0;
    int iddoklad = 0;
    QString cislo;
    std::unique_ptr<TPolozkaDokladuList> lines; // owned by the stop; the lines themselves are not
    int roz = 0;
    QString ulice;
    double zdrzeni = vx::engine::timeOfDay(0, 15);
    QString exadf;
    QString otpo, otut, otst, otct, otpa, otso, otne;
    std::array<int, vx::engine::MaxCodes> codes{};
    // Must not exceed MaxCodes, the fixed size of codes.
    int codecount = 0;
    QString pasmo;
    QString pozn;
    double datporizeni = vx::engine::Date2000;
    double datrozvozu = vx::engine::Date2000;
    double datdokonceni = vx::engine::Date2000;
    QString cisloobjednavky, cislosmlouvy;
    QString namemapod, idxod, idyod;
    double kccelkem = 0;
    int zplatby = 0;
    int klic = 0;
};
