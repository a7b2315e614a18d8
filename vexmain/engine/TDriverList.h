#pragma once
// The distribution's driver list: a head and a cursor that nothing fills.

#include "vexmain/database/keyedlist.h"

struct TDriver;

class TDriverList : public vx::engine::KeyedList<TDriver> {};
