/*
 * Keeps routes in a keyed list; TRoute itself cannot be copied.
 */
#pragma once

#include "vexmain/database/keyedlist.h"
#include "vexmain/engine/TRoute.h"

class TRouteList : public vx::engine::KeyedList<TRoute> {};
