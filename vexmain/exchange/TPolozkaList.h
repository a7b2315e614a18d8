#pragma once
// The field pairs of one table pair, newest first.

#include "vexmain/exchange/TPolozka.h"
#include "vexmain/exchange/exchangelist.h"

class TPolozkaList : public vx::exchange::OwningList<TPolozka> {};
