/*
 * Keeps a list of vehicles with the shared keyed-list operations.
 */
#pragma once

#include "vexmain/database/keyedlist.h"
#include "vexmain/engine/TCar.h"

class TCarList : public vx::engine::KeyedList<TCar> {};
