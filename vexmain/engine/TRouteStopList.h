#pragma once

#include "vexmain/database/keyedlist.h"
#include "vexmain/engine/TRouteStop.h"

#include <QString>

class TRouteStopList : public vx::engine::KeyedList<TRouteStop> {
public:
    // Moves the stop just before the stop that held the position when the call began.
    // False when the stop is not in the list or the position is past the end.
    bool MoveTo(int id, int position);

    // Reorders by a column of the request list ("Obec", "Ulice", "PSČ", "kg", "Objem"; any
    // other caption sorts by customer). A pair of equal keys is never swapped.
    void SortBy(const QString& caption, bool ascending);
};
