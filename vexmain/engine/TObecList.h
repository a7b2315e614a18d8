/*
 * Names the keyed list of municipalities, adding nothing to the template.
 */
#pragma once

#include "vexmain/engine/TObec.h"
#include "vexmain/engine/keyedlist.h"

class TObecList : public vx::engine::KeyedList<TObec> {};
