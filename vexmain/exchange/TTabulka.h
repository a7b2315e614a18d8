#pragma once
// One table pair of an exchange definition (a row of `imextab`) with its child pairs and its
// field pairs.

#include "vexmain/exchange/TPolozkaList.h"
#include "vexmain/exchange/TTabulkaList.h"

#include <QString>

#include <memory>

class TTabulka {
public:
    int klic = 0;
    QString odtabulka;
    QString dotabulka;
    // "A=B": A a field of the parent pair's source table, B a field of this pair's source table.
    QString propojeni;
    std::unique_ptr<TTabulkaList> Tabulky = std::make_unique<TTabulkaList>();
    std::unique_ptr<TPolozkaList> Polozky = std::make_unique<TPolozkaList>();
};
