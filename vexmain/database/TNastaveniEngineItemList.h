/*
 * A keyed list of route calculation settings, with all its behaviour taken from KeyedList.
 */
#pragma once

#include "vexmain/database/keyedlist.h"
#include "vexmain/database/TNastaveniEngineItem.h"

class TNastaveniEngineItemList : public vx::engine::KeyedList<TNastaveniEngineItem> {};
