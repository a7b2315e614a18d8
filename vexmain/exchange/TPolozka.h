#pragma once
// One field pair of an exchange definition (a row of `imexpole`): the source field is written to
// the target field; the operation "K2L" converts the written text afterwards.

#include <QString>

class TPolozka {
public:
    QString odpole;
    QString dopole;
    QString operace;
    int klic = 0;
};
