#pragma once
// Table pairs below one parent, newest first.

#include "vexmain/exchange/exchangelist.h"

class TTabulka;

class TTabulkaList : public vx::exchange::OwningList<TTabulka> {};
