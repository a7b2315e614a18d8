#pragma once

#include "vexmain/engine/TPolozkaDokladu.h"
#include "vexmain/engine/keyedlist.h"

class TPolozkaDokladuList : public vx::engine::KeyedList<TPolozkaDokladu> {};
