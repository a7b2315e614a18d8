#pragma once

#include "vexmain/engine/TCar.h"
#include "vexmain/engine/keyedlist.h"

class TCarList : public vx::engine::KeyedList<TCar> {};
