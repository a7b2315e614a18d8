/*
 * Gives the engine's setting items a keyed list type of their own.
 */
#pragma once

#include "vexmain/engine/TNastaveniEngineItem.h"
#include "vexmain/engine/keyedlist.h"

class TNastaveniEngineItemList : public vx::engine::KeyedList<TNastaveniEngineItem> {};
