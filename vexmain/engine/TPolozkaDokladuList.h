/*
 * Names the keyed list that each TRouteStop creates for its lines.
 */
#pragma once

#include "vexmain/database/keyedlist.h"
#include "vexmain/engine/TPolozkaDokladu.h"

class TPolozkaDokladuList : public vx::engine::KeyedList<TPolozkaDokladu> {};
