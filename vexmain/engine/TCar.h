#pragma once
// A vehicle offered to one calculation.

#include "vexmain/engine/modeltypes.h"

#include <QString>

#include <array>

class TCar {
public:
    int id = 0;
    QString name;
    QString spz;
    int iddriver = 0;
    QString driver;
    float nosnost = 0;
    float nosobjem = 0;
    bool prorozvoz = true;
    bool externi = false;
    QString obecod; // "Místo výjezdu": the place the vehicle's routes start and end at
    std::array<int, vx::engine::MaxCodes> codes{};
    int codecount = 0;
    int klic = -1;
};
