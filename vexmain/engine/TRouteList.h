#pragma once

#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/keyedlist.h"

class TRouteList : public vx::engine::KeyedList<TRoute> {};
