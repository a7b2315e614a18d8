/*
 * Plain data whose fields all start empty or zero; no method here keeps them consistent.
 */
#pragma once
// One goods line of a request.

#include "vexmain/engine/modeltypes.h"

#include <QString>

#include <array>

class TPolozkaDokladu {
public:
    int id = 0;
    int idfa = 0;
    int idzbozi = 0;
    QString text1;
    float mn = 0;
    // A float, while TRouteStop::g is an int: a total stored there loses its fraction.
    float g = 0;
    float gjednotka = 0;
    QString mj;
    float objemcelkem = 0;
    float objem = 0;
    QString mjo;
    int idtypo = 0;
    QString idkod;
    QString nazev;
    std::array<int, vx::engine::MaxCodes> codes{};
    int codecount = 0;
    int klic = 0;
};
