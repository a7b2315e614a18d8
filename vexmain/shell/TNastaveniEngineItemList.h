/*
 * Names the keyed list of TNastaveniEngineItem as a class that can be forward-declared.
 */
#pragma once

#include "vexmain/database/keyedlist.h"
#include "vexmain/shell/TNastaveniEngineItem.h"

class TNastaveniEngineItemList : public vx::engine::KeyedList<TNastaveniEngineItem> {};
